/*
 * Cuts a stretch of a source's sound into an AAC file. Decoded frames are placed on the source's
 * timeline, trimmed to the clip, then go through the optional filters and the resampler to the
 * writer, or into memory when the clip is worth encoding in segments. run() sets the output rate,
 * limit, filters and holding buffer before transcode(), whose steps read them as members. Clip
 * bounds are reckoned twice, in source samples for trimming frames and in output samples for the
 * limit. Afterwards the written length is checked against the request before the file is finished.
 */
#include "platform/media/Conversion.h"

#include "platform/media/AacFileWriter.h"
#include "platform/media/AudioFilterChain.h"
#include "platform/media/AudioResampler.h"
#include "platform/media/MediaSource.h"
#include "platform/media/SegmentedAacEncoder.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace brevallo::media {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
// A hole in the source's timeline up to this long (a damaged frame or a few lost) is filled with silence, so the
// sound after it stays where the file puts it; a longer one means the sound is not there to cut.
constexpr int64_t kMaxFilledGapUs = 1000000;

// Compares device and inode, not the text of the paths, so a symbolic or hard link to the source
// counts as the source too. If either file can't be looked up, the answer is false.
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {
    };
    struct stat second {
    };
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Title, artist and album may sit on the container or, as in Ogg, on the audio stream.
AVDictionary* collectTags(const MediaSource& source)
{
    // With flags 0, av_dict_copy replaces a key that is already there, so the container's tags,
    // copied second, win over the stream's. The caller owns the dictionary and frees it.
    AVDictionary* tags = nullptr;
    av_dict_copy(&tags, source.stream().metadata, 0);
    av_dict_copy(&tags, source.format().metadata, 0);
    return tags;
}

// m:ss.s, with hours when there are any.
std::string clockText(int64_t us)
{
    // Tenths are cut off, not rounded: 83,456,000 us gives 834 tenths and 83 whole seconds, shown
    // as 1:23.4.
    const int64_t tenths = us / (kMicrosPerSecond / 10);
    const int64_t seconds = tenths / 10;
    char text[48];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                      static_cast<long long>(tenths % 10));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60), static_cast<long long>(tenths % 10));
    return text;
}

} // namespace

Conversion::Conversion(ConversionArguments arguments, Progress progress, std::function<bool()> stopped)
    : m_arguments(std::move(arguments)), m_progress(progress), m_stopped(std::move(stopped))
{
}

// Defined here because the header just forward-declares the filter chain and the segment encoder,
// and unique_ptr needs their complete types to delete them.
Conversion::~Conversion() = default;

Conversion::Result Conversion::checkOutput()
{
    struct stat info {
    };
    // A path that can't be looked up counts as free; if it is unusable for another reason, that is
    // left for creating the writer to report.
    if (stat(m_arguments.output.c_str(), &info) != 0)
        return Done;
    if (!m_arguments.overwrite)
        return failWith(OutputExists, "The ringtone file exists already");
    if (S_ISDIR(info.st_mode))
        return failWith(OutputUnwritable, "The ringtone's name is a folder's");
    // Reached just when overwriting is allowed, the case in which the output could take the place
    // of the sound being read.
    if (sameFile(m_arguments.input, m_arguments.output))
        return failWith(OutputUnwritable, "The ringtone would replace its own source");
    return Done;
}

Conversion::Result Conversion::failWith(Result result, std::string text)
{
    m_errorText = std::move(text);
    return result;
}

// The stop flag is asked first: a stop breaks off blocking reads and writes, which then look like
// ordinary failures.
Conversion::Result Conversion::failWith(const MediaFailure& failure)
{
    if (m_stopped())
        return failWith(Stopped, "Stopped");
    switch (failure.cause) {
    case MediaFailure::Unreadable:
        return failWith(InputUnreadable, failure.text);
    case MediaFailure::NoSound:
        return failWith(NoSound, failure.text);
    case MediaFailure::OutputUnwritable:
        return failWith(OutputUnwritable, failure.text);
    case MediaFailure::DiskFull:
        return failWith(DiskFull, failure.text);
    case MediaFailure::None:
    case MediaFailure::Failed:
        break;
    }
    return failWith(Failed, failure.text);
}

Conversion::Result Conversion::failDuring(const AacFileWriter& writer, const char* step)
{
    if (m_stopped())
        return failWith(Stopped, "Stopped");
    // The writer's own failure explains more than the step's name, so its text is preferred. Disk
    // full keeps its own result; its other causes become Failed here.
    if (writer.failure().cause != MediaFailure::None)
        return failWith(writer.failure().cause == MediaFailure::DiskFull ? DiskFull : Failed, writer.failure().text);
    return failWith(Failed, step);
}

