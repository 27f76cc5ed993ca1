/*
 * Defines the formats, start points and source files that offset tests scan. scanPoints is the
 * common ground: scanBed puts the clicks where it says, and tests compute their expectations from
 * the same points, so both must use the same rate. scanFile encodes the beds of all formats in
 * parallel on its first call and afterwards just returns paths.
 */
#include "tests/platform/media/OffsetScan.h"

#include <QTemporaryDir>

#include <cctype>
#include <future>
#include <memory>
#include <mutex>

namespace mediatest {
namespace {

// The last point starts near 575.4 s and its click comes about 1.6 s later, so the bed outlasts
// them all.
constexpr double kBedSeconds = 604.0;
constexpr int kOffsets = 24;

} // namespace

// The list is built once and keeps its address, so tasks may hold references to its entries. In
// the H.264 entry the colour source has no end of its own, and -shortest stops it with the bed.
const std::vector<ScanFormat>& scanFormats()
{
    // MP3 is true stereo and dense at 44.1 kHz, so its encoder leans on the bit reservoir; the others are mono
    // at a low rate, which keeps each file quick to make.
    static const std::vector<ScanFormat> formats = {
        {"CBR MP3", "cbr.mp3", 44100, 2, 44100, {"-c:a", "libmp3lame", "-b:a", "192k"}},
        {"VBR MP3", "vbr.mp3", 44100, 2, 44100, {"-c:a", "libmp3lame", "-q:a", "2", "-compression_level", "9"}},
        {"FLAC", "bed.flac", 8000, 1, 8000, {"-c:a", "flac"}},
        {"WAV", "bed.wav", 8000, 1, 8000, {"-c:a", "pcm_s16le"}},
        {"Vorbis", "bed.ogg", 8000, 1, 8000, {"-c:a", "libvorbis"}},
        {"Opus in Matroska", "bed.mkv", 8000, 1, 48000, {"-c:a", "libopus"}},
        {"Vorbis at 44.1 kHz", "bed44.ogg", 44100, 1, 44100, {"-c:a", "libvorbis"}},
        {"Opus in Ogg", "bed.opus", 8000, 1, 48000, {"-c:a", "libopus"}},
        {"AAC", "bed.m4a", 8000, 1, 8000, {"-c:a", "aac"}},
        {"H.264 MP4",
         "bed.mp4",
         8000,
         1,
         8000,
         {"-f", "lavfi", "-i", "color=c=gray:s=32x32:r=2", "-shortest", "-c:v", "libx264", "-preset", "ultrafast",
          "-c:a", "aac"}},
    };
    return formats;
}

void PrintTo(const ScanFormat& format, std::ostream* out)
{
    *out << format.name;
}

std::string scanTestName(const ::testing::TestParamInfo<ScanFormat>& param)
{
    std::string name;
    for (const char* c = param.param.name; *c; ++c) {
        // Test names may not hold spaces or dots, so "CBR MP3" becomes "CBRMP3"; names must still
        // differ after this. The cast matters because isalnum is undefined for negative values.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    }
    return name;
}

std::vector<ScanPoint> scanPoints(int rate)
{
    std::vector<ScanPoint> points;
    // One start inside the decoder's first second, then every 24.9 s; each click a varying time after it.
    points.push_back({rate / 20 + 3, rate / 20 + 3 + rate / 4});
    // The added 7 * i and i samples shift starts and clicks off a regular grid. At 8000 Hz the
    // first round gives start 21600 and click 23200; over the rounds the gap grows from 0.2 to
    // about 1.6 s.
    for (int i = 0; i < kOffsets; ++i) {
        const int64_t start = static_cast<int64_t>((2.7 + 24.9 * i) * rate) + 7 * i;
        points.push_back({start, start + static_cast<int64_t>((0.2 + 0.061 * i) * rate) + i});
    }
    return points;
}

std::vector<ScanPoint> seekPoints(int rate)
{
    std::vector<ScanPoint> points;
    int i = 0;
    for (const ScanPoint& point : scanPoints(rate)) {
        // Places the start shortly before the same click: 40 samples at 8000 Hz for the first
        // point, growing to about 29 ms for the last.
        points.push_back({point.click - static_cast<int64_t>((0.005 + 0.001 * i) * rate) - i, point.click});
        ++i;
    }
    return points;
}

QString scanFile(const ScanFormat& format)
{
    static std::once_flag once;
    static std::unique_ptr<QTemporaryDir> dir;
    static bool made = false;
    // Whichever format asks first has all the files made, and callers on other threads wait until
    // that is done.
    std::call_once(once, [] {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            return;
        // The MP3 encoder takes the longest; the others finish meanwhile.
        std::vector<std::future<bool>> making;
        for (const ScanFormat& each : scanFormats()) {
            // The async policy starts the work on threads at once instead of putting it off until
            // get.
            making.push_back(std::async(std::launch::async, [&each] {
                return makeClickedBed(dir->filePath(each.file), scanBed(each), each.encode);
            }));
        }
        made = true;
        for (auto& one : making)
            made = one.get() && made;
    });
    // One failed file makes the path empty for all formats.
    return made ? dir->filePath(format.file) : QString();
}

ClickedBed scanBed(const ScanFormat& format)
{
    ClickedBed bed;
    bed.rate = format.rate;
    bed.channels = format.channels;
    bed.frames = static_cast<int64_t>(kBedSeconds * format.rate);
    for (const ScanPoint& point : scanPoints(format.rate))
        bed.clicks.push_back(point.click);
    return bed;
}

QString secondsText(int64_t samples, int rate)
{
    // Seven decimals place a start far more finely than a sample at 44.1 kHz (about 0.0000227 s);
    // 403 samples at 8000 Hz become "0.0503750".
    return QString::number(static_cast<double>(samples) / rate, 'f', 7);
}

} // namespace mediatest
