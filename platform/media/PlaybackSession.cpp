/*
 * Plays one media file through an SDL audio device. Decoded frames pass from the source through an
 * optional filter chain and the resampler into m_pending, then into a sample queue that the device
 * callback empties. open() must succeed before run(), which decodes on its caller's thread until
 * it is told to stop and then closes the device. Other threads steer it through atomics, and a
 * pending seek, held as a non-negative time, mutes the callback until run() has applied it.
 */
#include "platform/media/PlaybackSession.h"

#include "platform/media/AudioFilterChain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace brevallo::media {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
// A device period of about 12 ms keeps pause, seek and stop quick at every sample rate: closing an SDL device
// waits out about two periods.
constexpr int kPeriodsPerSecond = 80;
constexpr Uint16 kMinPeriodFrames = 128;
// The device runs at a rate real hardware offers; the resampler bridges a file's odd or damaged rate.
constexpr int kMinDeviceRate = 8000;
constexpr int kMaxDeviceRate = 192000;
constexpr int kFallbackDeviceRate = 48000;
// How much decoded audio waits ahead of the device.
constexpr int kQueueDivisor = 4;
// Bounds a missed wake-up from the device thread, which never takes the wake mutex.
constexpr auto kWakeInterval = std::chrono::milliseconds(10);

// SDL's subsystem counting and device list are not guarded against two sessions overlapping.
std::mutex g_sdlMutex;

// Doubles from 128 while the next power of two still fits an 80th of a second. At 48000 Hz the
// limit is 600 frames, so 512 comes out (about 10.7 ms); at 8000 Hz the limit is 100 and the
// minimum of 128 stands.
Uint16 periodFrames(int rate)
{
    Uint16 frames = kMinPeriodFrames;
    while (frames * 2 <= rate / kPeriodsPerSecond)
        frames = static_cast<Uint16>(frames * 2);
    return frames;
}

} // namespace

PlaybackSession::PlaybackSession(std::string path) : m_path(std::move(path)), m_frame(av_frame_alloc())
{
}

// Covers a session whose run() never came, or whose open() failed halfway; after run() this finds
// nothing left to close.
PlaybackSession::~PlaybackSession()
{
    closeDevice();
}

// Takes effect when restartFilters() next runs, at run()'s start or at a seek. No lock guards the
// description, so set it before run() begins.
void PlaybackSession::setClipFilters(int64_t startUs, std::string filters)
{
    m_clipStartUs = startUs;
    m_filterDescription = std::move(filters);
}

PlaybackSession::OpenResult PlaybackSession::open()
{
    // Null when the constructor's allocation failed.
    if (!m_frame)
        return Unreadable;
    MediaFailure failure;
    m_source = MediaSource::open(
        m_path, [this] { return m_stop.load(); }, &failure);
    if (!m_source)
        return failure.cause == MediaFailure::NoSound ? NoSound : Unreadable;
    m_durationUs = m_source->durationUs().value_or(0);
    if (!openDevice())
        return NoAudioDevice;
    // Requests that found m_opened false have stored their target by now, and later ones go
    // straight to seekTo(), so under this lock none falls in between. The duration must be set
    // before m_opened, as those later requests read it.
    const std::lock_guard lock(m_openMutex);
    m_opened = true;
    seekOnceOpened();
    return Opened;
}

// An early request beats the start position, even one for 0, which is why those tests use >= 0.
// Each early request resets the other kind to -1, so the last one asked wins. 25 percent of a 200
// s file becomes 50000000 us. Without a known duration nothing is sought.
void PlaybackSession::seekOnceOpened()
{
    const int64_t duration = m_durationUs;
    if (duration <= 0)
        return;
    if (m_earlyPercent >= 0.0)
        seekTo(std::llround(static_cast<double>(duration) * m_earlyPercent / 100.0));
    else if (m_earlySeconds >= 0.0)
        seekTo(std::clamp<int64_t>(std::llround(m_earlySeconds * 1e6), 0, duration));
    else if (m_startSeconds > 0.0)
        seekTo(std::clamp<int64_t>(std::llround(m_startSeconds * 1e6), 0, duration));
}

