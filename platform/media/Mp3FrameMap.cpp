#include "platform/media/Mp3FrameMap.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace brevallo::media {
namespace {

// Sync, version, layer, bitrate index and sampling rate; padding, channel and flag bits may differ per frame.
constexpr uint32_t kSharedHeaderBits = 0xfffefc00u;
// In a variable-bitrate stream the bitrate index differs too.
constexpr uint32_t kSharedVbrHeaderBits = 0xfffe0c00u;
// A byte seek aims this far before a constant-bitrate frame, as the arithmetic may put its start a byte late
// and the reader would then glue that frame's rest to the next one.
constexpr int64_t kLandingBytes = 2;

// MPEG audio layer III decoders put out this many samples before the first encoded one.
constexpr int kDecoderDelay = 529;
// The largest main_data_begin: how far back into earlier frames a frame's data may start.
constexpr int64_t kReservoirBytes = 511;
constexpr int64_t kSettleFrames = 3;
// A frame past any file's last, to walk them all.
constexpr int64_t kEveryFrame = std::numeric_limits<int64_t>::max() / 2;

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

// What the "Info" or "Xing" tag and the LAME extension after it tell.
struct InfoTag {
    bool constant = true;
    std::optional<int64_t> frames;
    // Encoder delay and end padding, present when an encoder FFmpeg trusts wrote them.
    std::optional<int> delay;
    int padding = 0;
};

// What the first frame's tag tells; a layer III frame without one tells nothing, so it is walked. Nullopt when
// the first frame isn't where a tag or a frame header would be.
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
    InfoTag info;
    info.constant = std::memcmp(tag, "Info", 4) == 0;
    if (!info.constant && std::memcmp(tag, "Xing", 4) != 0)
        return info;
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

Mp3FrameMap::Mp3FrameMap(int samplesPerFrame, int64_t bitRate, int sampleRate, bool constant)
    : m_samplesPerFrame(samplesPerFrame), m_constant(constant), m_bytesNumerator(samplesPerFrame * bitRate),
      m_bytesDenominator(int64_t{8} * sampleRate), m_headerMask(constant ? kSharedHeaderBits : kSharedVbrHeaderBits),
      m_walk(constant ? nullptr : std::make_shared<Walk>())
{
}

std::optional<Mp3FrameMap> Mp3FrameMap::detect(const std::string& path, const AVCodecParameters& codec)
{
    if (codec.codec_id != AV_CODEC_ID_MP3 || codec.frame_size <= 0 || codec.bit_rate <= 0 || codec.sample_rate <= 0)
        return std::nullopt;
    const std::optional<InfoTag> info = readInfoTag(path);
    if (!info)
        return std::nullopt;
    Mp3FrameMap mp3(codec.frame_size, codec.bit_rate, codec.sample_rate, info->constant);
    mp3.m_path = path;
    // The same reckoning as FFmpeg's reader, so a cut after a seek matches the file decoded from its start.
    if (info->delay) {
        mp3.m_skipped = *info->delay + kDecoderDelay;
        if (info->frames)
            mp3.m_timeline = *info->frames * codec.frame_size - *info->delay - info->padding;
    }
    return mp3;
}

namespace {

std::optional<uint32_t> headerOf(const AVPacket& packet)
{
    if (packet.size < 4)
        return std::nullopt;
    return bigEndian32(packet.data);
}

} // namespace

void Mp3FrameMap::setFirstFrame(const AVPacket& packet)
{
    m_first = packet.pos;
    m_header = headerOf(packet).value_or(0) & m_headerMask;
}

namespace {

// The length of a layer III frame from its header, or 0 when it is no such header.
int frameLength(uint32_t header)
{
    static constexpr int kMpeg1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kMpeg2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int kSampleRates[] = {44100, 48000, 32000, 0};
    const int version = (header >> 19) & 3;
    if ((header & 0xffe00000u) != 0xffe00000u || version == 1 || ((header >> 17) & 3) != 1)
        return 0;
    const bool mpeg1 = version == 3;
    const int kbps = (mpeg1 ? kMpeg1Rates : kMpeg2Rates)[(header >> 12) & 15];
    const int rate = kSampleRates[(header >> 10) & 3] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
    if (kbps == 0 || rate == 0)
        return 0;
    return (mpeg1 ? 144000 : 72000) * kbps / rate + static_cast<int>((header >> 9) & 1);
}

// Whether what follows the last frame is the file's end or a tag that files carry after their frames.
bool endsTheFrames(const unsigned char* rest, size_t size)
{
    const auto startsWith = [rest, size](std::string_view tag) {
        return size >= tag.size() && std::memcmp(rest, tag.data(), tag.size()) == 0;
    };
    return size < 4 || startsWith("TAG") || startsWith("APETAGEX") || startsWith("LYRICSBEGIN") || startsWith("ID3");
}

} // namespace

bool Mp3FrameMap::prepare(int64_t frame, const std::function<bool()>& interrupted)
{
    if (m_constant)
        return true;
    const std::lock_guard lock(m_walk->mutex);
    return walkOn(*m_walk, frame, interrupted);
}

// Called with the walk's mutex held: the other readers wait for what they would otherwise walk themselves.
bool Mp3FrameMap::walkOn(Walk& walk, int64_t frame, const std::function<bool()>& interrupted) const
{
    // A little past the frame, so what follows it is known too.
    constexpr int64_t kAhead = 64;
    std::vector<int64_t>& offsets = walk.offsets;
    if (walk.all || static_cast<int64_t>(offsets.size()) > frame + kAhead)
        return true;
    const int64_t start = offsets.empty() ? m_first : offsets.back();
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(m_path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), start, SEEK_SET) != 0)
        return false;
    if (!offsets.empty())
        offsets.pop_back();
    // Blocks the size of a few hundred frames: the walk stops soon after the frame asked for.
    constexpr size_t kBlock = 1 << 16;
    std::vector<unsigned char> block(kBlock);
    int64_t blockStart = start;
    size_t have = std::fread(block.data(), 1, kBlock, file.get());
    int64_t at = start;
    while (static_cast<int64_t>(offsets.size()) <= frame + kAhead) {
        const int64_t blockEnd = blockStart + static_cast<int64_t>(have);
        if (at + 4 > blockEnd) {
            // Keep the unread tail and fill the block up behind it; a frame may also reach past the block.
            const size_t kept = at < blockEnd ? static_cast<size_t>(blockEnd - at) : 0;
            std::memmove(block.data(), block.data() + (have - kept), kept);
            if (kept == 0 && std::fseek(file.get(), at, SEEK_SET) != 0)
                return false;
            blockStart = at;
            have = kept + std::fread(block.data() + kept, 1, kBlock - kept, file.get());
            if (interrupted && interrupted())
                return false;
        }
        const uint32_t header = have >= 4 && at + 4 <= blockStart + static_cast<int64_t>(have)
                                    ? bigEndian32(block.data() + (at - blockStart))
                                    : 0;
        const int length = (header & m_headerMask) == m_header ? frameLength(header) : 0;
        if (length <= 0) {
            // The end of the frames: a tag, junk or the file's end.
            walk.all = true;
            const auto into = static_cast<size_t>(std::min<int64_t>(at - blockStart, static_cast<int64_t>(have)));
            walk.clean = endsTheFrames(block.data() + into, have - into);
            break;
        }
        offsets.push_back(at);
        at += length;
    }
    return !offsets.empty();
}

