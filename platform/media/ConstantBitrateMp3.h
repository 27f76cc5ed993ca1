#pragma once

#include "platform/media/AvHandles.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brevallo::media {

// The frame arithmetic of a constant-bitrate MP3 file, which lets a seek land on a known frame without reading
// the file up to it: FFmpeg's exact MP3 seek walks every frame from the start, and its fast seek can be a frame
// off in a long file. Frame sizes differ by the padding byte only, so a frame's offset is its index times the
// mean frame size, give or take far less than half a frame.
//
// Samples are counted on two lines: "raw" counts what the decoder puts out from the first audio frame on;
// the file's timeline starts after the encoder delay and the decoder's own delay, as FFmpeg's does.
class ConstantBitrateMp3
{
public:
    // Present only when the first frame (after any ID3v2 tag) carries the "Info" tag that LAME and FFmpeg
    // write for a constant-bitrate stream; a "Xing" tag or none at all means frames may differ in size.
    static std::optional<ConstantBitrateMp3> detect(const std::string& path, const AVCodecParameters& codec);

    // The first audio frame's packet, as the demuxer hands it out.
    void setFirstFrame(const AVPacket& packet);
    // The frame index of a packet that starts exactly on a frame of this stream, else nullopt. After a byte
    // seek the demuxer may first hand out the tail of the frame before, or a false sync inside it.
    std::optional<int64_t> frameOf(const AVPacket& packet) const;
    int64_t offsetOf(int64_t frame) const;
    // The index of the frame that starts at `offset`.
    int64_t frameAt(int64_t offset) const;
    int samplesPerFrame() const { return m_samplesPerFrame; }
    // Frames to decode before the one wanted: the bit reservoir may reach 511 bytes back, and the decoder's
    // overlap and filter bank need two more frames to settle.
    int64_t warmUpFrames() const;
    // Raw samples before the timeline's first one.
    int64_t skippedSamples() const { return m_skipped; }
    // The timeline's length in samples, when the tag tells it.
    std::optional<int64_t> timelineSamples() const { return m_timeline; }

private:
    ConstantBitrateMp3(int samplesPerFrame, int64_t bitRate, int sampleRate);

    int m_samplesPerFrame;
    // Mean bytes per frame as a fraction: samplesPerFrame * bitRate / (8 * sampleRate).
    int64_t m_bytesNumerator;
    int64_t m_bytesDenominator;
    int64_t m_first = 0;
    // The first frame header's sync, version, layer, bitrate and rate bits, which every frame shares.
    uint32_t m_header = 0;
    int64_t m_skipped = 0;
    std::optional<int64_t> m_timeline;
};

} // namespace brevallo::media