bool PlaybackSession::openDevice()
{
    const std::lock_guard lock(g_sdlMutex);
    // SDL reads this hint while initialising, so it must come first; otherwise SDL would turn
    // SIGINT and SIGTERM into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // Noted before anything else can fail, so closeDevice() gives back the subsystem count on each
    // later failure.
    m_sdlStarted = true;
    const AVCodecContext& decoder = m_source->decoder();
    SDL_AudioSpec wanted{};
    const bool usualRate = decoder.sample_rate >= kMinDeviceRate && decoder.sample_rate <= kMaxDeviceRate;
    wanted.freq = usualRate ? decoder.sample_rate : kFallbackDeviceRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(std::min(decoder.ch_layout.nb_channels, 2));
    wanted.samples = periodFrames(wanted.freq);
    wanted.callback = &PlaybackSession::fillCallback;
    wanted.userdata = this;
    // The sample format is not among the allowed changes, so SDL converts if it must and the
    // callback keeps writing floats. Rate, channels and period may differ from those wanted, hence
    // the code below uses m_spec.
    const int changes =
        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &m_spec, changes);
    if (m_device == 0 || m_spec.freq <= 0 || m_spec.channels == 0)
        return false;
    // SDL opens the device paused, so the callback cannot run before the queue exists; run()
    // unpauses it.
    m_frameBytes = sizeof(float) * m_spec.channels;
    // A quarter of a second, or four periods if the device chose long ones: 12000 frames at 48000
    // Hz with a 512-frame period, but 16384 with a 4096-frame one.
    const size_t capacity = std::max<size_t>(m_spec.freq / kQueueDivisor, 4u * m_spec.samples);
    m_queue = std::make_unique<SampleQueue>(capacity, m_frameBytes);
    m_resampler = std::make_unique<AudioResampler>(AV_SAMPLE_FMT_FLT, m_spec.freq, m_spec.channels);
    return true;
}

