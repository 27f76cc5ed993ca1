/*
 * Drives the clip editor through the real main window, with the mouse and keyboard, on sound files
 * made by ffmpeg whose silences, tones and hits are known. A press, move and release on the detail
 * view or the slider changes the clip, and the tests then compare the music file, the slider and
 * the view, which have to agree. Snapping to a zero crossing arrives later through the event loop,
 * so those tests first take the dropped position and then poll for a change. Where the snapped
 * edge lies is judged against a separate decode of the same file.
 */
#include "app/window/ClipEditor.h"
#include "app/window/ClipWaveform.h"
#include "app/window/EdgeSnapper.h"
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "app/window/SongAnalysisLoader.h"
#include "app/workflow/Musicfile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/Fixtures.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/waveform/WaveformPanel.h"
#include "ui/waveform/WaveformView.h"

#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kRate = 44100;

// The files are made on the first call and kept in a function static, so later tests in the same
// process reuse them instead of running ffmpeg again.
const SharedMedia& media()
{
    static const SharedMedia shared([](const SharedMedia& m) {
        // Silent for 10 s, then 10 s of a tone whose crossings fall between samples.
        fixtures::makeMedia(
            m.path("half.wav"),
            {"-f", "lavfi", "-i",
             QString("aevalsrc='%1|%1':s=%2:d=20").arg("if(gte(t,10),0.8*sin(2*PI*440*t+1),0)").arg(kRate)});
        // A drum hit every half second from 1 s on.
        fixtures::makeMedia(m.path("clicks.wav"),
                            {"-f", "lavfi", "-i",
                             QString("aevalsrc='if(gte(t,1),0.9*sin(2*PI*(60+900*exp(-60*mod(t,0.5)))*mod(t,0.5))*"
                                     "exp(-25*mod(t,0.5)),0)':s=%1:d=10")
                                 .arg(kRate)});
    });
    return shared;
}

