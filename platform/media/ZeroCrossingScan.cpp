/*
 * Decodes a short stretch of a file around a requested time and searches it outward from the
 * middle for a zero crossing. run() turns the times into sample numbers at the decoder's rate and
 * builds one gapless mono buffer whose index 0 is sample `first`. nearestCrossing() works on that
 * buffer alone, in file sample numbers, so it needs no open file. A decode that ends early leaves
 * a shorter buffer to search and is not a failure.
 */
#include "platform/media/ZeroCrossingScan.h"

#include "platform/media/AudioResampler.h"
#include "platform/media/MediaSource.h"

#include <algorithm>
#include <cmath>

namespace brevallo::media {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;

// A tie between two neighbours goes to the right one: for -0.2, 0.2 this accepts the second, while
// the strict comparison in crossesBefore() turns down the first.
bool crossesAt(const std::vector<float>& samples, size_t i)
{
    if (samples[i] == 0.0f)
        return true;
    return i > 0 && (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) &&
           std::fabs(samples[i]) <= std::fabs(samples[i - 1]);
}

bool crossesBefore(const std::vector<float>& samples, size_t i)
{
    return i + 1 < samples.size() && (samples[i] < 0.0f) != (samples[i + 1] < 0.0f) &&
           std::fabs(samples[i]) < std::fabs(samples[i + 1]);
}

} // namespace

ZeroCrossingScan::ZeroCrossingScan(std::string path, int64_t atUs, int64_t withinUs)
    : m_path(std::move(path)), m_atUs(std::max<int64_t>(atUs, 0)), m_withinUs(std::max<int64_t>(withinUs, 0))
{
}

std::optional<int64_t> ZeroCrossingScan::nearestCrossing(const std::vector<float>& samples, int64_t first, int64_t at,
                                                         int64_t reach)
{
    const auto crossing = [&](int64_t sample) {
        const int64_t index = sample - first;
        // A sample outside the decoded stretch counts as no crossing, so `reach` may run past
        // either end of the buffer.
        if (index < 0 || index >= static_cast<int64_t>(samples.size()))
            return false;
        const auto i = static_cast<size_t>(index);
        return crossesAt(samples, i) || crossesBefore(samples, i);
    };
    // Growing the distance from 0 makes the first hit the nearest. The earlier side is tried
    // first: crossings at 98 and 102 around 100 give 98.
    for (int64_t distance = 0; distance <= reach; ++distance) {
        if (crossing(at - distance))
            return at - distance;
        if (crossing(at + distance))
            return at + distance;
    }
    return std::nullopt;
}

ZeroCrossingScan::Result ZeroCrossingScan::run()
{
    auto source = MediaSource::open(m_path, [] { return false; });
    if (!source)
        return Result::Unreadable;
    const int rate = source->decoder().sample_rate;
    if (rate <= 0)
        return Result::Unreadable;
    const int64_t at = av_rescale(m_atUs, rate, kMicrosPerSecond);
    const int64_t reach = av_rescale(m_withinUs, rate, kMicrosPerSecond);
    // One sample more on each side, so a crossing on the edge of reach can be told from its neighbour.
    const int64_t first = std::max<int64_t>(at - reach - 1, 0);
    const int64_t last = at + reach + 1;
    source->seek(av_rescale(first, kMicrosPerSecond, rate));
    AudioResampler mix(AV_SAMPLE_FMT_FLT, rate, 1);
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return Result::Unreadable;
    std::vector<float> samples;
    int64_t next = first;
    while (next <= last && source->next(frame.get()) == MediaSource::Read::Frame) {
        const int64_t position = source->placeFrame(*frame);
        // Keeps the part of the frame not yet covered. With next 1000 and last 1200, a frame of
        // 1024 samples at 512 gives from 1000 and to 1201: 488 samples are skipped and 201 taken.
        const int64_t from = std::max(next, position);
        const int64_t to = std::min(last + 1, position + frame->nb_samples);
        if (from < to && frame->sample_rate == rate &&
            mix.convert(*frame, static_cast<int>(from - position), static_cast<int>(to - from))) {
            // A gap in the stream is silence.
            samples.insert(samples.end(), static_cast<size_t>(from - next), 0.0f);
            const auto* mixed = reinterpret_cast<const float*>(mix.data()[0]);
            samples.insert(samples.end(), mixed, mixed + mix.samples());
            // Advancing by what the mixer gave keeps samples.size() equal to next - first, on
            // which the index arithmetic in nearestCrossing() rests.
            next = from + mix.samples();
        }
        av_frame_unref(frame.get());
    }
    const std::optional<int64_t> found = nearestCrossing(samples, first, at, reach);
    if (!found)
        return Result::NoneWithinReach;
    m_foundUs = av_rescale(*found, kMicrosPerSecond, rate);
    return Result::Found;
}

} // namespace brevallo::media