Conversion::Result Conversion::run()
{
    if (const Result output = checkOutput(); output != Done)
        return output;
    MediaFailure failure;
    auto source = MediaSource::open(m_arguments.input, m_stopped, &failure);
    if (!source)
        return failWith(failure);
    const AVCodecContext& decoder = source->decoder();
    const int channels = std::min(decoder.ch_layout.nb_channels, 2);
    m_outputRate = AacFileWriter::outputRate(decoder.sample_rate);
    // A 30 s clip at 44100 Hz gives a limit of 1,323,000 samples. Without a length the limit stays
    // INT64_MAX, and the clip runs to the end of the sound.
    if (m_arguments.lengthUs)
        m_outputLimit = av_rescale(*m_arguments.lengthUs, m_outputRate, kMicrosPerSecond);

    AVDictionary* tags = collectTags(*source);
    auto writer = AacFileWriter::create(m_arguments.output, m_arguments.overwrite, m_outputRate, channels, tags,
                                        m_stopped, &failure);
    // Freed before the writer is checked, so that the failing path doesn't leak the tags.
    av_dict_free(&tags);
    if (!writer)
        return failWith(failure);
    if (!m_arguments.audioFilters.empty())
        m_filters = std::make_unique<AudioFilterChain>(m_arguments.audioFilters);
    AudioResampler resampler(AV_SAMPLE_FMT_FLTP, m_outputRate, channels);
    // Needs m_outputRate, and must come before transcode(): deliver() picks memory or the writer
    // by whether m_held is set.
    holdIfWorthSplitting(*source);
    m_statedEndUs = source->durationUs().value_or(0);
    const Result result = transcode(*source, resampler, *writer);
    if (result != Done)
        return result;
    // The writer's count is complete here even for a held clip, since transcode() ends by encoding
    // what was held.
    if (writer->samplesWritten() == 0)
        return failWith(NothingInRange, "The clip holds no sound: it starts past the file's end");
    if (const Result whole = checkWhole(*writer); whole != Done)
        return whole;
    if (!writer->finish()) {
        const MediaFailure& finished = writer->failure();
        return failWith(finished.cause == MediaFailure::None
                            ? MediaFailure{MediaFailure::OutputUnwritable, "Can't finish the ringtone"}
                            : finished);
    }
    // Forced, so the receiver gets the final length even if less than a fifth of a second came
    // since the last report.
    report(*writer, true);
    m_errorText.clear();
    return Done;
}

Conversion::Result Conversion::transcode(MediaSource& source, AudioResampler& resampler, AacFileWriter& writer)
{
    const int64_t startUs = m_arguments.startUs;
    source.seek(startUs);
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return failWith(Failed, "Out of memory");
    std::optional<int64_t> next; // where the frame after the last one should start, in source samples
    for (;;) {
        if (m_stopped())
            return failWith(Stopped, "Stopped");
        const MediaSource::Read read = source.next(frame.get());
        if (read == MediaSource::Read::Interrupted)
            return failWith(Stopped, "Stopped");
        if (read == MediaSource::Read::Error)
            return failWith(Failed, "Can't decode the source's sound");
        if (read == MediaSource::Read::End)
            break;
        const int rate = frame->sample_rate;
        // Scaled to the output rate because allowedShortfall() compares it with output samples. It
        // starts at 1024 and can just grow.
        m_frameSamples = std::max(m_frameSamples, av_rescale(frame->nb_samples, m_outputRate, rate));
        const int64_t position = source.placeFrame(*frame);
        const int64_t first = av_rescale(startUs, rate, kMicrosPerSecond);
        const int64_t last =
            m_arguments.lengthUs ? av_rescale(startUs + *m_arguments.lengthUs, rate, kMicrosPerSecond) : INT64_MAX;
        // Must be taken before `next` moves on. For the first frame `next` is empty, so a hole
        // between the clip's start and that frame is filled as well; a frame that starts before
        // the clip leaves nothing to fill.
        const int64_t from = std::max(next.value_or(first), first);
        next = std::max(next.value_or(position), position + frame->nb_samples);
        // Filled before the check for the clip's end, so a hole that reaches past the end still
        // gives silence up to `last`.
        if (const Result filled = fillGap(*frame, from, std::min(position, last), first, resampler, writer);
            filled != Done)
            return filled;
        if (position >= last)
            break;
        // With the clip at samples 1000 to 1500 and a 1024-sample frame at 600, skip is 400 and
        // keep is min(1024, 900) - 400 = 500. A frame wholly before the clip has keep 0 and is
        // passed over.
        const int64_t skip = std::clamp<int64_t>(first - position, 0, frame->nb_samples);
        const int64_t keep = std::min<int64_t>(frame->nb_samples, last - position) - skip;
        if (keep > 0 &&
            !pass(*frame, static_cast<int>(skip), static_cast<int>(keep), position + skip - first, resampler, writer))
            return failDuring(writer, "Can't convert the source's sound");
        av_frame_unref(frame.get());
        report(writer, false);
        if (samplesOut(writer) >= m_outputLimit)
            break;
    }
    // The order matters: the filters' tail still has to go through the resampler, so they drain
    // before it is flushed, and deliver() then takes what the flush gave. At the limit there is no
    // room left, so all of it is skipped.
    if (samplesOut(writer) < m_outputLimit &&
        (!drainFilters(resampler, writer) || !resampler.flush() || !deliver(resampler, writer)))
        return failDuring(writer, "Can't convert the source's sound");
    if (!encodeHeld(writer))
        return failDuring(writer, "Can't encode the ringtone");
    return Done;
}

