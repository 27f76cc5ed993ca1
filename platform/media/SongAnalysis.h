#pragma once

#include "platform/media/HookFinder.h"
#include "platform/media/SongStructure.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace brevallo::media {

// One file's sound analysed once, on a thread of its own ("brevallo-analysis", owned here and joined by stop(),
// with a helper it owns and joins, "brevallo-onsets"):
// decoded to mono at a low rate, its beats and onsets found with aubio, its harmony and loudness per beat with
// libavutil's FFT, and from them its sections. The result is read once done has reported 0, and stays as it is
// from then on; suggestions for any clip length come from it without decoding again.
class SongAnalysis
{
public:
    // The fraction of the file decoded so far, 0 to 1; called on the analysis thread.
    using Progress = std::function<void(double fraction)>;
    // 0 when the result is complete, -2 when the file could not be read. Called once, on the analysis thread,
    // unless the analysis was stopped first.
    using Done = std::function<void(int result)>;

    struct Result {
        double durationSeconds = 0;
        std::vector<double> beats;
        std::vector<double> onsets;
        double bpm = 0;
        std::unique_ptr<SongStructure> structure;
        std::unique_ptr<HookFinder> hooks;
    };

    // The rate the sound is analysed at: enough for beats and for the harmony of a song.
    static constexpr int kSampleRate = 11025;

    SongAnalysis(std::string path, Progress progress, Done done);
    ~SongAnalysis();
    SongAnalysis(const SongAnalysis&) = delete;
    SongAnalysis& operator=(const SongAnalysis&) = delete;

    // Cancels and joins the thread; no callback runs after it returns.
    void stop();
    const Result& result() const { return m_result; }

private:
    void run();
    bool analyse();

    std::string m_path;
    Progress m_progress;
    Done m_done;
    std::atomic<bool> m_cancel{false};
    Result m_result;
    std::thread m_thread;
};

} // namespace brevallo::media
