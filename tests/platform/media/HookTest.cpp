/*
 * Runs the media analysis on synthesized WAV files and checks the suggestions it returns or the
 * refusal it reports. Both tests pass through analyse(), which turns the callback-driven API into
 * a blocking call and returns plain copies that outlive the analysis. The chorus test spreads its
 * songs over worker threads that share one atomic index, then judges the results on the main
 * thread after joining them. The refusal test runs its cases one after another and compares just
 * the result code.
 */
#include "media/AnalysisWaiter.h"
#include "media/analysis.h"
#include "tests/platform/media/SongGenerator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A result of 1 stands until an analysis replaces it, so a song whose file could not be written
// fails the check for 0 instead of passing unnoticed.
struct Outcome {
    int result = 1;
    std::vector<MediaSuggestion> suggestions;
    std::vector<double> beats;
};

// Blocks until the analysis calls back or two minutes pass; a timeout yields 1. A refusal can come
// from the callback's code or from analysis_suggest, and both end up in result, so callers compare
// one value. A count of 0 leaves result at 0 with no suggestions, which is why the chorus test
// also checks how many there are.
Outcome analyse(const QString& path, double length = 30, double longest = 40)
{
    AnalysisWaiter waiter;
    MediaAnalysis* analysis = analysis_start(path.toUtf8().constData(), nullptr, &AnalysisWaiter::done, &waiter);
    Outcome outcome;
    outcome.result = waiter.waitFor(120s).value_or(1);
    if (outcome.result == 0) {
        MediaSuggestion found[3];
        const int count = analysis_suggest(analysis, length, longest, found, 3);
        if (count > 0)
            outcome.suggestions.assign(found, found + count);
        else
            outcome.result = count;
        // The beats are reached through a pointer obtained from the analysis, so they are copied
        // before analysis_stop.
        const double* beats = nullptr;
        const int beatCount = analysis_beats(analysis, &beats);
        outcome.beats.assign(beats, beats + beatCount);
    }
    // Also reached after a timeout, while waiter, whose address the callback holds, still exists.
    analysis_stop(analysis);
    return outcome;
}

// With no times at all the distance stays at 1e9, so an empty beat or chorus list fails the
// closeness checks.
double nearest(const std::vector<double>& times, double t)
{
    double best = 1e9;
    for (const double x : times)
        best = std::min(best, std::abs(x - t));
    return best;
}

// The table of songs: tempos across 70 to 160 BPM, every key, two to eight minutes, with no backing, drums or
// noise, three or four choruses; spread so that neighbours differ in everything.
std::vector<songs::Recipe> table()
{
    std::vector<songs::Recipe> recipes;
    constexpr int kSongs = 40;
    for (int i = 0; i < kSongs; ++i) {
        songs::Recipe r;
        // The remainder stays within 0 to 90, giving 70 to 160 BPM. Song 3: 111 mod 91 is 20, so
        // 90 BPM. As 37 and 91 share no factor, none of the 40 tempos repeats.
        r.bpm = 70 + std::fmod(i * 37.0, 91.0);
        // Steps of 5 modulo 12 visit all twelve keys, -5 to 6, in any twelve consecutive songs.
        r.key = (i * 5) % 12 - 5;
        // Song 5: 415 mod 361 is 54, so 174 seconds; the longest possible is 480.
        r.seconds = 120 + std::fmod(i * 83.0, 361.0);
        r.backing = static_cast<songs::Backing>(i % 3);
        r.choruses = 3 + i % 2;
        r.seed = static_cast<unsigned>(i + 1);
        recipes.push_back(r);
    }
    return recipes;
}

