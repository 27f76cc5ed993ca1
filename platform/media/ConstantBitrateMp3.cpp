#include "platform/media/ConstantBitrateMp3.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace brevallo::media {
namespace {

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

bool hasInfoTag(const std::string& path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    const long offset = firstFrameOffset(file.get());
    std::array<unsigned char, 4 + 32 + 4> frame{};
    if (std::fseek(file.get(), offset, SEEK_SET) != 0 ||
        std::fread(frame.data(), 1, frame.size(), file.get()) != frame.size())
        return false;
    const uint32_t header =
        (uint32_t{frame[0]} << 24) | (uint32_t{frame[1]} << 16) | (uint32_t{frame[2]} << 8) | uint32_t{frame[3]};
    const bool layer3 = (header & 0xffe00000u) == 0xffe00000u && ((header >> 17) & 3) == 1;
    return layer3 && std::memcmp(&frame[4 + sideInfoBytes(header)], "Info", 4) == 0;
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
    if (!hasInfoTag(path))
        return std::nullopt;
    return ConstantBitrateMp3(codec.frame_size, codec.bit_rate, codec.sample_rate);
}

namespace {

// Sync, version, layer, bitrate index and sampling rate; padding, channel and flag bits may differ per frame.
constexpr uint32_t kSharedHeaderBits = 0xfffefc00u;

std::optional<uint32_t> headerOf(const AVPacket& packet)
{
    if (packet.size < 4)
        return std::nullopt;
    const uint8_t* d = packet.data;
    return (uint32_t{d[0]} << 24) | (uint32_t{d[1]} << 16) | (uint32_t{d[2]} << 8) | uint32_t{d[3]};
}

} // namespace

void ConstantBitrateMp3::setFirstFrame(const AVPacket& packet)
{
    m_first = packet.pos;
    m_header = headerOf(packet).value_or(0) & kSharedHeaderBits;
}

bool ConstantBitrateMp3::startsWithFrame(const AVPacket& packet) const
{
    const std::optional<uint32_t> header = headerOf(packet);
    return packet.pos >= 0 && header && (*header & kSharedHeaderBits) == m_header && m_header != 0;
}

int64_t ConstantBitrateMp3::offsetOf(int64_t frame) const
{
    return m_first + av_rescale(frame, m_bytesNumerator, m_bytesDenominator);
}

int64_t ConstantBitrateMp3::frameAt(int64_t offset) const
{
    return av_rescale(offset - m_first, m_bytesDenominator, m_bytesNumerator);
}

} // namespace brevallo::media