// ffmpeg's own decode of the file, mixed to one channel: the oracle for where the sound crosses zero.
std::vector<float> decoded(const QString& path)
{
    // Raw little-endian floats come over standard output. If ffmpeg doesn't start or gives
    // nothing, the result is an empty vector, in which no time counts as a crossing.
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-ac", "1", "-f", "f32le", "-"});
    process.waitForFinished(60000);
    const QByteArray bytes = process.readAllStandardOutput();
    // The division drops an incomplete last sample, so the copy stays within the bytes received:
    // 10 bytes give 2 samples, and 8 bytes are copied.
    std::vector<float> samples(static_cast<size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// True when the sample nearest to the time is zero, or is the one closer to zero of two neighbours
// with opposite signs. Of -0.01 and 0.03 the first counts and the second doesn't; in a tie the
// later one does, as one comparison is <= and the other <. The first and last samples lack a
// neighbour and never count.
bool crossesZeroAt(const std::vector<float>& samples, double seconds)
{
    const auto i = static_cast<size_t>(std::lround(seconds * kRate));
    if (i == 0 || i + 1 >= samples.size())
        return false;
    const float here = samples[i];
    const bool fromBefore = (samples[i - 1] < 0.0f) != (here < 0.0f) && std::fabs(here) <= std::fabs(samples[i - 1]);
    const bool toAfter = (samples[i + 1] < 0.0f) != (here < 0.0f) && std::fabs(here) < std::fabs(samples[i + 1]);
    return here == 0.0f || fromBefore || toAfter;
}

// Members are built in the order they are declared and destroyed in reverse: the test environment
// must be there before the window, and the references below it are bound to parts of that window.
class DetailWaveform : public ::testing::Test
{
public:
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();
    ClipEditor& editor = c.clipEditor();
    WaveformPanel& panel = editor.waveformPanel();
    WaveformView& view = panel.view();

    // The answer for the open panel has to be queued before addFile asks for it. If no file was
    // loaded, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        c.window().show();
        panel.show();
        panel.resize(600, 150);
        QApplication::processEvents();
        env.panels().openPanelAnswers.push_back(QStringList{media().path("half.wav")});
        c.addFile(nullptr);
        ASSERT_NE(c.musicfile(), nullptr);
    }

    void TearDown() override
    {
        // The wait runs the event loop until playback has really ended, before the window is
        // destroyed.
        c.preview().stop();
        processEventsUntil([&] { return !c.isplayingMusic(); });
    }

    bool levelsCoverTheView()
    {
        return processEventsUntil([&] {
            // The range and the column count are compared exactly, so levels left from an earlier
            // range or width don't pass.
            const DetailLevels& levels = view.levels();
            return levels.from == view.viewStart() && levels.to == view.viewEnd() && levels.columns() == view.columns();
        });
    }

    // Drags the start edge in the detail view by `pixels`.
    void dragStart(int pixels, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Mouse events are sent at whole pixels, so the press can be up to half a pixel off the
        // edge. The tests expect the edge to move by the dragged distance, not to jump to the
        // pointer.
        const int x = static_cast<int>(std::lround(view.xOf(c.musicfile()->startTime())));
        const int y = view.height() / 2;
        QTest::mousePress(&view, Qt::LeftButton, modifiers, QPoint(x, y));
        QTest::mouseMove(&view, QPoint(x + pixels, y));
        QTest::mouseRelease(&view, Qt::LeftButton, modifiers, QPoint(x + pixels, y));
    }
};

TEST_F(DetailWaveform, AZoomedRangeIsComputedFromTheFileForItsOwnColumns)
{
    ASSERT_TRUE(levelsCoverTheView());
    EXPECT_DOUBLE_EQ(view.viewStart(), 0.0);
    EXPECT_NEAR(view.viewEnd(), 20.0, 1e-6);
    // Two seconds around the tone's start: silence left of 10 s, the tone's full swing right of it.
    view.showRange(9.0, 11.0);
    ASSERT_TRUE(levelsCoverTheView());
    const DetailLevels& levels = view.levels();
    for (int x = 0; x < view.columns(); x += 7) {
        const double t = view.timeAt(x + 0.5);
        const std::optional<DetailLevels::Column> column = levels.over(view.timeAt(x), view.timeAt(x + 1));
        ASSERT_TRUE(column);
        SCOPED_TRACE("at " + std::to_string(t));
        // Columns within 5 ms of the tone's start are left unchecked, since one of them may hold
        // both silence and tone.
        if (t < 9.995) {
            EXPECT_EQ(column->high, 0.0f);
        } else if (t > 10.005) {
            // The tone peaks at 0.8, and the RMS of a sine is its peak divided by the square root
            // of 2, here about 0.566.
            EXPECT_GT(column->high, 0.75f);
            // A column of a few milliseconds holds about one period of the tone.
            EXPECT_NEAR(column->rms, 0.8 / std::sqrt(2.0), 0.06);
        }
    }
}

TEST_F(DetailWaveform, DraggedEdgesMoveTheClipAndSnapToAZeroCrossing)
{
    const std::vector<float> samples = decoded(media().path("half.wav"));
    // A short decode would make crossesZeroAt false past its end, and the checks that a position
    // is no crossing would then prove nothing.
    ASSERT_GT(samples.size(), size_t{20 * kRate - 10});
    editor.moveHandle(ClipEditor::Handle::End, 16.0);
    editor.moveHandle(ClipEditor::Handle::Start, 12.0);
    view.showRange(11.0, 17.0);
    ASSERT_DOUBLE_EQ(view.clipStart(), 12.0);

    panel.snapToZeroBox().setChecked(false);
    dragStart(37);
    // The clip is kept to the microsecond, as the cut is made.
    const double dragged = 12.0 + 37 * view.secondsPerPixel();
    EXPECT_NEAR(c.musicfile()->startTime(), dragged, 0.5e-6);
    EXPECT_NEAR(c.slider().selectionRangeStartPosition(), dragged, 1e-4);
    EXPECT_NEAR(view.clipStart(), dragged, 0.5e-6);
    // A snap would come through the event loop, so a wrong one gets 100 ms to show itself.
    QTest::qWait(100);
    EXPECT_NEAR(c.musicfile()->startTime(), dragged, 0.5e-6) << "snapped with snapping off";
    // Had the drag ended on a crossing by chance, a snapped edge and an unsnapped one would look
    // the same.
    ASSERT_FALSE(crossesZeroAt(samples, dragged));

    panel.snapToZeroBox().setChecked(true);
    dragStart(-20);
    const double dropped = dragged - 20 * view.secondsPerPixel();
    ASSERT_FALSE(crossesZeroAt(samples, dropped));
    // A change of more than half a microsecond is more than the rounding of the clip, so it must
    // be the snap.
    ASSERT_TRUE(processEventsUntil([&] { return std::fabs(c.musicfile()->startTime() - dropped) > 0.5e-6; }));
    const double snapped = c.musicfile()->startTime();
    // A 440 Hz tone crosses zero about every 1.14 ms, so the nearest crossing is well within 10
    // ms.
    EXPECT_LE(std::fabs(snapped - dropped), 0.010);
    EXPECT_TRUE(crossesZeroAt(samples, snapped)) << snapped;
    EXPECT_DOUBLE_EQ(view.clipStart(), snapped);

    // The O key sets the end at the playhead, and it snaps too.
    c.slider().setCurrentPosition(15.5f);
    QTest::keyClick(c.window().focusWidget() ? c.window().focusWidget() : &c.window(), Qt::Key_O);
    // 15.5 has an exact float and double form, so the comparison is reliable. Had the key done
    // nothing, the end would still be 16.0, pass this wait and fail the 10 ms check after it.
    ASSERT_TRUE(processEventsUntil([&] { return c.musicfile()->endTime() != 15.5; }));
    EXPECT_LE(std::fabs(c.musicfile()->endTime() - 15.5), 0.010);
    EXPECT_TRUE(crossesZeroAt(samples, c.musicfile()->endTime()));
}

TEST_F(DetailWaveform, AHandleDraggedOnTheOverviewSnapsWhereItEnds)
{
    const std::vector<float> samples = decoded(media().path("half.wav"));
    editor.moveHandle(ClipEditor::Handle::End, 18.0);
    editor.moveHandle(ClipEditor::Handle::Start, 11.0);
    EditClipSlider& slider = c.slider();
    // Below the bar, in the handle strip: the start handle, dragged right.
    const int y = slider.height() - 6;
    const int x = static_cast<int>(slider.convertTimesToPixels(11.0f));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseMove(&slider, QPoint(x + 40, y));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x + 40, y));
    // This is where the mouse let go, taken before the wait below lets the snap arrive.
    const double dropped = slider.selectionRangeStartPosition();
    ASSERT_GT(dropped, 11.5);
    // Differences up to 1e-5 s can be rounding between the slider and the clip and don't count as
    // a snap.
    ASSERT_TRUE(processEventsUntil([&] { return std::fabs(c.musicfile()->startTime() - dropped) > 1e-5; }));
    EXPECT_LE(std::fabs(c.musicfile()->startTime() - dropped), 0.010);
    EXPECT_TRUE(crossesZeroAt(samples, c.musicfile()->startTime()));
    EXPECT_DOUBLE_EQ(c.musicfile()->endTime(), 18.0);
    EXPECT_DOUBLE_EQ(view.clipStart(), c.musicfile()->startTime());
}

