#include "platform/media/BeatTracker.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace brevallo::media {
namespace {

// At the analysis' low rates a 1024-sample window still spans two periods of a low note, and the hop keeps a
// beat's place to a few tens of milliseconds.
constexpr uint_t kWindow = 512;
constexpr uint_t kHop = 128;
// Onsets closer than this are one note's attack.
constexpr smpl_t kMinimumOnsetGapMs = 50;
// How far from where a beat is due, as parts of a beat, the tracker's beat and an attack are taken as that beat.
constexpr double kTrackerReach = 0.25;
constexpr double kAttackReach = 0.12;
// The grid stops after this many beats without an attack, and starts again at the tracker's next beat.
constexpr double kSilentBeats = 4;
constexpr double kTempoFollow = 0.1;
constexpr double kOffBeatMargin = 1.25;
// An attack: the loudest hop at an onset is this much (1 dB) above the mean of a few hops shortly before it. A
// steady tone's hops differ by far less, whatever ripples the tracker and the onset detector follow in it; in
// music even soft notes make a fair share of the beats attacks.
constexpr double kAttackRise = 1.25;
constexpr long kBeforeFrom = 6;
constexpr long kBeforeTo = 2;
constexpr long kRiseHops = 2;
constexpr double kAttackedBeats = 0.05;

// aubio plans its FFTs with FFTW, whose planner must not run on two threads at once.
std::mutex& aubioPlanning()
{
    static std::mutex mutex;
    return mutex;
}

// Copies into `buffer` hop by hop, running `hop` on each full one.
template <typename Hop> void fill(smpl_t* buffer, size_t& filled, const float* samples, size_t count, Hop hop)
{
    while (count > 0) {
        const size_t take = std::min<size_t>(count, kHop - filled);
        std::copy_n(samples, take, buffer + filled);
        filled += take;
        samples += take;
        count -= take;
        if (filled == kHop) {
            hop();
            filled = 0;
        }
    }
}

} // namespace

// aubio's objects, created together: the tracker exists only when all of them do. The tempo tracker and the
// onset detector each have their own buffers, so the two may run on two threads.
struct BeatTracker::Detectors {
    explicit Detectors(uint_t rate)
        : planning(aubioPlanning()), tempo(new_aubio_tempo("default", kWindow, kHop, rate)),
          onset(new_aubio_onset("specflux", kWindow, kHop, rate)), tempoInput(new_fvec(kHop)), tempoOutput(new_fvec(2)),
          onsetInput(new_fvec(kHop)), onsetOutput(new_fvec(1))
    {
        if (onset)
            aubio_onset_set_minioi_ms(onset, kMinimumOnsetGapMs);
        planning.unlock();
    }
    ~Detectors()
    {
        const std::lock_guard lock(aubioPlanning());
        if (tempo)
            del_aubio_tempo(tempo);
        if (onset)
            del_aubio_onset(onset);
        for (fvec_t* vector : {tempoInput, tempoOutput, onsetInput, onsetOutput}) {
            if (vector)
                del_fvec(vector);
        }
    }
    Detectors(const Detectors&) = delete;
    Detectors& operator=(const Detectors&) = delete;
    bool complete() const { return tempo && onset && tempoInput && tempoOutput && onsetInput && onsetOutput; }

    // Held while the objects are made, released once the constructor is done.
    std::unique_lock<std::mutex> planning;
    aubio_tempo_t* tempo;
    aubio_onset_t* onset;
    fvec_t* tempoInput;
    fvec_t* tempoOutput;
    fvec_t* onsetInput;
    fvec_t* onsetOutput;
};

BeatTracker::BeatTracker(int sampleRate) : m_rate(sampleRate)
{
    if (sampleRate <= 0)
        return;
    auto detectors = std::make_unique<Detectors>(static_cast<uint_t>(sampleRate));
    if (detectors->complete())
        m_detectors = std::move(detectors);
}

