#include "platform/media/AacEncoderSetup.h"

#include <algorithm>

namespace brevallo::media {
namespace {

constexpr int kFallbackRate = 44100;
// 128 kb/s a channel at 44.1 and 48 kHz, where the native encoder at its default of 128 kb/s for the whole stream
// smears a short click into the bed; lower rates get what the encoder can use of their narrower band.
constexpr int64_t kBitsPerChannel = 128000;
constexpr int64_t kBitsPerHertz = 6;

const AVCodec* aacEncoder()
{
    return avcodec_find_encoder_by_name("aac");
}

} // namespace

int AacEncoderSetup::outputRate(int sourceRate)
{
    const AVCodec* codec = aacEncoder();
    if (!codec || !codec->supported_samplerates)
        return kFallbackRate;
    for (const int* rate = codec->supported_samplerates; *rate; ++rate) {
        if (*rate == sourceRate)
            return sourceRate;
    }
    return kFallbackRate;
}

CodecContextPtr AacEncoderSetup::open(int sampleRate, int channels, bool globalHeader, int& error)
{
    const AVCodec* codec = aacEncoder();
    if (!codec) {
        error = AVERROR_ENCODER_NOT_FOUND;
        return nullptr;
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = sampleRate;
    encoder->time_base = {1, sampleRate};
    encoder->profile = FF_PROFILE_AAC_LOW;
    encoder->bit_rate = channels * std::min(kBitsPerChannel, kBitsPerHertz * sampleRate);
    av_channel_layout_default(&encoder->ch_layout, channels);
    if (globalHeader)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder.get(), codec, nullptr); opened < 0) {
        error = opened;
        return nullptr;
    }
    error = 0;
    return encoder;
}

} // namespace brevallo::media