// `clipSample` is the slice's position counted from the clip's start, in source samples; just the
// filters use it.
bool Conversion::pass(const AVFrame& frame, int offset, int count, int64_t clipSample, AudioResampler& resampler,
                      AacFileWriter& writer)
{
    if (!m_filters)
        return resampler.convert(frame, offset, count) && deliver(resampler, writer);
    return m_filters->push(frame, offset, count, clipSample) && passFiltered(resampler, writer);
}

// Silence in place of the source samples [from, to) the file lost, `first` being the clip's first sample.
Conversion::Result Conversion::fillGap(const AVFrame& like, int64_t from, int64_t to, int64_t first,
                                       AudioResampler& resampler, AacFileWriter& writer)
{
    if (to <= from)
        return Done;
    const int rate = like.sample_rate;
    // At 44100 Hz a hole of 44,100 samples is still filled and one of 44,101 fails. This bound
    // also keeps the sample count below within an int.
    if (to - from > av_rescale(kMaxFilledGapUs, rate, kMicrosPerSecond)) {
        const int64_t fromUs = av_rescale(from, kMicrosPerSecond, rate);
        const int64_t toUs = av_rescale(to, kMicrosPerSecond, rate);
        return failWith(SoundEndsEarly,
                        "The file's sound breaks off from " + clockText(fromUs) + " to " + clockText(toUs));
    }
    FramePtr silence(av_frame_alloc());
    if (!silence || av_channel_layout_copy(&silence->ch_layout, &like.ch_layout) < 0)
        return failWith(Failed, "Out of memory");
    // Format, rate and layout copy the neighbouring frame's, so the filters and resampler see no
    // change of input. They must be set before av_frame_get_buffer, which sizes the buffers by
    // them.
    silence->format = like.format;
    silence->sample_rate = rate;
    silence->nb_samples = static_cast<int>(to - from);
    if (av_frame_get_buffer(silence.get(), 0) < 0)
        return failWith(Failed, "Out of memory");
    av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, silence->ch_layout.nb_channels,
                           static_cast<AVSampleFormat>(silence->format));
    if (!pass(*silence, 0, silence->nb_samples, from - first, resampler, writer))
        return failDuring(writer, "Can't convert the source's sound");
    return Done;
}

// Both push() and drain() leave their result in the chain's output(), which is converted whole:
// trimming was done before the filters.
bool Conversion::passFiltered(AudioResampler& resampler, AacFileWriter& writer)
{
    const AVFrame& filtered = m_filters->output();
    return resampler.convert(filtered, 0, filtered.nb_samples) && deliver(resampler, writer);
}

bool Conversion::drainFilters(AudioResampler& resampler, AacFileWriter& writer)
{
    return !m_filters || (m_filters->drain() && passFiltered(resampler, writer));
}

bool Conversion::deliver(AudioResampler& resampler, AacFileWriter& writer)
{
    // Cuts the last block at the limit, so the output can't run over through rounding or the
    // resampler's tail. Samples beyond the room are dropped.
    const int64_t room = m_outputLimit - samplesOut(writer);
    const int samples = static_cast<int>(std::min<int64_t>(resampler.samples(), room));
    return m_held ? m_held->append(resampler.data(), samples) : writer.write(resampler.data(), samples);
}

