/*
 * Cuts the samples it is fed into half-overlapping frames, weights each with a raised-cosine
 * window, and appends one chroma vector and one power value per frame. The constructor prepares
 * the transform, the window and the table from bin to pitch class; feed() gathers samples across
 * calls and runs a frame whenever the buffer fills. Without a transform feed() does nothing, and a
 * tail too short to fill the buffer gives no frame.
 */
#include "platform/media/ChromaFrames.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brevallo::media {
namespace {

// Chroma is taken where a song's harmony sounds: above the kick's thump, below the cymbals' hiss.
constexpr double kLowestHz = 80;
constexpr double kHighestHz = 4000;

} // namespace

void ChromaFrames::TxDeleter::operator()(AVTXContext* context) const
{
    av_tx_uninit(&context);
}

ChromaFrames::ChromaFrames(int sampleRate)
    : m_rate(sampleRate), m_window(kSize), m_buffer(kSize), m_input(kSize), m_spectrum(kSize + 2),
      m_pitchClass(kSize / 2 + 1, -1)
{
    AVTXContext* context = nullptr;
    av_tx_fn transform = nullptr;
    const float scale = 1.0f;
    // The vectors promise no SIMD alignment, hence AV_TX_UNALIGNED.
    if (sampleRate <= 0 || av_tx_init(&context, &transform, AV_TX_FLOAT_RDFT, 0, kSize, &scale, AV_TX_UNALIGNED) < 0)
        return;
    m_context.reset(context);
    m_transform = transform;
    for (int i = 0; i < kSize; ++i)
        m_window[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kSize));
    for (int bin = 1; bin <= kSize / 2; ++bin) {
        const double hz = static_cast<double>(bin) * sampleRate / kSize;
        if (hz < kLowestHz || hz > kHighestHz)
            continue;
        // Semitones from 440 Hz, which is class 0. At 44100 Hz bin 12 lies at 258.4 Hz, -9.2
        // semitones, rounded to -9; the remainder stays negative in C++, so 12 is added, giving
        // class 3.
        const long semitone = std::lround(12 * std::log2(hz / 440.0));
        m_pitchClass[static_cast<size_t>(bin)] = static_cast<int>(((semitone % 12) + 12) % 12);
    }
}

ChromaFrames::~ChromaFrames() = default;

void ChromaFrames::feed(const float* samples, size_t count)
{
    if (!m_context)
        return;
    while (count > 0) {
        const size_t take = std::min(count, static_cast<size_t>(kSize) - m_filled);
        std::copy_n(samples, take, m_buffer.begin() + static_cast<ptrdiff_t>(m_filled));
        m_filled += take;
        samples += take;
        count -= take;
        if (m_filled == static_cast<size_t>(kSize)) {
            runFrame();
            // The second half opens the next frame, so a new one is due after kHop more samples.
            std::copy(m_buffer.begin() + kHop, m_buffer.end(), m_buffer.begin());
            m_filled = kSize - kHop;
        }
    }
}

double ChromaFrames::centre(size_t frame) const
{
    return (static_cast<double>(frame) * kHop + kSize / 2.0) / m_rate;
}

void ChromaFrames::runFrame()
{
    for (size_t i = 0; i < m_input.size(); ++i)
        m_input[i] = m_buffer[i] * m_window[i];
    m_transform(m_context.get(), m_spectrum.data(), m_input.data(), sizeof(float));
    Chroma chroma{};
    double total = 0;
    for (size_t bin = 0; bin <= kSize / 2; ++bin) {
        const float re = m_spectrum[2 * bin];
        const float im = m_spectrum[2 * bin + 1];
        const float power = re * re + im * im;
        total += power;
        if (m_pitchClass[bin] >= 0)
            chroma[static_cast<size_t>(m_pitchClass[bin])] += power;
    }
    m_chroma.push_back(chroma);
    // The transform is unscaled, so power grows with the square of its size; this divides that
    // out.
    m_power.push_back(static_cast<float>(total / (static_cast<double>(kSize) * kSize)));
}

} // namespace brevallo::media
