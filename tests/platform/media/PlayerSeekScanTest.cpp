#include "media/ffplay.h"
#include "tests/platform/media/OffsetScan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long a seek may take to be heard before the test gives up: far past any real latency, so a busy machine
// only slows the test down.
constexpr auto kPatience = 20s;

using mediatest::ScanFormat;
using mediatest::ScanPoint;

// What the device was handed since the newest segment began: the first samples heard after a seek.
class DeviceRecord
{
public:
    static void tap(void* context, uint64_t segment, const float* samples, int frames, int channels, int rate)
    {
        static_cast<DeviceRecord*>(context)->add(segment, samples, frames, channels, rate);
    }

    uint64_t segment()
    {
        const std::lock_guard lock(m_mutex);
        return m_segment;
    }

    // Waits for `frames` of a segment after `after`; false when none came in time.
    bool waitFor(uint64_t after, size_t frames, std::vector<float>& heard, int& rate)
    {
        std::unique_lock lock(m_mutex);
        const bool came =
            m_changed.wait_for(lock, kPatience, [&] { return m_segment > after && m_heard.size() >= frames; });
        heard = m_heard;
        rate = m_rate;
        return came;
    }

private:
    void add(uint64_t segment, const float* samples, int frames, int channels, int rate)
    {
        const std::lock_guard lock(m_mutex);
        if (segment > m_segment) {
            m_segment = segment;
            m_heard.clear();
        }
        if (segment < m_segment || m_heard.size() > kKeptFrames)
            return;
        m_rate = rate;
        for (int f = 0; f < frames; ++f) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += samples[f * channels + c];
            m_heard.push_back(sum / static_cast<float>(channels));
        }
        m_changed.notify_all();
    }

    static constexpr size_t kKeptFrames = 48000;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_segment = 0;
    std::vector<float> m_heard;
    int m_rate = 0;
};

class PlayerSeekScanTest : public ::testing::TestWithParam<ScanFormat>
{
protected:
    void SetUp() override
    {
        m_file = mediatest::scanFile(GetParam()).toStdString();
        ASSERT_FALSE(m_file.empty());
        ffplay_setDeviceTap(&DeviceRecord::tap, &m_record);
    }

    void TearDown() override
    {
        ffplay_do_Stop();
        if (m_player.joinable())
            m_player.join();
        ffplay_setDeviceTap(nullptr, nullptr);
    }

    std::string m_file;
    DeviceRecord m_record;
    std::thread m_player;
};

// The click is at most 30 ms after each seek; this much more shows it whole.
constexpr double kListenSeconds = 0.06;
constexpr float kClickLevel = 0.35f;

TEST_P(PlayerSeekScanTest, FirstSampleHeardAfterEverySeekIsTheOneAsked)
{
    const ScanFormat& format = GetParam();
    const std::vector<ScanPoint> points = mediatest::seekPoints(format.rate);
    const double durationUs = static_cast<double>(mediatest::probeDuration(QString::fromStdString(m_file))) * 1e6;
    ASSERT_GT(durationUs, 0.0);
    const auto seconds = [&](int64_t samples) { return static_cast<double>(samples) / format.rate; };
    const size_t listen = static_cast<size_t>(kListenSeconds * format.outputRate);

    // The first point is where playback starts; each later one is a seek.
    m_player = std::thread(
        [this, start = seconds(points.front().start)] { ffplay_initPlayAt(m_file.c_str(), start, "0", "0"); });
    uint64_t before = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const ScanPoint& point = points[i];
        SCOPED_TRACE(QString("%1 at %2 s").arg(format.name).arg(seconds(point.start), 0, 'f', 7).toStdString());
        if (i > 0)
            ffplay_seekToPos(seconds(point.start) * 1e6 / durationUs * 100.0);
        std::vector<float> heard;
        int rate = 0;
        ASSERT_TRUE(m_record.waitFor(before, listen, heard, rate));
        before = m_record.segment();
        const long click = mediatest::loudest(heard);
        const long expected = static_cast<long>((point.click - point.start) * rate / format.rate);
        const float level = click >= 0 ? std::fabs(heard[static_cast<size_t>(click)]) : 0.0f;
        EXPECT_TRUE(std::abs(click - expected) <= 1 && level > kClickLevel)
            << "click heard at " << click << " (level " << level << "), expected at " << expected;
    }
}

TEST_P(PlayerSeekScanTest, SeeksPiledUpEndWhereTheLastOneAsked)
{
    const ScanFormat& format = GetParam();
    const std::vector<ScanPoint> points = mediatest::seekPoints(format.rate);
    const double durationUs = static_cast<double>(mediatest::probeDuration(QString::fromStdString(m_file))) * 1e6;
    const auto percent = [&](int64_t samples) { return static_cast<double>(samples) / format.rate * 1e8 / durationUs; };
    m_player = std::thread([this] { ffplay_initPlay(m_file.c_str(), "0", "0"); });
    std::vector<float> heard;
    int rate = 0;
    ASSERT_TRUE(m_record.waitFor(0, 1, heard, rate));
    // A hand dragging along the timeline: seeks far faster than any of them can be heard.
    for (size_t i = 1; i < points.size(); i += 4)
        ffplay_seekToPos(percent(points[i].start));
    const ScanPoint& last = points.back();
    ffplay_seekToPos(percent(last.start));
    // The segments of the seeks before it may still come and go; in the end the last one's is what plays.
    const long expected = static_cast<long>((last.click - last.start) * format.outputRate / format.rate);
    long click = -1;
    for (const auto until = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < until;) {
        if (m_record.waitFor(0, static_cast<size_t>(kListenSeconds * format.outputRate), heard, rate) &&
            (click = mediatest::loudest(heard)) == expected)
            break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(click, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, PlayerSeekScanTest, ::testing::ValuesIn(mediatest::scanFormats()),
                         mediatest::scanTestName);

} // namespace
