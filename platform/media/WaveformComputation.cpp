/*
 * Computes the lowest, highest and RMS level of each column of a waveform, on several threads at
 * once. The constructor cuts the columns into sections and starts the workers; the first to arrive
 * probes the file, and the others wait to open their own readers from its layout. Each worker then
 * takes sections off a shared list, seeks there, sorts decoded samples into columns and passes
 * finished columns to the peaks callback along the way. The last worker out calls the done
 * callback, unless stop() has set the cancel flag that the workers poll.
 */
#include "platform/media/WaveformComputation.h"

#include "platform/media/MediaSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <pthread.h>
#include <sched.h>

namespace brevallo::media {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
// Columns go out at least this often while a section runs, so the picture grows smoothly.
constexpr auto kDeliveryInterval = std::chrono::milliseconds(25);
constexpr int kMaxThreads = 8;

// Maps a sample to a float with full scale at 1. The template has no general body, so a sample
// type without a specialisation fails to link.
template <typename T> float scaled(T value);
template <> float scaled(uint8_t value)
{
    // Unsigned samples rest at 128, so 0 becomes -1 and 255 about 0.992.
    return (static_cast<float>(value) - 128.0f) / 128.0f;
}
template <> float scaled(int16_t value)
{
    return static_cast<float>(value) / 32768.0f;
}
template <> float scaled(int32_t value)
{
    return static_cast<float>(value) / 2147483648.0f;
}
template <> float scaled(int64_t value)
{
    return static_cast<float>(static_cast<double>(value) / 9223372036854775808.0);
}
template <> float scaled(float value)
{
    // Float samples are not clamped, so a peak beyond full scale stays visible as a value above 1.
    return value;
}
template <> float scaled(double value)
{
    return static_cast<float>(value);
}

// What one column gathers: its extremes and the sum of its squared samples over every channel.
struct Level {
    // The infinities make the first sample replace both extremes; they must not reach the
    // callback, so deliver() checks count first.
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    double squares = 0.0;
    int64_t count = 0;
};

template <typename T> void scalarLevel(const T* samples, int64_t count, Level& level)
{
    double squares = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const float value = scaled(samples[i]);
        level.low = std::min(level.low, value);
        level.high = std::max(level.high, value);
        squares += double{value} * value;
    }
    level.squares += squares;
    level.count += count;
}

template <typename T> void levelOfRun(const T* samples, int64_t count, Level& level)
{
    scalarLevel(samples, count, level);
}

// Float is what MP3, AAC and Vorbis decode to, so it gets four lanes at a time: this loop is most of the work
// besides decoding.
template <> void levelOfRun(const float* samples, int64_t count, Level& level)
{
    using Lanes = float __attribute__((vector_size(16)));
    // Must match the 16-byte vector above: four floats.
    constexpr int64_t kLanes = 4;
    int64_t i = 0;
    if (count >= kLanes) {
        Lanes lows{level.low, level.low, level.low, level.low};
        Lanes highs{level.high, level.high, level.high, level.high};
        Lanes squares{0.0f, 0.0f, 0.0f, 0.0f};
        for (; i + kLanes <= count; i += kLanes) {
            Lanes value;
            // Copied rather than dereferenced, because a run can start at any sample and need not
            // be aligned to 16 bytes.
            std::memcpy(&value, samples + i, sizeof value);
            // The comparison and choice work lane by lane, so each lane keeps its own extreme
            // until they are folded together below.
            lows = value < lows ? value : lows;
            highs = value > highs ? value : highs;
            squares += value * value;
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            level.low = std::min(level.low, lows[lane]);
            level.high = std::max(level.high, highs[lane]);
            level.squares += squares[lane];
        }
        // Here i is the number of samples in whole groups of four. A run of 10 counts 8 here and
        // leaves 2 for the scalar loop, which adds its own count.
        level.count += i;
    }
    scalarLevel(samples + i, count - i, level);
}

