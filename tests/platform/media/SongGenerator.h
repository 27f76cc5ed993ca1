#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Songs synthesised in code, at a low rate, with a structure known to the sample: the beat grid, each section's
// kind and where it starts. Written as mono 16-bit WAV, so the analysis reads them through FFmpeg like any file.
namespace songs {

enum class Section { Intro, Verse, Chorus, Bridge, Outro, Silence };
enum class Backing { None, Drums, Noise };

struct Part {
    Section kind;
    double start = 0;
    int bars = 0;
};

struct Recipe {
    double bpm = 120;
    // The key's tonic as semitones above A.
    int key = 0;
    // About how long the song should run, in seconds; whole bars are laid out to reach it.
    double seconds = 180;
    Backing backing = Backing::None;
    unsigned seed = 1;
    int choruses = 3;
};

struct Song {
    int rate = 11025;
    std::vector<float> samples;
    std::vector<Part> parts;
    std::vector<double> beats;
    double seconds() const { return static_cast<double>(samples.size()) / rate; }
    std::vector<double> starts(Section kind) const;
};

Song compose(const Recipe& recipe);

// A kick and a snare in turn on the beats and a hi-hat between, from `from` seconds to the end (silence before).
Song drumTrack(double bpm, double seconds, double from = 0);

bool writeWav(const QString& path, const Song& song);

} // namespace songs
