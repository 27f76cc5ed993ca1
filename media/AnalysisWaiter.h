#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// Waits on the caller's thread for an analysis' done report: hand analysis_start() &AnalysisWaiter::done and the
// waiter as its context. For callers that may block (the command line, tests, benches), never the window.
class AnalysisWaiter
{
public:
    static void done(void* context, int result)
    {
        auto* self = static_cast<AnalysisWaiter*>(context);
        const std::lock_guard lock(self->m_mutex);
        self->m_result = result;
        self->m_changed.notify_all();
    }

    // The result done reported, once it has.
    int wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_result.has_value(); });
        return *m_result;
    }

    // As wait(), or nothing when `timeout` passes without a report.
    std::optional<int> waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, timeout, [this] { return m_result.has_value(); });
        return m_result;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<int> m_result;
};
