#include "media/ffmpeg.h"

#include "platform/media/Conversion.h"
#include "platform/media/MediaSource.h"

#include <atomic>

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
