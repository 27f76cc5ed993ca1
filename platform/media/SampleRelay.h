#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brevallo::media {

// Hands runs of samples to a second thread ("brevallo-onsets", owned here and joined by finish() or the
// destructor), which passes them to its consumer in order, so the analysis' work spreads over two cores.
// A few runs wait at most; push() blocks while they do. push() and finish() are called from one thread.
class SampleRelay
{
public:
    using Consumer = std::function<void(const float* samples, size_t count)>;

    explicit SampleRelay(Consumer consumer);
    ~SampleRelay();
    SampleRelay(const SampleRelay&) = delete;
    SampleRelay& operator=(const SampleRelay&) = delete;

    void push(const float* samples, size_t count);
    // Waits until every run pushed was consumed, then ends the thread.
    void finish();

private:
    static constexpr size_t kWaiting = 8;
    void run();

    Consumer m_consumer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<float>> m_runs;
    bool m_closed = false;
    std::thread m_thread;
};

} // namespace brevallo::media
