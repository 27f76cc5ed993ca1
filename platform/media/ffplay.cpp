#include "media/ffplay.h"

#include "platform/media/AudioFilterChain.h"
#include "platform/media/PlaybackSession.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

#define BREVALLO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using brevallo::media::PlaybackSession;

// The preview the controls act on. Held only to copy or swap the pointer, so no caller ever waits on decoding.
std::mutex g_currentMutex;
std::shared_ptr<PlaybackSession> g_current;
// A seek asked while no preview plays, for the next one: its caller may ask before the thread that starts it
// has begun. Guarded by g_currentMutex; negative for none.
double g_keptPercent = -1.0;
// What the next preview's device tap calls; guarded by g_currentMutex.
FfplayDeviceTap g_tap = nullptr;
void* g_tapContext = nullptr;

// The copy keeps the session alive through the caller's use of it, even if a new preview or
// forget() drops the global pointer meanwhile.
std::shared_ptr<PlaybackSession> current()
{
    const std::lock_guard lock(g_currentMutex);
    return g_current;
}

void dropKeptSeek()
{
    const std::lock_guard lock(g_currentMutex);
    g_keptPercent = -1.0;
}

// Clears the pointer just when it is still this session's: a replaced preview that ends late must
// not wipe out its successor.
void forget(const std::shared_ptr<PlaybackSession>& session)
{
    const std::lock_guard lock(g_currentMutex);
    if (g_current == session)
        g_current.reset();
}

} // namespace

BREVALLO_EXPORT int ffplay_initPlay(const char* path, const char* windowHandle, const char* viewHandle)
{
    return ffplay_initPlayAt(path, 0.0, windowHandle, viewHandle);
}

BREVALLO_EXPORT int ffplay_initPlayAt(const char* path, double startSeconds, const char* windowHandle,
                                      const char* viewHandle)
{
    return ffplay_initPlayClip(path, startSeconds, nullptr, windowHandle, viewHandle);
}

BREVALLO_EXPORT int ffplay_initPlayClip(const char* path, double startSeconds, const char* audioFilters,
                                        const char* windowHandle, const char* viewHandle)
{
    // The handles name where video would be shown; audio needs neither.
    (void)windowHandle;
    (void)viewHandle;
    // A preview refused at once still had the seek kept for it: it isn't left for a later one.
    if (!path || !*path ||
        (audioFilters && *audioFilters && !brevallo::media::AudioFilterChain::isAcceptable(audioFilters))) {
        dropKeptSeek();
        return -1;
    }
    auto session = std::make_shared<PlaybackSession>(path);
    if (audioFilters && *audioFilters)
        session->setClipFilters(std::llround(std::max(startSeconds, 0.0) * 1e6), audioFilters);
    // A seek asked while the file opens wins over the start, as the later wish.
    session->setStartSeconds(startSeconds);
    {
        // A new preview replaces the one before, which is told to stop and ends on its own thread.
        const std::lock_guard lock(g_currentMutex);
        if (g_tap) {
            session->setDeviceTap([tap = g_tap, context = g_tapContext](uint64_t segment, const float* samples,
                                                                        size_t frames, int channels, int rate) {
                tap(context, segment, samples, static_cast<int>(frames), channels, rate);
            });
        }
        if (g_current)
            g_current->requestStop();
        g_current = session;
        if (g_keptPercent >= 0.0)
            session->requestSeek(std::exchange(g_keptPercent, -1.0));
    }
    if (const PlaybackSession::OpenResult opened = session->open(); opened != PlaybackSession::Opened) {
        forget(session);
        return opened;
    }
    session->run();
    forget(session);
    return 0;
}

BREVALLO_EXPORT void ffplay_setDeviceTap(FfplayDeviceTap tap, void* context)
{
    const std::lock_guard lock(g_currentMutex);
    g_tap = tap;
    g_tapContext = context;
}

BREVALLO_EXPORT void ffplay_do_Pause(void)
{
    if (const auto session = current())
        session->togglePause();
}

BREVALLO_EXPORT void ffplay_do_Stop(void)
{
    std::shared_ptr<PlaybackSession> session;
    {
        const std::lock_guard lock(g_currentMutex);
        g_keptPercent = -1.0;
        session = g_current;
    }
    if (session)
        session->requestStop();
}

BREVALLO_EXPORT void ffplay_seekToPos(double percent)
{
    if (!std::isfinite(percent))
        return;
    std::shared_ptr<PlaybackSession> session;
    {
        const std::lock_guard lock(g_currentMutex);
        // One told to stop is still current while it ends, but what comes next is the next preview's.
        if (!g_current || g_current->stopRequested()) {
            g_keptPercent = std::clamp(percent, 0.0, 100.0);
            return;
        }
        session = g_current;
    }
    session->requestSeek(percent);
}

BREVALLO_EXPORT double ffplay_getProgress(void)
{
    const auto session = current();
    if (!session)
        return -1.0;
    // -1 stands both for no preview and for a preview that has no heard position to tell.
    return session->heardSeconds().value_or(-1.0f);
}
