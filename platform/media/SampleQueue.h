#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace brevallo::media {

// A bounded FIFO of interleaved sample frames between the decoding thread (push) and the audio device's
// thread (pop). It knows the stream position, in frames, of the next frame it hands out.
class SampleQueue
{
public:
    // How far the device has been handed the current segment, read whole: a reset between a pop and the
    // reading can't mix one segment's position with another's.
    struct Handed {
        int64_t segmentStart = 0;
        // The position after the last frame handed out.
        int64_t position = 0;
        // The input ended and the device asked for more than was left.
        bool drained = false;
    };

    SampleQueue(size_t capacityFrames, size_t frameBytes);

    // Empties the queue; the next frame pushed is at `position` and starts a new segment.
    void reset(int64_t position);
    // Takes as many whole frames as fit and returns how many.
    size_t push(const uint8_t* data, size_t frames);
    // Nothing more comes in this segment.
    void endInput();
    // Copies up to `frames` frames out; `position` gets the position after the last one copied and `segment`
    // the number of resets before them.
    size_t pop(uint8_t* out, size_t frames, int64_t& position, uint64_t& segment);
    size_t freeFrames() const;
    Handed handed() const;

private:
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_buffer;
    size_t m_frameBytes;
    size_t m_capacity;
    size_t m_read = 0;
    size_t m_size = 0;
    int64_t m_segmentStart = 0;
    int64_t m_position = 0;
    uint64_t m_segment = 0;
    bool m_inputEnded = false;
    bool m_drained = false;
};

} // namespace brevallo::media