// The best suggestion of most songs starts on a chorus, and every suggestion starts on a beat the analysis found.
TEST(Hook, BestSuggestionStartsAChorus)
{
    QTemporaryDir dir;
    const std::vector<songs::Recipe> recipes = table();
    // Sized before the threads start, so each worker writes just the elements of the index it
    // claimed and the vectors need no lock.
    std::vector<Outcome> outcomes(recipes.size());
    std::vector<std::vector<double>> choruses(recipes.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands each index to one worker; a worker ends when it draws an
        // index past the last song.
        for (size_t i = next++; i < recipes.size(); i = next++) {
            const songs::Song song = songs::compose(recipes[i]);
            choruses[i] = song.starts(songs::Section::Chorus);
            const QString path = dir.filePath(QString("song%1.wav").arg(i));
            if (songs::writeWav(path, song))
                outcomes[i] = analyse(path);
            QFile::remove(path);
        }
    };
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when unknown; the bounds keep the count between two and
    // four.
    for (unsigned t = 0; t < std::max(2u, std::min(4u, std::thread::hardware_concurrency())); ++t)
        workers.emplace_back(work);
    // The joins make the workers' writes visible here, so the checks below read finished results.
    for (std::thread& worker : workers)
        worker.join();
    int hits = 0;
    for (size_t i = 0; i < recipes.size(); ++i) {
        const songs::Recipe& r = recipes[i];
        const Outcome& o = outcomes[i];
        SCOPED_TRACE(testing::Message() << "song " << i << ": " << r.bpm << " BPM, " << r.seconds << " s, backing "
                                        << static_cast<int>(r.backing));
        ASSERT_EQ(o.result, 0);
        ASSERT_EQ(o.suggestions.size(), 3u);
        for (const MediaSuggestion& s : o.suggestions) {
            EXPECT_LT(nearest(o.beats, s.start), 0.1) << s.start;
            EXPECT_GE(s.end - s.start, 20 - 1e-9);
            EXPECT_LE(s.end - s.start, 40 + 1e-9);
        }
        const bool hit = nearest(choruses[i], o.suggestions[0].start) <= 0.5;
        hits += hit ? 1 : 0;
        if (!hit)
            std::fprintf(stderr, "song %zu (%.0f BPM, %.0f s, backing %d): best starts at %.2f, choruses at", i, r.bpm,
                         r.seconds, static_cast<int>(r.backing), o.suggestions[0].start);
        for (size_t c = 0; !hit && c < choruses[i].size(); ++c)
            std::fprintf(stderr, " %.2f%s", choruses[i][c], c + 1 == choruses[i].size() ? "\n" : "");
    }
    std::fprintf(stderr, "best suggestion on a chorus in %d of %zu songs\n", hits, recipes.size());
    // Integer arithmetic for nine songs in ten: with 40 songs, 36 hits give 360, which just
    // passes.
    EXPECT_GE(hits * 10, static_cast<int>(recipes.size()) * 9);
}

} // namespace

namespace {

// A file too short for a ringtone, or without a beat (silence, steady tones), gets no suggestion and says which.
TEST(Hook, RefusesShortOrBeatlessFiles)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        songs::Song song;
        int refusal;
    };
    songs::Song silence;
    silence.samples.assign(static_cast<size_t>(60 * silence.rate), 0.0f);
    // A minute of steady sine tones at the given pitches, summed.
    const auto steady = [](std::initializer_list<double> hz, float gain) {
        songs::Song song;
        // resize fills the samples with zeros, which the sum over the pitches relies on. Two tones
        // at gain 0.4 peak at no more than 0.8.
        song.samples.resize(static_cast<size_t>(60 * song.rate));
        for (size_t i = 0; i < song.samples.size(); ++i) {
            const double t = static_cast<double>(i) / song.rate;
            for (const double f : hz)
                song.samples[i] += gain * static_cast<float>(std::sin(2 * M_PI * f * t));
        }
        return song;
    };
    const Case cases[] = {
        {"short.wav", songs::drumTrack(120, 14), MEDIA_ANALYSIS_TOO_SHORT},
        {"silence.wav", silence, MEDIA_ANALYSIS_NO_BEAT},
        {"tone440.wav", steady({440}, 0.5f), MEDIA_ANALYSIS_NO_BEAT},
        {"tone100-quiet.wav", steady({100}, 0.05f), MEDIA_ANALYSIS_NO_BEAT},
        {"tone1000.wav", steady({1000}, 0.8f), MEDIA_ANALYSIS_NO_BEAT},
        {"fifth.wav", steady({440, 660}, 0.4f), MEDIA_ANALYSIS_NO_BEAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(songs::writeWav(path, c.song));
        EXPECT_EQ(analyse(path).result, c.refusal);
    }
}

} // namespace