int64_t Conversion::samplesOut(const AacFileWriter& writer) const
{
    return m_held ? m_held->samples() : writer.samplesWritten();
}

void Conversion::holdIfWorthSplitting(const MediaSource& source)
{
    // A source of 200 s with a start at 60 s and a length of 180 s is reckoned as 140 s. An
    // unknown duration counts as zero, and a start past the end gives a negative length that is
    // raised to zero below.
    const int64_t sourceUs = source.durationUs().value_or(m_arguments.startUs) - m_arguments.startUs;
    const int64_t clipUs = m_arguments.lengthUs ? std::min(*m_arguments.lengthUs, sourceUs) : sourceUs;
    const int64_t samples = av_rescale(std::max<int64_t>(clipUs, 0), m_outputRate, kMicrosPerSecond);
    if (SegmentedAacEncoder::segmentsFor(samples, m_outputRate, m_arguments.threads) > 1)
        m_held =
            std::make_unique<SegmentedAacEncoder>(m_outputRate, std::min(source.decoder().ch_layout.nb_channels, 2));
}

bool Conversion::encodeHeld(AacFileWriter& writer)
{
    if (!m_held)
        return true;
    // Moving it out leaves m_held null, so samplesOut() and report() go by the writer from here
    // on.
    const std::unique_ptr<SegmentedAacEncoder> held = std::move(m_held);
    const int64_t samples = held->samples();
    // Reckoned again from the samples really held: the first estimate came from the stated
    // duration, and the sound may have been shorter. One segment goes through the writer's
    // ordinary path.
    const int segments = SegmentedAacEncoder::segmentsFor(samples, m_outputRate, m_arguments.threads);
    if (segments <= 1)
        return writer.write(held->planes(), static_cast<int>(samples));
    std::vector<PacketPtr> packets;
    const auto progress = [this, samples](int64_t encoded) { reportSamples(std::min(encoded, samples), false); };
    return held->encode(segments, m_stopped, progress, packets) && writer.writeEncoded(std::move(packets), samples);
}

// A source whose sound stops before its container says (a cut-off download, a damaged file) must not pass for
// the clip that was asked for.
Conversion::Result Conversion::checkWhole(const AacFileWriter& writer)
{
    // Without a requested length there is nothing to fall short of, so the clip passes however
    // long it is.
    if (!m_arguments.lengthUs || m_outputLimit - writer.samplesWritten() <= allowedShortfall())
        return Done;
    const int64_t endUs = m_arguments.startUs + av_rescale(writer.samplesWritten(), kMicrosPerSecond, m_outputRate);
    return failWith(SoundEndsEarly, "The file's sound ends at " + clockText(endUs) + ", before the clip's end");
}

// A stream may end up to a frame before the length its container states (padding, a last frame cut short); a clip
// that ends sooner than that must be whole, give or take the rounding of a millisecond.
int64_t Conversion::allowedShortfall() const
{
    const int64_t frameUs = av_rescale(m_frameSamples, kMicrosPerSecond, m_outputRate);
    const int64_t clipEndUs = m_arguments.startUs + m_arguments.lengthUs.value_or(0);
    // With a stated end of 200 s and 1024-sample frames at 44100 Hz (about 23 ms), a clip ending
    // at 199.99 s may lack 1024 samples, while one ending at 90 s may lack 44. With no stated end,
    // a whole frame is allowed.
    if (m_statedEndUs <= 0 || clipEndUs >= m_statedEndUs - frameUs)
        return m_frameSamples;
    return m_outputRate / 1000;
}

void Conversion::report(const AacFileWriter& writer, bool always)
{
    // Held samples are not output yet: the segment encoders report their own progress.
    if (!m_held)
        reportSamples(writer.samplesWritten(), always);
}

// At 44100 Hz a report needs 8,820 samples more than the last one sent, unless `always` is set. An
// empty callback is allowed and turns reporting off.
void Conversion::reportSamples(int64_t samples, bool always)
{
    // Five reports per second of output keeps a progress bar smooth without flooding the receiver.
    if (!m_progress || (!always && samples - m_reported < m_outputRate / 5))
        return;
    m_reported = samples;
    m_progress(static_cast<float>(static_cast<double>(samples) / m_outputRate));
}

} // namespace brevallo::media
