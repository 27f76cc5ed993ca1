#include "media/ffmpeg.h"

#include "platform/media/Conversion.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MediaSource.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#define BREVALLO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Bumped by doStop on the GUI thread; each running init() on a conversion thread watches for a change.
std::atomic<uint64_t> g_stopGeneration{0};

} // namespace

BREVALLO_EXPORT int64_t getMediaDuration(const char* path)
{
    if (!path || !*path)
        return 0;
    return brevallo::media::MediaSource::probeDurationUs(path).value_or(0);
}

BREVALLO_EXPORT int getMediaInfo(const char* path, int timeLimitMs, MediaInfo* info)
{
    using brevallo::media::MediaProbe;
    if (!info)
        return MediaProbe::Unreadable;
    *info = MediaInfo{0, 0};
    if (!path || !*path)
        return MediaProbe::Unreadable;
    int64_t durationUs = 0;
    const MediaProbe::Result result =
        MediaProbe::probe(path, std::chrono::milliseconds(std::max(timeLimitMs, 0)), durationUs);
    info->durationUs = durationUs;
    info->hasSound = result == MediaProbe::Done ? 1 : 0;
    return result;
}

BREVALLO_EXPORT int init(MediaPositionCallback callback, char** argv, int argc)
{
    using brevallo::media::Conversion;
    const uint64_t generation = g_stopGeneration.load();
    auto arguments = brevallo::media::ConversionArguments::parse(argc, argv);
    if (!arguments)
        return Conversion::BadArguments;
    Conversion conversion(std::move(*arguments), callback,
                          [generation] { return g_stopGeneration.load() != generation; });
    return conversion.run();
}

BREVALLO_EXPORT const char* ffmpeg_lastErrorText(void)
{
    return "";
}

BREVALLO_EXPORT void doStop(void)
{
    ++g_stopGeneration;
}