TEST_F(DetailWaveform, TheOverviewAndTheDetailMoveTogether)
{
    view.showRange(2.0, 8.0);
    editor.moveHandle(ClipEditor::Handle::End, 7.0);
    editor.moveHandle(ClipEditor::Handle::Start, 3.0);
    EXPECT_DOUBLE_EQ(view.clipStart(), 3.0);
    EXPECT_DOUBLE_EQ(view.clipEnd(), 7.0);
    c.slider().setCurrentPosition(4.5f);
    EXPECT_DOUBLE_EQ(view.playhead(), 4.5);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(static_cast<int>(view.xOf(6.0)), view.height() / 2));
    // The click position was cut to a whole pixel, hence a tolerance of two pixels.
    EXPECT_NEAR(c.slider().currentPosition(), 6.0, 2 * view.secondsPerPixel());

    // A press on an edge in the detail view, without a move, changes nothing anywhere.
    const int x = static_cast<int>(std::lround(view.xOf(3.0))) + 3;
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(x, view.height() / 2));
    EXPECT_DOUBLE_EQ(c.musicfile()->startTime(), 3.0);
    EXPECT_FLOAT_EQ(c.slider().selectionRangeStartPosition(), 3.0f);
}

TEST(DetailWaveformBeats, AnEdgeSnapsToTheNearestBeatWithTheOptionOrShift)
{
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();
    WaveformPanel& panel = c.clipEditor().waveformPanel();
    WaveformView& view = panel.view();
    c.window().show();
    QApplication::processEvents();
    // A drum hit every half second from 1 s on: beats and onsets on the hits.
    env.panels().openPanelAnswers.push_back(QStringList{media().path("clicks.wav")});
    c.addFile(nullptr);
    ASSERT_NE(c.musicfile(), nullptr);
    ClipWaveform& waveform = c.clipEditor().clipWaveform();
    // Beats come from an analysis that goes on after the file is open, and without them the drags
    // below would have nothing to snap to.
    ASSERT_TRUE(processEventsUntil([&] { return waveform.snapper().hasBeats(); }, 30000));
    // With this on, a zero crossing could move the edge too, and the exact check for the case
    // without a snap would fail.
    panel.snapToZeroBox().setChecked(false);
    c.clipEditor().moveHandle(ClipEditor::Handle::End, 9.0);
    c.clipEditor().moveHandle(ClipEditor::Handle::Start, 2.0);
    view.showRange(1.5, 7.5);

    struct Case {
        bool option;
        Qt::KeyboardModifiers modifiers;
        bool snaps;
    };
    const Case cases[] = {
        {false, Qt::NoModifier, false}, {true, Qt::NoModifier, true}, {false, Qt::ShiftModifier, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.option ? "option on" : "option off") + (k.modifiers ? ", Shift held" : ""));
        c.clipEditor().moveHandle(ClipEditor::Handle::Start, 2.0);
        panel.snapToBeatBox().setChecked(k.option);
        // From 2.0 s to 3.05 s: the nearest hit is at 3.0 s.
        const int x = static_cast<int>(std::lround(view.xOf(2.0)));
        const int to = static_cast<int>(std::lround(view.xOf(3.05)));
        const int y = view.height() / 2;
        QTest::mousePress(&view, Qt::LeftButton, k.modifiers, QPoint(x, y));
        QTest::mouseMove(&view, QPoint(to, y));
        QTest::mouseRelease(&view, Qt::LeftButton, k.modifiers, QPoint(to, y));
        // Read straight after the release without running events: the beat snap belongs to the
        // drag itself, unlike the zero-crossing snap.
        const double start = c.musicfile()->startTime();
        // An edge left near 3.05 s is more than 0.03 s from the hit, so it can't pass for a
        // snapped one. Without a snap the start moves by exactly the time between the two pixels.
        if (k.snaps)
            EXPECT_NEAR(start, 3.0, 0.03);
        else
            EXPECT_NEAR(start, view.timeAt(to) - view.timeAt(x) + 2.0, 1e-6);
    }
}

} // namespace
