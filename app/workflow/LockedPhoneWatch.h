#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class PhoneStatus;

// While the phone is attached but locked, asks every few seconds for its attach to run again, so unlocking the
// phone turns "is locked" into "is ready" without a replug. It follows the phone's status; the waits go through Sleep
// on the "phone-recheck" thread, owned here and joined when the watch goes. Each recheck is handed to `recheck`
// with a `done` to call once it has run; the next wait starts after that, so rechecks never pile up.
class LockedPhoneWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr double IntervalSeconds = 3.0;

    using Recheck = std::function<void(std::function<void()> done)>;
    LockedPhoneWatch(const PhoneStatus& status, Recheck recheck, QObject* parent = nullptr);
    ~LockedPhoneWatch() override;

private:
    void run();
    bool waitUnlessStopping(double seconds);
    void wake();

    const PhoneStatus& m_status; // read on the recheck thread: it guards itself
    Recheck m_recheck;
    std::mutex m_mutex; // guards the two below
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_inFlight = false;
    std::thread m_thread;
};
