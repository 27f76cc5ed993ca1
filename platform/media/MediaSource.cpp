#include "platform/media/MediaSource.h"

#include <algorithm>
#include <cstdlib>
#include <libavutil/intreadwrite.h>
#include <mutex>
#include <string_view>

namespace brevallo::media {
namespace {

// Decoding restarts this far before a seek target, so the decoder's own warm-up (MP3 bit reservoir, AAC and
// Opus overlap) is finished by the first sample that is kept.
constexpr int64_t kPrerollUs = 200000;
constexpr int64_t kMicrosPerSecond = 1000000;
// Timestamps within this fraction of a second of the running sample count are rounding, not a jump.
constexpr int kJitterDivisor = 50;
// Below this a damaged header is far likelier than real audio, and one decoded frame would resample into
// gigabytes of output.
constexpr int kMinSampleRate = 1000;
// What opening a file may read before it is taken for something that is not media.
constexpr int64_t kOpenReadBudget = int64_t{64} << 20;

// Playlists and manifests name other files to read; a live HLS list is followed without end.
bool followsOtherFiles(const AVInputFormat& format)
{
    const std::string_view name = format.name;
    return name == "hls" || name == "dash" || name == "concat" || name == "imf";
}

const AVInputFormat* probeFormat(const std::string& url, const AVIOInterruptCB& interrupt)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVIOContext* io = nullptr;
    const int opened = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, &interrupt, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    const AVInputFormat* format = nullptr;
    if (av_probe_input_buffer2(io, &format, url.c_str(), nullptr, 0, 0) < 0)
        format = nullptr;
    avio_closep(&io);
    return format;
}

bool isAudioCarrier(const AVStream& stream)
{
    return stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace

MediaSource::MediaSource(std::function<bool()> interrupted)
    : m_interrupted(std::move(interrupted)), m_packet(av_packet_alloc())
{
}

int MediaSource::interruptCallback(void* opaque)
{
    const auto* self = static_cast<const MediaSource*>(opaque);
    // Learning a file's streams reads a few megabytes; a file of zeros named .mp3 would be read whole into memory.
    if (!self->m_started && self->m_format && self->m_format->pb && self->m_format->pb->bytes_read > kOpenReadBudget)
        return 1;
    return self->m_interrupted && self->m_interrupted() ? 1 : 0;
}

void MediaSource::quietLogging()
{
    // Only errors reach the program's standard error; FFmpeg's chatter (encoder statistics) does not.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

std::unique_ptr<MediaSource> MediaSource::open(const std::string& path, std::function<bool()> interrupted)
{
    quietLogging();
    std::unique_ptr<MediaSource> source(new MediaSource(std::move(interrupted)));
    if (!source->m_packet || !source->openContainer(path) || !source->openAudio(path))
        return nullptr;
    return source;
}

std::optional<int64_t> MediaSource::probeDurationUs(const std::string& path)
{
    quietLogging();
    MediaSource source(nullptr);
    if (!source.openContainer(path))
        return std::nullopt;
    return source.durationUs();
}

bool MediaSource::openContainer(const std::string& path)
{
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return false;
    raw->interrupt_callback = {&MediaSource::interruptCallback, this};
    AVDictionary* options = nullptr;
    // Only local files: a path is never read as a network address or another protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    // The reader is chosen before it opens anything, as a playlist reader would start on the files it names.
    const AVInputFormat* format = probeFormat(url, raw->interrupt_callback);
    const int opened = format && !followsOtherFiles(*format) ? avformat_open_input(&raw, url.c_str(), format, &options)
                                                             : AVERROR_INVALIDDATA;
    av_dict_free(&options);
    if (opened < 0) {
        avformat_free_context(raw);
        return false;
    }
    m_format.reset(raw);
    return avformat_find_stream_info(raw, nullptr) >= 0;
}

bool MediaSource::openAudio(const std::string& path)
{
    AVFormatContext* raw = m_format.get();
    const AVCodec* codec = nullptr;
    m_streamIndex = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_streamIndex < 0 || !codec || !isAudioCarrier(*raw->streams[m_streamIndex]))
        return false;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (static_cast<int>(i) != m_streamIndex)
            raw->streams[i]->discard = AVDISCARD_ALL;
    }

    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder)
        return false;
    const AVStream& audio = *raw->streams[m_streamIndex];
    if (avcodec_parameters_to_context(m_decoder.get(), audio.codecpar) < 0)
        return false;
    m_decoder->pkt_timebase = audio.time_base;
    if (avcodec_open2(m_decoder.get(), codec, nullptr) < 0)
        return false;
    if (m_decoder->sample_rate < kMinSampleRate || m_decoder->ch_layout.nb_channels <= 0)
        return false;
    m_originUs = raw->start_time != AV_NOPTS_VALUE ? raw->start_time : 0;
    if (std::string_view(raw->iformat->name) == "mp3")
        m_constantBitrate = ConstantBitrateMp3::detect(path, *audio.codecpar);
    if (m_constantBitrate)
        holdFirstPacket();
    return true;
}

// The first packet tells where the audio frames begin; it is kept for decoding, so nothing is lost.
void MediaSource::holdFirstPacket()
{
    while (av_read_frame(m_format.get(), m_packet.get()) >= 0) {
        if (m_packet->stream_index == m_streamIndex && m_packet->pos >= 0) {
            m_constantBitrate->setFirstFrame(*m_packet);
            m_holding = true;
            return;
        }
        av_packet_unref(m_packet.get());
    }
    m_constantBitrate.reset();
}

