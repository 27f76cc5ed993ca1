#pragma once

#include "app/cli/RingtoneMaker.h"

#include <QCoreApplication>

// The window's conversion job behind the command line: the same argument vector, the same free-name search,
// the same converter. make() runs an event loop until the job has finished.
class ConverterRingtoneMaker : public RingtoneMaker
{
    Q_DECLARE_TR_FUNCTIONS(ConverterRingtoneMaker)

public:
    double durationSeconds(const QString& source) override;
    Outcome make(const Clip& clip, const Progress& progress) override;
};
