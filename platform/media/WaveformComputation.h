#pragma once

#include "platform/media/MediaSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brevallo::media {

// The lowest and highest sample of each pixel column of a file's sound, over all its channels, in -1 to 1, and
// the column's RMS level. The columns cover the whole file or a time range of it. A long file is not decoded in one
// pass: the columns are cut into sections, the visible ones first, and up to one thread per core ("brevallo-peaks",
// owned here and joined by stop()) decodes a section at a time from its own seek point. Columns are handed out as they
// complete, from those threads, possibly two at once.
class WaveformComputation
{
public:
    using Peaks = std::function<void(int first, int count, const float* lows, const float* highs, const float* rms)>;
    // 0 when every column was delivered, negative when the file could not be read (-2).
    using Done = std::function<void(int result)>;

    struct Request {
        std::string path;
        int columns = 0;
        int firstVisible = 0;
        int visibleColumns = 0;
        // The time range the columns cover, from the file's start; toUs 0 for up to the file's end. Samples past
        // the end of a whole-file request still count in its last column.
        int64_t fromUs = 0;
        int64_t toUs = 0;
        // 0 for one per core available to the process.
        int threads = 0;
    };

    // Starts at once; the caller does not wait for the file to open.
    WaveformComputation(Request request, Peaks peaks, Done done);
    ~WaveformComputation();
    WaveformComputation(const WaveformComputation&) = delete;
    WaveformComputation& operator=(const WaveformComputation&) = delete;

    // Cancels and joins the threads; no callback runs after it returns.
    void stop();
    static int coresAvailable();

private:
    struct Section {
        int first;
        int end;
    };
    struct Columns;
    struct Span {
        int64_t fromUs;
        int64_t toUs;
        bool openEnd;
    };

    void planSections();
    std::optional<Section> nextSection();
    void work();
    std::unique_ptr<MediaSource> openSource();
    std::optional<Span> spanOf(const MediaSource& source) const;
    bool runSection(MediaSource& source, const Section& section, const Span& span);
    void finishWorker(bool delivered);

    Request m_request;
    Peaks m_peaks;
    Done m_done;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_running{0};
    std::atomic<bool> m_delivered{false};
    std::mutex m_sectionsMutex;
    std::vector<Section> m_sections;
    size_t m_nextSection = 0;
    // What the first thread's reader learnt of the file, which the others are opened beside.
    std::mutex m_firstMutex;
    std::condition_variable m_firstChanged;
    bool m_firstOpening = false;
    bool m_firstOpened = false;
    std::optional<MediaSource::Layout> m_first;
    std::vector<std::thread> m_threads;
};

} // namespace brevallo::media
