/*
 * Cuts two seconds out of a generated bed at many start points and checks that the known click
 * lands where arithmetic puts it. The test runs once per scan format, on a source that scanFile
 * makes and shares between formats. Worker threads take point numbers from one atomic counter and
 * write to separate slots of a result vector. Checks wait until the threads are joined, so they
 * run on the test's own thread.
 */
#include "tests/platform/media/ConvertVector.h"
#include "tests/platform/media/OffsetScan.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using mediatest::ScanFormat;
using mediatest::ScanPoint;

constexpr int kCutSeconds = 2;
constexpr size_t kParallelCuts = 6;
// The click (0.95) loses some height to two lossy codecs but stays well above the bed (0.3 at most).
constexpr float kClickLevel = 0.35f;

// The defaults describe a failed cut, so a slot that was never filled cannot pass.
struct CutResult {
    int result = 1;
    long click = -1;
    float level = 0.0f;
    double seconds = 0.0;
};

class CutOffsetScanTest : public ::testing::TestWithParam<ScanFormat>
{
protected:
    void SetUp() override
    {
        m_out = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_out->isValid());
        m_source = mediatest::scanFile(GetParam());
        ASSERT_FALSE(m_source.isEmpty());
    }

    CutResult cutAt(const ScanFormat& format, const ScanPoint& point, int index) const
    {
        // The point's index names the output, which keeps parallel cuts from writing over one
        // another.
        const QString out = m_out->filePath(QString("%1.m4a").arg(index));
        CutResult cut;
        cut.result =
            mediatest::convertVector({"ffmpeg", "-y", "-vn", "-ss", mediatest::secondsText(point.start, format.rate),
                                      "-t", QString::number(kCutSeconds), "-i", m_source, out},
                                     nullptr);
        cut.seconds = mediatest::probeDuration(out);
        const std::vector<float> samples = mediatest::decodeMonoSpawned(out);
        cut.click = mediatest::loudest(samples);
        // An empty decode gives click -1, which must not be used as an index.
        cut.level = cut.click >= 0 ? std::fabs(samples[static_cast<size_t>(cut.click)]) : 0.0f;
        return cut;
    }

    std::unique_ptr<QTemporaryDir> m_out;
    QString m_source;
};

TEST_P(CutOffsetScanTest, EveryCutStartsOnTheSampleAsked)
{
    const ScanFormat& format = GetParam();
    const std::vector<ScanPoint> points = mediatest::scanPoints(format.rate);
    std::vector<CutResult> cuts(points.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (size_t w = 0; w < kParallelCuts; ++w) {
        workers.emplace_back([&] {
            // The atomic increment hands out an index once; a worker stops when it draws one past
            // the last point.
            for (size_t i; (i = next++) < points.size();)
                cuts[i] = cutAt(format, points[i], static_cast<int>(i));
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    // Opus always decodes at 48 kHz, so the output's rate may differ from the bed's.
    const int outRate = format.outputRate;
    for (size_t i = 0; i < points.size(); ++i) {
        const ScanPoint& point = points[i];
        SCOPED_TRACE(
            QString("%1 -ss %2").arg(format.name, mediatest::secondsText(point.start, format.rate)).toStdString());
        const CutResult& cut = cuts[i];
        ASSERT_EQ(cut.result, 0);
        // Multiplying first keeps the fraction until the end. With an 8000 Hz bed and 48000 Hz
        // output, start 403 and click 2403 give 2000 * 48000 / 8000 = 12000.
        const long expected = (point.click - point.start) * outRate / format.rate;
        EXPECT_TRUE(std::abs(cut.click - expected) <= 1 && cut.level > kClickLevel)
            << "click found at " << cut.click << " (level " << cut.level << "), expected at " << expected;
        // The tolerance is under one sample at 8 kHz (0.000125 s) and about four at 44.1 kHz.
        EXPECT_NEAR(cut.seconds, kCutSeconds, 0.0001);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, CutOffsetScanTest, ::testing::ValuesIn(mediatest::scanFormats()),
                         mediatest::scanTestName);

} // namespace
