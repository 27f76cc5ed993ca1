/*
 * Runs -af filter chains through the converter and the clip player and measures the resulting
 * sound. The suite generates its source files once with FFmpeg, and each test converts a 10-second
 * clip into a folder of its own. Results are judged by level, loudness and duration, not by exact
 * samples, since the output is lossy. Chains that must be refused are given to converter and
 * player alike.
 */
#include "media/ffmpeg.h"
#include "media/ffplay.h"
#include "tests/platform/media/ConvertVector.h"
#include "tests/platform/media/MediaTestFiles.h"
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Sources are generated at this rate, and the measuring windows below are counted in samples of
// it.
constexpr int kRate = 44100;
constexpr double kClipSeconds = 10.0;

int convert(const QStringList& vector)
{
    return mediatest::convertVector(vector, nullptr);
}

QStringList clipWith(const QString& filters, const QString& in, const QString& out)
{
    return {"ffmpeg", "-y", "-vn", "-ss",   "1.000", "-t", QString::number(kClipSeconds, 'f', 3),
            "-i",     in,   "-af", filters, out};
}

// Level of a stretch of samples relative to full scale. A sine of amplitude 0.5 has a mean square
// of 0.125, about -9 dB. Samples past the end count as silence, because the sum is still divided
// by `count`.
double rmsDb(const std::vector<float>& samples, size_t from, size_t count)
{
    double sum = 0.0;
    for (size_t i = from; i < from + count && i < samples.size(); ++i)
        sum += double{samples[i]} * samples[i];
    // The tiny addend keeps log10 finite for pure silence, which then reads as -200 dB.
    return 10.0 * std::log10(sum / static_cast<double>(count) + 1e-20);
}

// Integrated loudness as FFmpeg's EBU R128 meter reports it.
double integratedLufs(const QString& path)
{
    const fixtures::ToolResult meter =
        fixtures::runTool("ffmpeg", {"-nostats", "-i", path, "-af", "ebur128", "-f", "null", "-"});
    const QRegularExpression integrated(R"(\bI:\s+(-?[0-9.]+) LUFS)");
    // The meter prints running values before its final summary, so the last match is the one for
    // the whole file. With no match the result stays NAN, which fails any EXPECT_NEAR.
    double last = NAN;
    for (auto match = integrated.globalMatch(meter.err); match.hasNext();)
        last = match.next().captured(1).toDouble();
    return last;
}

// Sources live in a folder shared by the suite because generating them is slow, while m_out is new
// for each test, so no test sees another's output.
class AudioFiltersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        const QString steady = QString("aevalsrc='0.5*sin(2*PI*440*t)':s=%1:d=12:c=stereo").arg(kRate);
        ASSERT_TRUE(mediatest::makeMedia(source("steady.wav"), {"-f", "lavfi", "-i", steady}));
        // Encoded from the WAV made just before, so the order of these two matters. It runs the
        // same tone through a lossy decoder.
        ASSERT_TRUE(mediatest::makeMedia(source("steady.mp3"), {"-i", source("steady.wav"), "-c:a", "libmp3lame"}));
        // The second factor swings between 0.2 and 1.0 every two seconds, so the peak moves
        // between 0.006 and 0.03: quiet and uneven at once.
        const QString quiet =
            QString("aevalsrc='0.03*sin(2*PI*440*t)*(0.6+0.4*sin(2*PI*0.5*t))':s=%1:d=12:c=mono").arg(kRate);
        ASSERT_TRUE(mediatest::makeMedia(source("quiet.wav"), {"-f", "lavfi", "-i", quiet}));
        ASSERT_TRUE(mediatest::makeMedia(
            source("loud.flac"), {"-f", "lavfi", "-i", QString("anoisesrc=c=pink:a=0.9:d=12:r=%1").arg(kRate)}));
        // Verses and choruses: loud and 12 dB quieter by turns.
        const QString uneven =
            QString("aevalsrc='if(lt(mod(t,4),2),0.5,0.12)*sin(2*PI*300*t)':s=%1:d=12:c=stereo").arg(kRate);
        ASSERT_TRUE(mediatest::makeMedia(source("uneven.wav"), {"-f", "lavfi", "-i", uneven}));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override { ASSERT_TRUE(m_out.isValid()); }

    static QString source(const QString& name) { return s_dir->filePath(name); }
    QString output(const QString& name = "out.m4a") const { return m_out.filePath(name); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    QTemporaryDir m_out;
};