std::optional<int64_t> MediaSource::durationUs() const
{
    if (m_format->duration == AV_NOPTS_VALUE || m_format->duration <= 0)
        return std::nullopt;
    return m_format->duration;
}

std::optional<int64_t> MediaSource::seek(int64_t us)
{
    const int64_t target = std::max<int64_t>(us - kPrerollUs, 0);
    if (target == 0 && !m_started)
        return 0;
    m_holding = false;
    av_packet_unref(m_packet.get());
    // Once a byte seek has run, the demuxer's own index holds misplaced entries, so a constant-bitrate MP3
    // keeps to frame arithmetic for every seek.
    if (m_constantBitrate) {
        if (const auto restart = seekByFrameArithmetic(target))
            return restart;
    }
    return seekByTimestamp(target);
}

std::optional<int64_t> MediaSource::seekByTimestamp(int64_t us)
{
    const int64_t ts = av_rescale_q(us + m_originUs, AV_TIME_BASE_Q, stream().time_base);
    if (avformat_seek_file(m_format.get(), m_streamIndex, INT64_MIN, ts, ts, 0) < 0 &&
        avformat_seek_file(m_format.get(), m_streamIndex, INT64_MIN, ts, ts, AVSEEK_FLAG_ANY) < 0)
        return std::nullopt;
    restartAt(us, true);
    return us;
}

std::optional<int64_t> MediaSource::seekByFrameArithmetic(int64_t us)
{
    const int rate = stream().codecpar->sample_rate;
    const int samplesPerFrame = m_constantBitrate->samplesPerFrame();
    // A few frames early, so the frame found is never past the one wanted. After a byte seek the demuxer may
    // resync some frames on, so a landing past the target tries again from further back.
    for (const int early : {2, 8, 32}) {
        const int64_t wanted =
            std::max<int64_t>(av_rescale(us + m_originUs, rate, kMicrosPerSecond) / samplesPerFrame - early, 0);
        if (av_seek_frame(m_format.get(), m_streamIndex, m_constantBitrate->offsetOf(wanted), AVSEEK_FLAG_BYTE) < 0)
            return std::nullopt;
        // The first whole frame is at most a few packets on; a file that shows none is left to the timestamp seek.
        for (int packets = 0; packets < 8 && av_read_frame(m_format.get(), m_packet.get()) >= 0; ++packets) {
            if (m_packet->stream_index != m_streamIndex || !m_constantBitrate->startsWithFrame(*m_packet)) {
                av_packet_unref(m_packet.get());
                continue;
            }
            const int64_t frame = m_constantBitrate->frameAt(m_packet->pos);
            // The demuxer takes the packet after a byte seek for the stream's first and marks the encoder delay
            // for skipping. That is right for frame 0, which then starts the timeline; any later frame counts whole.
            const int64_t restart =
                frame == 0 ? 0 : av_rescale(frame * samplesPerFrame, kMicrosPerSecond, rate) - m_originUs;
            if (restart > us)
                break;
            if (uint8_t* skip = av_packet_get_side_data(m_packet.get(), AV_PKT_DATA_SKIP_SAMPLES, nullptr);
                skip && frame > 0)
                AV_WL32(skip, 0);
            m_holding = true;
            restartAt(restart, false);
            return restart;
        }
        av_packet_unref(m_packet.get());
    }
    return std::nullopt;
}

void MediaSource::restartAt(int64_t us, bool trustStamps)
{
    avcodec_flush_buffers(m_decoder.get());
    m_draining = false;
    m_started = true;
    m_trustStamps = trustStamps;
    m_restartUs = us;
    m_expected.reset();
}

MediaSource::Read MediaSource::next(AVFrame* frame)
{
    m_started = true;
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder.get(), frame);
        if (received == 0)
            return frame->sample_rate >= kMinSampleRate ? Read::Frame : Read::Error;
        if (received == AVERROR_EOF)
            return Read::End;
        if (received != AVERROR(EAGAIN) && received != AVERROR_INVALIDDATA)
            return Read::Error;
        if (m_draining)
            return Read::End;
        const int read = m_holding ? 0 : av_read_frame(m_format.get(), m_packet.get());
        m_holding = false;
        if (read == AVERROR_EXIT || (read < 0 && m_interrupted && m_interrupted()))
            return Read::Interrupted;
        if (read < 0) {
            // The end of the file, or a damaged tail: what was decoded so far stands.
            m_draining = true;
            avcodec_send_packet(m_decoder.get(), nullptr);
            continue;
        }
        if (m_packet->stream_index == m_streamIndex) {
            const int sent = avcodec_send_packet(m_decoder.get(), m_packet.get());
            if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
                av_packet_unref(m_packet.get());
                return Read::Error;
            }
        }
        av_packet_unref(m_packet.get());
    }
}

std::optional<int64_t> MediaSource::samplePosition(const AVFrame& frame) const
{
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE || frame.sample_rate <= 0)
        return std::nullopt;
    const AVRational rate{1, frame.sample_rate};
    return av_rescale_q(frame.best_effort_timestamp, stream().time_base, rate) -
           av_rescale_q(m_originUs, AV_TIME_BASE_Q, rate);
}

int64_t MediaSource::placeFrame(const AVFrame& frame)
{
    const int rate = frame.sample_rate;
    const std::optional<int64_t> stamped = m_trustStamps ? samplePosition(frame) : std::nullopt;
    int64_t position = m_expected.value_or(av_rescale(m_restartUs, rate, kMicrosPerSecond));
    if (stamped && (!m_expected || std::llabs(*stamped - *m_expected) > rate / kJitterDivisor))
        position = *stamped;
    m_expected = position + frame.nb_samples;
    return position;
}

} // namespace brevallo::media
