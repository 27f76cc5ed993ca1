#pragma once

#include "platform/media/AudioResampler.h"
#include "platform/media/MediaSource.h"
#include "platform/media/SampleQueue.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brevallo::media {

class AudioFilterChain;

// One preview: decodes the best audio stream on the thread that calls run() and feeds an SDL audio device,
// whose own thread pulls from a SampleQueue. The controls may be called from any thread at any time.
class PlaybackSession
{
public:
    explicit PlaybackSession(std::string path);
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    // Runs `filters` (FFmpeg -af spelling) over what is heard from `startUs` on, timed from there as a clip is.
    // Call before run().
    void setClipFilters(int64_t startUs, std::string filters);
    // Sees each run of samples handed to the device, on the device's thread. Call before run().
    using DeviceTap =
        std::function<void(uint64_t segment, const float* samples, size_t frames, int channels, int rate)>;
    void setDeviceTap(DeviceTap tap) { m_tap = std::move(tap); }
    // What open() found: the player library's result codes.
    enum OpenResult { Opened = 0, Unreadable = -2, NoSound = -8, NoAudioDevice = -12 };
    // Opens the file and the audio device.
    OpenResult open();
    // Plays until requestStop(), holding at the end of the file meanwhile; releases the device before returning.
    void run();

    // Where playback begins once open() has found the file's length, unless a seek is asked before then.
    // Call before open().
    void setStartSeconds(double seconds) { m_startSeconds = seconds; }

    void requestStop();
    bool stopRequested() const { return m_stop; }
    void togglePause();
    // A seek asked while the file is still being opened is kept, and made as soon as its length is known.
    void requestSeek(double percent);
    void requestSeekSeconds(double seconds);
    // The position being heard, in seconds; nullopt until playback has begun and once a stop was asked.
    std::optional<float> heardSeconds() const;

private:
    static void SDLCALL fillCallback(void* self, Uint8* out, int bytes);
    void fillDevice(Uint8* out, int bytes);
    bool openDevice();
    void closeDevice();
    bool waitUntil(bool (PlaybackSession::*ready)() const);
    bool hasRoom() const;
    bool hasSeek() const;
    void seekTo(int64_t us);
    // Under m_openMutex: the seek asked before the length was known, or the start, once it is.
    void seekOnceOpened();
    void applySeek(int64_t us);
    bool decodeMore();
    void restartFilters(int64_t us);
    bool convert(const AVFrame& frame, int offset, int count, int64_t position);
    void drainFilters();
    void takeConverted();
    bool pushPending();
    // Where the device is heard, from how far it was handed the segment playing.
    int64_t heardUs(const SampleQueue::Handed& handed) const;
    int64_t framesAt(int64_t us) const;
    int64_t usAt(int64_t frames) const;

    std::string m_path;
    // Decoding state: touched only by the run() thread.
    std::unique_ptr<MediaSource> m_source;
    std::unique_ptr<AudioResampler> m_resampler;
    std::unique_ptr<AudioFilterChain> m_filters;
    std::string m_filterDescription;
    int64_t m_clipStartUs = 0;
    FramePtr m_frame;
    std::vector<uint8_t> m_pending;
    size_t m_pendingOffset = 0;
    int64_t m_dropUntilUs = 0;
    bool m_sdlStarted = false;
    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_spec{};
    size_t m_frameBytes = 0;
    int64_t m_endUs = 0;
    std::unique_ptr<SampleQueue> m_queue;
    DeviceTap m_tap;

    // Written by the control threads, read by the run() thread and the device thread.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_paused{0};
    std::atomic<int64_t> m_pendingSeekUs{-1};
    // Written by the run() thread, read by any thread. What is heard is read from m_queue, where a seek's
    // reset and the device's pops are ordered by one lock.
    std::atomic<bool> m_playing{false};
    std::atomic<int64_t> m_durationUs{0};

    // Guards m_opened and the seek kept while opening, between open() and the control threads.
    std::mutex m_openMutex;
    bool m_opened = false;
    double m_startSeconds = 0.0;
    double m_earlyPercent = -1.0;
    double m_earlySeconds = -1.0;

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};

} // namespace brevallo::media
