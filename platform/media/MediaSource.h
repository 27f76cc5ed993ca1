#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/MediaFailure.h"
#include "platform/media/Mp3FrameMap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brevallo::media {

// The best audio stream of one media file, opened for decoding. Times are microseconds from the file's start
// (its first timestamp), the origin that ffprobe's and ffmpeg's -ss figures use. Used on one thread.
class MediaSource
{
public:
    struct Layout {
        std::string path;
        unsigned streams = 0;
        int index = -1;
        std::shared_ptr<AVCodecParameters> codec;
        AVRational timeBase{0, 1};
        int64_t streamStart = AV_NOPTS_VALUE;
        int64_t streamDuration = AV_NOPTS_VALUE;
        int64_t start = AV_NOPTS_VALUE;
        int64_t duration = AV_NOPTS_VALUE;
        // An MP3's frame map, whose walk the readers then share.
        std::optional<Mp3FrameMap> frameMap;
    };

    enum class Read { Frame, End, Error, Interrupted };

    // `interrupted` is polled inside blocking reads; returning true aborts them. Anything but a regular file
    // (after symlinks) is refused before it is opened, as a FIFO or a device would be read without end.
    // `failure`, when given, tells why it failed.
    static std::unique_ptr<MediaSource> open(const std::string& path, std::function<bool()> interrupted,
                                             MediaFailure* failure = nullptr);

    // Another reader of `first`'s file, for another thread: the container is opened without probing its streams
    // again (a video stream's probe decodes pictures, and several at once weigh tens of MiB), and the sound
    // stream's parameters and the timeline's origin are `first`'s. A container whose streams only show up by
    // probing is opened in full.
    static std::unique_ptr<MediaSource> openBeside(const Layout& first, std::function<bool()> interrupted);
    // What openBeside() takes from the first reader, copied so that reader may go on meanwhile.
    Layout layout() const;
    // The file's duration, read from headers and a short probe, not a full decode: the container's, as ffprobe
    // reports it, but for an MP3 without a tag that tells its length, whose frames are counted.
    static std::optional<int64_t> probeDurationUs(const std::string& path, MediaFailure* failure = nullptr);

    // The duration as probeDurationUs() tells it, or nullopt when there is none. Walks an untagged MP3's frame
    // headers to its end the first time.
    std::optional<int64_t> durationUs() const;
    const AVCodecContext& decoder() const { return *m_decoder; }
    const AVFormatContext& format() const { return *m_format; }
    const AVStream& stream() const { return *m_format->streams[m_streamIndex]; }

    // Moves to the last point from which decoding yields every sample at and after `us`.
    // Returns the time decoding restarts from (which is at or before `us`), or nullopt when it cannot seek.
    std::optional<int64_t> seek(int64_t us);
    Read next(AVFrame* frame);
    // Where the next decoded frame's first sample lies, counted at the frame's rate from the origin. Follows the
    // running sample count and takes a timestamp only where it really jumps, so rounding never opens a gap.
    int64_t placeFrame(const AVFrame& frame);

private:
    explicit MediaSource(std::function<bool()> interrupted);
    static void quietLogging();
    std::optional<int64_t> stampOf(const AVFrame& frame) const;
    std::optional<int64_t> samplePosition(const AVFrame& frame) const;
    void calibrate(const AVFrame& frame);
    int64_t followStamps(const AVFrame& frame);
    int64_t stampTolerance(int rate) const;
    void calibrateStamps();
    static int interruptCallback(void* opaque);
    bool openContainer(const std::string& path, bool probeStreams = true);
    bool openAudio(bool fastSeeks);
    bool openStream(bool fastSeeks, const std::optional<Mp3FrameMap>& knownMap = std::nullopt);
    bool takeStreamsOf(const Layout& first);
    bool fail(MediaFailure::Cause cause, const std::string& what, int code = 0);
    bool reopenForTimestampSeeks();
    void holdFirstPacket();
    std::optional<int64_t> seekByFrameArithmetic(int64_t us);
    std::optional<int64_t> seekByTimestamp(int64_t us);
    void restartAt(int64_t us, bool placeByOffset);
    // A frame's position from its byte offset, after a constant-bitrate seek.
    std::optional<int64_t> offsetPosition(const AVFrame& frame) const;
    // Cuts the end padding off after a constant-bitrate seek; false when the frame lies wholly past the end.
    bool keepWithinTimeline(AVFrame& frame) const;

    std::function<bool()> m_interrupted;
    std::string m_path;
    MediaFailure m_failure;
    InputContextPtr m_format;
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    int m_streamIndex = -1;
    int64_t m_originUs = 0;
    // How far after the origin the audio stream itself starts (a video may start first).
    int64_t m_leadUs = 0;
    bool m_draining = false;
    bool m_started = false;
    // m_packet holds a packet already read, which next() decodes before reading on.
    bool m_holding = false;
    // True after a byte seek, where the demuxer counts timestamps from an unknown origin and frames are placed
    // by their byte offsets instead.
    bool m_placeByOffset = false;
    int64_t m_restartUs = 0;
    // The first sample the caller keeps after the last seek.
    int64_t m_keepFromUs = 0;
    bool m_seeked = false;
    // A frame's stamp minus its place on the timeline, in samples at m_stampRate, learnt from the start.
    bool m_calibrated = false;
    int64_t m_stampOffset = 0;
    int m_stampRate = 0;
    int m_framesFromStart = 0;
    int64_t m_samplesFromStart = 0;
    std::optional<int64_t> m_expected;
    // The last frame's stamp and length, against which the next stamp is checked.
    std::optional<int64_t> m_lastStamp;
    int64_t m_lastFrames = 0;
    std::optional<Mp3FrameMap> m_frameMap;
};

} // namespace brevallo::media
