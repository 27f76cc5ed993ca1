#include "media/ffmpeg.h"
#include "media/ffplay.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Plays a file through the preview library and seeks it: brevallo-seek-latency FILE SECONDS...
// For each seek, prints the milliseconds from the call until the audio device is handed the first sample after it.
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_mutex;
std::condition_variable g_changed;
uint64_t g_segment = 0;
Clock::time_point g_firstSample;

void tap(void*, uint64_t segment, const float*, int, int, int)
{
    const std::lock_guard lock(g_mutex);
    if (segment <= g_segment)
        return;
    g_segment = segment;
    g_firstSample = Clock::now();
    g_changed.notify_all();
}

// Waits for a segment after `after`; returns when its first sample reached the device.
bool nextSegment(uint64_t after, Clock::time_point& when)
{
    std::unique_lock lock(g_mutex);
    if (!g_changed.wait_for(lock, std::chrono::seconds(5), [&] { return g_segment > after; }))
        return false;
    when = g_firstSample;
    return true;
}

uint64_t segment()
{
    const std::lock_guard lock(g_mutex);
    return g_segment;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const double durationUs = static_cast<double>(getMediaDuration(argv[1]));
    if (durationUs <= 0)
        return 1;
    ffplay_setDeviceTap(&tap, nullptr);
    std::thread player([file = argv[1]] { ffplay_initPlay(file, "0", "0"); });
    Clock::time_point when;
    if (!nextSegment(0, when))
        return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 2; i < argc; ++i) {
        const uint64_t before = segment();
        const auto asked = Clock::now();
        ffplay_seekToPos(std::atof(argv[i]) * 1e6 / durationUs * 100.0);
        if (!nextSegment(before, when))
            return 1;
        std::printf("%.2f\n", std::chrono::duration<double, std::milli>(when - asked).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ffplay_do_Stop();
    player.join();
    return 0;
}
