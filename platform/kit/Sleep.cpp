/*
 * Sleeps the calling thread, unless setSleeper() has installed a substitute to call instead.
 */
#include "platform/kit/Sleep.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
Sleep::Sleeper g_sleeper;

} // namespace

void Sleep::seconds(double seconds)
{
    Sleeper sleeper;
    {
        // The copy lets the sleeper run without the lock, so it can itself call setSleeper().
        std::lock_guard guard(g_mutex);
        sleeper = g_sleeper;
    }
    if (sleeper) {
        sleeper(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Sleep::setSleeper(Sleeper sleeper)
{
    std::lock_guard guard(g_mutex);
    g_sleeper = std::move(sleeper);
}
