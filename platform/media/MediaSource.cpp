#include "platform/media/MediaSource.h"

#include <algorithm>
#include <cstdlib>
#include <libavutil/intreadwrite.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>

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
// After a byte seek, the first whole frame of a constant-bitrate MP3 is at most a few packets on.
constexpr int kPacketsToFindAFrame = 8;
// Frames decoded from the start to learn how a file's stamps relate to its samples.
constexpr int kCalibrationFrames = 3;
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

// The demuxer marks samples to skip by its own timestamps, which mean nothing after a byte seek.
void clearSkipSamples(AVPacket& packet)
{
    size_t size = 0;
    if (uint8_t* skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 8) {
        AV_WL32(skip, 0);
        AV_WL32(skip + 4, 0);
    }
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

std::unique_ptr<MediaSource> MediaSource::open(const std::string& path, std::function<bool()> interrupted,
                                               MediaFailure* failure)
{
    quietLogging();
    std::unique_ptr<MediaSource> source(new MediaSource(std::move(interrupted)));
    const bool opened = source->m_packet && source->openContainer(path) && source->openAudio(true);
    if (failure)
        *failure = opened ? MediaFailure{} : source->m_failure;
    return opened ? std::move(source) : nullptr;
}

MediaSource::Layout MediaSource::layout() const
{
    Layout layout;
    const AVStream& audio = stream();
    layout.path = m_path;
    layout.streams = m_format->nb_streams;
    layout.index = m_streamIndex;
    layout.codec.reset(avcodec_parameters_alloc(), [](AVCodecParameters* codec) { avcodec_parameters_free(&codec); });
    if (!layout.codec || avcodec_parameters_copy(layout.codec.get(), audio.codecpar) < 0)
        layout.codec.reset();
    layout.timeBase = audio.time_base;
    layout.streamStart = audio.start_time;
    layout.streamDuration = audio.duration;
    layout.start = m_format->start_time;
    layout.duration = m_format->duration;
    layout.frameMap = m_frameMap;
    return layout;
}

std::unique_ptr<MediaSource> MediaSource::openBeside(const Layout& first, std::function<bool()> interrupted)
{
    quietLogging();
    std::unique_ptr<MediaSource> source(new MediaSource(std::move(interrupted)));
    if (source->m_packet && source->openContainer(first.path, false) && source->takeStreamsOf(first) &&
        source->openStream(true, first.frameMap))
        return source;
    source->m_decoder.reset();
    source->m_format.reset();
    source->m_frameMap.reset();
    source->m_holding = false;
    const bool opened = source->m_packet && source->openContainer(first.path) && source->openAudio(true);
    return opened ? std::move(source) : nullptr;
}

// What the probe of the first reader learnt, on a container that has the same streams from its header alone.
bool MediaSource::takeStreamsOf(const Layout& first)
{
    AVFormatContext& mine = *m_format;
    if (!first.codec || mine.nb_streams != first.streams || first.index < 0 ||
        mine.streams[first.index]->codecpar->codec_id != first.codec->codec_id)
        return false;
    AVStream& audio = *mine.streams[first.index];
    if (avcodec_parameters_copy(audio.codecpar, first.codec.get()) < 0)
        return false;
    audio.time_base = first.timeBase;
    audio.start_time = first.streamStart;
    audio.duration = first.streamDuration;
    mine.start_time = first.start;
    mine.duration = first.duration;
    m_streamIndex = first.index;
    return true;
}

std::optional<int64_t> MediaSource::probeDurationUs(const std::string& path, MediaFailure* failure)
{
    quietLogging();
    MediaSource source(nullptr);
    const bool opened = source.openContainer(path);
    if (failure)
        *failure = opened ? MediaFailure{} : source.m_failure;
    if (!opened)
        return std::nullopt;
    // The sound stream opened lets an MP3 be measured by its frames; a file without sound has the container's.
    if (!source.openAudio(true))
        source.m_frameMap.reset();
    return source.durationUs();
}

bool MediaSource::fail(MediaFailure::Cause cause, const std::string& what, int code)
{
    m_failure = MediaFailure::of(cause, what, code);
    return false;
}

bool MediaSource::openContainer(const std::string& path, bool probeStreams)
{
    m_path = path;
    struct stat info {
    };
    if (stat(path.c_str(), &info) != 0)
        return fail(MediaFailure::Unreadable, "Can't open the source file", AVERROR(errno));
    if (!S_ISREG(info.st_mode))
        return fail(MediaFailure::Unreadable, "The source is not a regular file");
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return fail(MediaFailure::Failed, "Out of memory", AVERROR(ENOMEM));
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
        return fail(MediaFailure::Unreadable, "Can't read the source file", format ? opened : AVERROR_INVALIDDATA);
    }
    m_format.reset(raw);
    if (!probeStreams)
        return true;
    if (const int found = avformat_find_stream_info(raw, nullptr); found < 0)
        return fail(MediaFailure::Unreadable, "Can't read the source file", found);
    return true;
}

