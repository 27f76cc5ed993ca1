/*
 * Encodes planar float audio to AAC and muxes it into an MP4 that grows in a temporary file.
 * create() sets up the muxer before the encoder, whose settings depend on it. Samples pass through
 * write(), the FIFO, encode(), drain() and mux(); packets encoded elsewhere enter at mux() through
 * writeEncoded(). finish() must come last: it flushes, closes, syncs and renames. Without a
 * successful finish() the destructor deletes the temporary file.
 */
#include "platform/media/AacFileWriter.h"

#include "platform/media/AacEncoderSetup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace brevallo::media {
namespace {

// Gives the folder in a form that can take a slash and a name: "a.m4a" gives ".", "/a.m4a" gives
// "/" and "/x/a.m4a" gives "/x".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh hidden file beside the output, so the final rename stays within one file system. Made with
// O_EXCL and mode 0666, so the finished file gets the user's usual permissions. Named
// ".brevallo-<pid>-<8 hex>.part", so a later run can tell one left by a program that was killed.
std::string makeTempFile(const std::string& path)
{
    std::random_device random;
    for (int attempt = 0; attempt < 64; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/.brevallo-%d-%08x.part", static_cast<int>(getpid()), random());
        const std::string candidate = folderOf(path) + name;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return candidate;
        }
        // Only a taken name is worth another try; after other errors open() reports errno.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// fsync works on the file, not the descriptor, so a fresh read-only one also flushes what the
// muxer wrote through its own.
bool syncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

} // namespace

// avformat_free_context doesn't close the I/O context, so that comes first. After finish() pb is
// already null, which avio_closep accepts.
void AacFileWriter::OutputContextDeleter::operator()(AVFormatContext* context) const
{
    avio_closep(&context->pb);
    avformat_free_context(context);
}

int AacFileWriter::outputRate(int sourceRate)
{
    return AacEncoderSetup::outputRate(sourceRate);
}

AacFileWriter::AacFileWriter(std::string path, bool overwrite, std::function<bool()> interrupted)
    : m_path(std::move(path)), m_overwrite(overwrite), m_interrupted(std::move(interrupted)), m_frame(av_frame_alloc()),
      m_packet(av_packet_alloc())
{
}

AacFileWriter::~AacFileWriter()
{
    // Closes the file before its name is removed, and while the members that interruptCallback()
    // reads still exist.
    m_format.reset();
    if (!m_finished && !m_tempPath.empty())
        unlink(m_tempPath.c_str());
}

int AacFileWriter::interruptCallback(void* opaque)
{
    const auto* self = static_cast<const AacFileWriter*>(opaque);
    return self->m_interrupted && self->m_interrupted() ? 1 : 0;
}

std::unique_ptr<AacFileWriter> AacFileWriter::create(const std::string& path, bool overwrite, int sampleRate,
                                                     int channels, const AVDictionary* tags,
                                                     std::function<bool()> interrupted, MediaFailure* failure)
{
    std::unique_ptr<AacFileWriter> writer(new AacFileWriter(path, overwrite, std::move(interrupted)));
    const bool opened = writer->m_frame && writer->m_packet && writer->open(sampleRate, channels, tags);
    if (failure)
        *failure = opened ? MediaFailure{} : writer->m_failure;
    return opened ? std::move(writer) : nullptr;
}

bool AacFileWriter::fail(const std::string& what, int code)
{
    m_failure = MediaFailure::of(
        MediaFailure::isDiskFull(code) ? MediaFailure::DiskFull : MediaFailure::OutputUnwritable, what, code);
    return false;
}

// A write error may surface only in the output's I/O context, after the call that caused it returned.
bool AacFileWriter::checkOutput(int result)
{
    // An error stored in pb outranks the result: a result of 0 with pb->error at -ENOSPC still
    // fails. Once finish() has closed pb, only the result counts.
    const int error = m_format && m_format->pb && m_format->pb->error < 0 ? m_format->pb->error : result;
    return error >= 0 || fail("Can't write the ringtone", error);
}

bool AacFileWriter::openEncoder(int sampleRate, int channels)
{
    int error = 0;
    // The muxer must exist by now: its flags decide whether the encoder puts its configuration in
    // the global header.
    m_encoder = AacEncoderSetup::open(sampleRate, channels, m_format->oformat->flags & AVFMT_GLOBALHEADER, error);
    if (!m_encoder)
        return fail(error == AVERROR_ENCODER_NOT_FOUND ? "No AAC encoder" : "Can't start the AAC encoder", error);
    // Starts with room for four encoder frames, 4096 samples at 1024 a frame; av_audio_fifo_write
    // enlarges it when a write brings more.
    m_fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, m_encoder->frame_size * 4));
    return m_fifo != nullptr || fail("Out of memory", AVERROR(ENOMEM));
}