// May be called repeatedly. SDL_CloseAudioDevice() returns once the callback has finished, so the
// queue must outlive this call.
void PlaybackSession::closeDevice()
{
    const std::lock_guard lock(g_sdlMutex);
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    if (!m_sdlStarted)
        return;
    m_sdlStarted = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // With no part of SDL left in use, its global state (hints included) goes too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

// Each pass does one step and looks for a seek first, so a seek waits for one decode or one short
// sleep at most. Reaching the file's end doesn't leave the loop, as a seek may still start
// playback again.
void PlaybackSession::run()
{
    bool decoderDone = false;
    m_queue->reset(0);
    restartFilters(0);
    m_playing = true;
    SDL_PauseAudioDevice(m_device, 0);
    while (!m_stop) {
        if (int64_t seek = m_pendingSeekUs.load(); seek >= 0) {
            applySeek(seek);
            decoderDone = false;
            // Clears only the target just applied. If another came during applySeek(), the values
            // differ, the exchange fails and the next pass applies the newer one.
            m_pendingSeekUs.compare_exchange_strong(seek, -1);
        } else if (m_pendingOffset < m_pending.size()) {
            if (!pushPending())
                waitUntil(&PlaybackSession::hasRoom);
        } else if (decoderDone) {
            m_queue->endInput();
            waitUntil(&PlaybackSession::hasSeek);
        } else {
            decoderDone = !decodeMore();
        }
    }
    // Cleared before the device closes, which takes a moment, so heardSeconds() stops reporting at
    // once.
    m_playing = false;
    closeDevice();
}

// A timeout does no harm: run() checks its state afresh on each pass and ignores the result.
bool PlaybackSession::waitUntil(bool (PlaybackSession::*ready)() const)
{
    std::unique_lock lock(m_wakeMutex);
    return m_wake.wait_for(lock, kWakeInterval, [&] { return m_stop || hasSeek() || (this->*ready)(); });
}

// Waits for a whole period of room instead of waking for a few frames. The capacity of at least
// four periods keeps this reachable.
bool PlaybackSession::hasRoom() const
{
    return m_queue->freeFrames() >= m_spec.samples;
}

bool PlaybackSession::hasSeek() const
{
    return m_pendingSeekUs.load() >= 0;
}

// Decoding may restart before the target, so m_dropUntilUs marks what decodeMore() cuts away. The
// new resampler and the emptied m_pending leave no sound from the old place, and the queue then
// counts positions from the target.
void PlaybackSession::applySeek(int64_t us)
{
    m_source->seek(us);
    m_resampler = std::make_unique<AudioResampler>(AV_SAMPLE_FMT_FLT, m_spec.freq, m_spec.channels);
    restartFilters(us);
    m_pending.clear();
    m_pendingOffset = 0;
    m_dropUntilUs = us;
    m_queue->reset(framesAt(us));
}

// Cuts what lies before the seek target. For 2 s at 44100 Hz the target is sample 88200; a
// 1152-sample frame at 87552 loses 648 samples and keeps 504. A frame wholly before it is dropped.
bool PlaybackSession::decodeMore()
{
    const MediaSource::Read read = m_source->next(m_frame.get());
    if (read != MediaSource::Read::Frame) {
        // The filters' tail must go through the resampler, so they are drained before it is
        // flushed. An error or an interruption ends decoding the same way as the file's end.
        drainFilters();
        if (m_resampler->flush())
            takeConverted();
        return false;
    }
    const int rate = m_frame->sample_rate;
    const int64_t position = m_source->placeFrame(*m_frame);
    const int64_t skip =
        std::clamp<int64_t>(av_rescale(m_dropUntilUs, rate, kMicrosPerSecond) - position, 0, m_frame->nb_samples);
    const int keep = m_frame->nb_samples - static_cast<int>(skip);
    if (keep > 0)
        convert(*m_frame, static_cast<int>(skip), keep, position + skip);
    av_frame_unref(m_frame.get());
    return true;
}

// The clip's chain is timed from the clip's start; before it the file plays as it is.
void PlaybackSession::restartFilters(int64_t us)
{
    m_filters.reset();
    // Decided only here, so playback running into the clip from before it stays unfiltered until a
    // seek.
    if (!m_filterDescription.empty() && us >= m_clipStartUs)
        m_filters = std::make_unique<AudioFilterChain>(m_filterDescription);
}

bool PlaybackSession::convert(const AVFrame& frame, int offset, int count, int64_t position)
{
    const AVFrame* input = &frame;
    if (m_filters) {
        const int64_t clipSample = position - av_rescale(m_clipStartUs, frame.sample_rate, kMicrosPerSecond);
        if (!m_filters->push(frame, offset, count, clipSample))
            return false;
        input = &m_filters->output();
        // The chain was given only the kept samples, so its output is used from the first one.
        offset = 0;
        count = input->nb_samples;
    }
    if (!m_resampler->convert(*input, offset, count))
        return false;
    takeConverted();
    return true;
}

void PlaybackSession::drainFilters()
{
    if (!m_filters || !m_filters->drain())
        return;
    const AVFrame& filtered = m_filters->output();
    if (m_resampler->convert(filtered, 0, filtered.nb_samples))
        takeConverted();
}

// Adds to what waits for the device; a filter's tail and the resampler's may both come at the end.
void PlaybackSession::takeConverted()
{
    if (m_pendingOffset >= m_pending.size()) {
        m_pending.clear();
        m_pendingOffset = 0;
    }
    // The output format is packed float, so plane 0 holds all channels interleaved.
    const uint8_t* bytes = m_resampler->data()[0];
    m_pending.insert(m_pending.end(), bytes, bytes + static_cast<size_t>(m_resampler->samples()) * m_frameBytes);
}

// With 1000 frames waiting and room for 600, the offset moves on by 600 and false tells run() to
// wait; the other 400 go in a later pass.
bool PlaybackSession::pushPending()
{
    const size_t frames = (m_pending.size() - m_pendingOffset) / m_frameBytes;
    const size_t pushed = m_queue->push(m_pending.data() + m_pendingOffset, frames);
    m_pendingOffset += pushed * m_frameBytes;
    if (pushed < frames)
        return false;
    m_pending.clear();
    m_pendingOffset = 0;
    return true;
}

void SDLCALL PlaybackSession::fillCallback(void* self, Uint8* out, int bytes)
{
    static_cast<PlaybackSession*>(self)->fillDevice(out, bytes);
}

// Runs on SDL's audio thread. While paused or awaiting a seek it writes silence and takes nothing,
// so a pause resumes where it left off.
void PlaybackSession::fillDevice(Uint8* out, int bytes)
{
    const size_t frames = static_cast<size_t>(bytes) / m_frameBytes;
    if (m_paused || hasSeek()) {
        std::memset(out, m_spec.silence, static_cast<size_t>(bytes));
        return;
    }
    int64_t position = 0;
    uint64_t segment = 0;
    size_t got = m_queue->pop(out, frames, position, segment);
    // Taken as a seek came: they are from before it, and nothing from there is heard once it was asked.
    if (hasSeek())
        got = 0;
    // Fills whatever the queue couldn't supply, which is the whole buffer when a seek discarded
    // it.
    std::memset(out + got * m_frameBytes, m_spec.silence, static_cast<size_t>(bytes) - got * m_frameBytes);
    // Called on the device thread, so a slow tap delays the sound.
    if (m_tap && got > 0)
        m_tap(segment, reinterpret_cast<const float*>(out), got, m_spec.channels, m_spec.freq);
    m_wake.notify_one();
}

// The flag is set before the mutex is taken, so a waiter either sees it in its check or is already
// asleep when notified.
void PlaybackSession::requestStop()
{
    m_stop = true;
    const std::lock_guard lock(m_wakeMutex);
    m_wake.notify_all();
}

// Flips in one atomic step, so two toggles at once both count.
void PlaybackSession::togglePause()
{
    m_paused.fetch_xor(1);
}

void PlaybackSession::requestSeek(double percent)
{
    // std::clamp() would let a NaN through.
    if (!std::isfinite(percent))
        return;
    {
        const std::lock_guard lock(m_openMutex);
        if (!m_opened) {
            m_earlyPercent = std::clamp(percent, 0.0, 100.0);
            m_earlySeconds = -1.0;
            return;
        }
    }
    const int64_t duration = m_durationUs;
    if (duration <= 0)
        return;
    seekTo(std::llround(static_cast<double>(duration) * std::clamp(percent, 0.0, 100.0) / 100.0));
}

void PlaybackSession::requestSeekSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    {
        const std::lock_guard lock(m_openMutex);
        if (!m_opened) {
            // The upper bound isn't known yet; seekOnceOpened() clamps to the duration.
            m_earlySeconds = std::max(seconds, 0.0);
            m_earlyPercent = -1.0;
            return;
        }
    }
    const int64_t duration = m_durationUs;
    if (duration <= 0)
        return;
    seekTo(std::clamp<int64_t>(std::llround(seconds * 1e6), 0, duration));
}

