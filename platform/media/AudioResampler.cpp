/*
 * Converts audio frames with libswresample, keeping one context alive so its filter state carries
 * over between frames. convert() has configureFor() rebuild the context when the input's
 * parameters change, then run() fills the output buffer; flush() uses run() without input. Each
 * call replaces the last result, so data() and samples() must be read in between.
 */
#include "platform/media/AudioResampler.h"

#include <vector>

namespace brevallo::media {

AudioResampler::AudioResampler(AVSampleFormat format, int sampleRate, int channels)
    : m_format(format), m_rate(sampleRate), m_output(av_frame_alloc())
{
    av_channel_layout_default(&m_layout, channels);
}

AudioResampler::~AudioResampler()
{
    av_channel_layout_uninit(&m_layout);
    av_channel_layout_uninit(&m_inLayout);
}

bool AudioResampler::configureFor(const AVFrame& frame)
{
    const bool same = m_context && frame.format == m_inFormat && frame.sample_rate == m_inRate &&
                      av_channel_layout_compare(&frame.ch_layout, &m_inLayout) == 0;
    if (same)
        return true;
    AVChannelLayout inLayout{};
    // The converter is given a definite layout, so two unspecified channels are taken as stereo.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, frame.ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inLayout, &frame.ch_layout) < 0)
        return false;
    SwrContext* raw = nullptr;
    const int made = swr_alloc_set_opts2(&raw, &m_layout, m_format, m_rate, &inLayout,
                                         static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    m_context.reset(raw);
    if (made < 0 || swr_init(raw) < 0) {
        m_context.reset();
        return false;
    }
    m_inFormat = static_cast<AVSampleFormat>(frame.format);
    m_inRate = frame.sample_rate;
    av_channel_layout_uninit(&m_inLayout);
    // Keeps the frame's own layout, not the default put in for it: an unspecified layout doesn't
    // compare equal to a specified one, and the context would be rebuilt for each such frame.
    return av_channel_layout_copy(&m_inLayout, &frame.ch_layout) == 0;
}

bool AudioResampler::run(const uint8_t** input, int count)
{
    m_produced = 0;
    // An upper bound that also counts samples still held from earlier input.
    const int needed = swr_get_out_samples(m_context.get(), count);
    if (needed < 0)
        return false;
    if (!m_output->data[0] || m_output->nb_samples < needed) {
        av_frame_unref(m_output.get());
        m_output->format = m_format;
        m_output->sample_rate = m_rate;
        // The spare 256 lets slightly larger requests reuse the buffer: 1115 needed gives room for
        // 1371. nb_samples stays the capacity; m_produced is the real count.
        m_output->nb_samples = needed + 256;
        if (av_channel_layout_copy(&m_output->ch_layout, &m_layout) < 0 || av_frame_get_buffer(m_output.get(), 0) < 0)
            return false;
    }
    const int made = swr_convert(m_context.get(), m_output->extended_data, m_output->nb_samples, input, count);
    if (made < 0)
        return false;
    m_produced = made;
    return true;
}

bool AudioResampler::convert(const AVFrame& frame, int offset, int count)
{
    m_produced = 0;
    if (count <= 0)
        return true;
    if (!configureFor(frame))
        return false;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const int planes = av_sample_fmt_is_planar(format) ? channels : 1;
    // Bytes from one sample to the next within a plane: interleaved 16-bit stereo has 4, so an
    // offset of 100 skips 400 bytes.
    const int stride = av_get_bytes_per_sample(format) * (planes == 1 ? channels : 1);
    if (planes > AV_NUM_DATA_POINTERS && !frame.extended_data)
        return false;
    std::vector<const uint8_t*> input(static_cast<size_t>(planes));
    for (int p = 0; p < planes; ++p)
        input[static_cast<size_t>(p)] = frame.extended_data[p] + static_cast<ptrdiff_t>(offset) * stride;
    return run(input.data(), count);
}

bool AudioResampler::flush()
{
    m_produced = 0;
    if (!m_context)
        return true;
    // Null input asks swr_convert for what it holds back.
    return run(nullptr, 0);
}

} // namespace brevallo::media
