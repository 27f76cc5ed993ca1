#include "platform/media/WaveformComputation.h"

#include "platform/media/MediaSource.h"

#include <algorithm>
#include <chrono>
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

template <typename T> float scaled(T value);
template <> float scaled(uint8_t value)
{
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
    return value;
}
template <> float scaled(double value)
{
    return static_cast<float>(value);
}

template <typename T> void scalarExtremes(const T* samples, int64_t count, float& low, float& high)
{
    for (int64_t i = 0; i < count; ++i) {
        const float value = scaled(samples[i]);
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

template <typename T> void extremesOfRun(const T* samples, int64_t count, float& low, float& high)
{
    scalarExtremes(samples, count, low, high);
}

// Float is what MP3, AAC and Vorbis decode to, so it gets four lanes at a time: this loop is most of the work
// besides decoding.
template <> void extremesOfRun(const float* samples, int64_t count, float& low, float& high)
{
    using Lanes = float __attribute__((vector_size(16)));
    constexpr int64_t kLanes = 4;
    int64_t i = 0;
    if (count >= kLanes) {
        Lanes lows{low, low, low, low};
        Lanes highs{high, high, high, high};
        for (; i + kLanes <= count; i += kLanes) {
            Lanes value;
            std::memcpy(&value, samples + i, sizeof value);
            lows = value < lows ? value : lows;
            highs = value > highs ? value : highs;
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            low = std::min(low, lows[lane]);
            high = std::max(high, highs[lane]);
        }
    }
    scalarExtremes(samples + i, count - i, low, high);
}

template <typename T> void extremesOf(const AVFrame& frame, bool planar, int from, int to, float& low, float& high)
{
    // Each plane holds the run contiguously: one channel when planar, all of them interleaved otherwise.
    const int channels = frame.ch_layout.nb_channels;
    const int planes = planar ? channels : 1;
    const int64_t step = planar ? 1 : channels;
    for (int p = 0; p < planes; ++p) {
        const T* samples = reinterpret_cast<const T*>(frame.extended_data[p]);
        extremesOfRun(samples + from * step, (to - from) * step, low, high);
    }
}

// The extremes of the frame's samples `from` to `to` over every channel.
void extremes(const AVFrame& frame, int from, int to, float& low, float& high)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return extremesOf<uint8_t>(frame, planar, from, to, low, high);
    case AV_SAMPLE_FMT_S16:
        return extremesOf<int16_t>(frame, planar, from, to, low, high);
    case AV_SAMPLE_FMT_S32:
        return extremesOf<int32_t>(frame, planar, from, to, low, high);
    case AV_SAMPLE_FMT_S64:
        return extremesOf<int64_t>(frame, planar, from, to, low, high);
    case AV_SAMPLE_FMT_FLT:
        return extremesOf<float>(frame, planar, from, to, low, high);
    case AV_SAMPLE_FMT_DBL:
        return extremesOf<double>(frame, planar, from, to, low, high);
    default:
        return;
    }
}

} // namespace

// The columns of one section as they fill, and when they last went out.
struct WaveformComputation::Columns {
    Columns(const Section& section, int columns, int64_t fileUs)
        : first(section.first), end(section.end), total(columns), durationUs(fileUs),
          lows(static_cast<size_t>(end - first), std::numeric_limits<float>::infinity()),
          highs(static_cast<size_t>(end - first), -std::numeric_limits<float>::infinity()), delivered(first)
    {
    }

    // The first sample of column `c` at `rate`.
    int64_t startOf(int c, int rate) const
    {
        const int64_t samples = av_rescale(durationUs, rate, kMicrosPerSecond);
        return (int64_t{c} * samples + total - 1) / total;
    }
    int columnOf(int64_t sample, int rate) const
    {
        const int64_t samples = std::max<int64_t>(av_rescale(durationUs, rate, kMicrosPerSecond), 1);
        return static_cast<int>(std::min<int64_t>(sample * total / samples, total - 1));
    }

