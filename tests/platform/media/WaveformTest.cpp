/*
 * Tests the waveform of a whole file: which column a sound lands in, the order columns are worked
 * out in, stopping midway and refused requests. The fixture makes its media files once for the
 * suite. Each test hands a Collected to the computation as callback context; worker threads fill
 * it under its mutex while the test waits on its condition variable. After waveform_stop the tests
 * read its fields directly. Threads are counted through /proc, which ties that part to Linux.
 */
#include "media/waveform.h"
#include "tests/platform/media/MediaTestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// With 10 s of sound a column covers 0.1 s, so column 20 starts at 2.0 s.
constexpr int kColumns = 100;
constexpr double kSeconds = 10.0;

// What a computation delivered, gathered from its threads.
struct Collected {
    // The counts start at zero. The computation keeps a pointer to this object, so it must outlive
    // the waveform_stop call.
    explicit Collected(int columns)
        : lows(static_cast<size_t>(columns)), highs(static_cast<size_t>(columns)), times(static_cast<size_t>(columns))
    {
    }

    // Besides the values it records how often each column came and where each batch began, so that
    // gaps, repeats and a wrong order can be told apart afterwards.
    static void peaks(void* context, int first, int count, const float* lows, const float* highs)
    {
        auto* self = static_cast<Collected*>(context);
        const std::lock_guard lock(self->mutex);
        for (int i = 0; i < count; ++i) {
            const auto column = static_cast<size_t>(first + i);
            // One comparison covers both ends, since a negative index becomes a huge size_t.
            if (column >= self->lows.size())
                continue;
            self->lows[column] = lows[i];
            self->highs[column] = highs[i];
            ++self->times[column];
        }
        // Counted per batch, not per column.
        ++self->calls;
        self->firsts.push_back(first);
    }

    static void done(void* context, int result)
    {
        auto* self = static_cast<Collected*>(context);
        const std::lock_guard lock(self->mutex);
        self->result = result;
        // A count instead of a flag, so a test can also assert that completion was not reported at
        // all.
        ++self->finished;
        self->changed.notify_all();
    }

    // Returns at once if completion came before the call, and false when the time runs out.
    bool waitUntilDone(std::chrono::milliseconds timeout = 30s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [this] { return finished > 0; });
    }

    // For use while workers are still running, when reading `calls` without the lock would be a
    // data race.
    int callsNow()
    {
        const std::lock_guard lock(mutex);
        return calls;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<float> lows;
    std::vector<float> highs;
    std::vector<int> times;
    std::vector<int> firsts;
    int calls = 0;
    int finished = 0;
    // Neither success (0) nor failure (negative), so a completion that never came can't be taken
    // for either.
    int result = 1;
};

