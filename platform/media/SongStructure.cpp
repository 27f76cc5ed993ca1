#include "platform/media/SongStructure.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace brevallo::media {
namespace {

// The novelty kernel looks this many beats back and ahead: four bars, the span a chord progression usually
// repeats in, so a section's own progression reads as one texture and only a change of section stands out.
constexpr size_t kKernel = 16;
// A section boundary is the strongest novelty within this many beats either side.
constexpr size_t kPeakReach = 8;
// A peak must stand this far above the novelty's median, as a part of its range.
constexpr double kPeakFloor = 0.25;
// Loudness changes count beside harmony: this many dB of change weigh as much as a full change of chords.
constexpr double kLoudnessScale = 6;
// Two sections repeat each other when their beats, aligned, sound this alike on average.
constexpr double kRepeatLikeness = 0.85;
// Start-aligned comparison forgives a boundary found this many beats off.
constexpr int kAlignSlack = 2;
constexpr float kSilentPower = 1e-9f;
// A boundary found over four bars moves a bar to where the loudness (judged over two bars either side) changes
// plainly more: chords shared across a boundary blur it in the harmony, not in the playing that changes there.
constexpr size_t kRefineReach = 4;
constexpr size_t kLoudnessSpan = 8;
constexpr double kPlainlyMore = 1.2;

} // namespace

SongStructure::SongStructure(const std::vector<double>& beats, const ChromaFrames& frames) : m_beats(beats)
{
    if (m_beats.size() < 2)
        return;
    summariseBeats(frames);
    findSections(novelty());
    countRepeats();
}

// Each beat's frames summed: chroma compressed (a square root, so one loud note does not outweigh a chord) and
// scaled to unit length; loudness as the frames' mean power in dB.
void SongStructure::summariseBeats(const ChromaFrames& frames)
{
    const size_t count = m_beats.size();
    m_chroma.assign(count, {});
    m_loudness.assign(count, -100.0f);
    const auto& chroma = frames.chroma();
    const auto& power = frames.power();
    size_t frame = 0;
    for (size_t i = 0; i < count; ++i) {
        const double from = m_beats[i];
        const double to = i + 1 < count ? m_beats[i + 1] : from + (from - m_beats[i - 1]);
        while (frame < chroma.size() && frames.centre(frame) < from)
            ++frame;
        size_t first = frame;
        size_t last = frame;
        while (last < chroma.size() && frames.centre(last) < to)
            ++last;
        if (first == last) {
            // A beat shorter than a frame takes the frame nearest it.
            if (first >= chroma.size())
                first = chroma.empty() ? 0 : chroma.size() - 1;
            last = std::min(first + 1, chroma.size());
        }
        ChromaFrames::Chroma sum{};
        double energy = 0;
        for (size_t f = first; f < last; ++f) {
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += chroma[f][k];
            energy += power[f];
        }

        double norm = 0;
        for (float& v : sum) {
            v = std::sqrt(v);
            norm += static_cast<double>(v) * v;
        }
        norm = std::sqrt(norm);
        if (norm > 0) {
            for (float& v : sum)
                v = static_cast<float>(v / norm);
        }
        m_chroma[i] = sum;
        const double mean = last > first ? energy / static_cast<double>(last - first) : 0;
        m_loudness[i] = static_cast<float>(10 * std::log10(std::max(mean, static_cast<double>(kSilentPower))));
    }
    std::vector<float> sorted = m_loudness;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(sorted.size() / 2), sorted.end());
    m_songLoudness = sorted[sorted.size() / 2];
}

float SongStructure::similarity(size_t a, size_t b) const
{
    const auto& x = m_chroma[a];
    const auto& y = m_chroma[b];
    return std::inner_product(x.begin(), x.end(), y.begin(), 0.0f);
}

// Foote's checkerboard over the beats' self-similarity: how alike the beats before a point are among
// themselves and after it, against how alike they are across it; plus the change of loudness across it.
std::vector<double> SongStructure::novelty() const
{
    const size_t count = m_beats.size();
    std::vector<double> result(count, 0.0);
    for (size_t t = kKernel; t + kKernel <= count; ++t) {
        double within = 0;
        double across = 0;
        for (size_t a = t - kKernel; a < t + kKernel; ++a) {
            for (size_t b = a + 1; b < t + kKernel; ++b) {
                const double s = similarity(a, b);
                ((a < t) == (b < t) ? within : across) += s;
            }
        }
        const double pairsWithin = static_cast<double>(kKernel * (kKernel - 1));
        const double pairsAcross = static_cast<double>(kKernel * kKernel);
        double before = 0;
        double after = 0;
        for (size_t k = 0; k < kKernel; ++k) {
            before += m_loudness[t - kKernel + k];
            after += m_loudness[t + k];
        }
        const double loudnessChange = std::abs(after - before) / static_cast<double>(kKernel) / kLoudnessScale;
        result[t] = within / pairsWithin - across / pairsAcross + std::min(loudnessChange, 1.0) * 0.5;
    }
    return result;
}