template <typename T> void levelOf(const AVFrame& frame, bool planar, int from, int to, Level& level)
{
    // Each plane holds the run contiguously: one channel when planar, all of them interleaved otherwise.
    const int channels = frame.ch_layout.nb_channels;
    const int planes = planar ? channels : 1;
    const int64_t step = planar ? 1 : channels;
    for (int p = 0; p < planes; ++p) {
        // extended_data reaches every plane, while the frame's data array holds only the first
        // eight pointers.
        const T* samples = reinterpret_cast<const T*>(frame.extended_data[p]);
        // Interleaved positions are scaled by the channel count: samples 100 to 150 of stereo are
        // the 100 values from index 200.
        levelOfRun(samples + from * step, (to - from) * step, level);
    }
}

// Adds the frame's samples `from` to `to`, over every channel, to the level.
void addLevel(const AVFrame& frame, int from, int to, Level& level)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // Asking for the packed format folds planar and interleaved variants into one case; the planar
    // flag carries the difference. An unlisted format adds nothing, so its columns keep a count of
    // 0.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return levelOf<uint8_t>(frame, planar, from, to, level);
    case AV_SAMPLE_FMT_S16:
        return levelOf<int16_t>(frame, planar, from, to, level);
    case AV_SAMPLE_FMT_S32:
        return levelOf<int32_t>(frame, planar, from, to, level);
    case AV_SAMPLE_FMT_S64:
        return levelOf<int64_t>(frame, planar, from, to, level);
    case AV_SAMPLE_FMT_FLT:
        return levelOf<float>(frame, planar, from, to, level);
    case AV_SAMPLE_FMT_DBL:
        return levelOf<double>(frame, planar, from, to, level);
    default:
        return;
    }
}

} // namespace

// The columns of one section as they fill, and when they last went out.
struct WaveformComputation::Columns {
    Columns(const Section& section, int columns, const Span& range)
        : first(section.first), end(section.end), total(columns), span(range), levels(static_cast<size_t>(end - first)),
          delivered(first)
    {
    }

    int64_t firstSample(int rate) const { return av_rescale(span.fromUs, rate, kMicrosPerSecond); }
    int64_t samples(int rate) const
    {
        // At least 1, because columnOf() divides by it.
        return std::max<int64_t>(av_rescale(span.toUs, rate, kMicrosPerSecond) - firstSample(rate), 1);
    }
    // The first sample of column `c` at `rate`.
    int64_t startOf(int c, int rate) const
    {
        // Rounds up, to be the exact inverse of the rounding down in columnOf(). With 10 samples
        // over 4 columns the starts are 0, 3, 5 and 8, and columnOf() puts sample 2 in column 0
        // and sample 3 in column 1. Changing one rounding without the other would misplace samples
        // at the edges.
        return firstSample(rate) + (int64_t{c} * samples(rate) + total - 1) / total;
    }
    int columnOf(int64_t sample, int rate) const
    {
        const int64_t offset = std::max<int64_t>(sample - firstSample(rate), 0);
        // The upper bound puts samples past the span's end into the last column.
        return static_cast<int>(std::min<int64_t>(offset * total / samples(rate), total - 1));
    }

    // Takes the frame's samples that lie in this section; false once the frame is past its end.
    bool take(const AVFrame& frame, int64_t position)
    {
        const int rate = frame.sample_rate;
        const int64_t begin = startOf(first, rate);
        // When the span's end came from the file's stated duration, the last section has no limit,
        // so sound running past that duration still counts.
        const int64_t finish = end == total && span.openEnd ? std::numeric_limits<int64_t>::max() : startOf(end, rate);
        if (position >= finish)
            return false;
        // Samples ahead of the section are skipped, so a seek may land early. A frame wholly
        // before it leaves the loop below unentered.
        int64_t sample = std::max(position, begin);
        const int64_t last = std::min(position + frame.nb_samples, finish);
        while (sample < last) {
            const int column = std::clamp(columnOf(sample, rate), first, end - 1);
            // startOf(column + 1) lies past `sample` by construction; the bound only guards the arithmetic.
            const int64_t runEnd = column + 1 >= end ? last : std::clamp(startOf(column + 1, rate), sample + 1, last);
            addLevel(frame, static_cast<int>(sample - position), static_cast<int>(runEnd - position),
                     levels[static_cast<size_t>(column - first)]);
            sample = runEnd;
        }
        // The column of the next sample may still be filling, so only the columns before it count
        // as complete.
        complete = std::clamp(columnOf(last, rate), first, end);
        return last < finish;
    }

