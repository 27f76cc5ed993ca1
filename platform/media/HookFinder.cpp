#include "platform/media/HookFinder.h"

#include <algorithm>
#include <cmath>

namespace brevallo::media {
namespace {

constexpr size_t kBeatsPerBar = 4;
// A section that comes back this many times or more is as repeated as a chorus gets.
constexpr double kFullRepeats = 3;
constexpr double kFullLoudnessDb = 3;
// The start's first beats may be this much quieter than the clip before they count as a fade-in.
constexpr size_t kStartBeats = 4;
constexpr double kFadeDb = 2;
constexpr double kFadeRangeDb = 8;
// A clip this far from the length asked for loses its end mark.
constexpr double kLengthSlack = 10;
// Starts this much quieter than the song are silence.
constexpr double kSilenceDb = 25;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

HookFinder::HookFinder(const SongStructure& structure, const std::vector<double>& onsets, double durationSeconds)
    : m_structure(structure), m_onsets(onsets), m_duration(durationSeconds)
{
}

HookFinder::Refusal HookFinder::refusal() const
{
    if (m_duration < kShortestSong)
        return Refusal::TooShort;
    if (m_structure.sections().empty() || m_structure.beatCount() < 2 * kBeatsPerBar)
        return Refusal::NoBeat;
    return Refusal::None;
}

double HookFinder::score(const Marks& m) const
{
    const Weights& w = m_weights;
    return w.repeats * m.repeats + w.loudness * m.loudness + w.onsets * m.onsets + w.start * m.start + w.end * m.end +
           w.loop * m.loop;
}

double HookFinder::meanLoudness(size_t first, size_t end) const
{
    double sum = 0;
    for (size_t i = first; i < end; ++i)
        sum += m_structure.loudness(i);
    return end > first ? sum / static_cast<double>(end - first) : -100;
}

double HookFinder::onsetRate(double from, double to) const
{
    const auto a = std::lower_bound(m_onsets.begin(), m_onsets.end(), from);
    const auto b = std::lower_bound(m_onsets.begin(), m_onsets.end(), to);
    return to > from ? static_cast<double>(b - a) / (to - from) : 0;
}

// Beats `first` to `end` (exclusive: the clip ends on beat `end`, or at the song's end past the last beat).
HookFinder::Marks HookFinder::marksOf(size_t first, size_t end, double length) const
{
    const SongStructure& s = m_structure;
    const double from = s.beat(first);
    const double to = end < s.beatCount() ? s.beat(end) : m_duration;
    Marks m;
    m.repeats = clamp01(s.sectionOf(first).repeats / kFullRepeats);
    const double loudness = meanLoudness(first, end);
    m.loudness = clamp01((loudness - s.songLoudness()) / kFullLoudnessDb * 0.5 + 0.5);
    const double songRate = onsetRate(0, m_duration);
    m.onsets = songRate > 0 ? clamp01(onsetRate(from, to) / songRate - 0.5) : 0;
    const double opening = meanLoudness(first, std::min(end, first + kStartBeats));
    const bool silent = opening < s.songLoudness() - kSilenceDb;
    m.start = silent ? 0 : clamp01(1 - (loudness - opening - kFadeDb) / kFadeRangeDb);
    const bool onSection = end >= s.beatCount() || s.startsSection(end);
    m.end = (onSection ? 1.0 : 0.5) * clamp01(1 - std::abs(to - from - length) / kLengthSlack);
    if (end < s.beatCount()) {
        const double harmony = std::max(0.0f, s.similarity(end, first));
        const double level = clamp01(1 - std::abs(s.loudness(end) - s.loudness(first)) / kFadeRangeDb);
        m.loop = 0.5 * harmony + 0.5 * level;
    }
    return m;
}

// Every section start, each with the whole-bar end that scores best within the lengths allowed.
std::vector<HookFinder::Suggestion> HookFinder::candidates(double length, double shortest, double longest) const
{
    const SongStructure& s = m_structure;
    std::vector<Suggestion> result;
    for (const SongStructure::Section& section : s.sections()) {
        const size_t first = section.first;
        const double from = s.beat(first);
        Suggestion best{from, from, -1};
        for (size_t end = first + kBeatsPerBar; end <= s.beatCount(); end += kBeatsPerBar) {
            const double to = end < s.beatCount() ? s.beat(end) : m_duration;
            if (to - from > longest)
                break;
            if (to - from < shortest)
                continue;
            const double value = score(marksOf(first, end, length));
            if (value > best.score)
                best = {from, to, value};
        }
        if (best.score >= 0)
            result.push_back(best);
    }
    return result;
}

std::vector<HookFinder::Suggestion> HookFinder::suggest(double length, double longest, size_t count) const
{
    if (refusal() != Refusal::None)
        return {};
    const double most = std::clamp(longest, kShortestClip, kLongestClip);
    const double wanted = std::clamp(length, kShortestClip, most);
    // A song shorter than the shortest clip still gets one, as long as it lasts.
    const double least = std::min(kShortestClip, m_duration - m_structure.beat(0));
    std::vector<Suggestion> all = candidates(wanted, std::min(least, wanted), most);
    std::stable_sort(all.begin(), all.end(),
                     [](const Suggestion& a, const Suggestion& b) { return a.score > b.score; });
    std::vector<Suggestion> chosen;
    for (const Suggestion& candidate : all) {
        const bool overlaps = std::any_of(chosen.begin(), chosen.end(), [&](const Suggestion& c) {
            const double shared = std::min(c.end, candidate.end) - std::max(c.start, candidate.start);
            return shared > 0.5 * std::min(c.end - c.start, candidate.end - candidate.start);
        });
        if (!overlaps)
            chosen.push_back(candidate);
        if (chosen.size() == count)
            return chosen;
    }
    // A short song has room for fewer clips apart: the best of the others fill up.
    for (const Suggestion& candidate : all) {
        if (chosen.size() == count)
            break;
        if (std::none_of(chosen.begin(), chosen.end(), [&](const Suggestion& c) { return c.start == candidate.start; }))
            chosen.push_back(candidate);
    }
    return chosen;
}

} // namespace brevallo::media
