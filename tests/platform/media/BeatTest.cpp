/*
 * Generates songs as WAV files, runs the media analysis on them and compares the tempo, beats and
 * onsets it finds with the times the songs were built from. An analysis reports from its own
 * thread into a Reports object passed as its context. The tests that read results first wait for
 * the done report, then query the analysis, and call analysis_stop last. The stop test skips the
 * wait on purpose and checks that nothing is reported afterwards.
 */
#include "media/analysis.h"
#include "tests/platform/media/SongGenerator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;

// An analysis' reports, gathered from its thread.
struct Reports {
    // Static, so that it can be passed as a plain function pointer; the context carries the object
    // instead.
    static void progress(void* context, double fraction)
    {
        auto* self = static_cast<Reports*>(context);
        const std::lock_guard lock(self->mutex);
        self->fractions.push_back(fraction);
    }
    static void done(void* context, int result)
    {
        auto* self = static_cast<Reports*>(context);
        const std::lock_guard lock(self->mutex);
        self->results.push_back(result);
        self->changed.notify_all();
    }
    // The predicate looks at results, so a report that came before the wait began still counts.
    // Returns false if none arrives within the timeout.
    bool waitUntilDone(std::chrono::milliseconds timeout = 60s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [this] { return !results.empty(); });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<double> fractions;
    std::vector<int> results;
};

// Copies the times into a vector of their own. With a count of zero or less the pointer is never
// read and the result is empty.
std::vector<double> timesOf(int (*reader)(const MediaAnalysis*, const double**), const MediaAnalysis* analysis)
{
    const double* times = nullptr;
    const int count = reader(analysis, &times);
    return count > 0 ? std::vector<double>(times, times + count) : std::vector<double>{};
}

// An empty list gives 1e9, which fails any closeness check made on it.
double nearest(const std::vector<double>& times, double t)
{
    double best = 1e9;
    for (const double x : times)
        best = std::min(best, std::abs(x - t));
    return best;
}

class BeatTest : public ::testing::Test
{
protected:
    // EXPECT is used because ASSERT needs a function that returns void.
    QString write(const songs::Song& song, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(songs::writeWav(path, song));
        return path;
    }

    QTemporaryDir dir;
};

struct TempoCase {
    double bpm;
    // Silence before the drums come in.
    double from = 0;
};

class BeatTempoTest : public BeatTest, public ::testing::WithParamInterface<TempoCase>
{
};

// The drums' beats are found where they are, once the tracker has locked on, at their tempo or at half or twice
// it (the tracker's choice, as a listener's may be).
TEST_P(BeatTempoTest, FindsTheDrumsBeats)
{
    const double bpm = GetParam().bpm;
    const double from = GetParam().from;
    const songs::Song song = songs::drumTrack(bpm, 40, from);
    const QString path = write(song, "drums.wav");
    Reports reports;
    MediaAnalysis* analysis = analysis_start(path.toUtf8().constData(), &Reports::progress, &Reports::done, &reports);
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(reports.waitUntilDone());
    ASSERT_EQ(reports.results, std::vector<int>{0});
    EXPECT_NEAR(analysis_duration(analysis), 40, 0.01);
    const double found = analysis_bpm(analysis);
    // Rounds the ratio to the nearest power of two. Finding 140 for 70 BPM gives log2 = 1 and an
    // octave of 2; finding 64.5 for 128 gives about -0.99, rounded to -1, and an octave of 0.5.
    const double octave = std::exp2(std::round(std::log2(found / bpm)));
    EXPECT_TRUE(octave >= 0.5 && octave <= 2) << found << " BPM";
    EXPECT_NEAR(found, bpm * octave, bpm * octave * 0.02);
    const std::vector<double> beats = timesOf(&analysis_beats, analysis);
    const std::vector<double> onsets = timesOf(&analysis_onsets, analysis);
    // At twice the tempo, every other beat falls between the drums, so the grid comes from a song
    // of double tempo. At half the tempo the beats are still some of the song's own.
    const std::vector<double> grid = octave > 1 ? songs::drumTrack(bpm * 2, 40, from).beats : song.beats;
    int placed = 0;
    for (const double beat : beats) {
        EXPECT_GT(beat, from - 0.05) << "a beat in the silence";
        EXPECT_LT(nearest(grid, beat), 0.05) << "a beat at " << beat;
        // Beats in the first 6 s after the drums begin must be in place but are not counted, as
        // the tracker may still be locking on.
        placed += beat >= from + 6 ? 1 : 0;
    }
    // The 34 is the 40 s song less those 6 s. At 100 BPM and octave 1, 34 * 100 / 60 * 0.95 is
    // 53.8, so at least 53 beats are needed.
    EXPECT_GE(placed, static_cast<int>((34 - from) * bpm * octave / 60 * 0.95));
    for (const double kick : song.beats)
        EXPECT_LT(nearest(onsets, kick), 0.05) << "no onset at the kick at " << kick;
    {
        const std::lock_guard lock(reports.mutex);
        EXPECT_FALSE(reports.fractions.empty());
        EXPECT_TRUE(std::is_sorted(reports.fractions.begin(), reports.fractions.end()));
    }
    analysis_stop(analysis);
}