// Linux lists one directory per thread here, so the number of entries is the number of live
// threads, the calling one included.
int threadsOfThisProcess()
{
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class WaveformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        // Loud from 2 to 4 s and from 7 to 8 s of 10, silent elsewhere: columns 20-39 and 70-79 of 100.
        const QString sections =
            QString("aevalsrc='if(between(t,2,4)+between(t,7,8),0.8*sin(2*PI*1000*t),0)':s=44100:d=%1:c=stereo")
                .arg(kSeconds);
        // The other `sections` files are encoded from this one, so it must come first.
        ASSERT_TRUE(mediatest::makeMedia(path("sections.wav"), {"-f", "lavfi", "-i", sections}));
        const QString wav = path("sections.wav");
        ASSERT_TRUE(mediatest::makeMedia(path("sections.flac"), {"-i", wav}));
        ASSERT_TRUE(mediatest::makeMedia(path("sections.mp3"), {"-i", wav, "-c:a", "libmp3lame", "-b:a", "192k"}));
        // With a variable bit rate, byte position is not proportional to time, so a seek that
        // estimates one from the other would put sound in the wrong columns.
        ASSERT_TRUE(mediatest::makeMedia(path("sections-vbr.mp3"), {"-i", wav, "-c:a", "libmp3lame", "-q:a", "2"}));
        ASSERT_TRUE(mediatest::makeMedia(path("sections.ogg"), {"-i", wav, "-c:a", "libvorbis"}));
        ASSERT_TRUE(mediatest::makeMedia(path("sections.m4a"), {"-i", wav, "-c:a", "aac"}));
        // Has a video stream beside the sound, so the right stream must be picked out.
        ASSERT_TRUE(mediatest::makeMedia(path("sections.mp4"),
                                         {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=10", "-i", wav, "-c:v",
                                          "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"}));
        // An hour of sound that takes a while to decode, for cancelling midway.
        ASSERT_TRUE(mediatest::makeMedia(path("hour.flac"),
                                         {"-f", "lavfi", "-i", "sine=f=300:r=22050:d=3600", "-c:a", "flac"}));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    static QString path(const QString& name) { return s_dir->filePath(name); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

TEST_F(WaveformTest, LoudAndSilentSectionsLandInTheirColumns)
{
    const char* files[] = {"sections.wav", "sections.flac", "sections.mp3", "sections-vbr.mp3",
                           "sections.ogg", "sections.m4a",  "sections.mp4"};
    for (const char* file : files) {
        // 100 columns don't divide evenly by 3 or 8, which exercises shares of unequal size.
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(std::string(file) + " on " + std::to_string(threads) + " threads");
            Collected collected(kColumns);
            const QByteArray name = path(file).toUtf8();
            // The two zeros are the first visible column and the number of visible ones: no part
            // is preferred here.
            MediaWaveform* waveform = waveform_start(name.constData(), kColumns, 0, 0, threads, &Collected::peaks,
                                                     &Collected::done, &collected);
            ASSERT_NE(waveform, nullptr);
            ASSERT_TRUE(collected.waitUntilDone());
            waveform_stop(waveform);
            EXPECT_EQ(collected.result, 0);
            for (int c = 0; c < kColumns; ++c) {
                SCOPED_TRACE("column " + std::to_string(c));
                const auto i = static_cast<size_t>(c);
                // A gap between two threads' shares would give 0 and an overlap 2. This comes
                // before the edge columns are skipped, so it holds for them too.
                EXPECT_EQ(collected.times[i], 1);
                // A column on an edge holds both; codecs smear an edge by a few milliseconds.
                if (c == 20 || c == 39 || c == 40 || c == 70 || c == 79 || c == 80 || c == 19 || c == 69)
                    continue;
                // The tone peaks at 0.8 and runs through 100 periods in a column, so 0.7 leaves
                // room for lossy codecs; 0.02 does the same for silence.
                const bool loud = (c >= 20 && c < 40) || (c >= 70 && c < 80);
                if (loud) {
                    EXPECT_GT(collected.highs[i], 0.7f);
                    EXPECT_LT(collected.lows[i], -0.7f);
                } else {
                    EXPECT_LT(collected.highs[i], 0.02f);
                    EXPECT_GT(collected.lows[i], -0.02f);
                }
            }
        }
    }
}

TEST_F(WaveformTest, VisibleColumnsComeFirst)
{
    Collected collected(kColumns);
    const QByteArray name = path("sections.wav").toUtf8();
    // One thread, so the order the sections run in is the order they were planned in.
    MediaWaveform* waveform =
        waveform_start(name.constData(), kColumns, 60, 20, 1, &Collected::peaks, &Collected::done, &collected);
    ASSERT_NE(waveform, nullptr);
    ASSERT_TRUE(collected.waitUntilDone());
    waveform_stop(waveform);
    EXPECT_EQ(collected.result, 0);
    for (int c = 0; c < kColumns; ++c)
        EXPECT_EQ(collected.times[static_cast<size_t>(c)], 1) << "column " << c;
    ASSERT_FALSE(collected.firsts.empty());
    EXPECT_EQ(collected.firsts.front(), 60);
    // Latches once a batch starts outside columns 60 to 79. Starts of 60, 70, 80, 0 pass, while
    // 60, 80, 70 fail at 70.
    bool leftTheView = false;
    for (const int first : collected.firsts) {
        const bool visible = first >= 60 && first < 80;
        EXPECT_FALSE(visible && leftTheView) << "column " << first << " came after columns out of view";
        leftTheView = leftTheView || !visible;
    }
}

TEST_F(WaveformTest, StoppingMidwayEndsTheThreadsAndTheCallbacks)
{
    // Taken before the start, because the process may already have threads that are not the
    // computation's.
    const int before = threadsOfThisProcess();
    Collected collected(600);
    const QByteArray name = path("hour.flac").toUtf8();
    MediaWaveform* waveform =
        waveform_start(name.constData(), 600, 0, 0, 2, &Collected::peaks, &Collected::done, &collected);
    ASSERT_NE(waveform, nullptr);
    // Waits for a first batch, so that the stop hits a computation in full swing and not one that
    // has yet to begin.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (collected.callsNow() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_GT(collected.callsNow(), 0);
    EXPECT_GT(threadsOfThisProcess(), before);

    const auto asked = std::chrono::steady_clock::now();
    waveform_stop(waveform);
    // The stop must interrupt the decoding; it may not sit out the rest of the hour.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_EQ(threadsOfThisProcess(), before);
    // A callback arriving after the stop would write into an object its owner may already have
    // destroyed, so the count must not move any more.
    const int calls = collected.callsNow();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(collected.callsNow(), calls);
    // A stopped computation does not report completion, so nobody may wait for it after stopping.
    EXPECT_EQ(collected.finished, 0);
    int delivered = 0;
    for (const int times : collected.times)
        delivered += times;
    // Shows that work was really cut short. Had all 600 columns arrived, the checks above would
    // only describe a computation that had already finished.
    EXPECT_LT(delivered, 600);
}

TEST_F(WaveformTest, UnreadableFileReportsFailureAndVoidRequestsStartNothing)
{
    Collected collected(kColumns);
    const QByteArray missing = path("missing.wav").toUtf8();
    MediaWaveform* waveform =
        waveform_start(missing.constData(), kColumns, 0, 0, 2, &Collected::peaks, &Collected::done, &collected);
    // A file that can't be opened is no reason to refuse the start: the handle is valid and the
    // failure arrives as a negative result through the completion callback.
    ASSERT_NE(waveform, nullptr);
    ASSERT_TRUE(collected.waitUntilDone());
    waveform_stop(waveform);
    EXPECT_LT(collected.result, 0);
    EXPECT_EQ(collected.callsNow(), 0);

    const QByteArray name = path("sections.wav").toUtf8();
    // Bad arguments, unlike a bad file, are refused at once with null: no columns, no file name,
    // no peaks callback.
    EXPECT_EQ(waveform_start(name.constData(), 0, 0, 0, 1, &Collected::peaks, nullptr, nullptr), nullptr);
    EXPECT_EQ(waveform_start(nullptr, kColumns, 0, 0, 1, &Collected::peaks, nullptr, nullptr), nullptr);
    EXPECT_EQ(waveform_start(name.constData(), kColumns, 0, 0, 1, nullptr, nullptr, nullptr), nullptr);
    // Stopping null must do nothing, so callers need not check a refused start; the test passes by
    // not crashing.
    waveform_stop(nullptr);
}

} // namespace
