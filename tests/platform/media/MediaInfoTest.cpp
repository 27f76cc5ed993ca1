/*
 * Checks what getMediaInfo reports for sound, video without sound, and things that are no media at
 * all. The suite makes its files once in a shared temporary folder, and a table then pairs a name
 * and a time limit with the expected result, duration and AAC-in-MP4 flag. Elapsed time is checked
 * too, since some inputs could block or never end.
 */
#include "media/ffmpeg.h"
#include "tests/platform/media/MediaTestFiles.h"
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

class MediaInfoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_TRUE(mediatest::makeMedia(path("tone.wav"), {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=4"}));
        ASSERT_TRUE(mediatest::makeMedia(path("silent.mp4"), {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=3",
                                                              "-c:v", "libx264", "-preset", "ultrafast"}));
        // A phone's ringtone must be AAC in MP4; the same sound in other wrappings is not.
        for (const auto& [name, codec] : {std::pair{"tone.m4r", "aac"}, {"tone.aac", "aac"}, {"mp3.m4a", "libmp3lame"}})
            ASSERT_TRUE(mediatest::makeMedia(path(name), {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=2", "-c:a", codec,
                                                          "-f", QString(name).endsWith(".aac") ? "adts" : "mp4"}));
        ASSERT_TRUE(fixtures::writeFile(path("notes.mp3"), "not a sound at all\n"));
        // Nobody writes to this pipe, so a plain open for reading would block.
        ASSERT_EQ(mkfifo(path("pipe.mp3").toUtf8().constData(), 0600), 0);
        // A link to a device that never reaches its end, under an ordinary file name.
        ASSERT_TRUE(QFile::link("/dev/zero", path("zero.mp3")));
        // A gigabyte of zeros, sparse on disk, that a reader would take whole into memory.
        QFile zeros(path("zeros.mp3"));
        ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
        ASSERT_TRUE(zeros.resize(qint64{1} << 30));
    }
    // Destroying the QTemporaryDir removes the folder with its files.
    static void TearDownTestSuite() { s_dir.reset(); }

    static QString path(const QString& name) { return s_dir->filePath(name); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

TEST_F(MediaInfoTest, OpeningTellsSoundDurationOrWhyNot)
{
    struct Case {
        const char* name;
        int limitMs;
        int result;
        double seconds;
        // Rows that leave this out expect 0; only tone.m4r sets it.
        int aacInMp4 = 0;
    };
    // The soundless video still reports its three seconds along with -8, and a limit of 0 ms makes
    // the otherwise good tone.wav return -11.
    const Case cases[] = {
        {"tone.wav", 5000, 0, 4.0},   {"silent.mp4", 5000, -8, 3.0},
        {"notes.mp3", 5000, -2, 0.0}, {"missing.wav", 5000, -2, 0.0},
        {"pipe.mp3", 5000, -10, 0.0}, {"zero.mp3", 5000, -10, 0.0},
        {"", 5000, -2, 0.0},          {"zeros.mp3", 5000, -2, 0.0},
        {"tone.wav", 0, -11, 0.0},    {"tone.m4r", 5000, 0, 2.0, 1},
        {"tone.aac", 5000, 0, 2.0},   {"mp3.m4a", 5000, 0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limitMs) + " ms");
        // Starting at -1 shows up a flag that the call left unset, as the checks expect 0 or 1.
        MediaInfo info{-1, -1, -1};
        // The empty name must reach the call as an empty string; path("") would turn it into the
        // folder's own path.
        const QByteArray name = *c.name ? path(c.name).toUtf8() : QByteArray();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(getMediaInfo(name.constData(), c.limitMs, &info), c.result);
        // Three seconds is less than the 5000 ms limit, so a refusal that merely waits for the
        // limit to run out fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
        EXPECT_EQ(info.hasSound, c.result == 0 ? 1 : 0);
        EXPECT_EQ(info.aacInMp4, c.aacInMp4);
        EXPECT_NEAR(static_cast<double>(info.durationUs) / 1e6, c.seconds, 0.1);
    }
    // A missing info pointer is refused even though the file is good.
    EXPECT_EQ(getMediaInfo(path("tone.wav").toUtf8().constData(), 1000, nullptr), -2);
    EXPECT_EQ(getMediaInfo(nullptr, 1000, nullptr), -2);
}

} // namespace
