#pragma once

#include "platform/media/ChromaFrames.h"

#include <cstddef>
#include <vector>

namespace brevallo::media {

// A song's form over its beats: the harmony (unit chroma) and loudness of each beat, where sections begin (peaks
// of novelty in the beats' self-similarity) and how many other sections each one's harmony repeats in.
class SongStructure
{
public:
    struct Section {
        size_t first = 0;
        size_t end = 0;
        // How many other sections sound like this one, start aligned.
        int repeats = 0;
    };

    SongStructure(const std::vector<double>& beats, const ChromaFrames& frames);

    size_t beatCount() const { return m_beats.size(); }
    double beat(size_t i) const { return m_beats[i]; }
    const std::vector<double>& beats() const { return m_beats; }
    // Over beat i to beat i + 1 (the last beat reaches as far as the one before it).
    const ChromaFrames::Chroma& chroma(size_t i) const { return m_chroma[i]; }
    float loudness(size_t i) const { return m_loudness[i]; }
    // The median beat's loudness, dB.
    float songLoudness() const { return m_songLoudness; }
    float similarity(size_t a, size_t b) const;
    const std::vector<Section>& sections() const { return m_sections; }
    // The section that holds beat i.
    const Section& sectionOf(size_t i) const;
    bool startsSection(size_t i) const;

private:
    void summariseBeats(const ChromaFrames& frames);
    std::vector<double> novelty() const;
    void findSections(const std::vector<double>& novelty);
    size_t refine(size_t start) const;
    double loudnessChange(size_t t) const;
    double sectionLikeness(const Section& a, const Section& b) const;
    void countRepeats();

    std::vector<double> m_beats;
    std::vector<ChromaFrames::Chroma> m_chroma;
    std::vector<float> m_loudness;
    float m_songLoudness = 0;
    std::vector<Section> m_sections;
    std::vector<size_t> m_sectionOfBeat;
};

} // namespace brevallo::media