BeatTracker::~BeatTracker() = default;

void BeatTracker::feed(const float* samples, size_t count)
{
    feedTempo(samples, count);
    feedOnsets(samples, count);
}

void BeatTracker::feedTempo(const float* samples, size_t count)
{
    if (m_detectors)
        fill(m_detectors->tempoInput->data, m_tempoFilled, samples, count, [this] { runTempoHop(); });
}

void BeatTracker::feedOnsets(const float* samples, size_t count)
{
    if (m_detectors)
        fill(m_detectors->onsetInput->data, m_onsetFilled, samples, count, [this] { runOnsetHop(); });
}

void BeatTracker::runTempoHop()
{
    Detectors& d = *m_detectors;
    aubio_tempo_do(d.tempo, d.tempoInput, d.tempoOutput);
    if (d.tempoOutput->data[0] != 0) {
        const double beat = aubio_tempo_get_last_s(d.tempo);
        if (beat >= 0 && (m_beats.empty() || beat > m_beats.back()))
            m_beats.push_back(beat);
        m_periods.push_back(60.0 / std::max<double>(aubio_tempo_get_bpm(d.tempo), 1.0));
    }
}

void BeatTracker::runOnsetHop()
{
    Detectors& d = *m_detectors;
    double energy = 0;
    for (uint_t i = 0; i < kHop; ++i)
        energy += static_cast<double>(d.onsetInput->data[i]) * d.onsetInput->data[i];
    m_energy.push_back(static_cast<float>(energy / kHop));
    aubio_onset_do(d.onset, d.onsetInput, d.onsetOutput);
    m_strength.push_back(static_cast<float>(aubio_onset_get_descriptor(d.onset)));
    if (d.onsetOutput->data[0] != 0) {
        const double onset = aubio_onset_get_last_s(d.onset);
        if (onset >= 0 && (m_onsets.empty() || onset > m_onsets.back()))
            m_onsets.push_back(onset);
    }
}