bool MediaSource::openAudio(bool fastSeeks)
{
    AVFormatContext* raw = m_format.get();
    const AVCodec* codec = nullptr;
    m_streamIndex = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_streamIndex == AVERROR_STREAM_NOT_FOUND ||
        (m_streamIndex >= 0 && !isAudioCarrier(*raw->streams[m_streamIndex])))
        return fail(MediaFailure::NoSound, "The source has no sound");
    if (m_streamIndex < 0 || !codec)
        return fail(MediaFailure::Unreadable, "Can't decode the source's sound", AVERROR_DECODER_NOT_FOUND);
    return openStream(fastSeeks);
}

bool MediaSource::openStream(bool fastSeeks, const std::optional<Mp3FrameMap>& knownMap)
{
    AVFormatContext* raw = m_format.get();
    const AVCodec* codec = avcodec_find_decoder(raw->streams[m_streamIndex]->codecpar->codec_id);
    if (!codec)
        return fail(MediaFailure::Unreadable, "Can't decode the source's sound", AVERROR_DECODER_NOT_FOUND);
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (static_cast<int>(i) != m_streamIndex)
            raw->streams[i]->discard = AVDISCARD_ALL;
    }

    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder)
        return fail(MediaFailure::Failed, "Out of memory", AVERROR(ENOMEM));
    const AVStream& audio = *raw->streams[m_streamIndex];
    if (const int copied = avcodec_parameters_to_context(m_decoder.get(), audio.codecpar); copied < 0)
        return fail(MediaFailure::Unreadable, "Can't decode the source's sound", copied);
    m_decoder->pkt_timebase = audio.time_base;
    if (const int opened = avcodec_open2(m_decoder.get(), codec, nullptr); opened < 0)
        return fail(MediaFailure::Unreadable, "Can't decode the source's sound", opened);
    if (m_decoder->sample_rate < kMinSampleRate || m_decoder->ch_layout.nb_channels <= 0)
        return fail(MediaFailure::Unreadable, "The source's sound has an impossible sample rate");
    m_originUs = raw->start_time != AV_NOPTS_VALUE ? raw->start_time : 0;
    m_leadUs = audio.start_time != AV_NOPTS_VALUE
                   ? std::max<int64_t>(av_rescale_q(audio.start_time, audio.time_base, AV_TIME_BASE_Q) - m_originUs, 0)
                   : 0;
    if (fastSeeks && std::string_view(raw->iformat->name) == "mp3")
        m_frameMap = knownMap ? knownMap : Mp3FrameMap::detect(m_path, *audio.codecpar);
    if (m_frameMap)
        holdFirstPacket();
    return true;
}

// The first packet tells where the audio frames begin; it is kept for decoding, so nothing is lost.
void MediaSource::holdFirstPacket()
{
    while (av_read_frame(m_format.get(), m_packet.get()) >= 0) {
        if (m_packet->stream_index == m_streamIndex && m_packet->pos >= 0) {
            m_frameMap->setFirstFrame(*m_packet);
            m_holding = true;
            return;
        }
        av_packet_unref(m_packet.get());
    }
    m_frameMap.reset();
}

std::optional<int64_t> MediaSource::durationUs() const
{
    // Without a tag FFmpeg reckons an MP3's length from its first frames' bit rate, which a variable one belies.
    if (m_frameMap) {
        if (const auto samples = m_frameMap->walkedTimelineSamples(m_interrupted))
            return av_rescale(*samples, kMicrosPerSecond, stream().codecpar->sample_rate);
    }
    if (m_format->duration == AV_NOPTS_VALUE || m_format->duration <= 0)
        return std::nullopt;
    return m_format->duration;
}

