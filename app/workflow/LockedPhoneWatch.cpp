/*
 * Runs a thread that sleeps until the phone is locked, waits out the interval, checks the state
 * once more and hands out a recheck. It then sleeps until that recheck's `done` clears m_inFlight.
 * Status changes, `done` and the destructor each notify m_wake, and m_stopping ends the loop.
 */
#include "app/workflow/LockedPhoneWatch.h"

#include "device/PhoneStatus.h"
#include "platform/kit/Sleep.h"

#include <pthread.h>

namespace {

constexpr double kStopCheck = 0.25; // how soon a wait ends when the watch goes

} // namespace

LockedPhoneWatch::LockedPhoneWatch(const PhoneStatus& status, Recheck recheck, QObject* parent)
    : QObject(parent), m_status(status), m_recheck(std::move(recheck))
{
    connect(&status, &PhoneStatus::phoneStateChanged, this, &LockedPhoneWatch::wake);
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "phone-recheck");
        run();
    });
}

LockedPhoneWatch::~LockedPhoneWatch()
{
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void LockedPhoneWatch::wake()
{
    // The state changes outside m_mutex, so the lock keeps this notify from falling between
    // run()'s test of the state and its sleep, where it would be lost.
    std::lock_guard guard(m_mutex);
    m_wake.notify_all();
}

void LockedPhoneWatch::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || (!m_inFlight && m_status.state() == PhoneState::Locked); });
        if (m_stopping)
            return;
        lock.unlock();
        const bool waited = waitUnlessStopping(IntervalSeconds);
        lock.lock();
        if (!waited)
            return;
        if (m_status.state() != PhoneState::Locked)
            continue;
        // Set before the call, since `done` may run inside it; unlocked because `done` takes the
        // mutex.
        m_inFlight = true;
        lock.unlock();
        m_recheck([this] {
            std::lock_guard guard(m_mutex);
            m_inFlight = false;
            m_wake.notify_all();
        });
        lock.lock();
    }
}

bool LockedPhoneWatch::waitUnlessStopping(double seconds)
{
    // Rounded to whole slices: 3.0 / 0.25 gives 12.
    const int slices = static_cast<int>(seconds / kStopCheck + 0.5);
    for (int slice = 0; slice < slices; ++slice) {
        {
            std::lock_guard guard(m_mutex);
            if (m_stopping)
                return false;
        }
        Sleep::seconds(kStopCheck);
    }
    std::lock_guard guard(m_mutex);
    return !m_stopping;
}
