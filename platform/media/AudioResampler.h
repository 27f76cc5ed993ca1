#pragma once

#include "platform/media/AvHandles.h"

namespace brevallo::media {

// Converts decoded frames to one fixed sample format, rate and channel layout (downmixing when it has fewer
// channels). Adapts by itself when the input's parameters change mid-stream. Used on one thread.
class AudioResampler
{
public:
    AudioResampler(AVSampleFormat format, int sampleRate, int channels);
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    // Converts `count` samples of `frame` from sample `offset` on; the result is in data() and samples().
    bool convert(const AVFrame& frame, int offset, int count);
    // Hands out what the filter still holds, in data() and samples().
    bool flush();
    uint8_t* const* data() const { return m_output->extended_data; }
    int samples() const { return m_produced; }
    int sampleRate() const { return m_rate; }
    int channels() const { return m_layout.nb_channels; }

private:
    bool configureFor(const AVFrame& frame);
    bool run(const uint8_t** input, int count);

    AVSampleFormat m_format;
    int m_rate;
    AVChannelLayout m_layout{};
    ResamplerPtr m_context;
    FramePtr m_output;
    int m_produced = 0;
    AVSampleFormat m_inFormat = AV_SAMPLE_FMT_NONE;
    int m_inRate = 0;
    AVChannelLayout m_inLayout{};
};

} // namespace brevallo::media
