#include "tests/platform/media/ConvertVector.h"
#include "tests/platform/media/MediaTestFiles.h"
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// A clip encoded on several cores must sound as the one encoded on one: the same quality over the clip, none
// lost where its segments meet, and no click there.
namespace {

constexpr int kRate = 48000;
constexpr int kAacFrame = 1024;
constexpr long kWindow = kRate / 20; // 50 ms

double snrDb(const std::vector<float>& reference, const std::vector<float>& decoded, long from, long to)
{
    double signal = 0.0;
    double noise = 0.0;
    for (long i = std::max(from, 0L); i < to; ++i) {
        signal += double(reference[i]) * reference[i];
        noise += (double(decoded[i]) - reference[i]) * (double(decoded[i]) - reference[i]);
    }
    return 10.0 * std::log10(signal / std::max(noise, 1e-30));
}

float peakDifference(const std::vector<float>& reference, const std::vector<float>& decoded, long from, long to)
{
    float peak = 0.0f;
    for (long i = std::max(from, 0L); i < to; ++i)
        peak = std::max(peak, std::fabs(decoded[i] - reference[i]));
    return peak;
}

// Where the segments of a clip of `samples` meet with `segments` of them, in the decoded clip's samples: each
// takes an equal share of the stream's packets, the first of which is the encoder's priming.
std::vector<long> seamsOf(long samples, int segments)
{
    const long packets = (samples + kAacFrame - 1) / kAacFrame + 1;
    std::vector<long> seams;
    for (int j = 1; j < segments; ++j)
        seams.push_back(packets * j / segments * kAacFrame - kAacFrame);
    return seams;
}

bool nearAny(const std::vector<long>& seams, long from, long to)
{
    return std::any_of(seams.begin(), seams.end(),
                       [&](long seam) { return from < seam + kWindow && seam - kWindow < to; });
}

// How much worse than the serial encode nine in ten 50 ms windows of the parallel one are, away from the seams
// and past the first (before it the two are one encoder's).
double spreadAwayFrom(const std::vector<long>& seams, const std::vector<float>& reference,
                      const std::vector<float>& serial, const std::vector<float>& parallel)
{
    std::vector<double> losses;
    const long samples = static_cast<long>(reference.size());
    for (long from = seams.front(); from + kWindow <= samples; from += kWindow) {
        if (!nearAny(seams, from, from + kWindow))
            losses.push_back(snrDb(reference, serial, from, from + kWindow) -
                             snrDb(reference, parallel, from, from + kWindow));
    }
    std::sort(losses.begin(), losses.end());
    return losses.empty() ? 0.0 : losses[losses.size() * 9 / 10];
}

struct SeamCase {
    double start;
    double length;
    int segments;
};

class SegmentSeamTest : public ::testing::TestWithParam<SeamCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        // Two voices stepping through a scale, with a struck noise every half second: tones, steps and attacks.
        const QString left = "0.25*sin(2*PI*t*220*pow(2,floor(mod(t*4,8))/12))"
                             "+0.15*sin(2*PI*t*330*pow(2,floor(mod(t*2,5))/12))"
                             "+0.3*random(0)*exp(-40*mod(t,0.5))";
        const QString right = "0.25*sin(2*PI*t*277*pow(2,floor(mod(t*3,7))/12))"
                              "+0.1*sin(2*PI*t*1760*(1+0.01*sin(3*t)))"
                              "+0.3*random(1)*exp(-30*mod(t+0.25,0.5))";
        ASSERT_TRUE(fixtures::makeMedia(
            source(), {"-f", "lavfi", "-i", QString("aevalsrc='%1|%2':s=%3:d=36").arg(left, right).arg(kRate)}));
        s_source = mediatest::decodeMono(source());
        ASSERT_GT(s_source.size(), size_t(35 * kRate));
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static QString source() { return s_dir->filePath("music.wav"); }

    std::vector<float> encode(const SeamCase& clip, int threads, const QString& name)
    {
        const QString out = s_dir->filePath(name);
        EXPECT_EQ(mediatest::convertVector({"ffmpeg", "-y", "-vn", "-ss", QString::number(clip.start), "-t",
                                            QString::number(clip.length), "-i", source(), "-threads",
                                            QString::number(threads), out},
                                           nullptr),
                  0);
        return mediatest::decodeMono(out);
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::vector<float> s_source;
};

TEST_P(SegmentSeamTest, SegmentsSoundAsOneEncoderAtEverySeam)
{
    const SeamCase clip = GetParam();
    const auto first = s_source.begin() + static_cast<long>(std::lround(clip.start * kRate));
    const long samples = std::lround(clip.length * kRate);
    const std::vector<float> reference(first, first + samples);
    const std::vector<float> serial = encode(clip, 1, "serial.m4a");
    const std::vector<float> parallel = encode(clip, clip.segments, "parallel.m4a");
    // ffmpeg drops the priming but decodes the last frame whole; the clip's own samples are what count.
    ASSERT_GE(long(serial.size()), samples);
    ASSERT_GE(long(parallel.size()), samples);
    ASSERT_NE(serial, parallel) << "the clip was not encoded in segments";

    EXPECT_NEAR(snrDb(reference, parallel, 0, samples), snrDb(reference, serial, 0, samples), 0.1);
    const std::vector<long> seams = seamsOf(samples, clip.segments);
    // Two AAC encoders whose rate control has seen different pasts choose differently wherever they run: over
    // 50 ms, their quality differs by tenths of a dB typically and by several dB at times, seams or not. A seam
    // may differ from the serial encode no more than nine in ten windows away from the seams do.
    const double spread = spreadAwayFrom(seams, reference, serial, parallel);
    for (const long seam : seams) {
        const long from = seam - kWindow / 2;
        const long to = seam + kWindow / 2;
        EXPECT_GE(snrDb(reference, parallel, from, to), snrDb(reference, serial, from, to) - std::max(spread, 0.1))
            << "at the seam at sample " << seam;
        float elsewhere = 0.0f;
        for (long window = 0; window + kWindow <= samples; window += kWindow) {
            if (!nearAny(seams, window, window + kWindow))
                elsewhere = std::max(elsewhere, peakDifference(reference, parallel, window, window + kWindow));
        }
        EXPECT_LE(peakDifference(reference, parallel, from, to), elsewhere) << "a click at sample " << seam;
    }
}

// Seams at different places in the music: two, three and four segments, clips starting on and off a frame.
INSTANTIATE_TEST_SUITE_P(Clips, SegmentSeamTest,
                         ::testing::Values(SeamCase{0.0, 30.0, 2}, SeamCase{1.37, 31.0, 3}, SeamCase{3.0, 24.5, 4}));

} // namespace

TEST(SegmentThreads, ThreadCountsThatAreNotCountsAreRefused)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("tone.wav");
    const QString out = dir.filePath("tone.m4a");
    ASSERT_TRUE(fixtures::makeMedia(in, {"-f", "lavfi", "-i", "sine=d=1"}));
    for (const char* threads : {"-1", "two", "", "4x", "99999999999"}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(mediatest::convertVector({"ffmpeg", "-y", "-i", in, "-threads", threads, out}, nullptr), -1);
    }
    EXPECT_EQ(mediatest::convertVector({"ffmpeg", "-y", "-i", in, "-threads", out}, nullptr), -1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(mediatest::convertVector({"ffmpeg", "-y", "-i", in, "-threads", "0", out}, nullptr), 0);
}
