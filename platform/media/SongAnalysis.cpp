/*
 * Analyses a song on a thread of its own, started by the constructor. It decodes the file to mono
 * floats, feeds the tempo there and the onsets and spectra through a SampleRelay, then builds the
 * structure and hooks from the finished beats and onsets. Both callbacks run on that thread, so
 * neither may call stop(), which would have the thread join itself. Once a cancel has been seen,
 * m_done is not called.
 */
#include "platform/media/SongAnalysis.h"

#include "platform/media/AudioResampler.h"
#include "platform/media/BeatTracker.h"
#include "platform/media/ChromaFrames.h"
#include "platform/media/MediaSource.h"
#include "platform/media/SampleRelay.h"

#include <chrono>
#include <pthread.h>

namespace brevallo::media {
namespace {

constexpr double kMicrosPerSecond = 1e6;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

} // namespace

SongAnalysis::SongAnalysis(std::string path, Progress progress, Done done)
    : m_path(std::move(path)), m_progress(std::move(progress)), m_done(std::move(done))
{
    m_thread = std::thread([this] { run(); });
}

SongAnalysis::~SongAnalysis()
{
    stop();
}

void SongAnalysis::stop()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void SongAnalysis::run()
{
    pthread_setname_np(pthread_self(), "brevallo-analysis");
    const bool complete = analyse();
    if (!m_cancel && m_done)
        m_done(complete ? 0 : -2);
}

bool SongAnalysis::analyse()
{
    auto source = MediaSource::open(m_path, [this] { return m_cancel.load(); });
    if (!source)
        return false;
    const double duration = static_cast<double>(source->durationUs().value_or(0)) / kMicrosPerSecond;
    AudioResampler resampler(AV_SAMPLE_FMT_FLT, kSampleRate, 1);
    BeatTracker tracker(kSampleRate);
    ChromaFrames frames(kSampleRate);
    FramePtr frame(av_frame_alloc());
    if (!frame || !tracker.valid() || !frames.valid())
        return false;
    // The onsets and the spectra take a second core; the tempo stays with the decoding.
    SampleRelay relay([&](const float* samples, size_t count) {
        // The tracker and frames are declared before the relay, so an early return joins the
        // relay's thread before they are destroyed.
        tracker.feedOnsets(samples, count);
        frames.feed(samples, count);
    });
    int64_t fed = 0;
    const auto feed = [&] {
        const auto* samples = reinterpret_cast<const float*>(resampler.data()[0]);
        const auto count = static_cast<size_t>(resampler.samples());
        relay.push(samples, count);
        // Can run at the same time as feedOnsets() on the same tracker, so the two must not share
        // unguarded state.
        tracker.feedTempo(samples, count);
        fed += resampler.samples();
    };
    std::chrono::steady_clock::time_point lastReport{};
    for (;;) {
        if (m_cancel)
            return false;
        const MediaSource::Read read = source->next(frame.get());
        if (read == MediaSource::Read::Interrupted || read == MediaSource::Read::Error)
            return false;
        if (read == MediaSource::Read::End)
            break;
        const bool converted = resampler.convert(*frame, 0, frame->nb_samples);
        av_frame_unref(frame.get());
        if (!converted)
            return false;
        feed();
        if (m_progress && duration > 0 && std::chrono::steady_clock::now() - lastReport >= kProgressInterval) {
            lastReport = std::chrono::steady_clock::now();
            // Capped because a file can hold more audio than its stated duration; 30 s fed out of
            // 120 reports 0.25.
            m_progress(std::min(1.0, static_cast<double>(fed) / kSampleRate / duration));
        }
    }
    if (!resampler.flush())
        return false;
    feed();
    // The relay's thread may still be feeding the tracker and the frames; both need their last
    // samples before any result is read.
    relay.finish();
    if (m_progress)
        m_progress(1.0);
    // A file that decodes to no samples counts as a failure, so m_done gets -2.
    if (fed == 0)
        return false;
    tracker.finish();
    m_result.durationSeconds = duration > 0 ? duration : static_cast<double>(fed) / kSampleRate;
    m_result.beats = tracker.beats();
    m_result.onsets = tracker.onsets();
    m_result.bpm = tracker.bpm();
    m_result.structure = std::make_unique<SongStructure>(m_result.beats, frames);
    // Built from the structure made just above, so the two cannot change places.
    m_result.hooks = std::make_unique<HookFinder>(*m_result.structure, m_result.onsets, m_result.durationSeconds);
    return true;
}

} // namespace brevallo::media
