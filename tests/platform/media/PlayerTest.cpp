/*
 * Runs the ffplay_* preview calls against short media files made with ffmpeg and checks them by
 * the position they report, the code the player returns and the time a stop takes. ffplay_initPlay
 * keeps its caller until the preview ends, so the fixture runs it on a thread of its own while the
 * test seeks, pauses and polls. A position of zero or more means that the preview has begun. The
 * player is reached through free functions without a handle, so each preview must be stopped and
 * joined before the next starts.
 */
#include "media/ffplay.h"
#include "tests/platform/media/MediaTestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The position reported now, negative when nothing is heard.
float position()
{
    return static_cast<float>(ffplay_getProgress());
}

// Polls every 5 ms and tests the condition before the clock, so one that already holds succeeds at
// once whatever the timeout. False means that the time ran out.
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

// The extra arguments come after the input, so ffmpeg takes them as options of the output file.
QStringList tone(double seconds, int rate, const QStringList& extra)
{
    return QStringList{"-f", "lavfi", "-i", QString("sine=frequency=440:sample_rate=%1:d=%2").arg(rate).arg(seconds)} +
           extra;
}

// The loudest sample of the first sound the device is handed.
struct FirstSound {
    std::mutex mutex;
    std::optional<float> peak;

    // Samples are interleaved, hence frames * channels values to scan. The lock lets the test read
    // or reset the peak while sound is still being handed over.
    static void tap(void* context, uint64_t, const float* samples, int frames, int channels, int)
    {
        auto* sound = static_cast<FirstSound*>(context);
        const std::lock_guard lock(sound->mutex);
        // Later buffers are ignored until reset(), otherwise the peak would soon be that of the
        // whole preview.
        if (sound->peak)
            return;
        float peak = 0.0f;
        for (int i = 0; i < frames * channels; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        sound->peak = peak;
    }

    std::optional<float> first()
    {
        const std::lock_guard lock(mutex);
        return peak;
    }

    void reset()
    {
        const std::lock_guard lock(mutex);
        peak.reset();
    }
};

class PlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_TRUE(mediatest::makeMedia(path("short.mp3"), tone(1.5, 44100, {"-ac", "2", "-c:a", "libmp3lame"})));
        ASSERT_TRUE(mediatest::makeMedia(path("four.m4a"), tone(4.0, 48000, {"-c:a", "aac"})));
        ASSERT_TRUE(mediatest::makeMedia(path("late.m4a"),
                                         mediatest::burstSource(4.0, 2.0, 4.0, 48000) + QStringList{"-c:a", "aac"}));
        ASSERT_TRUE(mediatest::makeMedia(path("8k.wav"), tone(2.0, 8000, {"-ac", "1", "-bitexact"})));
        ASSERT_TRUE(mediatest::makeMedia(path("video.mp4"), {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=1",
                                                             "-c:v", "libx264", "-preset", "ultrafast"}));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void TearDown() override
    {
        // The player's thread is joined before the tap is taken away. A test that failed half way
        // may have left it running, and destroying a joinable std::thread ends the whole program.
        stop();
        ffplay_setDeviceTap(nullptr, nullptr);
    }

    static QString path(const QString& name) { return s_dir->filePath(name); }

    void play(const QString& name)
    {
        m_file = path(name).toStdString();
        // 99 marks a player that has not returned yet; its thread overwrites it with the real
        // result.
        m_result = 99;
        // The thread reads the name through m_file, a member, so the pointer stays good after this
        // method has returned.
        m_thread = std::thread([this] { m_result = ffplay_initPlay(m_file.c_str(), "1", "2"); });
        // A failed assertion here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(waitFor([] { return position() >= 0.0f; }));
    }