std::optional<int64_t> MediaSource::seek(int64_t us)
{
    if (us < kPrerollUs && !m_started)
        return 0;
    m_holding = false;
    av_packet_unref(m_packet.get());
    if (m_frameMap) {
        if (const auto restart = seekByFrameArithmetic(us))
            return restart;
        // A demuxer that has seeked by bytes keeps a misplaced index, so the exact path starts on a fresh one.
        if (!reopenForTimestampSeeks())
            return std::nullopt;
    }
    if (!m_calibrated && !m_started)
        calibrateStamps();
    m_keepFromUs = us;
    return seekByTimestamp(std::max<int64_t>(us - kPrerollUs, 0));
}

// Decoding the first frames from the start shows how the stamps relate to the samples heard, whatever the
// container and codec do with priming, pre-skip and rounding.
void MediaSource::calibrateStamps()
{
    FramePtr frame(av_frame_alloc());
    for (int i = 0; frame && i <= kCalibrationFrames && !m_calibrated && next(frame.get()) == Read::Frame; ++i) {
        placeFrame(*frame);
        av_frame_unref(frame.get());
    }
}

bool MediaSource::reopenForTimestampSeeks()
{
    m_frameMap.reset();
    m_placeByOffset = false;
    m_holding = false;
    m_started = false;
    m_seeked = false;
    m_framesFromStart = 0;
    m_samplesFromStart = 0;
    m_decoder.reset();
    m_format.reset();
    return openContainer(m_path) && openAudio(false);
}

std::optional<int64_t> MediaSource::seekByTimestamp(int64_t us)
{
    const int64_t ts = av_rescale_q(us + m_originUs, AV_TIME_BASE_Q, stream().time_base);
    if (avformat_seek_file(m_format.get(), m_streamIndex, INT64_MIN, ts, ts, 0) < 0 &&
        avformat_seek_file(m_format.get(), m_streamIndex, INT64_MIN, ts, ts, AVSEEK_FLAG_ANY) < 0)
        return std::nullopt;
    restartAt(us, false);
    return us;
}

std::optional<int64_t> MediaSource::seekByFrameArithmetic(int64_t us)
{
    Mp3FrameMap& mp3 = *m_frameMap;
    const int rate = stream().codecpar->sample_rate;
    const int samplesPerFrame = mp3.samplesPerFrame();
    const int64_t wanted = (av_rescale(us, rate, kMicrosPerSecond) + mp3.skippedSamples()) / samplesPerFrame;
    if (!mp3.prepare(wanted, m_interrupted))
        return std::nullopt;
    const int64_t first = mp3.decodeFrom(wanted);
    const std::optional<int64_t> landing = mp3.landingFor(first);
    if (!landing || av_seek_frame(m_format.get(), m_streamIndex, *landing, AVSEEK_FLAG_BYTE) < 0)
        return std::nullopt;
    for (int packets = 0; packets < kPacketsToFindAFrame && av_read_frame(m_format.get(), m_packet.get()) >= 0;
         ++packets) {
        const std::optional<int64_t> frame =
            m_packet->stream_index == m_streamIndex ? mp3.frameOf(*m_packet) : std::nullopt;
        if (!frame) {
            av_packet_unref(m_packet.get());
            continue;
        }
        if (*frame > first + Mp3FrameMap::kLandingFrames)
            break;
        clearSkipSamples(*m_packet);
        m_holding = true;
        const int64_t restart = av_rescale(*frame * samplesPerFrame - mp3.skippedSamples(), kMicrosPerSecond, rate);
        restartAt(restart, true);
        return restart;
    }
    av_packet_unref(m_packet.get());
    return std::nullopt;
}

void MediaSource::restartAt(int64_t us, bool placeByOffset)
{
    avcodec_flush_buffers(m_decoder.get());
    m_seeked = true;
    m_draining = false;
    m_started = true;
    m_placeByOffset = placeByOffset;
    m_restartUs = us;
    m_expected.reset();
    m_lastStamp.reset();
}

MediaSource::Read MediaSource::next(AVFrame* frame)
{
    m_started = true;
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder.get(), frame);
        if (received == 0 && !keepWithinTimeline(*frame)) {
            av_frame_unref(frame);
            return Read::End;
        }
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
            if (m_placeByOffset)
                clearSkipSamples(*m_packet);
            const int sent = avcodec_send_packet(m_decoder.get(), m_packet.get());
            if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
                av_packet_unref(m_packet.get());
                return Read::Error;
            }
        }
        av_packet_unref(m_packet.get());
    }
}

