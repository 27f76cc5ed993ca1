#pragma once

#include "platform/media/AvHandles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brevallo::media {

// Where each frame of an MP3 file starts, which lets a seek land on a known frame without reading the file up
// to it through the demuxer: FFmpeg's exact MP3 seek walks every frame from the start, and its fast seek can be
// a frame off in a long file. In a constant-bitrate file frame sizes differ by the padding byte only, so a
// frame's offset is its index times the mean frame size, give or take far less than half a frame; in a
// variable-bitrate one, or one without a tag that says, the frame headers are walked as far as a seek asks and
// no further, which reads far less than the demuxer would (without a seek table FFmpeg demuxes every packet up
// to the point). Copies of a map share that walk, so readers of one file on several threads walk it once.
//
// Samples are counted on two lines: "raw" counts what the decoder puts out from the first audio frame on;
// the file's timeline starts after the encoder delay and the decoder's own delay, as FFmpeg's does.
class Mp3FrameMap
{
public:
    // Present when the first frame (after any ID3v2 tag) is a layer III frame: one with the "Info" tag that LAME
    // and FFmpeg write for a constant-bitrate stream is reckoned, any other (a "Xing" tag, or none) walked.
    static std::optional<Mp3FrameMap> detect(const std::string& path, const AVCodecParameters& codec);

    // The first audio frame's packet, as the demuxer hands it out.
    void setFirstFrame(const AVPacket& packet);
    // Walks the frame headers of a variable-bitrate file on to `frame` (or its end), once for all copies;
    // false when that can't be read. `interrupted` aborts. Safe to call from several threads at once.
    bool prepare(int64_t frame, const std::function<bool()>& interrupted);
    // The frame index of a packet that starts exactly on a frame of this stream, else nullopt. After a byte
    // seek the demuxer may first hand out the tail of the frame before, or a false sync inside it.
    std::optional<int64_t> frameOf(const AVPacket& packet) const;
    // Where a byte seek should aim to start reading at `frame`, or nullopt past the frames known.
    std::optional<int64_t> landingFor(int64_t frame) const;
    // The index of the frame that starts at `offset`.
    int64_t frameAt(int64_t offset) const;
    int samplesPerFrame() const { return m_samplesPerFrame; }
    // The frame to start decoding from for `wanted`: the bit reservoir may reach 511 bytes back, and the
    // decoder's overlap and filter bank need a few more frames to settle.
    int64_t decodeFrom(int64_t wanted) const;
    // How many frames past decodeFrom() the reader may resume after the byte seek.
    static constexpr int64_t kLandingFrames = 3;
    // Raw samples before the timeline's first one.
    int64_t skippedSamples() const { return m_skipped; }
    // The timeline's length in samples, when the tag tells it.
    std::optional<int64_t> timelineSamples() const { return m_timeline; }
    // When no tag tells the timeline's length: that length in samples, from the frames counted by walking them
    // all, when they run on to the file's end or to a tag there. Nullopt when a tag tells it, when junk stops
    // the walk amid the frames, or when interrupted.
    std::optional<int64_t> walkedTimelineSamples(const std::function<bool()>& interrupted) const;

private:
    // A variable-bitrate file's frame offsets, as far as walked, and whether the walk reached the end.
    struct Walk {
        std::mutex mutex;
        std::vector<int64_t> offsets; // under mutex
        bool all = false;             // under mutex
        // The walk ended at the file's end or at a tag after the frames, not amid junk.
        bool clean = false; // under mutex
    };

    Mp3FrameMap(int samplesPerFrame, int64_t bitRate, int sampleRate, bool constant);
    int64_t offsetOf(int64_t frame) const;
    static int64_t walkedOffset(const std::vector<int64_t>& offsets, int64_t frame);
    bool walkOn(Walk& walk, int64_t frame, const std::function<bool()>& interrupted) const;

    int m_samplesPerFrame;
    bool m_constant;
    // Mean bytes per frame as a fraction: samplesPerFrame * bitRate / (8 * sampleRate).
    int64_t m_bytesNumerator;
    int64_t m_bytesDenominator;
    int64_t m_first = 0;
    // The first frame header's sync, version, layer and rate bits (and bitrate, when constant).
    uint32_t m_header = 0;
    uint32_t m_headerMask = 0;
    int64_t m_skipped = 0;
    std::optional<int64_t> m_timeline;
    std::string m_path;
    // Shared by the copies of a variable-bitrate map; none for a constant one.
    std::shared_ptr<Walk> m_walk;
};

} // namespace brevallo::media
