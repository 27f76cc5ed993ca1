/*
 * Runs the loader on generated kick tracks and on a file that isn't audio. Results come by signal,
 * so the tests wait on a QSignalSpy with the event loop running before they read the beats.
 */
#include "app/window/SongAnalysisLoader.h"

#include "tests/support/Fixtures.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A kick every `period` seconds for `seconds`.
QString makeKicks(const QTemporaryDir& dir, const QString& name, double period, double seconds)
{
    const QString path = dir.filePath(name);
    // The comma inside mod() is escaped because a bare one would end the filter in FFmpeg's filter
    // syntax.
    const QString kick =
        QString("aevalsrc=0.8*sin(2*PI*70*t)*exp(-25*mod(t\\,%1)):s=22050:d=%2").arg(period).arg(seconds);
    EXPECT_TRUE(fixtures::makeMedia(path, {"-f", "lavfi", "-i", kick}));
    return path;
}

TEST(SongAnalysisLoader, DeliversTheBeatsOfTheLastFileOpened)
{
    QTemporaryDir dir;
    const QString first = makeKicks(dir, "first.wav", 0.4, 60);
    const QString second = makeKicks(dir, "second.wav", 0.5, 20);
    SongAnalysisLoader loader;
    QSignalSpy analysed(&loader, &SongAnalysisLoader::analysed);
    QSignalSpy progressed(&loader, &SongAnalysisLoader::progressed);
    loader.load(first);
    // Loading again while the first file is under way must replace it. The tempos differ, 60 / 0.4
    // = 150 against 60 / 0.5 = 120, so a result from the wrong file shows.
    loader.load(second);
    EXPECT_TRUE(loader.isRunning());
    ASSERT_TRUE(analysed.wait(30000));
    // Gives a late result of the first file the chance to arrive and be counted.
    QApplication::processEvents();
    EXPECT_EQ(analysed.size(), 1);
    EXPECT_FALSE(progressed.isEmpty());
    EXPECT_NEAR(loader.bpm(), 120, 2.5);
    ASSERT_GT(loader.beats().size(), 20u);
    // The remainder is the distance to the nearest multiple of 0.5 s: a beat at 3.47 gives -0.03
    // and passes.
    for (const double beat : loader.beats())
        EXPECT_LT(std::abs(std::remainder(beat, 0.5)), 0.05) << beat;
    EXPECT_NE(loader.analysis(), nullptr);
    loader.cancel();
    EXPECT_TRUE(loader.beats().empty());
    EXPECT_EQ(loader.analysis(), nullptr);
}

TEST(SongAnalysisLoader, SaysWhenTheFileCannotBeRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("noise.mp3");
    ASSERT_TRUE(fixtures::writeFile(path, QByteArray(2048, 'z')));
    SongAnalysisLoader loader;
    QSignalSpy failed(&loader, &SongAnalysisLoader::failed);
    loader.load(path);
    EXPECT_TRUE(failed.wait(10000));
    EXPECT_TRUE(loader.beats().empty());
}

} // namespace