    // Takes the frame's samples that lie in this section; false once the frame is past its end.
    bool take(const AVFrame& frame, int64_t position)
    {
        const int rate = frame.sample_rate;
        const int64_t begin = startOf(first, rate);
        const int64_t finish = end == total ? std::numeric_limits<int64_t>::max() : startOf(end, rate);
        if (position >= finish)
            return false;
        int64_t sample = std::max(position, begin);
        const int64_t last = std::min(position + frame.nb_samples, finish);
        while (sample < last) {
            const int column = std::clamp(columnOf(sample, rate), first, end - 1);
            // startOf(column + 1) lies past `sample` by construction; the bound only guards the arithmetic.
            const int64_t runEnd = column + 1 >= end ? last : std::clamp(startOf(column + 1, rate), sample + 1, last);
            const auto index = static_cast<size_t>(column - first);
            extremes(frame, static_cast<int>(sample - position), static_cast<int>(runEnd - position), lows[index],
                     highs[index]);
            sample = runEnd;
        }
        complete = std::clamp(columnOf(last, rate), first, end);
        return last < finish;
    }

    void deliver(const Peaks& peaks, int upTo)
    {
        if (upTo <= delivered)
            return;
        const auto from = static_cast<size_t>(delivered - first);
        const auto count = static_cast<size_t>(upTo - delivered);
        for (size_t i = from; i < from + count; ++i) {
            // A column no sample fell in (a gap, or a file shorter than it claims) is silence.
            if (lows[i] > highs[i])
                lows[i] = highs[i] = 0.0f;
        }
        peaks(delivered, static_cast<int>(count), &lows[from], &highs[from]);
        delivered = upTo;
        lastDelivery = std::chrono::steady_clock::now();
    }

    int first;
    int end;
    int total;
    int64_t durationUs;
    std::vector<float> lows;
    std::vector<float> highs;
    int delivered;
    int complete = 0;
    std::chrono::steady_clock::time_point lastDelivery = std::chrono::steady_clock::now();
};

WaveformComputation::WaveformComputation(Request request, Peaks peaks, Done done)
    : m_request(std::move(request)), m_peaks(std::move(peaks)), m_done(std::move(done))
{
    if (m_request.columns <= 0)
        return;
    const int threads = std::clamp(m_request.threads > 0 ? m_request.threads : coresAvailable(), 1, kMaxThreads);
    planSections();
    m_running = threads;
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

WaveformComputation::~WaveformComputation()
{
    stop();
}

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
    const int parts = std::clamp(m_request.threads > 0 ? m_request.threads : coresAvailable(), 1, kMaxThreads);
    const auto cut = [&](int from, int to) {
        for (int i = 0; i < parts; ++i) {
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
    auto source = MediaSource::open(m_request.path, [this] { return m_cancel.load(); });
    const std::optional<int64_t> duration = source ? source->durationUs() : std::nullopt;
    if (duration) {
        while (!m_cancel) {
            const auto section = nextSection();
            if (!section || !runSection(*source, *section, *duration))
                break;
            delivered = true;
        }
    }
    finishWorker(delivered);
}

bool WaveformComputation::runSection(MediaSource& source, const Section& section, int64_t durationUs)
{
    Columns columns(section, m_request.columns, durationUs);
    source.seek(av_rescale(section.first, durationUs, m_request.columns));
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return false;
    for (;;) {
        if (m_cancel)
            return false;
        const MediaSource::Read read = source.next(frame.get());
        if (read == MediaSource::Read::Interrupted)
            return false;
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
    if (delivered)
        m_delivered = true;
    // The last thread out reports, unless the computation was cancelled.
    if (m_running.fetch_sub(1) == 1 && !m_cancel && m_done)
        m_done(m_delivered ? 0 : -2);
}

} // namespace brevallo::media
