#pragma once

#include "platform/media/SongStructure.h"

#include <vector>

namespace brevallo::media {

// The clips of a song most worth a ringtone: each starts on a beat where a section starts, lasts about the length
// asked for and ends a whole number of bars later. Each is scored by a weighted sum of six marks, each 0 to 1
// (the weights add up to 1, so a score is 0 to 1 too):
//
//   mark         weight  full marks when
//   repeats       0.30   its section's harmony comes back in three or more other sections (a chorus)
//   loudness      0.25   it is 3 dB or more louder than the song's median beat
//   onsets        0.10   it has half as many attacks again as the song has on average
//   start         0.10   its first beats are as loud as the rest of it (no silence, no fade-in)
//   end           0.15   it ends where a section ends (on a bar only: half marks), at the length asked for
//   loop          0.10   the beat after its end sounds like its first beat, so played in a loop it joins smoothly
class HookFinder
{
public:
    struct Weights {
        double repeats = 0.30;
        double loudness = 0.25;
        double onsets = 0.10;
        double start = 0.10;
        double end = 0.15;
        double loop = 0.10;
    };
    struct Suggestion {
        double start = 0;
        double end = 0;
        double score = 0;
    };
    enum class Refusal { None, TooShort, NoBeat };

    // Files shorter than this get no suggestion.
    static constexpr double kShortestSong = 15;
    static constexpr double kShortestClip = 20;
    static constexpr double kLongestClip = 40;

    HookFinder(const SongStructure& structure, const std::vector<double>& onsets, double durationSeconds);

    // The best `count` clips, best first, no two sharing more than half their length while the song has room. `length`
    // is the length wanted (clamped to 20 to 40 s), `longest` the most the clip may last (30 for an alert tone).
    std::vector<Suggestion> suggest(double length, double longest, size_t count) const;
    Refusal refusal() const;

private:
    struct Marks {
        double repeats = 0;
        double loudness = 0;
        double onsets = 0;
        double start = 0;
        double end = 0;
        double loop = 0;
    };
    double score(const Marks& marks) const;
    Marks marksOf(size_t first, size_t end, double length) const;
    double meanLoudness(size_t first, size_t end) const;
    double onsetRate(double from, double to) const;
    std::vector<Suggestion> candidates(double length, double shortest, double longest) const;

    const SongStructure& m_structure;
    const std::vector<double>& m_onsets;
    double m_duration;
    Weights m_weights;
};

} // namespace brevallo::media
