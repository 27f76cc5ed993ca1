/*
 * Runs the converter end to end: FFmpeg makes the source files, an ffmpeg-style argument vector
 * goes through convert() to init(), and the result is judged by return code, error text, probed
 * streams and decoded samples. Sources live in one folder shared by the whole suite, while outputs
 * go to a folder made anew for each test, so listing that folder shows whether a failed run left
 * something behind. Progress arrives in the global g_progress, which SetUp resets. Tests that
 * interrupt a conversion run it on a worker thread, call doStop() from the test's thread and then
 * join.
 */
#include "media/ffmpeg.h"
#include "tests/platform/media/ConvertVector.h"
#include "tests/platform/media/MediaTestFiles.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using fixtures::makeMedia;
using fixtures::probe;
using fixtures::probeDuration;

constexpr int kAacFrame = 1024;

// What the converter reported; handed to it as the callback's context.
struct ProgressSeen {
    // Atomic because some tests convert on a worker thread while the test's own thread polls these
    // values.
    std::atomic<float> last{0.0f};
    std::atomic<int> calls{0};
};
ProgressSeen g_progress;

void recordProgress(void* context, float seconds)
{
    auto* seen = static_cast<ProgressSeen*>(context);
    seen->last = seconds;
    ++seen->calls;
}

// Gives back init()'s code: 0 when the clip was made, negative on failure. Tests that wait for a
// worker can therefore use 1 as "not finished yet".
int convert(const QStringList& vector)
{
    return mediatest::convertVector(vector, recordProgress, &g_progress);
}

// -ss and -t stand before -i, the order the converter takes; -t after the input is one of the
// refused vectors further down. -y lets a loop write to the same output() again.
QStringList cut(const QString& start, const QString& length, const QString& in, const QString& out)
{
    return {"ffmpeg", "-y", "-vn", "-ss", start, "-t", length, "-i", in, out};
}

