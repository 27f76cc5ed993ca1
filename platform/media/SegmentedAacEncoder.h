#pragma once

#include "platform/media/AvHandles.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace brevallo::media {

// A clip's planar float samples, kept whole, then encoded to AAC as consecutive segments on several threads
// ("brevallo-aac", one per segment, started and joined inside encode()). Each segment's encoder first runs over
// a second of the audio before its segment, so its rate control and psychoacoustic state have settled when its
// first kept frame comes; that pre-roll's packets are dropped and the segments join at frame boundaries into
// the one stream a single encoder would time the same way: priming first, the end trimmed by the last packet.
class SegmentedAacEncoder
{
public:
    // How many segments a clip of `samples` at `rate` is worth with `threads` (0: every usable core): at most
    // eight, each at least five seconds; 1 for a clip under ten seconds, one core, or a clip too long to hold.
    static int segmentsFor(int64_t samples, int rate, int threads);
    // The cores this process may run on.
    static int usableCores();

    SegmentedAacEncoder(int sampleRate, int channels);
    bool append(const uint8_t* const* planes, int samples);
    int64_t samples() const { return m_samples; }
    const uint8_t* const* planes() const { return m_planes.data(); }

    // Encodes the samples as `segments` segments into `packets`, in stream order, timed in samples. `progress`
    // gets the samples encoded so far, on the calling thread; `stopped` is polled by every segment.
    bool encode(int segments, const std::function<bool()>& stopped, const std::function<void(int64_t)>& progress,
                std::vector<PacketPtr>& packets);

private:
    struct Segment {
        int64_t firstPacket = 0;
        int64_t endPacket = 0; // one past the last kept; INT64_MAX for the last segment
        std::vector<PacketPtr> packets;
        bool done = false;
    };

    void encodeSegment(Segment& segment, const std::function<bool()>& stopped);
    bool feed(AVCodecContext& encoder, AVFrame& frame, int64_t index);
    bool collect(AVCodecContext& encoder, Segment& segment);

    int m_rate;
    int m_channels;
    std::vector<std::vector<float>> m_samplesByChannel;
    std::vector<const uint8_t*> m_planes;
    int64_t m_samples = 0;
    int m_frameSize = 1024;
    std::atomic<int64_t> m_encoded{0};
};

} // namespace brevallo::media