std::optional<int64_t> MediaSource::stampOf(const AVFrame& frame) const
{
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE || frame.sample_rate <= 0)
        return std::nullopt;
    return av_rescale_q(frame.best_effort_timestamp, stream().time_base, AVRational{1, frame.sample_rate});
}

std::optional<int64_t> MediaSource::samplePosition(const AVFrame& frame) const
{
    const std::optional<int64_t> stamp = stampOf(frame);
    if (!stamp)
        return std::nullopt;
    const int rate = frame.sample_rate;
    const int64_t offset = m_calibrated && m_stampRate > 0 ? av_rescale(m_stampOffset, rate, m_stampRate)
                                                           : av_rescale(m_originUs, rate, kMicrosPerSecond);
    return *stamp - offset;
}

void MediaSource::calibrate(const AVFrame& frame)
{
    // The first frame may carry a stamp moved by the samples skipped at the start; the next few do not.
    const std::optional<int64_t> stamp = stampOf(frame);
    if (m_framesFromStart > 0 && stamp && frame.sample_rate == m_stampRate) {
        m_stampOffset = *stamp - m_samplesFromStart - av_rescale(m_leadUs, frame.sample_rate, kMicrosPerSecond);
        m_calibrated = m_framesFromStart >= kCalibrationFrames;
    }
    m_stampRate = frame.sample_rate;
    ++m_framesFromStart;
    m_samplesFromStart += frame.nb_samples;
}

std::optional<int64_t> MediaSource::offsetPosition(const AVFrame& frame) const
{
    if (!m_placeByOffset || frame.pkt_pos < 0 || frame.sample_rate != stream().codecpar->sample_rate)
        return std::nullopt;
    const Mp3FrameMap& mp3 = *m_frameMap;
    // Past the frames a variable-bitrate walk has reached, the running count goes on.
    const int64_t index = mp3.frameAt(frame.pkt_pos);
    if (index < 0)
        return std::nullopt;
    return index * mp3.samplesPerFrame() - mp3.skippedSamples();
}

bool MediaSource::keepWithinTimeline(AVFrame& frame) const
{
    std::optional<int64_t> position = offsetPosition(frame);
    if (!position && m_placeByOffset)
        position = m_expected;
    const std::optional<int64_t> end = m_frameMap ? m_frameMap->timelineSamples() : std::nullopt;
    if (!position || !end)
        return true;
    if (*position >= *end)
        return false;
    frame.nb_samples = static_cast<int>(std::min<int64_t>(frame.nb_samples, *end - *position));
    return true;
}

int64_t MediaSource::placeFrame(const AVFrame& frame)
{
    const std::optional<int64_t> offset = offsetPosition(frame);
    const int64_t position = offset ? *offset : followStamps(frame);
    m_expected = position + frame.nb_samples;
    return position;
}

int64_t MediaSource::followStamps(const AVFrame& frame)
{
    const int rate = frame.sample_rate;
    if (!m_seeked && !m_calibrated)
        calibrate(frame);
    // From the start, the audio begins where its stream does, however its first stamp was moved.
    const int64_t expected = m_expected.value_or(av_rescale(m_seeked ? m_restartUs : m_leadUs, rate, kMicrosPerSecond));
    if (!m_seeked && !m_expected)
        return expected;
    const std::optional<int64_t> stamped = m_placeByOffset ? std::nullopt : samplePosition(frame);
    const bool confirmed =
        stamped && m_lastStamp && std::llabs(*stamped - *m_lastStamp - m_lastFrames) <= stampTolerance(rate);
    m_lastStamp = stamped;
    m_lastFrames = frame.nb_samples;
    if (!stamped)
        return expected;
    // A stamp counts when the next one agrees with it: some codecs stamp a frame after a seek, or after a change
    // of block size, off by the decoder's overlap. Before the first sample kept, every agreeing stamp counts;
    // later, only a real jump does.
    const bool beforeKept = expected < av_rescale(m_keepFromUs, rate, kMicrosPerSecond);
    if (!m_expected || (beforeKept && confirmed) || std::llabs(*stamped - expected) > rate / kJitterDivisor)
        return *stamped;
    return expected;
}

// Stamps in a coarse time base (Matroska's milliseconds) may be a tick apart from the samples they count.
int64_t MediaSource::stampTolerance(int rate) const
{
    const AVRational tick = stream().time_base;
    return std::max<int64_t>(1, av_rescale_rnd(tick.num, rate, tick.den, AV_ROUND_UP));
}

} // namespace brevallo::media