bool AacFileWriter::open(int sampleRate, int channels, const AVDictionary* tags)
{
    m_tempPath = makeTempFile(m_path);
    if (m_tempPath.empty())
        return fail("Can't create a file in the ringtone's folder", AVERROR(errno));
    AVFormatContext* raw = nullptr;
    // The muxer is told the final name; only the file it writes into is the temporary one.
    if (const int made = avformat_alloc_output_context2(&raw, nullptr, "ipod", m_path.c_str()); made < 0 || !raw)
        return fail("Can't start the ringtone file", made < 0 ? made : AVERROR(ENOMEM));
    m_format.reset(raw);
    if (!openEncoder(sampleRate, channels))
        return false;
    AVStream* stream = avformat_new_stream(raw, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, m_encoder.get()) < 0)
        return fail("Out of memory", AVERROR(ENOMEM));
    // Only a wish: avformat_write_header may choose another time base, so mux() rescales the
    // packets.
    stream->time_base = m_encoder->time_base;
    for (const char* key : {"title", "artist", "album"}) {
        if (const AVDictionaryEntry* tag = av_dict_get(tags, key, nullptr, 0))
            av_dict_set(&raw->metadata, key, tag->value, 0);
    }
    const AVIOInterruptCB interrupt{&AacFileWriter::interruptCallback, this};
    // The prefix keeps FFmpeg from taking a colon in the path for the end of a protocol name.
    const std::string url = "file:" + m_tempPath;
    if (const int opened = avio_open2(&raw->pb, url.c_str(), AVIO_FLAG_WRITE, &interrupt, nullptr); opened < 0)
        return fail("Can't create a file in the ringtone's folder", opened);
    return checkOutput(avformat_write_header(raw, nullptr));
}

// Buffers the samples and encodes them in whole frames: with 1024-sample frames, a first write of
// 1500 makes one frame and leaves 476 in the FIFO for the next write() or finish().
bool AacFileWriter::write(const uint8_t* const* planes, int samples)
{
    if (samples <= 0)
        return true;
    void* const* data = reinterpret_cast<void* const*>(const_cast<uint8_t* const*>(planes));
    if (av_audio_fifo_write(m_fifo.get(), const_cast<void**>(data), samples) < samples)
        return false;
    m_samplesIn += samples;
    while (av_audio_fifo_size(m_fifo.get()) >= m_encoder->frame_size) {
        if (!encode(m_encoder->frame_size))
            return false;
    }
    return true;
}

bool AacFileWriter::encode(int samples)
{
    av_frame_unref(m_frame.get());
    m_frame->nb_samples = samples;
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->sample_rate = m_encoder->sample_rate;
    if (av_channel_layout_copy(&m_frame->ch_layout, &m_encoder->ch_layout) < 0 ||
        av_frame_get_buffer(m_frame.get(), 0) < 0)
        return false;
    if (av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(m_frame->extended_data), samples) < samples)
        return false;
    // The encoder shifts these by its priming delay; the muxer records that shift as the track's edit list.
    m_frame->pts = m_samplesEncoded;
    // Timestamps count samples in the encoder's 1/rate time base: 0, 1024, 2048 for frames of
    // 1024.
    m_samplesEncoded += samples;
    if (avcodec_send_frame(m_encoder.get(), m_frame.get()) < 0)
        return false;
    return drain();
}

bool AacFileWriter::drain()
{
    for (;;) {
        const int received = avcodec_receive_packet(m_encoder.get(), m_packet.get());
        // EAGAIN means the encoder wants another frame, EOF that flushing is done; both end the
        // loop normally.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        if (!mux(*m_packet))
            return false;
    }
}

bool AacFileWriter::mux(AVPacket& packet)
{
    av_packet_rescale_ts(&packet, m_encoder->time_base, m_format->streams[0]->time_base);
    packet.stream_index = 0;
    // Takes over the packet's data and leaves the packet blank, so m_packet can receive the next
    // one.
    return checkOutput(av_interleaved_write_frame(m_format.get(), &packet));
}

bool AacFileWriter::writeEncoded(std::vector<PacketPtr> packets, int64_t samples)
{
    m_samplesIn += samples;
    // Set even for an empty list: finish() then leaves this file's own encoder unflushed, so it
    // adds no packets.
    m_encodedElsewhere = true;
    for (PacketPtr& packet : packets) {
        if (!mux(*packet))
            return false;
    }
    return true;
}

bool AacFileWriter::finish()
{
    if (!m_encodedElsewhere && !flushEncoder())
        return false;
    if (!checkOutput(av_write_trailer(m_format.get())))
        return false;
    // avio_flush returns nothing, so checkOutput(0) looks for its error in pb; the close is
    // checked as well because it can fail too.
    avio_flush(m_format->pb);
    if (!checkOutput(0) || !checkOutput(avio_closep(&m_format->pb)))
        return false;
    // Synced before the rename, so a crash doesn't leave the final name on a file whose data never
    // reached the disk.
    if (!syncFile(m_tempPath))
        return fail("Can't write the ringtone", AVERROR(errno));
    return moveIntoPlace() || fail("Can't put the ringtone in place", AVERROR(errno));
}

bool AacFileWriter::flushEncoder()
{
    // Less than one frame, as write() has encoded the whole ones; a short frame may only be the
    // last.
    const int rest = av_audio_fifo_size(m_fifo.get());
    if (rest > 0 && !encode(rest))
        return false;
    return avcodec_send_frame(m_encoder.get(), nullptr) >= 0 && drain();
}

bool AacFileWriter::moveIntoPlace()
{
    if (m_overwrite) {
        // Replaces an existing file in one step, so a reader sees either the old file or the new
        // one.
        if (rename(m_tempPath.c_str(), m_path.c_str()) != 0)
            return false;
    } else if (!renameWithoutReplacing()) {
        return false;
    }
    m_finished = true;
    return true;
}

bool AacFileWriter::renameWithoutReplacing()
{
    if (renameat2(AT_FDCWD, m_tempPath.c_str(), AT_FDCWD, m_path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Other errors, EEXIST for a taken name among them, go up through errno to finish().
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: link() refuses an existing name just as well.
    if (link(m_tempPath.c_str(), m_path.c_str()) != 0)
        return false;
    unlink(m_tempPath.c_str());
    return true;
}

} // namespace brevallo::media