// Overwrites a target not applied yet, so of several quick requests the last wins. Storing it also
// mutes the callback before run() wakes.
void PlaybackSession::seekTo(int64_t target)
{
    m_pendingSeekUs = target;
    const std::lock_guard lock(m_wakeMutex);
    m_wake.notify_all();
}

std::optional<float> PlaybackSession::heardSeconds() const
{
    // A player told to stop is no longer the one heard, though it may take a moment to end.
    if (!m_playing || m_stop)
        return std::nullopt;
    // A seek not made yet is where the device is about to be heard, so the place left is never reported.
    if (const int64_t seek = m_pendingSeekUs.load(); seek >= 0)
        return static_cast<float>(static_cast<double>(seek) / kMicrosPerSecond);
    return static_cast<float>(static_cast<double>(heardUs(m_queue->handed())) / kMicrosPerSecond);
}

// With 512-frame periods at 48000 Hz, position 96000 counts as 94976, about 1.979 s. The segment's
// start is the floor: just after a seek to 2 s, position 96512 would give 95488 but reports 96000,
// never a place before the target.
int64_t PlaybackSession::heardUs(const SampleQueue::Handed& handed) const
{
    const int64_t duration = m_durationUs;
    if (handed.drained)
        return duration > 0 ? duration : usAt(handed.position);
    // What the device still holds (about two periods) has not been heard yet.
    const int64_t heard = std::max<int64_t>(handed.position - 2 * m_spec.samples, handed.segmentStart);
    return duration > 0 ? std::min(usAt(heard), duration) : usAt(heard);
}

// Queue positions count at the device's rate, which may differ from the file's.
int64_t PlaybackSession::framesAt(int64_t us) const
{
    return av_rescale(us, m_spec.freq, kMicrosPerSecond);
}

int64_t PlaybackSession::usAt(int64_t frames) const
{
    return av_rescale(frames, kMicrosPerSecond, m_spec.freq);
}

} // namespace brevallo::media