double BeatTracker::period() const
{
    std::vector<double> gaps;
    for (size_t i = 1; i < m_beats.size(); ++i)
        gaps.push_back(m_beats[i] - m_beats[i - 1]);
    if (gaps.empty())
        return 0;
    const auto middle = gaps.begin() + static_cast<ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

// aubio's tracker now and then lets a beat or a few pass unreported while it re-plans; a gap that holds a whole
// number of the beats around it gets them back, evenly spread.
void BeatTracker::finish()
{
    if (m_beats.size() < 3)
        return;
    buildGrid();
    if (!hasAttacks())
        m_beats.clear();
}

bool BeatTracker::risesAt(double t) const
{
    const auto hop = static_cast<long>(std::lround(t * m_rate / kHop));
    if (hop - kBeforeFrom < 0 || hop + kRiseHops >= static_cast<long>(m_energy.size()))
        return false;
    double before = 0;
    for (long h = hop - kBeforeFrom; h <= hop - kBeforeTo; ++h)
        before += m_energy[static_cast<size_t>(h)];
    before /= static_cast<double>(kBeforeFrom - kBeforeTo + 1);
    float after = 0;
    for (long h = hop - 1; h <= hop + kRiseHops; ++h)
        after = std::max(after, m_energy[static_cast<size_t>(h)]);
    return after > 0 && after >= before * kAttackRise;
}

bool BeatTracker::hasAttacks() const
{
    const double reach = period() * kAttackReach;
    const auto attacked = std::count_if(m_beats.begin(), m_beats.end(), [&](double beat) {
        const std::optional<double> onset = onsetNear(beat, reach);
        return onset && risesAt(*onset);
    });
    return static_cast<double>(attacked) >= kAttackedBeats * static_cast<double>(m_beats.size());
}

// The attack nearest `t` within `reach` seconds, if any.
std::optional<double> BeatTracker::onsetNear(double t, double reach) const
{
    const auto next = std::lower_bound(m_onsets.begin(), m_onsets.end(), t - reach);
    if (next == m_onsets.end() || *next > t + reach)
        return std::nullopt;
    double best = *next;
    for (auto it = next; it != m_onsets.end() && *it <= t + reach; ++it) {
        if (std::abs(*it - t) < std::abs(best - t))
            best = *it;
    }
    return best;
}

// aubio's tracker knows the tempo well but, at a period that is no whole number of hops, lets many beats pass
// unreported, and places the rest a hop or two off. The grid walks from its first beat at its tempo, each step
// taking the tracker's beat or an attack near where the next beat is due, so it follows the music's own timing;
// where neither is near it keeps the tempo, and where the music stops (no attack for a few beats) so does the grid.
void BeatTracker::buildGrid()
{
    std::vector<double> periods = m_periods;
    const auto middle = periods.begin() + static_cast<ptrdiff_t>(periods.size() / 2);
    std::nth_element(periods.begin(), middle, periods.end());
    double step = *middle;
    const std::vector<double> reported = std::move(m_beats);
    m_beats.clear();
    const double end = std::max(reported.back(), m_onsets.empty() ? 0.0 : m_onsets.back());
    double beat = reported.front();
    // Back to the first attack of the passage the first beat lies in.
    while (beat - step >= 0) {
        const std::optional<double> onset = onsetNear(beat - step, step * kAttackReach);
        if (!onset)
            break;
        beat = *onset;
    }
    double lastHeard = beat;
    auto nextReported = reported.begin();
    while (beat <= end + step * kAttackReach) {
        if (beat - lastHeard <= step * kSilentBeats)
            m_beats.push_back(beat);
        const double due = beat + step;
        while (nextReported != reported.end() && *nextReported < due - step * kTrackerReach)
            ++nextReported;
        std::optional<double> next;
        if (nextReported != reported.end() && std::abs(*nextReported - due) <= step * kTrackerReach)
            next = onsetNear(*nextReported, step * kAttackReach).value_or(*nextReported);
        if (!next)
            next = onsetNear(due, step * kAttackReach);
        if (next) {
            // The tempo follows the beats heard, slowly, so one early attack does not bend it.
            step += (*next - beat - step) * kTempoFollow;
            lastHeard = *next;
        }
        beat = next.value_or(due);
    }
    keepOnTheBeat(step);
    // Nothing plays after the last attack.
    const double last = m_onsets.empty() ? end : m_onsets.back() + step * kAttackReach;
    m_beats.erase(std::upper_bound(m_beats.begin(), m_beats.end(), last), m_beats.end());
}

// The attacks' strength summed over hops near the given times.
double BeatTracker::strengthAt(const std::vector<double>& times) const
{
    double sum = 0;
    for (const double t : times) {
        const auto hop = static_cast<long>(std::lround(t * m_rate / kHop));
        float best = 0;
        for (long h = hop - 1; h <= hop + 1; ++h) {
            if (h >= 0 && h < static_cast<long>(m_strength.size()))
                best = std::max(best, m_strength[static_cast<size_t>(h)]);
        }
        sum += best;
    }
    return sum;
}

// A tracker may lock onto the off-beats (a hi-hat between kick and snare); the beats are where the attacks are
// strongest, so a grid whose half-way points are plainly stronger moves there.
void BeatTracker::keepOnTheBeat(double step)
{
    std::vector<double> shifted;
    shifted.reserve(m_beats.size());
    for (const double beat : m_beats)
        shifted.push_back(onsetNear(beat + step / 2, step * kAttackReach).value_or(beat + step / 2));
    if (strengthAt(shifted) > strengthAt(m_beats) * kOffBeatMargin)
        m_beats = std::move(shifted);
}

double BeatTracker::bpm() const
{
    const double gap = period();
    return gap > 0 ? 60.0 / gap : 0;
}

} // namespace brevallo::media