    // Sends the columns from the last delivery up to upTo, so a section's columns go out once each
    // and in order. It runs on the worker's thread without a lock, so calls for different sections
    // can overlap, and the arrays live only for the length of the call.
    void deliver(const Peaks& peaks, int upTo)
    {
        if (upTo <= delivered)
            return;
        const auto from = static_cast<size_t>(delivered - first);
        const auto count = static_cast<size_t>(upTo - delivered);
        std::vector<float> lows(count);
        std::vector<float> highs(count);
        std::vector<float> rms(count);
        for (size_t i = 0; i < count; ++i) {
            const Level& level = levels[from + i];
            // A column no sample fell in (a gap, or a file shorter than it claims) is silence.
            if (level.count == 0)
                continue;
            lows[i] = level.low;
            highs[i] = level.high;
            // The count covers every channel, so this is the RMS over all of them together.
            rms[i] = static_cast<float>(std::sqrt(level.squares / static_cast<double>(level.count)));
        }
        peaks(delivered, static_cast<int>(count), lows.data(), highs.data(), rms.data());
        delivered = upTo;
        lastDelivery = std::chrono::steady_clock::now();
    }

    // Keep first and end declared ahead of levels and delivered: members are initialised in this
    // order, and those two are computed from them.
    int first;
    int end;
    int total;
    Span span;
    std::vector<Level> levels;
    int delivered;
    int complete = 0;
    std::chrono::steady_clock::time_point lastDelivery = std::chrono::steady_clock::now();
};

