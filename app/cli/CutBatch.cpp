/*
 * Workers claim indices from one shared counter under a mutex, run the task with the mutex
 * released and then mark the index done, while the caller collects the results in order through
 * waitFor(). One condition variable announces finished tasks, progress and stopping. Stopping is
 * never undone, so the counter then stands still and unclaimed indices are given up.
 */
#include "app/cli/CutBatch.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <sched.h>

// The inner max keeps clamp's upper bound at 1 for an empty list; 8 jobs for 3 names become 3
// workers.
CutBatch::CutBatch(QStringList names, int jobs, std::function<void(int)> task, std::function<bool()> interrupted)
    : m_names(std::move(names)), m_task(std::move(task)), m_interrupted(std::move(interrupted)),
      m_jobs(std::clamp(jobs, 1, std::max(1, static_cast<int>(m_names.size())))), m_done(m_names.size(), false)
{
}

void CutBatch::start()
{
    for (int i = 0; i < m_jobs; ++i) {
        m_threads.emplace_back(QThread::create([this] { work(); }));
        m_threads.back()->setObjectName("brevallo-cut");
        m_threads.back()->start();
    }
}

CutBatch::~CutBatch()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (const auto& thread : m_threads)
        thread->wait();
    // The workers' last use of the lock and the condition comes before they go: the join alone goes through a
    // futex that ThreadSanitizer doesn't see.
    const std::lock_guard<std::mutex> lock(m_mutex);
}

int CutBatch::usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1, QThread::idealThreadCount());
    return std::max(1, CPU_COUNT(&set));
}

void CutBatch::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (int index = next(lock); index >= 0; index = next(lock)) {
        lock.unlock();
        m_task(index);
        lock.lock();
        m_namesInUse.removeOne(m_names[index]);
        m_done[index] = true;
        m_changed.notify_all();
    }
}

int CutBatch::next(std::unique_lock<std::mutex>& lock)
{
    for (;;) {
        // Asked with the mutex held, so the callback must not call progressed(), which takes the
        // same mutex.
        if (!m_stopping && m_interrupted && m_interrupted())
            m_stopping = true;
        if (m_stopping || m_nextIndex >= m_names.size()) {
            m_changed.notify_all();
            return -1;
        }
        const QString& name = m_names[m_nextIndex];
        if (!m_namesInUse.contains(name)) {
            m_namesInUse.append(name);
            return m_nextIndex++;
        }
        // An interrupt notifies nobody, so the wait ends after 100 ms to ask again. For names A,
        // A, B and two workers, B is not started ahead of the second A.
        m_changed.wait_for(lock, std::chrono::milliseconds(100));
    }
}

bool CutBatch::waitFor(int index, const std::function<void()>& idle)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    unsigned shown = m_reports;
    for (;;) {
        // Reports that arrived together give one idle() call, made unlocked so the workers can go
        // on meanwhile.
        if (m_reports != shown && idle) {
            shown = m_reports;
            lock.unlock();
            idle();
            lock.lock();
            continue;
        }
        if (m_done[index])
            return true;
        // A claimed index will still be finished, so a stop gives up only an unclaimed one.
        if (index >= m_nextIndex && !m_stopping && m_interrupted && m_interrupted())
            m_stopping = true;
        if (index >= m_nextIndex && m_stopping)
            return false;
        m_changed.wait_for(lock, std::chrono::milliseconds(100));
    }
}

void CutBatch::progressed()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_reports;
    }
    m_changed.notify_all();
}
