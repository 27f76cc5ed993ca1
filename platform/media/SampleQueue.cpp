/*
 * Keeps the queued frames in a ring buffer, as m_size frames from m_read on, wrapping at
 * m_capacity. Each push or pop moves what it can under the one mutex and returns the count,
 * leaving any waiting for room or data to the caller.
 */
#include "platform/media/SampleQueue.h"

#include <algorithm>
#include <cstring>

namespace brevallo::media {

SampleQueue::SampleQueue(size_t capacityFrames, size_t frameBytes)
    : m_buffer(capacityFrames * frameBytes), m_frameBytes(frameBytes), m_capacity(capacityFrames)
{
}

void SampleQueue::reset(int64_t position)
{
    const std::lock_guard lock(m_mutex);
    m_read = 0;
    m_size = 0;
    m_segmentStart = position;
    m_position = position;
    // Under the same lock as the position, so a pop never pairs one segment's number with
    // another's position.
    ++m_segment;
    m_inputEnded = false;
    m_drained = false;
}

size_t SampleQueue::push(const uint8_t* data, size_t frames)
{
    const std::lock_guard lock(m_mutex);
    const size_t count = std::min(frames, m_capacity - m_size);
    size_t write = (m_read + m_size) % m_capacity;
    size_t done = 0;
    while (done < count) {
        // Stops at the buffer's end: with capacity 10, m_read 6 and m_size 2, pushing 5 copies 2
        // frames at 8, then 3 at 0.
        const size_t run = std::min(count - done, m_capacity - write);
        std::memcpy(&m_buffer[write * m_frameBytes], data + done * m_frameBytes, run * m_frameBytes);
        done += run;
        write = (write + run) % m_capacity;
    }
    m_size += count;
    return count;
}

void SampleQueue::endInput()
{
    const std::lock_guard lock(m_mutex);
    m_inputEnded = true;
}

size_t SampleQueue::pop(uint8_t* out, size_t frames, int64_t& position, uint64_t& segment)
{
    const std::lock_guard lock(m_mutex);
    const size_t count = std::min(frames, m_size);
    size_t done = 0;
    while (done < count) {
        const size_t run = std::min(count - done, m_capacity - m_read);
        std::memcpy(out + done * m_frameBytes, &m_buffer[m_read * m_frameBytes], run * m_frameBytes);
        done += run;
        m_read = (m_read + run) % m_capacity;
    }
    m_size -= count;
    m_position += static_cast<int64_t>(count);
    // A short pop still returns frames; only a later one that gets none marks the end.
    if (count == 0 && m_inputEnded)
        m_drained = true;
    position = m_position;
    segment = m_segment;
    return count;
}

size_t SampleQueue::freeFrames() const
{
    const std::lock_guard lock(m_mutex);
    return m_capacity - m_size;
}

SampleQueue::Handed SampleQueue::handed() const
{
    const std::lock_guard lock(m_mutex);
    return {m_segmentStart, m_position, m_drained};
}

} // namespace brevallo::media
