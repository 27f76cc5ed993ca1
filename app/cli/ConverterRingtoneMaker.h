#pragma once

#include "app/cli/RingtoneMaker.h"

// The window's conversion job behind the command line: the same argument vector, the same free-name search,
// the same converter. make() runs an event loop until the job has finished.
class ConverterRingtoneMaker : public RingtoneMaker
{
public:
    double durationSeconds(const QString& source) override;
    Outcome make(const Clip& clip, const Progress& progress) override;
};
