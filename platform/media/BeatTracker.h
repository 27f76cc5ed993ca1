#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace brevallo::media {

// Beats and onsets of a mono stream, found by aubio's tempo tracker and onset detector as samples are fed in.
// Times are seconds from the stream's first sample. feed() gives the samples to both; feedTempo() and
// feedOnsets() to one each, and may run on two threads at once (each on one), joined before finish().
class BeatTracker
{
public:
    explicit BeatTracker(int sampleRate);
    ~BeatTracker();
    BeatTracker(const BeatTracker&) = delete;
    BeatTracker& operator=(const BeatTracker&) = delete;

    bool valid() const { return m_detectors != nullptr; }
    void feed(const float* samples, size_t count);
    void feedTempo(const float* samples, size_t count);
    void feedOnsets(const float* samples, size_t count);
    // Completes the beat grid once the stream has ended. A stream whose sound never gets plainly louder (a steady
    // tone) has no beat, whatever ripples the tracker followed in it.
    void finish();

    const std::vector<double>& beats() const { return m_beats; }
    const std::vector<double>& onsets() const { return m_onsets; }
    // The median spacing of the beats, as beats per minute; 0 with fewer than two.
    double bpm() const;

private:
    struct Detectors;
    void runTempoHop();
    void runOnsetHop();
    void buildGrid();
    std::optional<double> onsetNear(double t, double reach) const;
    void keepOnTheBeat(double step);
    double strengthAt(const std::vector<double>& times) const;
    // Whether the sound gets plainly louder at `t`, as a struck note or a drum does.
    bool risesAt(double t) const;
    // Whether enough of the beats have such an attack near them.
    bool hasAttacks() const;
    // The median gap between beats.
    double period() const;

    int m_rate;
    std::unique_ptr<Detectors> m_detectors;
    size_t m_tempoFilled = 0;
    size_t m_onsetFilled = 0;
    std::vector<double> m_beats;
    std::vector<double> m_onsets;
    // The tracker's beat period, in seconds, as it stood at each beat it reported.
    std::vector<double> m_periods;
    // The onset detector's measure of attack at each hop.
    std::vector<float> m_strength;
    // The mean square of each hop's samples.
    std::vector<float> m_energy;
};

} // namespace brevallo::media
