#include "platform/media/ConstantBitrateMp3.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace brevallo::media {
namespace {

// MPEG audio layer III decoders put out this many samples before the first encoded one.
constexpr int kDecoderDelay = 529;
// The largest main_data_begin: how far back into earlier frames a frame's data may start.
constexpr int64_t kReservoirBytes = 511;
constexpr int64_t kSettleFrames = 3;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Where the first frame header sits: after an ID3v2 tag (and its footer), if there is one.
long firstFrameOffset(std::FILE* file)
{
    std::array<unsigned char, 10> tag{};
    if (std::fread(tag.data(), 1, tag.size(), file) != tag.size() || std::memcmp(tag.data(), "ID3", 3) != 0)
        return 0;
    const long size =
        (long{tag[6] & 0x7f} << 21) | (long{tag[7] & 0x7f} << 14) | (long{tag[8] & 0x7f} << 7) | long{tag[9] & 0x7f};
    const long footer = (tag[5] & 0x10) ? 10 : 0;
    return 10 + size + footer;
}

// The side-information length of an MPEG audio layer III frame, which the Xing/Info tag follows.
int sideInfoBytes(uint32_t header)
{
    const bool mpeg1 = ((header >> 19) & 3) == 3;
    const bool mono = ((header >> 6) & 3) == 3;
    if (mpeg1)
        return mono ? 17 : 32;
    return mono ? 9 : 17;
}

uint32_t bigEndian32(const unsigned char* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

// What the "Info" tag and the LAME extension after it tell.
struct InfoTag {
    std::optional<int64_t> frames;
    // Encoder delay and end padding, present when an encoder FFmpeg trusts wrote them.
    std::optional<int> delay;
    int padding = 0;
};

std::optional<InfoTag> readInfoTag(const std::string& path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    const long offset = firstFrameOffset(file.get());
    std::array<unsigned char, 256> frame{};
    if (std::fseek(file.get(), offset, SEEK_SET) != 0 ||
        std::fread(frame.data(), 1, frame.size(), file.get()) != frame.size())
        return std::nullopt;
    const uint32_t header = bigEndian32(frame.data());
    const bool layer3 = (header & 0xffe00000u) == 0xffe00000u && ((header >> 17) & 3) == 1;
    if (!layer3)
        return std::nullopt;
    const unsigned char* tag = &frame[4 + sideInfoBytes(header)];
    if (std::memcmp(tag, "Info", 4) != 0)
        return std::nullopt;
    InfoTag info;
    const uint32_t flags = bigEndian32(tag + 4);
    const unsigned char* at = tag + 8;
    if (flags & 1) {
        info.frames = bigEndian32(at);
        at += 4;
    }
    at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // The encoder's name (9 bytes) and 12 bytes of its settings, then 12 bits of delay and 12 of padding.
    const bool trusted =
        std::memcmp(at, "LAME", 4) == 0 || std::memcmp(at, "Lavf", 4) == 0 || std::memcmp(at, "Lavc", 4) == 0;
    if (trusted) {
        const unsigned char* delays = at + 21;
        info.delay = (delays[0] << 4) | (delays[1] >> 4);
        info.padding = ((delays[1] & 0x0f) << 8) | delays[2];
    }
    return info;
}

} // namespace

ConstantBitrateMp3::ConstantBitrateMp3(int samplesPerFrame, int64_t bitRate, int sampleRate)
    : m_samplesPerFrame(samplesPerFrame), m_bytesNumerator(samplesPerFrame * bitRate),
      m_bytesDenominator(int64_t{8} * sampleRate)
{
}

std::optional<ConstantBitrateMp3> ConstantBitrateMp3::detect(const std::string& path, const AVCodecParameters& codec)
{
    if (codec.codec_id != AV_CODEC_ID_MP3 || codec.frame_size <= 0 || codec.bit_rate <= 0 || codec.sample_rate <= 0)
        return std::nullopt;
    const std::optional<InfoTag> info = readInfoTag(path);
    if (!info)
        return std::nullopt;
    ConstantBitrateMp3 mp3(codec.frame_size, codec.bit_rate, codec.sample_rate);
    // The same reckoning as FFmpeg's reader, so a cut after a seek matches the file decoded from its start.
    if (info->delay) {
        mp3.m_skipped = *info->delay + kDecoderDelay;
        if (info->frames)
            mp3.m_timeline = *info->frames * codec.frame_size - *info->delay - info->padding;
    }
    return mp3;
}

namespace {

// Sync, version, layer, bitrate index and sampling rate; padding, channel and flag bits may differ per frame.
constexpr uint32_t kSharedHeaderBits = 0xfffefc00u;

std::optional<uint32_t> headerOf(const AVPacket& packet)
{
    if (packet.size < 4)
        return std::nullopt;
    return bigEndian32(packet.data);
}

} // namespace

void ConstantBitrateMp3::setFirstFrame(const AVPacket& packet)
{
    m_first = packet.pos;
    m_header = headerOf(packet).value_or(0) & kSharedHeaderBits;
}

std::optional<int64_t> ConstantBitrateMp3::frameOf(const AVPacket& packet) const
{
    const std::optional<uint32_t> header = headerOf(packet);
    if (packet.pos < m_first || !header || (*header & kSharedHeaderBits) != m_header || m_header == 0)
        return std::nullopt;
    const int64_t frame = frameAt(packet.pos);
    // A real frame starts within a byte of where the arithmetic puts it; a false sync lies anywhere.
    if (std::llabs(offsetOf(frame) - packet.pos) > 1)
        return std::nullopt;
    return frame;
}

int64_t ConstantBitrateMp3::offsetOf(int64_t frame) const
{
    return m_first + av_rescale(frame, m_bytesNumerator, m_bytesDenominator);
}

int64_t ConstantBitrateMp3::frameAt(int64_t offset) const
{
    return av_rescale(offset - m_first, m_bytesDenominator, m_bytesNumerator);
}

int64_t ConstantBitrateMp3::warmUpFrames() const
{
    return av_rescale_rnd(kReservoirBytes, m_bytesDenominator, m_bytesNumerator, AV_ROUND_UP) + kSettleFrames;
}

} // namespace brevallo::media
