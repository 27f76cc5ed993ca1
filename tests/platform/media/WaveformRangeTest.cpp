/*
 * Checks the waveform of a time range and the search for a zero crossing against what ffmpeg makes
 * of the same files. RangeRun starts a range, collects its columns through callbacks and waits for
 * the end, while astats() has ffmpeg measure the same runs of samples. Crossings are judged by
 * isCrossing() on a full mono decode. The calls take microseconds, so the tests convert between
 * seconds, microseconds and sample numbers at kRate, the rate the main files are generated at.
 */
#include "media/waveform.h"
#include "tests/platform/media/MediaTestFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr double kSeconds = 20.0;

// Parallel arrays with one entry per column, all in linear amplitude, the RMS included.
struct Levels {
    std::vector<float> lows, highs, rms;
};

// Every column of one range request, gathered from the computation's threads.
class RangeRun
{
public:
    explicit RangeRun(int columns)
    {
        // NaN marks a column that was never delivered: any comparison with it fails, so a gap
        // cannot pass for silence.
        m_levels.lows.assign(static_cast<size_t>(columns), NAN);
        m_levels.highs = m_levels.rms = m_levels.lows;
    }

    // True only if the range was accepted and ended with result 0 within 30 s. A refusal, an error
    // and a timeout all give false.
    bool run(const QString& path, double from, double to)
    {
        const QByteArray name = path.toUtf8();
        MediaWaveform* waveform =
            waveform_start_range(name.constData(), std::llround(from * 1e6), std::llround(to * 1e6),
                                 static_cast<int>(m_levels.lows.size()), 0, &RangeRun::levels, &RangeRun::done, this);
        if (!waveform)
            return false;
        std::unique_lock lock(m_mutex);
        // m_result starts at 1, meaning still running. The predicate is tested before sleeping, so
        // an end reported before this wait began is not missed.
        const bool finished = m_changed.wait_for(lock, 30s, [this] { return m_result != 1; });
        // Released before the stop, since a callback may still be waiting for this mutex.
        lock.unlock();
        // Reached after a timeout too, because the callbacks hold a pointer to this object.
        waveform_stop(waveform);
        return finished && m_result == 0;
    }
    const Levels& result() const { return m_levels; }

private:
    // Fills columns first to first + count - 1: a call with first 10 and count 5 writes 10 to 14.
    // Access through at() throws on a column outside the request instead of writing past the
    // arrays.
    static void levels(void* context, int first, int count, const float* lows, const float* highs, const float* rms)
    {
        auto* self = static_cast<RangeRun*>(context);
        const std::lock_guard lock(self->m_mutex);
        for (int i = 0; i < count; ++i) {
            const auto c = static_cast<size_t>(first + i);
            self->m_levels.lows.at(c) = lows[i];
            self->m_levels.highs.at(c) = highs[i];
            self->m_levels.rms.at(c) = rms[i];
        }
    }
    static void done(void* context, int result)
    {
        auto* self = static_cast<RangeRun*>(context);
        const std::lock_guard lock(self->m_mutex);
        // Set under the lock, so the waiting thread cannot test the predicate and then miss the
        // notification.
        self->m_result = result;
        self->m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Levels m_levels;
    int m_result = 1;
};

// ffmpeg's astats over each `samplesPerColumn` run of samples from `fromSample` on: the oracle.
Levels astats(const QString& path, long fromSample, int columns, int samplesPerColumn)
{
    // The end sample is exclusive: 600 columns of 147 samples from 220500 stop before 308700.
    // Frames are cut to one column each and the statistics reset at each frame, so every column
    // prints its own three values, taken over all channels together.
    const QString chain =
        QString("atrim=start_sample=%1:end_sample=%2,aformat=sample_fmts=flt,asetnsamples=n=%3:p=0,"
                "astats=metadata=1:reset=1:measure_perchannel=none:measure_overall=Min_level+Max_level+RMS_level,"
                "ametadata=mode=print:file=-")
            .arg(fromSample)
            .arg(fromSample + long{columns} * samplesPerColumn)
            .arg(samplesPerColumn);
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-af", chain, "-f", "null", "-"});
    process.waitForFinished(60000);
    Levels levels;
    const QRegularExpression line(R"(Overall\.(Min_level|Max_level|RMS_level)=(\S+))");
    for (auto match = line.globalMatch(QString::fromUtf8(process.readAllStandardOutput())); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        // Minimum and maximum are linear already, but the RMS comes in decibels: -20 dB becomes
        // 0.1. Digital silence is minus infinity there and is turned into 0.
        const double value = m.captured(2).toDouble();
        if (m.captured(1) == "Min_level")
            levels.lows.push_back(static_cast<float>(value));
        else if (m.captured(1) == "Max_level")
            levels.highs.push_back(static_cast<float>(value));
        else
            levels.rms.push_back(static_cast<float>(std::isfinite(value) ? std::pow(10.0, value / 20.0) : 0.0));
    }
    return levels;
}

class WaveformRangeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        // Channels of their own, each swelling and fading, so every column has its own extremes and level.
        const QString sound = QString("aevalsrc='0.9*sin(2*PI*0.7*t)*sin(2*PI*440*t)|0.4*sin(2*PI*0.3*t+1)*sin(2*PI*"
                                      "550*t)':s=%1:d=%2")
                                  .arg(kRate)
                                  .arg(kSeconds);
        ASSERT_TRUE(mediatest::makeMedia(path("swell.wav"), {"-f", "lavfi", "-i", sound}));
        // The other files are encoded from this one WAV, so the formats differ but the sound is
        // the same.
        ASSERT_TRUE(mediatest::makeMedia(path("swell.flac"), {"-i", path("swell.wav")}));
        ASSERT_TRUE(
            mediatest::makeMedia(path("swell.mp3"), {"-i", path("swell.wav"), "-c:a", "libmp3lame", "-b:a", "192k"}));
        // Variable bit rate and no tag to say so: its frames are found by walking their headers.
        ASSERT_TRUE(mediatest::makeMedia(
            path("swell-notag.mp3"), {"-i", path("swell.wav"), "-c:a", "libmp3lame", "-q:a", "2", "-write_xing", "0"}));
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static QString path(const QString& name) { return s_dir->filePath(name); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

TEST_F(WaveformRangeTest, ZoomedColumnsMatchFfmpegStatsOverTheSameSamples)
{
    struct Case {
        const char* file;
        double from;
        int columns;
        int samplesPerColumn;
    };
    // 147 samples are 3.3 ms, 2 s across 600 columns; 441 are 10 ms; the others are wider and lie deep into the file.
    const Case cases[] = {
        {"swell.mp3", 5.0, 600, 147},        {"swell.wav", 1.0, 200, 441},         {"swell.flac", 7.3, 300, 882},
        {"swell.mp3", 12.0, 200, 441},       {"swell.mp3", 3.05, 400, 1323},       {"swell.mp3", 8.5, 100, 4410},
        {"swell-notag.mp3", 12.0, 200, 441}, {"swell-notag.mp3", 3.05, 400, 1323},
    };
    for (const Case& k : cases) {
        // Columns are whole numbers of samples, so both sides cut at the same places: 5.0 s plus
        // 600 * 147 / 44100 ends at 7.0 s.
        const double to = k.from + double(k.columns) * k.samplesPerColumn / kRate;
        SCOPED_TRACE(std::string(k.file) + " from " + std::to_string(k.from) + " to " + std::to_string(to));
        RangeRun run(k.columns);
        ASSERT_TRUE(run.run(path(k.file), k.from, to));
        const Levels expected = astats(path(k.file), std::lround(k.from * kRate), k.columns, k.samplesPerColumn);
        // The counts are checked before any column is compared: if ffmpeg failed or the file ran
        // short, the loop would otherwise pass with too few columns.
        ASSERT_EQ(expected.lows.size(), static_cast<size_t>(k.columns));
        ASSERT_EQ(expected.rms.size(), static_cast<size_t>(k.columns));
        const Levels& got = run.result();
        for (size_t c = 0; c < expected.lows.size(); ++c) {
            SCOPED_TRACE("column " + std::to_string(c));
            EXPECT_NEAR(got.lows[c], expected.lows[c], 1e-4);
            EXPECT_NEAR(got.highs[c], expected.highs[c], 1e-4);
            // The tolerance grows with the level: 0.0015 at an RMS of 0.5, and 0.001 near silence.
            EXPECT_NEAR(got.rms[c], expected.rms[c], 1e-3 + 1e-3 * expected.rms[c]);
        }
    }
}

TEST_F(WaveformRangeTest, ColumnsPastTheEndAreSilentAndVoidRangesStartNothing)
{
    // Two seconds in 40 columns make 50 ms each, so column 20 begins exactly at the end of the
    // file. Column 19, which touches that end, is left unchecked.
    RangeRun run(40);
    // The last second of the file and a second past its end.
    ASSERT_TRUE(run.run(path("swell.flac"), kSeconds - 1.0, kSeconds + 1.0));
    const Levels& got = run.result();
    for (size_t c = 0; c < 40; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        if (c < 19) {
            EXPECT_GT(got.highs[c] - got.lows[c], 0.01f);
        }
        // Exact zeros are wanted: columns past the end must be delivered as silence, not left at
        // NaN.
        if (c >= 20) {
            EXPECT_EQ(got.lows[c], 0.0f);
            EXPECT_EQ(got.highs[c], 0.0f);
            EXPECT_EQ(got.rms[c], 0.0f);
        }
    }

    const QByteArray name = path("swell.wav").toUtf8();
    const auto levels = [](void*, int, int, const float*, const float*, const float*) {};
    // In turn: an empty range, a reversed one, a negative start, no columns, and no callback for
    // the levels. Each must give null, so there is nothing to stop.
    EXPECT_EQ(waveform_start_range(name.constData(), 2000000, 2000000, 10, 1, levels, nullptr, nullptr), nullptr);
    EXPECT_EQ(waveform_start_range(name.constData(), 3000000, 2000000, 10, 1, levels, nullptr, nullptr), nullptr);
    EXPECT_EQ(waveform_start_range(name.constData(), -1, 2000000, 10, 1, levels, nullptr, nullptr), nullptr);
    EXPECT_EQ(waveform_start_range(name.constData(), 0, 2000000, 0, 1, levels, nullptr, nullptr), nullptr);
    EXPECT_EQ(waveform_start_range(name.constData(), 0, 2000000, 10, 1, nullptr, nullptr, nullptr), nullptr);
}

// The sample nearest `at` where ffmpeg's own mono decode changes sign, by the rule the cut uses.
bool isCrossing(const std::vector<float>& samples, long i)
{
    const auto at = [&](long k) { return samples[static_cast<size_t>(k)]; };
    // A sample of exactly zero counts whatever its neighbours are; in the sign tests below, zero
    // goes with the positive side.
    if (at(i) == 0.0f)
        return true;
    // Of the two samples around a sign change the one closer to zero counts: of -0.2 and 0.1, the
    // second. On a tie the later one does, hence <= here and < below, so that one change never
    // yields two crossings. The index tests keep both ends of the clip in bounds.
    const bool before = i > 0 && (at(i - 1) < 0.0f) != (at(i) < 0.0f) && std::fabs(at(i)) <= std::fabs(at(i - 1));
    const bool after = i + 1 < static_cast<long>(samples.size()) && (at(i + 1) < 0.0f) != (at(i) < 0.0f) &&
                       std::fabs(at(i)) < std::fabs(at(i + 1));
    return before || after;
}

TEST_F(WaveformRangeTest, ZeroCrossingIsTheNearestInTheDecodedSound)
{
    struct Case {
        const char* file;
        double at;
    };
    const Case cases[] = {{"swell.wav", 0.5},    {"swell.wav", 4.12345}, {"swell.flac", 11.0},
                          {"swell.mp3", 2.0001}, {"swell.mp3", 15.7},    {"swell.wav", 0.0}};
    // 10 ms to either side, or 441 samples at this rate.
    constexpr int64_t kWithinUs = 10000;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " at " + std::to_string(k.at));
        const std::vector<float> decoded = mediatest::decodeMono(path(k.file));
        ASSERT_FALSE(decoded.empty());
        int64_t found = -1;
        const QByteArray name = path(k.file).toUtf8();
        ASSERT_EQ(waveform_zero_crossing(name.constData(), std::llround(k.at * 1e6), kWithinUs, &found), 0);
        EXPECT_LE(std::llabs(found - std::llround(k.at * 1e6)), kWithinUs);
        // A sample lasts about 22.7 microseconds, so rounding the time to whole microseconds
        // cannot lead to a neighbouring sample.
        const long sample = std::lround(static_cast<double>(found) * kRate / 1e6);
        ASSERT_LT(sample, static_cast<long>(decoded.size()));
        EXPECT_TRUE(isCrossing(decoded, sample)) << "sample " << sample;
        const long wanted = std::lround(k.at * kRate);
        // Goes through every sample strictly nearer than the one found: for 22050 wanted and 22053
        // found, 22048 to 22052. If the wanted sample itself was found the loop is empty. The
        // lower bound is held at 0 for requests near the start.
        for (long nearer = std::max(wanted - std::labs(sample - wanted) + 1, 0L);
             nearer < wanted + std::labs(sample - wanted); ++nearer)
            EXPECT_FALSE(isCrossing(decoded, nearer)) << "sample " << nearer << " is nearer";
    }
}

TEST_F(WaveformRangeTest, ZeroCrossingOutOfReachOrUnreadable)
{
    // A constant 0.5 neither touches zero nor changes sign, so there is no crossing to find.
    ASSERT_TRUE(mediatest::makeMedia(path("steady.wav"), {"-f", "lavfi", "-i", "aevalsrc='0.5':s=8000:d=2"}));
    int64_t found = -1;
    const QByteArray steady = path("steady.wav").toUtf8();
    // 1 tells a readable file without a crossing in reach from the negative results for a missing
    // file or a null output.
    EXPECT_EQ(waveform_zero_crossing(steady.constData(), 1000000, 10000, &found), 1);
    const QByteArray missing = path("missing.wav").toUtf8();
    EXPECT_LT(waveform_zero_crossing(missing.constData(), 1000000, 10000, &found), 0);
    EXPECT_LT(waveform_zero_crossing(steady.constData(), 1000000, 10000, nullptr), 0);
    // None of the three calls may have written to the output.
    EXPECT_EQ(found, -1);
}

} // namespace
