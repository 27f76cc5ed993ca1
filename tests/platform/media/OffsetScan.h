#pragma once

#include "tests/platform/media/MediaTestFiles.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The files both offset scans run over: ten minutes or more in each format, each with one click a little
// after every offset, so where a cut or a seek landed can be read off the audio that comes out.
namespace mediatest {

struct ScanFormat {
    const char* name;
    const char* file;
    int rate;
    int channels;
    // The decoder's rate: Opus always decodes at 48 kHz.
    int outputRate;
    // The ffmpeg output options that make the file from the bed.
    QStringList encode;
};

const std::vector<ScanFormat>& scanFormats();
// Names the format in test output, and a test after it.
void PrintTo(const ScanFormat& format, std::ostream* out);
std::string scanTestName(const ::testing::TestParamInfo<ScanFormat>& param);

struct ScanPoint {
    // Where the cut or the seek starts and where its click is, in samples of the bed.
    int64_t start;
    int64_t click;
};

// The offsets of a format's file, spread over its whole length and never on round numbers.
std::vector<ScanPoint> scanPoints(int rate);
// The same clicks, each reached by a seek a few milliseconds before it, so a player hears it at once.
std::vector<ScanPoint> seekPoints(int rate);
ClickedBed scanBed(const ScanFormat& format);
// Every format's file, made side by side the first time it is asked for and kept for the whole run;
// empty when one could not be made.
QString scanFile(const ScanFormat& format);
// Seconds with enough digits to name one sample.
QString secondsText(int64_t samples, int rate);

} // namespace mediatest
