/*
 * Offers media probing and conversion as C functions that answer with plain numbers. init() runs a
 * whole conversion on the calling thread, and doStop() ends it from another one by changing a
 * shared counter. The error text is kept per thread, so it has to be fetched on the thread whose
 * call failed.
 */
#include "media/ffmpeg.h"

#include "platform/media/Conversion.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MediaSource.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

#define BREVALLO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Bumped by doStop on the GUI thread; each running init() on a conversion thread watches for a change.
std::atomic<uint64_t> g_stopGeneration{0};

// The words for the last failure of init() or getMediaDuration() on each thread.
thread_local std::string t_lastError;

} // namespace

BREVALLO_EXPORT int64_t getMediaDuration(const char* path)
{
    t_lastError.clear();
    if (!path || !*path) {
        t_lastError = "No source file was named";
        return 0;
    }
    brevallo::media::MediaFailure failure;
    const auto duration = brevallo::media::MediaSource::probeDurationUs(path, &failure);
    // A probe can succeed and still find no duration; the returned 0 would not say why, so that
    // case gets words of its own.
    t_lastError = failure.cause == brevallo::media::MediaFailure::None && !duration
                      ? "The source file tells no duration"
                      : failure.text;
    return duration.value_or(0);
}

BREVALLO_EXPORT int getMediaInfo(const char* path, int timeLimitMs, MediaInfo* info)
{
    using brevallo::media::MediaProbe;
    if (!info)
        return MediaProbe::Unreadable;
    *info = MediaInfo{0, 0, 0};
    if (!path || !*path)
        return MediaProbe::Unreadable;
    int64_t durationUs = 0;
    bool aacInMp4 = false;
    // A negative time limit is raised to 0.
    const MediaProbe::Result result =
        MediaProbe::probe(path, std::chrono::milliseconds(std::max(timeLimitMs, 0)), durationUs, &aacInMp4);
    info->durationUs = durationUs;
    info->hasSound = result == MediaProbe::Done ? 1 : 0;
    info->aacInMp4 = aacInMp4 ? 1 : 0;
    return result;
}

BREVALLO_EXPORT int init(MediaPositionCallback callback, void* context, char** argv, int argc)
{
    using brevallo::media::Conversion;
    // Read before anything else, so a stop that comes while the arguments are parsed still counts.
    // If 4 is read here and doStop() makes it 5, the check below stays true until the conversion
    // ends, and no flag needs resetting for the next one.
    const uint64_t generation = g_stopGeneration.load();
    auto arguments = brevallo::media::ConversionArguments::parse(argc, argv);
    if (!arguments) {
        t_lastError = "The conversion's arguments are not understood";
        return Conversion::BadArguments;
    }
    Conversion::Progress progress;
    if (callback)
        progress = [callback, context](float seconds) { callback(context, seconds); };
    Conversion conversion(std::move(*arguments), std::move(progress),
                          [generation] { return g_stopGeneration.load() != generation; });
    const Conversion::Result result = conversion.run();
    t_lastError = conversion.errorText();
    return result;
}

BREVALLO_EXPORT const char* ffmpeg_lastErrorText(void)
{
    // Points into this thread's string, which the next init() or getMediaDuration() on the thread
    // overwrites.
    return t_lastError.c_str();
}

BREVALLO_EXPORT void doStop(void)
{
    ++g_stopGeneration;
}
