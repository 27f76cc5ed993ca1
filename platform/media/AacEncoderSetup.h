#pragma once

#include "platform/media/AvHandles.h"

namespace brevallo::media {

// The ringtone's AAC-LC encoder settings, in one place: the file's own encoder and the segment encoders of a
// parallel encode must agree on every one of them, so their packets join into one stream.
class AacEncoderSetup
{
public:
    // The source rate when the encoder takes it, else 44100.
    static int outputRate(int sourceRate);
    // An opened encoder for planar floats at `sampleRate`; null with `error` set when it can't be had.
    static CodecContextPtr open(int sampleRate, int channels, bool globalHeader, int& error);
};

} // namespace brevallo::media
