#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

struct AVTXContext;

namespace brevallo::media {

// The harmony and loudness of a mono stream, frame by frame, from libavutil's real FFT: per frame the energy of
// each of the twelve pitch classes (a chroma vector) and the frame's mean power. Used on one thread.
class ChromaFrames
{
public:
    static constexpr int kSize = 2048;
    static constexpr int kHop = 1024;
    using Chroma = std::array<float, 12>;

    explicit ChromaFrames(int sampleRate);
    ~ChromaFrames();
    ChromaFrames(const ChromaFrames&) = delete;
    ChromaFrames& operator=(const ChromaFrames&) = delete;

    bool valid() const { return m_context != nullptr; }
    void feed(const float* samples, size_t count);

    // Frame i covers samples i * kHop to i * kHop + kSize; its centre lies at centre(i) seconds.
    double centre(size_t frame) const;
    const std::vector<Chroma>& chroma() const { return m_chroma; }
    const std::vector<float>& power() const { return m_power; }

private:
    struct TxDeleter {
        void operator()(AVTXContext* context) const;
    };
    void runFrame();

    int m_rate;
    std::unique_ptr<AVTXContext, TxDeleter> m_context;
    void (*m_transform)(AVTXContext*, void*, void*, ptrdiff_t) = nullptr;
    std::vector<float> m_window;
    std::vector<float> m_buffer;
    std::vector<float> m_input;
    std::vector<float> m_spectrum;
    // The pitch class of each bin, -1 for bins outside the band chroma is taken from.
    std::vector<int> m_pitchClass;
    size_t m_filled = 0;
    std::vector<Chroma> m_chroma;
    std::vector<float> m_power;
};

} // namespace brevallo::media