WaveformComputation::WaveformComputation(Request request, Peaks peaks, Done done)
    : m_request(std::move(request)), m_peaks(std::move(peaks)), m_done(std::move(done))
{
    // With no columns no thread starts, and neither callback is ever called.
    if (m_request.columns <= 0)
        return;
    const int threads = std::clamp(m_request.threads > 0 ? m_request.threads : coresAvailable(), 1, kMaxThreads);
    planSections();
    // Set before any thread starts; otherwise an early finisher could bring the count to zero and
    // report too soon.
    m_running = threads;
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

WaveformComputation::~WaveformComputation()
{
    stop();
}

// Must be called from outside the workers, as a thread cannot join itself. Calling it again is
// harmless, since the list is then empty.
void WaveformComputation::stop()
{
    m_cancel = true;
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
    m_threads.clear();
}

int WaveformComputation::coresAvailable()
{
    // Counts the cores this thread is allowed to run on, which can be fewer than the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(CPU_COUNT(&set), 1);
}

// The visible columns are cut into one section per thread and come first, then the columns after them, then
// those before, so every thread starts on what the user sees.
void WaveformComputation::planSections()
{
    const int total = m_request.columns;
    const int visibleFirst = std::clamp(m_request.firstVisible, 0, total);
    const int visibleEnd =
        m_request.visibleColumns > 0 ? std::clamp(visibleFirst + m_request.visibleColumns, visibleFirst, total) : total;
    // The same count as the constructor starts, so each thread finds a visible section waiting if
    // there are enough columns.
    const int parts = std::clamp(m_request.threads > 0 ? m_request.threads : coresAvailable(), 1, kMaxThreads);
    const auto cut = [&](int from, int to) {
        for (int i = 0; i < parts; ++i) {
            // Multiplying before dividing spreads the remainder: 10 columns in 4 parts give 0-2,
            // 2-5, 5-7 and 7-10. Each part ends where the next begins, and empty ones are dropped.
            const int a = from + (to - from) * i / parts;
            const int b = from + (to - from) * (i + 1) / parts;
            if (b > a)
                m_sections.push_back({a, b});
        }
    };
    cut(visibleFirst, visibleEnd);
    cut(visibleEnd, total);
    cut(0, visibleFirst);
}

std::optional<WaveformComputation::Section> WaveformComputation::nextSection()
{
    const std::lock_guard lock(m_sectionsMutex);
    if (m_nextSection >= m_sections.size())
        return std::nullopt;
    return m_sections[m_nextSection++];
}

void WaveformComputation::work()
{
    pthread_setname_np(pthread_self(), "brevallo-peaks");
    bool delivered = false;
    auto source = openSource();
    const std::optional<Span> span = source ? spanOf(*source) : std::nullopt;
    if (span) {
        while (!m_cancel) {
            const auto section = nextSection();
            if (!section || !runSection(*source, *section, *span))
                break;
            delivered = true;
        }
    }
    // Reached on every path, even without a source, because the done callback depends on each
    // worker counting itself out.
    finishWorker(delivered);
}

// The first thread probes the file; the others open their own readers from what it learnt, once it has.
std::unique_ptr<MediaSource> WaveformComputation::openSource()
{
    const auto interrupted = [this] { return m_cancel.load(); };
    std::unique_lock lock(m_firstMutex);
    if (!m_firstOpening) {
        m_firstOpening = true;
        // Probing runs unlocked, so the other workers can get as far as waiting.
        lock.unlock();
        auto source = MediaSource::open(m_request.path, interrupted);
        lock.lock();
        if (source)
            m_first = source->layout();
        // Set even when opening failed or was interrupted. This is what releases the waiting
        // workers, since stop() does not notify them; with m_first empty they get no source and
        // finish.
        m_firstOpened = true;
        m_firstChanged.notify_all();
        return source;
    }
    m_firstChanged.wait(lock, [this] { return m_firstOpened || m_cancel; });
    return m_first ? MediaSource::openBeside(*m_first, interrupted) : nullptr;
}

std::optional<WaveformComputation::Span> WaveformComputation::spanOf(const MediaSource& source) const
{
    const int64_t from = std::max<int64_t>(m_request.fromUs, 0);
    // An end of zero or less means up to the end of the file. An end at or before the start gives
    // no span, so nothing is computed.
    if (m_request.toUs > 0)
        return m_request.toUs > from ? std::optional(Span{from, m_request.toUs, false}) : std::nullopt;
    const std::optional<int64_t> duration = source.durationUs();
    if (!duration || *duration <= from)
        return std::nullopt;
    return Span{from, *duration, true};
}

bool WaveformComputation::runSection(MediaSource& source, const Section& section, const Span& span)
{
    Columns columns(section, m_request.columns, span);
    // Turns the first column into a time: column 250 of 1000 over a span of 0 to 10 s seeks to
    // 2500000 microseconds.
    source.seek(span.fromUs + av_rescale(section.first, span.toUs - span.fromUs, m_request.columns));
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return false;
    for (;;) {
        if (m_cancel)
            return false;
        const MediaSource::Read read = source.next(frame.get());
        if (read == MediaSource::Read::Interrupted)
            return false;
        // Any other outcome ends the section but not the worker; columns not reached go out as
        // silence below.
        if (read != MediaSource::Read::Frame)
            break;
        const bool more = columns.take(*frame, source.placeFrame(*frame));
        av_frame_unref(frame.get());
        if (!more)
            break;
        if (std::chrono::steady_clock::now() - columns.lastDelivery >= kDeliveryInterval)
            columns.deliver(m_peaks, columns.complete);
    }
    columns.deliver(m_peaks, section.end);
    return true;
}

void WaveformComputation::finishWorker(bool delivered)
{
    // Must come before the count drops, so that the last worker sees it when choosing the result.
    if (delivered)
        m_delivered = true;
    // The last thread out reports, unless the computation was cancelled.
    if (m_running.fetch_sub(1) == 1 && !m_cancel && m_done)
        m_done(m_delivered ? 0 : -2);
}

} // namespace brevallo::media
