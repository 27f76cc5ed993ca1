/*
 * Passes sample runs through a bounded queue to a worker thread. push() copies each run, so the
 * caller may reuse its buffer at once. After finish() closes the queue, the worker empties it
 * before it ends.
 */
#include "platform/media/SampleRelay.h"

#include <pthread.h>

namespace brevallo::media {

SampleRelay::SampleRelay(Consumer consumer) : m_consumer(std::move(consumer))
{
    m_thread = std::thread([this] { run(); });
}

SampleRelay::~SampleRelay()
{
    finish();
}

void SampleRelay::push(const float* samples, size_t count)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_runs.size() < kWaiting; });
    m_runs.emplace_back(samples, samples + count);
    m_changed.notify_all();
}

void SampleRelay::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void SampleRelay::run()
{
    pthread_setname_np(pthread_self(), "brevallo-onsets");
    for (;;) {
        std::vector<float> run;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_runs.empty() || m_closed; });
            if (m_runs.empty())
                return;
            run = std::move(m_runs.front());
            m_runs.pop_front();
            // Wakes a push() held up by a full queue; both sides wait on this one condition.
            m_changed.notify_all();
        }
        // Called without the lock, so push() can queue more while the consumer works.
        m_consumer(run.data(), run.size());
    }
}

} // namespace brevallo::media