TEST_F(AudioFiltersTest, FadesSilenceTheirEndOfTheClip)
{
    struct Case {
        const char* filters;
        // Which end of the clip is measured. The chain with both fades is checked at its end.
        bool atEnd;
    };
    const Case cases[] = {
        {"afade=t=out:st=9.500:d=0.500:curve=qua", true},
        {"afade=t=out:st=8.000:d=2.000:curve=qua", true},
        {"afade=t=out:st=5.000:d=5.000:curve=qua", true},
        {"afade=t=in:d=0.500:curve=qua", false},
        {"afade=t=in:d=3.000:curve=qua,afade=t=out:st=7.000:d=3.000:curve=qua", true},
        {"loudnorm=I=-16:TP=-1:LRA=11,afade=t=out:st=8.000:d=2.000:curve=qua", true},
    };
    for (const char* file : {"steady.wav", "steady.mp3"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + c.filters);
            ASSERT_EQ(convert(clipWith(c.filters, source(file), output())), 0);
            EXPECT_NEAR(fixtures::probeDuration(output()), kClipSeconds, 0.03);
            const std::vector<float> samples = mediatest::decodeMono(output());
            // Makes sure the windows below lie inside the decoded samples, since the subtractions
            // are unsigned.
            ASSERT_GT(samples.size(), static_cast<size_t>(kRate * 9));
            // 2205 samples, or 50 ms. The shortest fade lasts 0.5 s, so this edge is its last
            // tenth: a quadratic gain there is at most 0.1 * 0.1 = 0.01, or -40 dB, well past the
            // 30 dB asked for below.
            const size_t edge = kRate / 20;
            const double middle = rmsDb(samples, samples.size() / 2 - kRate / 4, kRate / 2);
            const double faded = rmsDb(samples, c.atEnd ? samples.size() - edge : 0, edge);
            EXPECT_LE(faded, middle - 30.0) << "middle " << middle << " dB, faded " << faded << " dB";
            // Removed so that the next case can't be measured on this one's file.
            QFile::remove(output());
        }
    }
}

TEST_F(AudioFiltersTest, EvenedClipsLandOnTheTargetLoudness)
{
    for (const char* file : {"quiet.wav", "loud.flac", "uneven.wav", "steady.mp3"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(convert(clipWith("loudnorm=I=-16:TP=-1:LRA=11", source(file), output())), 0);
        EXPECT_NEAR(fixtures::probeDuration(output()), kClipSeconds, 0.03);
        // The four sources start far apart in loudness, and one alternates between levels, so
        // landing within 1 LU of -16 takes real adjustment and not a fixed gain.
        EXPECT_NEAR(integratedLufs(output()), -16.0, 1.0);
        QFile::remove(output());
    }
}

TEST_F(AudioFiltersTest, ChainsThatAreNotPlainSoundShapingAreRefused)
{
    // Each entry breaks the plain form in its own way: filters that open files, a second chain,
    // pad labels, a named instance, an unknown option, a trailing comma, a value outside the
    // filter's range and quoting. Some are valid FFmpeg syntax, so a chain that FFmpeg accepts
    // isn't enough.
    const char* refused[] = {
        "amovie=/etc/passwd",
        "afade=t=in:d=1;anullsrc",
        "[in]afade=t=in:d=1[out]",
        "afade@x=t=in:d=1",
        "volume=2,asendcmd=f=/tmp/commands",
        "afade=t=in:d=1,ametadata=mode=print:file=/tmp/leak",
        "afade=bogus=1",
        "afade=t=in:d=1,",
        "loudnorm=I=-99",
        "'afade'",
    };
    for (const char* filters : refused) {
        SCOPED_TRACE(filters);
        EXPECT_EQ(convert(clipWith(filters, source("steady.wav"), output())), -1);
        // The refusal has to come before the output file is created.
        EXPECT_FALSE(QFile::exists(output()));
        EXPECT_NE(ffplay_initPlayClip(source("steady.wav").toUtf8().constData(), 1.0, filters, "0", "0"), 0);
    }
    // -af is an output option: before the input, or without a value, the vector is wrong.
    EXPECT_EQ(convert({"ffmpeg", "-y", "-af", "afade=t=in:d=1", "-i", source("steady.wav"), output()}), -1);
    // Here -af takes the output path as its value, which leaves no output.
    EXPECT_EQ(convert({"ffmpeg", "-y", "-i", source("steady.wav"), "-af", output()}), -1);
    EXPECT_FALSE(QFile::exists(output()));
}

TEST_F(AudioFiltersTest, PlayingAClipThroughItsChainRunsFromTheClipStart)
{
    const std::string file = source("steady.mp3").toStdString();
    std::atomic<int> result{99};
    // The call plays on its thread until stopped, so progress is polled from here. `file` is
    // declared outside because the player gets a pointer into it.
    std::thread player([&] {
        result = ffplay_initPlayClip(file.c_str(), 2.0, "loudnorm=I=-16:TP=-1:LRA=11,afade=t=in:d=1", "0", "0");
    });
    // Bounds the wait, so a player that never starts fails the check below instead of hanging the
    // test.
    const auto until = std::chrono::steady_clock::now() + 10s;
    double heard = -1.0;
    while (heard <= 2.2 && std::chrono::steady_clock::now() < until) {
        heard = ffplay_getProgress();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GT(heard, 2.2) << "it advanced from the clip's start";
    ffplay_do_Stop();
    // The result is read after the join; 99 would mean that the call never returned a value.
    player.join();
    EXPECT_EQ(result.load(), 0);
}

} // namespace
