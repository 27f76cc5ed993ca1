#include "media/ffplay.h"
#include "tests/platform/media/MediaTestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The position reported now, negative when nothing is heard.
float position()
{
    return static_cast<float>(ffplay_getProgress());
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

QStringList tone(double seconds, int rate, const QStringList& extra)
{
    return QStringList{"-f", "lavfi", "-i", QString("sine=frequency=440:sample_rate=%1:d=%2").arg(rate).arg(seconds)} +
           extra;
}

class PlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_TRUE(mediatest::makeMedia(path("short.mp3"), tone(1.5, 44100, {"-ac", "2", "-c:a", "libmp3lame"})));
        ASSERT_TRUE(mediatest::makeMedia(path("four.m4a"), tone(4.0, 48000, {"-c:a", "aac"})));
        ASSERT_TRUE(mediatest::makeMedia(path("8k.wav"), tone(2.0, 8000, {"-ac", "1", "-bitexact"})));
        ASSERT_TRUE(mediatest::makeMedia(path("video.mp4"), {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=1",
                                                             "-c:v", "libx264", "-preset", "ultrafast"}));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void TearDown() override { stop(); }

    static QString path(const QString& name) { return s_dir->filePath(name); }

    void play(const QString& name)
    {
        m_file = path(name).toStdString();
        m_result = 99;
        m_thread = std::thread([this] { m_result = ffplay_initPlay(m_file.c_str(), "1", "2"); });
        ASSERT_TRUE(waitFor([] { return position() >= 0.0f; }));
    }

    // Stops and returns how long ffplay_initPlay took to come back.
    std::chrono::steady_clock::duration stop()
    {
        const auto asked = std::chrono::steady_clock::now();
        ffplay_do_Stop();
        if (m_thread.joinable())
            m_thread.join();
        return std::chrono::steady_clock::now() - asked;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    std::string m_file;
    std::atomic<int> m_result{99};
    std::thread m_thread;
};

TEST_F(PlayerTest, PlaysToTheEndAndHoldsThereUntilStopped)
{
    play("short.mp3");
    const double duration = mediatest::probeDuration(path("short.mp3"));
    ASSERT_TRUE(waitFor([&] { return position() >= duration - 0.001; }));
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(position(), duration, 0.001);
    EXPECT_EQ(m_result.load(), 99);
    ffplay_do_Stop();
    EXPECT_LT(position(), 0.0f) << "silent from the stop on, before the player has ended";
    EXPECT_LT(stop(), 1s);
    EXPECT_EQ(m_result.load(), 0);
    EXPECT_LT(position(), 0.0f);
}

TEST_F(PlayerTest, PauseFreezesThePositionAndResumeGoesOn)
{
    play("four.m4a");
    ASSERT_TRUE(waitFor([] { return position() > 0.3f; }));
    ffplay_do_Pause();
    std::this_thread::sleep_for(100ms);
    const float paused = position();
    std::this_thread::sleep_for(300ms);
    EXPECT_FLOAT_EQ(position(), paused);
    ffplay_do_Pause();
    EXPECT_TRUE(waitFor([&] { return position() > paused + 0.2f; }));
}

TEST_F(PlayerTest, SeekToHalfReportsHalfTheDurationAndPlaysOn)
{
    play("four.m4a");
    const float half = static_cast<float>(mediatest::probeDuration(path("four.m4a")) / 2);
    ffplay_seekToPos(50.0);
    EXPECT_NEAR(position(), half, 0.05);
    EXPECT_TRUE(waitFor([&] { return position() > half + 0.1f; }));
    EXPECT_LT(position(), half + 1.5f);
}

TEST_F(PlayerTest, ASeekAskedWhileTheFileOpensIsMadeInsteadOfTheStart)
{
    m_file = path("four.m4a").toStdString();
    const float duration = static_cast<float>(mediatest::probeDuration(path("four.m4a")));
    m_thread = std::thread([this] { m_result = ffplay_initPlayAt(m_file.c_str(), 1.0, "1", "2"); });
    // Asked again and again until the player is heard: the ones that come while it opens the file must count.
    while (position() < 0.0f) {
        ffplay_seekToPos(75.0);
        std::this_thread::sleep_for(100us);
    }
    const float first = position();
    EXPECT_GE(first, 0.75f * duration - 0.05f) << "not the start at 1 s";
    EXPECT_TRUE(waitFor([&] { return position() > first + 0.1f; })) << "and it plays on from there";
}

TEST_F(PlayerTest, SeekFromTheHeldEndPlaysAgain)
{
    play("short.mp3");
    const double duration = mediatest::probeDuration(path("short.mp3"));
    ASSERT_TRUE(waitFor([&] { return position() >= duration - 0.001; }));
    ffplay_seekToPos(0.0);
    EXPECT_TRUE(waitFor([] { return position() > 0.1f && position() < 1.0f; }));
}

TEST_F(PlayerTest, StopReturnsPromptlyWhilePlayingAndWhilePaused)
{
    play("four.m4a");
    EXPECT_LT(stop(), 1s);
    EXPECT_EQ(m_result.load(), 0);
    play("four.m4a");
    ffplay_do_Pause();
    EXPECT_LT(stop(), 1s);
    EXPECT_EQ(m_result.load(), 0);
}

TEST_F(PlayerTest, ProgressMayBeAskedFromAnotherThread)
{
    play("four.m4a");
    std::atomic<bool> sane{true};
    std::thread asker([&] {
        for (int i = 0; i < 200; ++i) {
            const float seen = position();
            if (!(seen >= 0.0f && seen <= 4.1f))
                sane = false;
            std::this_thread::sleep_for(1ms);
        }
    });
    ffplay_seekToPos(25.0);
    asker.join();
    EXPECT_TRUE(sane.load());
}

TEST_F(PlayerTest, AbsurdSampleRatesPlayOrFailButAlwaysStopPromptly)
{
    for (const quint32 rate : {1u, 6000000u, 2147483647u}) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(mediatest::copyWavWithRate(path("8k.wav"), path("odd.wav"), rate));
        m_file = path("odd.wav").toStdString();
        m_result = 99;
        m_thread = std::thread([this] { m_result = ffplay_initPlay(m_file.c_str(), "1", "2"); });
        EXPECT_TRUE(waitFor([this] { return m_result.load() != 99 || position() >= 0.0f; }));
        EXPECT_LT(stop(), 1s);
        EXPECT_NE(m_result.load(), 99);
    }
}

TEST_F(PlayerTest, UnplayableFilesReturnAtOnce)
{
    // A FIFO would wait for a writer and /dev/zero would never end, were either opened.
    ASSERT_EQ(mkfifo(path("pipe.mp3").toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.mp3")));
    for (const char* name : {"missing.mp3", "video.mp4", "pipe.mp3", "zero.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(ffplay_initPlay(path(name).toUtf8().constData(), "0", "0"), 0);
        EXPECT_LT(position(), 0.0f);
    }
    EXPECT_NE(ffplay_initPlay(nullptr, nullptr, nullptr), 0);
}

TEST_F(PlayerTest, CallsWithNothingLoadedAreHarmless)
{
    ffplay_do_Stop();
    ffplay_do_Pause();
    ffplay_do_Pause();
    ffplay_seekToPos(50.0);
    ffplay_seekToPos(std::nan(""));
    EXPECT_LT(position(), 0.0f);
    play("short.mp3");
    EXPECT_GE(position(), 0.0f);
}

} // namespace
