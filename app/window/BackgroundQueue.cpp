/*
 * Runs tasks one at a time on its own thread, in the order of the pending list. Numbers given out
 * by post() decide which request of a kind is the latest, and one mutex guards the list, the
 * numbers and the closing flag.
 */
#include "app/window/BackgroundQueue.h"

#include <algorithm>
#include <pthread.h>

BackgroundQueue::BackgroundQueue(std::string threadName) : m_name(std::move(threadName))
{
    // Started in the body, when every member that run() uses has been constructed.
    m_thread = std::thread([this] { run(); });
}

// Waiting tasks are dropped, but a running one is waited for, so a long task should poll
// superseded().
BackgroundQueue::~BackgroundQueue()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundQueue::post(int kind, Task task)
{
    {
        const std::lock_guard lock(m_mutex);
        const unsigned long long number = ++m_posted;
        m_latest[kind] = number;
        // A replacement joins the back of the list: with A and B waiting, a new A runs after B.
        std::erase_if(m_pending, [kind](const Pending& pending) { return pending.kind == kind; });
        m_pending.push_back({kind, number, std::move(task)});
    }
    m_wake.notify_all();
}

bool BackgroundQueue::superseded(int kind, unsigned long long number)
{
    const std::lock_guard lock(m_mutex);
    return m_closing || m_latest[kind] != number;
}

void BackgroundQueue::run()
{
    // Linux refuses thread names longer than 15 bytes.
    pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_closing || !m_pending.empty(); });
        if (m_closing)
            return;
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        lock.unlock();
        // Runs unlocked, since superseded() takes the same mutex and post() must not wait for a
        // task.
        next.task([this, kind = next.kind, number = next.number] { return superseded(kind, number); });
    }
}