void SongStructure::findSections(const std::vector<double>& novelty)
{
    const size_t count = m_beats.size();
    std::vector<double> sorted = novelty;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double floor = median + (sorted.back() - median) * kPeakFloor;
    std::vector<size_t> found;
    for (size_t t = 1; t < count; ++t) {
        if (novelty[t] <= floor)
            continue;
        const size_t from = t > kPeakReach ? t - kPeakReach : 0;
        const size_t to = std::min(count, t + kPeakReach + 1);
        const auto peak = std::max_element(novelty.begin() + static_cast<ptrdiff_t>(from),
                                           novelty.begin() + static_cast<ptrdiff_t>(to));
        if (static_cast<size_t>(peak - novelty.begin()) == t)
            found.push_back(refine(t));
    }
    std::vector<size_t> starts{0};
    for (const size_t t : found) {
        if (t >= starts.back() + kPeakReach)
            starts.push_back(t);
    }
    m_sectionOfBeat.assign(count, 0);
    for (size_t s = 0; s < starts.size(); ++s) {
        const size_t end = s + 1 < starts.size() ? starts[s + 1] : count;
        m_sections.push_back({starts[s], end, 0});
        std::fill(m_sectionOfBeat.begin() + static_cast<ptrdiff_t>(starts[s]),
                  m_sectionOfBeat.begin() + static_cast<ptrdiff_t>(end), s);
    }
}

// How far the loudness over the two bars after beat t stands from that over the two bars before it, dB.
double SongStructure::loudnessChange(size_t t) const
{
    if (t < kLoudnessSpan || t + kLoudnessSpan > m_beats.size())
        return 0;
    double before = 0;
    double after = 0;
    for (size_t k = 0; k < kLoudnessSpan; ++k) {
        before += m_loudness[t - kLoudnessSpan + k];
        after += m_loudness[t + k];
    }
    return std::abs(after - before) / kLoudnessSpan;
}

size_t SongStructure::refine(size_t start) const
{
    size_t best = start;
    double strongest = loudnessChange(start) * kPlainlyMore;
    // Whole bars only: the harmony's boundary already lies on a bar line.
    for (const size_t t : {start - std::min(start, kRefineReach), start + kRefineReach}) {
        const double change = t > 0 && t < m_beats.size() ? loudnessChange(t) : 0;
        if (change > strongest) {
            strongest = change;
            best = t;
        }
    }
    return best;
}

double SongStructure::sectionLikeness(const Section& a, const Section& b) const
{
    const size_t length = std::min(a.end - a.first, b.end - b.first);
    double best = 0;
    for (int shift = -kAlignSlack; shift <= kAlignSlack; ++shift) {
        const long from = static_cast<long>(b.first) + shift;
        if (from < 0 || static_cast<size_t>(from) + length > m_beats.size())
            continue;
        double sum = 0;
        for (size_t k = 0; k < length; ++k)
            sum += similarity(a.first + k, static_cast<size_t>(from) + k);
        best = std::max(best, sum / static_cast<double>(length));
    }
    return best;
}

void SongStructure::countRepeats()
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        for (size_t j = i + 1; j < m_sections.size(); ++j) {
            const size_t a = m_sections[i].end - m_sections[i].first;
            const size_t b = m_sections[j].end - m_sections[j].first;
            // A short section is no repeat of one twice its length.
            if (std::min(a, b) * 2 < std::max(a, b) || sectionLikeness(m_sections[i], m_sections[j]) < kRepeatLikeness)
                continue;
            ++m_sections[i].repeats;
            ++m_sections[j].repeats;
        }
    }
}

const SongStructure::Section& SongStructure::sectionOf(size_t i) const
{
    return m_sections[m_sectionOfBeat[std::min(i, m_sectionOfBeat.size() - 1)]];
}

bool SongStructure::startsSection(size_t i) const
{
    return i < m_sectionOfBeat.size() && sectionOf(i).first == i;
}

} // namespace brevallo::media