    // Stops and returns how long ffplay_initPlay took to come back.
    std::chrono::steady_clock::duration stop()
    {
        const auto asked = std::chrono::steady_clock::now();
        ffplay_do_Stop();
        // Nothing is joinable before the first play or after an earlier stop, so calling this
        // twice, as TearDown often does, is fine.
        if (m_thread.joinable())
            m_thread.join();
        return std::chrono::steady_clock::now() - asked;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    std::string m_file;
    std::atomic<int> m_result{99};
    std::thread m_thread;
    // Outlives any preview a test leaves to TearDown, which may still be handing it sound.
    FirstSound m_sound;
};

TEST_F(PlayerTest, PlaysToTheEndAndHoldsThereUntilStopped)
{
    play("short.mp3");
    const double duration = mediatest::probeDuration(path("short.mp3"));
    ASSERT_TRUE(waitFor([&] { return position() >= duration - 0.001; }));
    // Time enough for a position that ran on past the end, or fell back to negative, to show.
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(position(), duration, 0.001);
    EXPECT_EQ(m_result.load(), 99);
    // Called directly and not through stop(), which would join the thread first and so hide what
    // is reported in between.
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
    // Lets the pause take hold before the position is sampled for comparison.
    std::this_thread::sleep_for(100ms);
    const float paused = position();
    std::this_thread::sleep_for(300ms);
    EXPECT_FLOAT_EQ(position(), paused);
    // The same call resumes: it toggles.
    ffplay_do_Pause();
    EXPECT_TRUE(waitFor([&] { return position() > paused + 0.2f; }));
}

TEST_F(PlayerTest, SeekToHalfReportsHalfTheDurationAndPlaysOn)
{
    play("four.m4a");
    const float half = static_cast<float>(mediatest::probeDuration(path("four.m4a")) / 2);
    ffplay_seekToPos(50.0);
    // Read straight after the seek, without waiting: the target, about 2 s of 4, must be reported
    // at once.
    EXPECT_NEAR(position(), half, 0.05);
    EXPECT_TRUE(waitFor([&] { return position() > half + 0.1f; }));
    EXPECT_LT(position(), half + 1.5f);
}

// Wherever the player's thread is when the seek comes, before anything is heard, the seek wins over the start
// (at 1 s, in the file's silent first half): neither reported nor heard, the start gives way.
TEST_F(PlayerTest, ASeekAskedWhileTheFileOpensIsMadeInsteadOfTheStart)
{
    m_file = path("late.m4a").toStdString();
    // About 3 s of 4, inside the sounding half, while the start at 1 s is silent.
    const float asked = 0.75f * static_cast<float>(mediatest::probeDuration(path("late.m4a")));
    const auto seek = [] { ffplay_seekToPos(75.0); };
    const auto none = [] {};
    struct Case {
        const char* when;
        std::function<void()> before;
        std::function<void()> after;
        float first;
    };
    const std::vector<Case> cases = {
        {"asked before the player's thread begins", seek, none, asked},
        {"asked once the thread is started", none, seek, asked},
        {"asked again and again while the file opens", none,
         [] {
             // Ends with the first position reported, so the seeks cover the whole opening.
             while (position() < 0.0f) {
                 ffplay_seekToPos(75.0);
                 std::this_thread::sleep_for(100us);
             }
         },
         asked},
        {"dropped by a stop asked after it",
         [seek] {
             seek();
             ffplay_do_Stop();
         },
         none, 1.0f},
        {"not left by a preview refused at once",
         [seek] {
             seek();
             ffplay_initPlay(nullptr, nullptr, nullptr);
         },
         none, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // Forgets the peak of the case before, whose player has been joined by now.
        m_sound.reset();
        ffplay_setDeviceTap(&FirstSound::tap, &m_sound);
        c.before();
        m_thread = std::thread([this] { m_result = ffplay_initPlayAt(m_file.c_str(), 1.0, "1", "2"); });
        c.after();
        ASSERT_TRUE(waitFor([] { return position() >= 0.0f; }));
        const float first = position();
        // The windows cannot be confused: about 2.95 to 3.5 s for the seek, 0.95 to 1.5 s for the
        // start.
        EXPECT_GE(first, c.first - 0.05f);
        EXPECT_LT(first, c.first + 0.5f);
        EXPECT_TRUE(waitFor([&] { return position() > first + 0.1f; })) << "and it plays on from there";
        ASSERT_TRUE(m_sound.first().has_value());
        // 2 s divides the two expected positions: a loud first buffer must go with 3 s, a quiet
        // one with 1 s.
        EXPECT_EQ(*m_sound.first() > 0.4f, c.first > 2.0f) << "the first sound is the burst or the silence";
        stop();
    }
}

TEST_F(PlayerTest, SeekFromTheHeldEndPlaysAgain)
{
    play("short.mp3");
    const double duration = mediatest::probeDuration(path("short.mp3"));
    ASSERT_TRUE(waitFor([&] { return position() >= duration - 0.001; }));
    ffplay_seekToPos(0.0);
    // The held end, near 1.5 s, fails the upper bound, so only playing from the start satisfies
    // both.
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
            // Written as a negated range so that a NaN, for which both comparisons are false, is
            // caught too.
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
        // Either outcome will do: the player gives up with a result, or it begins to play.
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
    // Called on the test's own thread, so a file that was waited on would hang the test here. The
    // video has no sound stream.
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
    // None of the calls above may linger and keep a real preview from starting; play() itself
    // waits for the first position.
    play("short.mp3");
    EXPECT_GE(position(), 0.0f);
}

} // namespace