INSTANTIATE_TEST_SUITE_P(Tempos, BeatTempoTest,
                         ::testing::Values(TempoCase{70}, TempoCase{100}, TempoCase{128}, TempoCase{144},
                                           TempoCase{160}, TempoCase{118, 9.5}));

// Silence has no beat: the analysis completes and says so, rather than inventing a grid.
TEST_F(BeatTest, SilenceHasNoBeat)
{
    songs::Song song;
    song.samples.assign(static_cast<size_t>(20 * song.rate), 0.0f);
    const QString path = write(song, "silence.wav");
    Reports reports;
    MediaAnalysis* analysis = analysis_start(path.toUtf8().constData(), nullptr, &Reports::done, &reports);
    ASSERT_TRUE(reports.waitUntilDone());
    EXPECT_EQ(reports.results, std::vector<int>{0});
    // With a null pointer only the count is asked for.
    EXPECT_EQ(analysis_beats(analysis, nullptr), 0);
    EXPECT_EQ(analysis_bpm(analysis), 0);
    analysis_stop(analysis);
}

// A file that exists but can't be decoded fails later, through the done callback. An empty path or
// a null done callback is refused at the start with a null analysis.
TEST_F(BeatTest, UnreadableFileReportsFailure)
{
    const QString path = dir.filePath("broken.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    Reports reports;
    MediaAnalysis* analysis = analysis_start(path.toUtf8().constData(), nullptr, &Reports::done, &reports);
    ASSERT_TRUE(reports.waitUntilDone());
    EXPECT_LT(reports.results.at(0), 0);
    analysis_stop(analysis);
    EXPECT_EQ(analysis_start("", nullptr, &Reports::done, &reports), nullptr);
    EXPECT_EQ(analysis_start(path.toUtf8().constData(), nullptr, nullptr, &reports), nullptr);
}

// Stopping at once returns soon, and no report comes after it.
TEST_F(BeatTest, StopCancelsWithoutReporting)
{
    // Ten minutes of sound, so that the analysis is still at work when it is stopped.
    const QString path = write(songs::drumTrack(120, 600), "long.wav");
    Reports reports;
    MediaAnalysis* analysis = analysis_start(path.toUtf8().constData(), &Reports::progress, &Reports::done, &reports);
    const auto began = std::chrono::steady_clock::now();
    analysis_stop(analysis);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
    // Reports lives on this test's stack, so a callback after analysis_stop would write to a dead
    // object.
    const std::lock_guard lock(reports.mutex);
    EXPECT_TRUE(reports.results.empty());
}

} // namespace