std::optional<int64_t> Mp3FrameMap::walkedTimelineSamples(const std::function<bool()>& interrupted) const
{
    if (m_timeline || m_constant)
        return std::nullopt;
    const std::lock_guard lock(m_walk->mutex);
    if (!walkOn(*m_walk, kEveryFrame, interrupted) || !m_walk->all || !m_walk->clean)
        return std::nullopt;
    return std::max<int64_t>(static_cast<int64_t>(m_walk->offsets.size()) * m_samplesPerFrame - m_skipped, 0);
}

std::optional<int64_t> Mp3FrameMap::frameOf(const AVPacket& packet) const
{
    const std::optional<uint32_t> header = headerOf(packet);
    if (packet.pos < m_first || !header || (*header & m_headerMask) != m_header || m_header == 0)
        return std::nullopt;
    const int64_t frame = frameAt(packet.pos);
    // A real frame starts within a byte of where the map puts it; a false sync lies anywhere.
    if (frame < 0 || std::llabs(offsetOf(frame) - packet.pos) > (m_constant ? 1 : 0))
        return std::nullopt;
    return frame;
}

int64_t Mp3FrameMap::offsetOf(int64_t frame) const
{
    if (m_constant)
        return m_first + av_rescale(frame, m_bytesNumerator, m_bytesDenominator);
    const std::lock_guard lock(m_walk->mutex);
    return walkedOffset(m_walk->offsets, frame);
}

int64_t Mp3FrameMap::walkedOffset(const std::vector<int64_t>& offsets, int64_t frame)
{
    return frame >= 0 && frame < static_cast<int64_t>(offsets.size()) ? offsets[static_cast<size_t>(frame)] : -1;
}

std::optional<int64_t> Mp3FrameMap::landingFor(int64_t frame) const
{
    if (m_constant)
        return std::max(offsetOf(frame) - kLandingBytes, m_first);
    const int64_t offset = offsetOf(frame);
    return offset >= 0 ? std::optional(offset) : std::nullopt;
}

int64_t Mp3FrameMap::frameAt(int64_t offset) const
{
    if (!m_constant) {
        const std::lock_guard lock(m_walk->mutex);
        const std::vector<int64_t>& offsets = m_walk->offsets;
        const auto found = std::lower_bound(offsets.begin(), offsets.end(), offset);
        return found != offsets.end() && *found == offset ? found - offsets.begin() : -1;
    }
    return av_rescale(offset - m_first, m_bytesDenominator, m_bytesNumerator);
}

int64_t Mp3FrameMap::decodeFrom(int64_t wanted) const
{
    if (m_constant) {
        const int64_t reservoir = av_rescale_rnd(kReservoirBytes, m_bytesDenominator, m_bytesNumerator, AV_ROUND_UP);
        return std::max<int64_t>(wanted - reservoir - kSettleFrames - kLandingFrames, 0);
    }
    const std::lock_guard lock(m_walk->mutex);
    const std::vector<int64_t>& offsets = m_walk->offsets;
    int64_t frame = std::min<int64_t>(wanted, static_cast<int64_t>(offsets.size()) - 1);
    const int64_t target = walkedOffset(offsets, frame);
    while (frame > 0 && target - walkedOffset(offsets, frame) < kReservoirBytes)
        --frame;
    return std::max<int64_t>(frame - kSettleFrames - kLandingFrames, 0);
}

} // namespace brevallo::media