// Finds the first line that starts with "key=" and returns the rest, so "sample_rate=44100" gives
// "44100". The "=" keeps a key from matching a longer one with the same beginning. A missing key
// gives an empty string, which toInt() turns into 0, so the comparison fails instead of passing
// unnoticed.
QString value(const QString& probed, const QString& key)
{
    for (const QString& line : probed.split('\n')) {
        if (line.startsWith(key + "="))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

class ConverterTest : public ::testing::Test
{
protected:
    // The shared sources are made once because encoding them is slow compared with the checks. The
    // burst files hold 5 s of sound with a loud part from 2.5 to 3.5 s, as PCM, as
    // constant-bitrate MP3 and as variable-bitrate MP3, so that one expected sample position can
    // be checked against all three.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_TRUE(makeMedia(source("tone.wav"),
                              {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:d=4", "-ac", "2"}));
        ASSERT_TRUE(makeMedia(source("burst.wav"), mediatest::burstSource(5, 2.5, 3.5, 44100)));
        ASSERT_TRUE(makeMedia(source("burst.mp3"), {"-i", source("burst.wav"), "-c:a", "libmp3lame", "-b:a", "192k"}));
        ASSERT_TRUE(makeMedia(source("burst-vbr.mp3"), {"-i", source("burst.wav"), "-c:a", "libmp3lame", "-q:a", "2"}));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        m_out = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_out->isValid());
        // g_progress outlives each test, so without this reset a test could see the counts of the
        // one before it.
        g_progress.calls = 0;
        g_progress.last = 0.0f;
    }

    // Static so that SetUpTestSuite and lambdas without captures can use it too.
    static QString source(const QString& name) { return s_dir->filePath(name); }
    QString output(const QString& name = "out.m4a") const { return m_out->filePath(name); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    std::unique_ptr<QTemporaryDir> m_out;
};

// One source format and what its clip must look like: channels and sampleRate are those expected
// in the output, not those of the source, which makeArgs sets.
struct FormatCase {
    const char* name;
    const char* file;
    QStringList makeArgs;
    int channels;
    int sampleRate;
    bool tagged;
};

const QStringList kTags{"-metadata", "title=Song", "-metadata", "artist=Band", "-metadata", "album=Record"};

QStringList tone(int rate, int channels, const QStringList& extra)
{
    QStringList args{"-f",  "lavfi",
                     "-i",  QString("sine=frequency=440:sample_rate=%1:d=4").arg(rate),
                     "-ac", QString::number(channels)};
    return args + extra;
}

// Builds a 4 s clip from two generated inputs, a picture and a tone, so the converter has a video
// stream to leave out.
QStringList withVideo(const QStringList& audioCodec)
{
    QStringList args{"-f",   "lavfi",   "-i",      "testsrc=size=160x120:rate=25:d=4",
                     "-f",   "lavfi",   "-i",      "sine=frequency=440:sample_rate=48000:d=4",
                     "-c:v", "libx264", "-preset", "ultrafast",
                     "-g",   "25",      "-ac",     "2"};
    return args + audioCodec;
}

TEST_F(ConverterTest, ConvertsEachFormatIntoAnAacM4a)
{
    // Where the expected values differ from the source, the converter had to adapt: 6 channels
    // become 2, and 37.8 kHz, a rate AAC doesn't have, becomes 44.1 kHz. Mono stays mono, and 8
    // and 96 kHz are kept because AAC has both.
    const std::vector<FormatCase> cases = {
        {"mp3", "a.mp3", tone(44100, 2, QStringList{"-c:a", "libmp3lame"} + kTags), 2, 44100, true},
        {"aac in m4a", "a.m4a", tone(48000, 2, QStringList{"-c:a", "aac"} + kTags), 2, 48000, true},
        {"flac 5.1", "a.flac", tone(48000, 6, kTags), 2, 48000, true},
        {"wav mono", "a.wav", tone(44100, 1, {}), 1, 44100, false},
        {"wav 8 kHz", "b.wav", tone(8000, 2, {}), 2, 8000, false},
        {"flac 96 kHz", "b.flac", tone(96000, 2, {}), 2, 96000, false},
        {"wav 37.8 kHz", "c.wav", tone(37800, 2, {}), 2, 44100, false},
        {"aiff", "a.aiff", tone(44100, 2, {}), 2, 44100, false},
        {"ogg vorbis", "a.ogg", tone(44100, 2, QStringList{"-c:a", "libvorbis"} + kTags), 2, 44100, true},
        {"opus", "a.opus", tone(48000, 2, QStringList{"-c:a", "libopus"} + kTags), 2, 48000, true},
        {"ac3 5.1", "a.ac3", tone(48000, 6, {"-c:a", "ac3"}), 2, 48000, false},
        {"wma", "a.wma", tone(44100, 2, QStringList{"-c:a", "wmav2"} + kTags), 2, 44100, true},
        {"mp4 video", "v.mp4", withVideo({"-c:a", "aac"}), 2, 48000, false},
        {"mkv video", "v.mkv", withVideo({"-c:a", "libvorbis"}), 2, 48000, false},
        {"mov video", "v.mov", withVideo({"-c:a", "pcm_s16le"}), 2, 48000, false},
        {"avi video", "v.avi", withVideo({"-c:a", "libmp3lame"}), 2, 48000, false},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = source(c.file);
        ASSERT_TRUE(makeMedia(in, c.makeArgs));
        // The source's whole name is kept in front of ".m4a", so a.mp3 and a.wav don't write to
        // the same output and the files can be counted at the end.
        const QString out = output(QString(c.file) + ".m4a");
        // SetUp runs once for the whole test, not once per row, so the count is cleared here.
        g_progress.calls = 0;
        ASSERT_EQ(convert(cut("1", "2", in, out)), 0);

        const QString streams = probe(out, "stream=codec_name,codec_type,profile,channels,sample_rate");
        EXPECT_EQ(value(streams, "codec_name"), "aac");
        EXPECT_EQ(value(streams, "profile"), "LC");
        // One codec_type line means one stream: neither the video nor any other stream came along.
        EXPECT_EQ(streams.count("codec_type="), 1);
        EXPECT_EQ(value(streams, "channels").toInt(), c.channels);
        EXPECT_EQ(value(streams, "sample_rate").toInt(), c.sampleRate);
        const QString format = probe(out, "format=format_name:format_tags");
        EXPECT_TRUE(value(format, "format_name").contains("mp4"));
        EXPECT_EQ(value(format, "TAG:major_brand"), "M4A");
        EXPECT_NEAR(probeDuration(out), 2.0, double(kAacFrame) / c.sampleRate);
        EXPECT_GE(g_progress.calls.load(), 8);
        // Progress counts from the clip's start, not the source's: a clip from 1 s lasting 2 s
        // ends at 2.0, not 3.0.
        EXPECT_FLOAT_EQ(g_progress.last.load(), 2.0f);
        if (c.tagged) {
            EXPECT_EQ(value(format, "TAG:title"), "Song");
            EXPECT_EQ(value(format, "TAG:artist"), "Band");
            EXPECT_EQ(value(format, "TAG:album"), "Record");
        }
    }
    // One file per row; a part file left beside a finished one would raise the count.
    EXPECT_EQ(mediatest::entries(m_out->path()).size(), 16);
}

TEST_F(ConverterTest, CutLandsOnTheSampleInEverySpellingOfTheStart)
{
    struct Case {
        const char* source;
        const char* start;
        const char* length;
    };
    // The rows all ask for a start of 2 s and a length of 1.5 s, written as plain seconds, with
    // colons, and with the "s" and "ms" suffixes. They must give the same cut.
    const Case cases[] = {
        {"burst.wav", "2", "1.5"},        {"burst.wav", "2.0", "1.5"},
        {"burst.wav", "0:02", "00:01.5"}, {"burst.wav", "00:00:02.000", "1500ms"},
        {"burst.mp3", "2", "1.5"},        {"burst.mp3", "00:02", "1.5s"},
        {"burst-vbr.mp3", "2", "1.5"},
    };
    // The burst starts at 2.5 s, so 0.5 s into the clip; its sine needs two samples to pass the threshold.
    const long expected = 22050 + 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -ss " + c.start + " -t " + c.length);
        ASSERT_EQ(convert(cut(c.start, c.length, source(c.source), output())), 0);
        const std::vector<float> samples = mediatest::decodeMono(output());
        // One sample of tolerance is far below an AAC or MP3 frame, so a cut that merely lands on
        // a frame boundary, or an encoder delay left in, fails here.
        EXPECT_NEAR(mediatest::firstLoud(samples, 0.2f), expected, 1);
        EXPECT_NEAR(probeDuration(output()), 1.5, 0.0001);
    }
}

TEST_F(ConverterTest, AnMp3WithoutATagIsCutWhereDecodingItFromItsStartPutsTheSample)
{
    // Variable bit rate and no tag: nothing trims the encoder's delay, so the file's own timeline, as FFmpeg
    // decodes it from the start, is the truth, and its frames are found by walking their headers.
    const QString in = source("burst-notag.mp3");
    // The burst lies far into a 90 s file, so an error in finding frames by bit rate would have
    // grown large by then. "-write_xing 0" leaves out the tag that would give the frame count and
    // the encoder's delay.
    ASSERT_TRUE(makeMedia(source("late-burst.wav"), mediatest::burstSource(90, 41.5, 42.5, 44100)));
    ASSERT_TRUE(makeMedia(in, {"-i", source("late-burst.wav"), "-c:a", "libmp3lame", "-q:a", "2", "-write_xing", "0"}));
    const long burst = mediatest::firstLoud(mediatest::decodeMono(in), 0.2f);
    // Makes sure the burst was found and lies after the starts 40.25 and 41, so the differences
    // computed below are sensible.
    ASSERT_GT(burst, 41 * 44100);
    for (const char* start : {"40.25", "41", "41.4"}) {
        SCOPED_TRACE(std::string("-ss ") + start);
        ASSERT_EQ(convert(cut(start, "1.5", in, output())), 0);
        // The burst's place in the clip is its place in the whole decoded file less the start. A
        // burst at sample 1830150 (41.5 s) cut from "41" (sample 1808100) would be due at 22050;
        // the encoder's delay is already contained in the measured position.
        const long expected = burst - std::lround(std::stod(start) * 44100);
        EXPECT_NEAR(mediatest::firstLoud(mediatest::decodeMono(output()), 0.2f), expected, 1);
        EXPECT_NEAR(probeDuration(output()), 1.5, 0.0001);
        QFile::remove(output());
    }
}

TEST_F(ConverterTest, ClipInsideTheBurstHasNoGapAndNoExtraAtEitherEnd)
{
    for (const char* file : {"burst.wav", "burst.mp3", "burst-vbr.mp3"}) {
        SCOPED_TRACE(file);
        // 3 to 3.25 s lies wholly inside the loud part, so any silence at either end comes from
        // the conversion.
        ASSERT_EQ(convert(cut("3", "0.25", source(file), output())), 0);
        const std::vector<float> samples = mediatest::decodeMono(output());
        EXPECT_LE(mediatest::firstLoud(samples, 0.2f), 3);
        // 0.25 s at 44100 Hz is 11025 samples, the last at index 11024. A smaller result means the
        // end is missing or silent, a larger one that extra sound follows the clip.
        EXPECT_NEAR(mediatest::lastLoud(samples, 0.2f), 11025 - 1, 2);
    }
}

TEST_F(ConverterTest, StopPartWayReturnsPromptlyAndLeavesNothing)
{
    const QString in = source("long.wav");
    // Five minutes of noise keep the converter busy long enough for the stop to arrive in the
    // middle.
    ASSERT_TRUE(makeMedia(in, {"-f", "lavfi", "-i", "anoisesrc=d=300:r=44100", "-ac", "2"}));
    std::atomic<int> result{1};
    std::thread worker([&] { result = convert(cut("0", "300", in, output())); });
    // Waits until a second of sound has been converted, so the stop hits a running conversion and
    // not one about to start. 2000 rounds of 5 ms put a bound of about 10 s on the wait.
    for (int i = 0; i < 2000 && g_progress.last.load() < 1.0f; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(g_progress.last.load(), 1.0f);
    const auto asked = std::chrono::steady_clock::now();
    doStop();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_LT(result.load(), 0);
    // The stopped conversion must have removed its unfinished output before returning.
    EXPECT_TRUE(mediatest::entries(m_out->path()).isEmpty());
    // About 53 MB of 16-bit stereo that would otherwise stay in the shared folder until the suite
    // ends.
    QFile::remove(in);
}

TEST_F(ConverterTest, StopWithNothingRunningIsHarmless)
{
    // A stop without a conversion must not be remembered, or the next conversion would end at
    // once; the successful convert() below shows that it isn't.
    doStop();
    doStop();
    EXPECT_EQ(convert(cut("0", "1", source("tone.wav"), output())), 0);
}

TEST_F(ConverterTest, BadInputsFailWithoutWritingAnything)
{
    const QString truncated = source("truncated.m4a");
    // Half of an M4A: FFmpeg puts the index after the sound unless told otherwise, so the first
    // half has sound data but nothing that describes it.
    const QByteArray whole = fixtures::readFile([] {
        const QString full = source("whole.m4a");
        makeMedia(full, {"-i", source("tone.wav"), "-c:a", "aac"});
        return full;
    }());
    ASSERT_FALSE(whole.isEmpty());
    ASSERT_TRUE(fixtures::writeFile(truncated, whole.left(whole.size() / 2)));
    QByteArray noise(64 * 1024, '\0');
    // Computed rather than random, so every run tests the same bytes.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + (i >> 3) * 104729) & 0xff);
    ASSERT_TRUE(fixtures::writeFile(source("noise.mp3"), noise));
    ASSERT_TRUE(makeMedia(source("silent.mp4"), {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=2", "-c:v",
                                                 "libx264", "-preset", "ultrafast"}));
    ASSERT_TRUE(fixtures::writeFile(source("plain.txt"), "not a folder"));

    struct Case {
        const char* name;
        QString in;
        QString out;
        int code;
        // Part of ffmpeg_lastErrorText(), FFmpeg's or the system's wording where there is one.
        const char* text;
    };
    // The code names the stage that failed: -2 the source can't be read, -8 it has no sound, -4
    // the output can't be placed there, -7 the start lies past the end. The text must carry the
    // particular reason.
    const Case cases[] = {
        {"missing file", source("missing.mp3"), output(), -2, "No such file or directory"},
        {"truncated file", truncated, output(), -2, "Can't read the source file: "},
        {"random bytes", source("noise.mp3"), output(), -2, "Can't read the source file: "},
        {"no audio stream", source("silent.mp4"), output(), -8, "no sound"},
        {"missing output folder", source("tone.wav"), m_out->filePath("gone/out.m4a"), -4, "No such file or directory"},
        {"output folder is a file", source("tone.wav"), source("plain.txt") + "/out.m4a", -4, "Not a directory"},
        {"read-only file system", source("tone.wav"), "/proc/brevallo-out.m4a", -4, "folder"},
        {"output is a folder", source("tone.wav"), m_out->path(), -4, "folder"},
        {"start past the end", source("tone.wav"), output(), -7, "past the file's end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 30 s lies past the 4 s of tone.wav; the other rows start at 0 so that they fail for
        // their own reason.
        const QString start = QString(c.name) == "start past the end" ? "30" : "0";
        const int result = convert(cut(start, "1", c.in, c.out));
        EXPECT_LT(result, 0);
        EXPECT_EQ(result, c.code);
        EXPECT_TRUE(QString(ffmpeg_lastErrorText()).contains(c.text, Qt::CaseInsensitive)) << ffmpeg_lastErrorText();
        EXPECT_TRUE(mediatest::entries(m_out->path()).isEmpty());
        // This path is outside m_out, so the folder check above can't see it.
        EXPECT_FALSE(QFile::exists("/proc/brevallo-out.m4a"));
    }
    // A failed conversion must leave the source as it was.
    EXPECT_EQ(fixtures::readFile(truncated).size(), whole.size() / 2);
}

// A file whose sound stops before its header says, or a clip past the end, must not make a short ringtone.
TEST_F(ConverterTest, SoundEndingBeforeTheClipsEndIsAFailureThatSaysWhereItEnds)
{
    const QByteArray mp3 = fixtures::readFile(source("burst.mp3"));
    const QByteArray wav = fixtures::readFile(source("tone.wav"));
    // The MP3 has a constant bit rate, so 6/10 of its bytes hold about 3 of its 5 s. The WAV loses
    // half its 4 s, while its header, which sits at the front, still states the full length.
    ASSERT_TRUE(fixtures::writeFile(source("cut-off.mp3"), mp3.left(mp3.size() * 6 / 10)));
    ASSERT_TRUE(fixtures::writeFile(source("cut-off.wav"), wav.left(wav.size() / 2)));
    struct Case {
        const char* name;
        QString in;
        const char* start;
        const char* length;
        int code;
        double endsAt; // seconds: where the error text says the sound ends
    };
    // A row fails when start plus length passes the end of the sound: 1 + 3.5 = 4.5 s against 3 s,
    // or 3 + 2 = 5 s against 4 s. 3 + 1 = 4 s just fits, and 0.5 + 1 = 1.5 s stays clear of the
    // cut at 2 s, so a damaged file alone is no reason to refuse.
    const Case cases[] = {
        {"mp3 cut off at 3 of 5 s", source("cut-off.mp3"), "1", "3.5", -12, 3.0},
        {"wav cut off at 2 of 4 s", source("cut-off.wav"), "1", "2.5", -12, 2.0},
        {"clip past the end", source("tone.wav"), "3", "2", -12, 4.0},
        {"clip to the very end", source("tone.wav"), "3", "1", 0, 0},
        {"clip inside the cut-off part", source("cut-off.wav"), "0.5", "1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per row, so a clip made by an earlier row can't upset the check that the
        // folder is empty.
        m_out = std::make_unique<QTemporaryDir>();
        EXPECT_EQ(convert(cut(c.start, c.length, c.in, output())), c.code) << ffmpeg_lastErrorText();
        if (c.code == 0) {
            EXPECT_NEAR(probeDuration(output()), QString(c.length).toDouble(), 0.03);
            continue;
        }
        const QRegularExpressionMatch said =
            QRegularExpression(R"(^The file's sound ends at (\d+):(\d\d\.\d), before the clip's end$)")
                .match(ffmpeg_lastErrorText());
        ASSERT_TRUE(said.hasMatch()) << ffmpeg_lastErrorText();
        // Puts minutes and seconds together again: "0:03.0" gives 0 * 60 + 3.0. The tolerance
        // covers the text's tenths and the MP3 frame in which the cut fell.
        EXPECT_NEAR(said.captured(1).toDouble() * 60 + said.captured(2).toDouble(), c.endsAt, 0.15);
        EXPECT_TRUE(mediatest::entries(m_out->path()).isEmpty()) << "no part file, no short ringtone";
    }
}

// Frames lost inside the clip (a damaged download) leave a hole in the file's timeline: a short one is silence in
// the ringtone, with the sound after it where the file puts it and the clip as long as asked; a long one means
// the sound isn't there, and nothing is made.
TEST_F(ConverterTest, FramesLostInsideTheClipKeepTheTimelineOrFailWhenTheHoleIsLong)
{
    constexpr int kRate = 44100;
    const QString whole = source("marked.flac");
    ASSERT_TRUE(makeMedia(whole, mediatest::burstSource(12, 8.0, 9.0, kRate) + QStringList{"-c:a", "flac"}));
    QList<qint64> packets;
    // ffprobe prints one "pos=" line per packet, with the packet's byte offset in the file.
    for (const QString& line : probe(whole, "packet=pos").split('\n', Qt::SkipEmptyParts))
        packets << line.section('=', 1).toLongLong();
    const QByteArray bytes = fixtures::readFile(whole);
    // The file's size closes the list, so packet n runs from packets[n] to packets[n + 1] for the
    // last one too.
    packets << bytes.size();
    // FFmpeg's FLAC frames hold 4608 samples at this rate: frame 64 starts at 6.69 s, 22 frames last 2.3 s.
    const auto without = [&](int firstFrame, int frames) {
        // Leaves out the bytes of the given frames and joins the rest. FLAC frames carry their own
        // number in the header, so the frames after the hole still tell where they belong.
        return bytes.left(packets[firstFrame]) + bytes.mid(packets[firstFrame + frames]);
    };
    struct Case {
        const char* name;
        int firstFrame;
        int frames;
        int code;
    };
    // The clip runs from 5 to 10 s. One frame is about 0.10 s and three are 0.31 s, both short
    // enough to fill with silence; 22 frames are 2.3 s and fail. Frame 10 starts at about 1.04 s,
    // before the clip, so losing it must not shift anything inside.
    const Case cases[] = {
        {"one frame lost", 64, 1, 0},
        {"three frames lost", 64, 3, 0},
        {"a frame lost before the clip", 10, 1, 0},
        {"two seconds lost", 64, 22, -12},
    };
    // The largest index used is 64 + 22 = 86, so the list must have more entries than that.
    ASSERT_GT(packets.size(), 64 + 22);
    ASSERT_EQ(convert(cut("5", "5", whole, output("whole.m4a"))), 0);
    // The undamaged file gives the reference: a burst at 8 s in a clip from 5 s is due 3 s in, at
    // sample 132300. The damaged files must match this measured value.
    const long burst = mediatest::firstLoud(mediatest::decodeMono(output("whole.m4a")), 0.2f);
    ASSERT_NEAR(burst, 3 * kRate, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_out = std::make_unique<QTemporaryDir>();
        const QString damaged = source(QString("damaged-%1-%2.flac").arg(c.firstFrame).arg(c.frames));
        ASSERT_TRUE(fixtures::writeFile(damaged, without(c.firstFrame, c.frames)));
        ASSERT_EQ(convert(cut("5", "5", damaged, output())), c.code) << ffmpeg_lastErrorText();
        if (c.code != 0) {
            // The hole runs from 64 * 4608 / 44100 = 6.687 s to 86 * 4608 / 44100 = 8.986 s. The
            // text cuts to tenths instead of rounding, hence 6.6 and 8.9.
            EXPECT_TRUE(QString(ffmpeg_lastErrorText()).startsWith("The file's sound breaks off from 0:06.6 to 0:08.9"))
                << ffmpeg_lastErrorText();
            EXPECT_TRUE(mediatest::entries(m_out->path()).isEmpty());
            continue;
        }
        EXPECT_NEAR(probeDuration(output()), 5.0, 0.0001);
        const std::vector<float> samples = mediatest::decodeMono(output());
        EXPECT_NEAR(mediatest::firstLoud(samples, 0.2f), burst, 1) << "the burst stays at 8 s";
    }
}

TEST_F(ConverterTest, SourcesThatAreNoRegularFileAreRefusedAtOnce)
{
    const QString fifo = source("pipe.mp3");
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString device = source("zero.mp3");
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    const QString folder = source("folder.mp3");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& in : {fifo, device, folder}) {
        SCOPED_TRACE(in.toStdString());
        // Opened for reading, a FIFO would wait for a writer and /dev/zero never end; neither may be opened.
        auto result = std::async(std::launch::async, [&] {
            const int64_t duration = getMediaDuration(in.toUtf8().constData());
            // Copied at once, because the convert() that follows replaces this thread's error
            // text.
            const std::string durationText = ffmpeg_lastErrorText();
            // Braces evaluate their items from left to right, so convert() has finished before its
            // error text is read. With parentheses the order would be open.
            return std::tuple{duration, durationText, convert(cut("0", "1", in, output())),
                              std::string(ffmpeg_lastErrorText())};
        });
        // The calls run on a thread of their own, so one that hangs becomes a failure after 5 s
        // rather than a test that doesn't end.
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "still reading";
            // A thread stuck opening the FIFO goes on once a writer appears, and the close() below
            // gives it the end of the file. O_NONBLOCK keeps this open() from waiting in its turn.
            const int writer = ::open(fifo.toUtf8().constData(), O_WRONLY | O_NONBLOCK);
            result.wait();
            ::close(writer);
            continue;
        }
        const auto [duration, durationText, code, text] = result.get();
        EXPECT_LE(duration, 0);
        EXPECT_EQ(durationText, "The source is not a regular file");
        EXPECT_EQ(code, -2);
        EXPECT_EQ(text, "The source is not a regular file");
        EXPECT_TRUE(mediatest::entries(m_out->path()).isEmpty());
    }
}

TEST_F(ConverterTest, FullDiskIsToldApartAndLeavesNothing)
{
    // A private 64 KiB file system in a child process; a minute of AAC does not fit in it.
    const QString folder = m_out->filePath("small");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString in = source("tone.wav");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child can't report through gtest, so its exit status speaks for it: 99 means the
        // mount isn't possible here and the test is skipped. _exit() ends the child without
        // running destructors or exit handlers, which would otherwise delete temporary folders the
        // parent still uses.
        if (!mediatest::mountSmallFileSystem(folder, 64 * 1024))
            _exit(99);
        // At the 256 kb/s asked for stereo, 3 s come to about 96000 bytes, more than the 65536 of
        // the file system.
        const int code = convert(cut("0", "3", in, folder + "/out.m4a"));
        const bool told = std::string(ffmpeg_lastErrorText()).find("No space left on device") != std::string::npos;
        const bool empty = mediatest::entries(folder).isEmpty();
        // 0 needs all three: the code for a full disk, the system's own words, and nothing left in
        // the folder.
        _exit(code == -9 && told && empty ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so that case fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "expected -9, the system's words and an empty folder";
}

TEST_F(ConverterTest, StereoAacHasItsOwnBitRateNotTheLibraryDefault)
{
    const QString in = source("noise.wav");
    // Noise gives the encoder enough to spend its bits on; a plain tone could come out far below
    // the rate asked for and say nothing about the setting.
    ASSERT_TRUE(makeMedia(in, {"-f", "lavfi", "-i", "anoisesrc=d=4:r=44100:a=0.3", "-ac", "2"}));
    ASSERT_EQ(convert(cut("0", "3", in, output())), 0);
    // 256 kb/s asked; FFmpeg's default would be 128 kb/s.
    const double bitRate = value(probe(output(), "stream=bit_rate"), "bit_rate").toDouble();
    EXPECT_GT(bitRate, 200000.0);
    EXPECT_LT(bitRate, 300000.0);
}

TEST_F(ConverterTest, FailureTextBelongsToTheCallingThreadAndClearsOnSuccess)
{
    EXPECT_LT(convert(cut("0", "1", source("missing.mp3"), output())), 0);
    EXPECT_NE(std::string(ffmpeg_lastErrorText()), "");
    // Starts with a value the converter doesn't give, so an empty string afterwards shows that the
    // other thread really asked and found no error of its own.
    std::string other = "unset";
    std::thread([&] { other = ffmpeg_lastErrorText(); }).join();
    EXPECT_EQ(other, "");
    EXPECT_EQ(convert(cut("0", "1", source("tone.wav"), output())), 0);
    // A success clears the text, so an old failure can't be taken for a new one.
    EXPECT_EQ(std::string(ffmpeg_lastErrorText()), "");
}

TEST_F(ConverterTest, ImplausiblySlowSampleRateIsRefusedRatherThanBlownUp)
{
    // 2 s of 8 kHz samples whose header says 1 Hz: one decoded frame would stretch to half an hour of output.
    const QString in = source("slow.wav");
    // -bitexact keeps FFmpeg from adding its own version tag to the WAV file.
    ASSERT_TRUE(makeMedia(source("8k.wav"), {"-f", "lavfi", "-i", "sine=sample_rate=8000:d=2", "-bitexact"}));
    ASSERT_TRUE(mediatest::copyWavWithRate(source("8k.wav"), in, 1));
    // 16000 samples at 1 Hz claim to last 16000 s, so a clip of 3000 s lies inside the stated
    // length. The refusal must therefore come from the rate and not from the end of the file.
    EXPECT_LT(convert(cut("0", "3000", in, output())), 0);
    EXPECT_TRUE(mediatest::entries(m_out->path()).isEmpty());
}

TEST_F(ConverterTest, PlaylistPosingAsAudioIsRefusedRatherThanFollowedForever)
{
    // A live HLS playlist never ends by itself: followed, it would keep the conversion waiting for more.
    const QString in = source("live.mp3");
    // The list has no end marker, which makes it a live one, and it names burst.mp3, which exists
    // in the same folder, so following it would really find sound.
    ASSERT_TRUE(fixtures::writeFile(in, "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nburst.mp3\n"));
    EXPECT_LE(getMediaDuration(in.toUtf8().constData()), 0);
    std::atomic<int> result{1};
    std::thread worker([&] { result = convert(cut("0", "60", in, output())); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to 10 s for the converter to refuse by itself. The check comes before doStop(),
    // since a conversion ended by the stop would also return a negative code.
    while (result.load() == 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(result.load(), 1);
    // Ends a conversion that is still running, so join() can return even when the check above has
    // failed.
    doStop();
    worker.join();
    EXPECT_LT(result.load(), 0);
    EXPECT_TRUE(mediatest::entries(m_out->path()).isEmpty());
}

TEST_F(ConverterTest, EveryBadArgumentVectorIsAnError)
{
    const QString in = source("tone.wav");
    const QString out = output();
    // The vectors cover an unknown option, options without their value, negative, malformed and
    // zero times ("1:75" has more than 59 seconds), a missing, repeated or empty input, a missing
    // or second output, -t after the input, -y together with -n, "-" as the output, and no
    // arguments at all.
    const std::vector<QStringList> cases = {
        {"ffmpeg", "-y", "-vn", "-ss", "0", "-t", "1", "-foo", "-i", in, out},
        {"ffmpeg", "-y", "-vn", "-ss"},
        {"ffmpeg", "-y", "-t"},
        {"ffmpeg", "-y", "-ss", "0", "-t", "1", "-i"},
        {"ffmpeg", "-y", "-ss", "-5", "-t", "1", "-i", in, out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "-30", "-i", in, out},
        {"ffmpeg", "-y", "-ss", "abc", "-t", "1", "-i", in, out},
        {"ffmpeg", "-y", "-ss", "1.2.3", "-t", "1", "-i", in, out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "1:75", "-i", in, out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "", "-i", in, out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "0", "-i", in, out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "1", "-i", in},
        {"ffmpeg", "-y", "-ss", "0", "-t", "1", out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "1", "-i", in, "-i", in, out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "1", "-i", in, out, out + "2"},
        {"ffmpeg", "-y", "-ss", "0", "-i", in, "-t", "1", out},
        {"ffmpeg", "-y", "-n", "-ss", "0", "-t", "1", "-i", in, out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "1", "-i", "", out},
        {"ffmpeg", "-y", "-ss", "0", "-t", "1", "-i", in, "-"},
        {},
    };
    for (const QStringList& vector : cases) {
        SCOPED_TRACE(vector.join(' ').toStdString());
        EXPECT_LT(convert(vector), 0);
        EXPECT_TRUE(mediatest::entries(m_out->path()).isEmpty());
    }
    // With a null vector the count of 10 must not be trusted: reading even the first entry would
    // crash.
    EXPECT_LT(init(recordProgress, &g_progress, nullptr, 10), 0);
    // Bad arguments are found before any converting starts, so no progress is reported.
    EXPECT_EQ(g_progress.calls.load(), 0);
}

TEST_F(ConverterTest, ExistingOutputIsKeptUnlessOverwriteIsAsked)
{
    const QString in = source("tone.wav");
    ASSERT_TRUE(fixtures::writeFile(output(), "keep me"));
    // Without -y an existing output is refused, whether -n is given or not; cut() adds -y, so
    // these two vectors are written out.
    EXPECT_LT(convert({"ffmpeg", "-vn", "-ss", "0", "-t", "1", "-i", in, output()}), 0);
    EXPECT_LT(convert({"ffmpeg", "-n", "-ss", "0", "-t", "1", "-i", in, output()}), 0);
    EXPECT_EQ(fixtures::readFile(output()), "keep me");
    EXPECT_EQ(convert(cut("0", "1", in, output())), 0);
    EXPECT_EQ(value(probe(output(), "stream=codec_name"), "codec_name"), "aac");
    // Replacing the file must leave the output alone in the folder, with no working file beside
    // it.
    EXPECT_EQ(mediatest::entries(m_out->path()), QStringList{"out.m4a"});
}

TEST_F(ConverterTest, OutputNameAsLongAsTheFolderTakesIsWritten)
{
    // 83 three-byte characters and ".m4a": 253 bytes, within the 255 that a name may have.
    const QString name = QString(83, QChar(0x3042)) + ".m4a";
    // This leaves two bytes to the limit, so a working file named by adding a longer suffix to the
    // output's name could not be created.
    ASSERT_EQ(name.toUtf8().size(), 253);
    EXPECT_EQ(convert(cut("0", "1", source("tone.wav"), output(name))), 0);
    EXPECT_EQ(mediatest::entries(m_out->path()), QStringList{name});
}

TEST_F(ConverterTest, OutputOverItsOwnInputIsRefused)
{
    const QString in = output("self.m4a");
    ASSERT_TRUE(makeMedia(in, {"-i", source("tone.wav"), "-c:a", "aac"}));
    const QByteArray before = fixtures::readFile(in);
    // cut() passes -y, so permission to overwrite is given; the refusal has to come from input and
    // output being the same file, and before the file is opened for writing.
    EXPECT_LT(convert(cut("0", "1", in, in)), 0);
    EXPECT_EQ(fixtures::readFile(in), before);
}

TEST_F(ConverterTest, DurationAgreesWithFfprobe)
{
    const QString video = source("d.mp4");
    ASSERT_TRUE(makeMedia(video, withVideo({"-c:a", "aac"})));
    ASSERT_TRUE(makeMedia(source("d.ogg"), tone(44100, 2, {"-c:a", "libvorbis"})));
    for (const QString& path : {source("burst.mp3"), source("burst.wav"), video, source("d.ogg")}) {
        SCOPED_TRACE(path.toStdString());
        // getMediaDuration() counts microseconds, so it is divided by 1e6 and must agree with
        // ffprobe to within one of them.
        EXPECT_NEAR(getMediaDuration(path.toUtf8().constData()) / 1e6, probeDuration(path), 1e-6);
    }
    ASSERT_TRUE(fixtures::writeFile(source("junk.bin"), QByteArray(4096, 'x')));
    EXPECT_LE(getMediaDuration(source("missing.mp3").toUtf8().constData()), 0);
    EXPECT_LE(getMediaDuration(source("junk.bin").toUtf8().constData()), 0);
    // An empty or null path gives a value of 0 or less, like a file that can't be read.
    EXPECT_LE(getMediaDuration(""), 0);
    EXPECT_LE(getMediaDuration(nullptr), 0);
}

// Without a tag FFmpeg guesses a variable-bitrate MP3's length from its first frames; a quiet start makes that
// guess twice the real length. The frames counted to the end tell it to within the last, maybe cut-short, frame.
TEST_F(ConverterTest, AnUntaggedVariableMp3LastsWhatDecodingItGives)
{
    struct Case {
        const char* name;
        double seconds;
        QStringList extra;
    };
    // The extras change what surrounds the frames: an ID3v1 tag adds 128 bytes behind the last
    // one, which must not count as sound, and "-id3v2_version 0" leaves out the tag in front, so
    // the file begins with a frame.
    const Case cases[] = {
        {"short", 3.5, {}},
        {"ten seconds", 10.0, {"-write_id3v1", "1", "-metadata", "title=Song"}},
        {"long", 47.3, {"-id3v2_version", "0"}},
    };
    // An MP3 frame at this rate holds 1152 samples, about 0.026 s, which is the error allowed for
    // the last frame.
    constexpr double kFrameSeconds = 1152.0 / 44100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = output(QString("untagged-%1.mp3").arg(c.seconds));
        // A plain tone for 1.5 s, then noise: the first frames need few bits and the later ones
        // many, which is what misleads a guess made from the beginning.
        const QString sound = QString("aevalsrc=exprs='if(lt(t,1.5),0.5*sin(440*2*PI*t),"
                                      "0.3*sin(440*2*PI*t)+0.4*random(0))':s=44100:d=%1")
                                  .arg(c.seconds);
        ASSERT_TRUE(makeMedia(in, QStringList{"-f", "lavfi", "-i", sound, "-ac", "2", "-c:a", "libmp3lame", "-q:a", "2",
                                              "-write_xing", "0"} +
                                      c.extra));
        const double decoded = static_cast<double>(mediatest::decodeMono(in).size()) / 44100;
        // Makes sure FFmpeg's guess really is more than a second too long for this file; otherwise
        // the checks below would pass without any frames being counted.
        ASSERT_GT(probeDuration(in), decoded + 1.0);
        EXPECT_NEAR(static_cast<double>(getMediaDuration(in.toUtf8().constData())) / 1e6, decoded, kFrameSeconds);
        MediaInfo info{0, 0, 0};
        ASSERT_EQ(getMediaInfo(in.toUtf8().constData(), 5000, &info), 0);
        // getMediaInfo() must give the counted length too, not the guess.
        EXPECT_NEAR(static_cast<double>(info.durationUs) / 1e6, decoded, kFrameSeconds);
    }
}

} // namespace
