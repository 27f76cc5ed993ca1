#include "platform/media/SegmentedAacEncoder.h"

#include "platform/media/AacEncoderSetup.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace brevallo::media {
namespace {

constexpr int kMostSegments = 8;
constexpr int64_t kShortestClipSeconds = 10;
constexpr int64_t kShortestSegmentSeconds = 5;
// Beyond this the whole clip's samples would weigh too much in memory; such a clip is encoded as it decodes.
constexpr int64_t kLongestClipSeconds = 15 * 60;
// Packets the segment after this one still needs this many frames of its audio before it emits them.
constexpr int64_t kLookaheadFrames = 2;

// A second of the audio before the segment: two frames and the encoder's delay would join the frames cleanly, but
// the encoder's rate control needs about this long to settle where a single encoder would be at that point.
int64_t prerollFrames(int rate, int frameSize)
{
    return std::max<int64_t>(3, (rate + frameSize - 1) / frameSize);
}

} // namespace

int SegmentedAacEncoder::usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return std::max(1, CPU_COUNT(&set));
}

int SegmentedAacEncoder::segmentsFor(int64_t samples, int rate, int threads)
{
    if (rate <= 0 || samples < kShortestClipSeconds * rate || samples > kLongestClipSeconds * rate)
        return 1;
    const int64_t cores = threads > 0 ? threads : usableCores();
    return static_cast<int>(
        std::clamp<int64_t>(std::min<int64_t>(cores, samples / (kShortestSegmentSeconds * rate)), 1, kMostSegments));
}

SegmentedAacEncoder::SegmentedAacEncoder(int sampleRate, int channels)
    : m_rate(sampleRate), m_channels(channels), m_samplesByChannel(channels), m_planes(channels)
{
}

bool SegmentedAacEncoder::append(const uint8_t* const* planes, int samples)
{
    if (samples <= 0)
        return true;
    for (int channel = 0; channel < m_channels; ++channel) {
        auto& buffer = m_samplesByChannel[channel];
        const auto* from = reinterpret_cast<const float*>(planes[channel]);
        buffer.insert(buffer.end(), from, from + samples);
        m_planes[channel] = reinterpret_cast<const uint8_t*>(buffer.data());
    }
    m_samples += samples;
    return true;
}

bool SegmentedAacEncoder::encode(int segments, const std::function<bool()>& stopped,
                                 const std::function<void(int64_t)>& progress, std::vector<PacketPtr>& packets)
{
    int error = 0;
    const CodecContextPtr probe = AacEncoderSetup::open(m_rate, m_channels, true, error);
    if (!probe)
        return false;
    m_frameSize = probe->frame_size;
    // The encoder's frame size and its one frame of priming fix where packet k sits: it covers the frames up to k.
    const int64_t frames = (m_samples + m_frameSize - 1) / m_frameSize;
    const int64_t packetCount = frames + 1;
    std::vector<Segment> plan(std::max(segments, 1));
    for (size_t j = 0; j < plan.size(); ++j) {
        plan[j].firstPacket = packetCount * static_cast<int64_t>(j) / static_cast<int64_t>(plan.size());
        plan[j].endPacket = j + 1 < plan.size()
                                ? packetCount * static_cast<int64_t>(j + 1) / static_cast<int64_t>(plan.size())
                                : INT64_MAX;
    }
    m_encoded = 0;
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = plan.size();
    std::vector<std::thread> threads;
    threads.reserve(plan.size());
    for (Segment& segment : plan) {
        threads.emplace_back([&, segmentPtr = &segment] {
            pthread_setname_np(pthread_self(), "brevallo-aac");
            encodeSegment(*segmentPtr, stopped);
            const std::lock_guard<std::mutex> lock(mutex);
            --running;
            finished.notify_one();
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
            lock.unlock();
            if (progress)
                progress(m_encoded.load());
            lock.lock();
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    if (!std::all_of(plan.begin(), plan.end(), [](const Segment& segment) { return segment.done; }))
        return false;
    for (Segment& segment : plan)
        std::move(segment.packets.begin(), segment.packets.end(), std::back_inserter(packets));
    return true;
}

void SegmentedAacEncoder::encodeSegment(Segment& segment, const std::function<bool()>& stopped)
{
    int error = 0;
    CodecContextPtr encoder = AacEncoderSetup::open(m_rate, m_channels, true, error);
    FramePtr frame(av_frame_alloc());
    if (!encoder || !frame)
        return;
    const bool last = segment.endPacket == INT64_MAX;
    const int64_t frames = (m_samples + m_frameSize - 1) / m_frameSize;
    // Packet k is made of frames up to k; the segment's encoder starts its pre-roll before the first it keeps.
    const int64_t firstFrame = std::max<int64_t>(0, segment.firstPacket - prerollFrames(m_rate, m_frameSize));
    const int64_t endFrame = last ? frames : std::min(frames, segment.endPacket + kLookaheadFrames);
    for (int64_t index = firstFrame; index < endFrame; ++index) {
        if (stopped && stopped())
            return;
        if (!feed(*encoder, *frame, index) || !collect(*encoder, segment))
            return;
    }
    if (last && (avcodec_send_frame(encoder.get(), nullptr) < 0 || !collect(*encoder, segment)))
        return;
    segment.done = last || static_cast<int64_t>(segment.packets.size()) == segment.endPacket - segment.firstPacket;
}

bool SegmentedAacEncoder::feed(AVCodecContext& encoder, AVFrame& frame, int64_t index)
{
    av_frame_unref(&frame);
    const int64_t first = index * m_frameSize;
    frame.nb_samples = static_cast<int>(std::min<int64_t>(m_frameSize, m_samples - first));
    frame.format = AV_SAMPLE_FMT_FLTP;
    frame.sample_rate = m_rate;
    if (av_channel_layout_copy(&frame.ch_layout, &encoder.ch_layout) < 0 || av_frame_get_buffer(&frame, 0) < 0)
        return false;
    for (int channel = 0; channel < m_channels; ++channel)
        std::memcpy(frame.extended_data[channel], m_samplesByChannel[channel].data() + first,
                    sizeof(float) * static_cast<size_t>(frame.nb_samples));
    // Timed as in the whole clip, so the packets come out timed as a single encoder's would.
    frame.pts = first;
    return avcodec_send_frame(&encoder, &frame) >= 0;
}

bool SegmentedAacEncoder::collect(AVCodecContext& encoder, Segment& segment)
{
    for (;;) {
        PacketPtr packet(av_packet_alloc());
        if (!packet)
            return false;
        const int received = avcodec_receive_packet(&encoder, packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        const int64_t index = (packet->pts + m_frameSize) / m_frameSize;
        if (index < segment.firstPacket || index >= segment.endPacket)
            continue;
        segment.packets.push_back(std::move(packet));
        m_encoded += m_frameSize;
    }
}

} // namespace brevallo::media
