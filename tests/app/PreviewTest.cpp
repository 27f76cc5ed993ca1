/*
 * Plays a one-minute tone through the window's controller and checks where the preview starts, how
 * it loops and what its end does. A test loads the tone, selects a clip, moves the playhead or an
 * edge, and starts playback by a key or a button. From there playsUntil() runs the event loop
 * while the preview's position signal appends to reports, and the checks read that record. The
 * loop test also taps the audio device, because positions alone can't show the silence between two
 * passes. Tests that loop over cases load the tone again for a case and tear the window down after
 * it.
 */
#include "app/window/ClipEditor.h"
#include "app/window/ClipModel.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "media/ffplay.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/Fixtures.h"
#include "ui/slider/EditClipSlider.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A function-local static, so the tone is made on the first call and then shared by the tests in
// this process. Tests must treat the file as read-only.
const SharedMedia& media()
{
    static const SharedMedia shared(
        [](const SharedMedia& m) { fixtures::makeTone(m.path("minute.wav"), 60.0, 8000, 1); });
    return shared;
}

// When the device was handed each stretch of sound, by segment (a segment begins with each seek).
struct DeviceLog {
    // The steady clock keeps the difference of two times right even if the system time is changed
    // during the test.
    struct Run {
        std::uint64_t segment;
        Clock::time_point at;
    };
    std::mutex mutex;
    std::vector<Run> runs;

    // The device hook takes a plain function and a context pointer, so the log arrives as void*.
    // The context must be a DeviceLog that is still alive when sound is handed over. The lock lets
    // the tap run on another thread than the one reading runs.
    static void tap(void* context, std::uint64_t segment, const float*, int, int, int)
    {
        auto* log = static_cast<DeviceLog*>(context);
        const std::lock_guard lock(log->mutex);
        log->runs.push_back({segment, Clock::now()});
    }
};

class Preview : public MainWindowFixture
{
public:
    // Positions in seconds, in the order they were reported. load() empties it, so front() is the
    // first report after the file was opened.
    std::vector<float> reports;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QObject::connect(&c.preview(), &PreviewSession::positionReported,
                         [this](float seconds) { reports.push_back(seconds); });
    }

    // The case loops call this by hand and gtest calls it once more at the end, so it has to bear
    // being run again on a window already torn down.
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        ffplay_setDeviceTap(nullptr, nullptr);
    }

    void load()
    {
        ASSERT_TRUE(c.openFile(media().path("minute.wav")));
        // Cleared after the opening, so that reports from an earlier case can't pass for the first
        // sound of this one.
        reports.clear();
    }

    // Lets the preview run, asking for its position as the window's timer does, until `done` holds.
    bool playsUntil(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        // The events are run between the query and the check so that a report still in the queue
        // reaches reports before done() looks at it.
        return processEventsUntil(
            [&] {
                c.preview().queryPosition();
                QCoreApplication::processEvents();
                return done();
            },
            timeoutMs);
    }

    // The -1 before the first report lies below the positions the tests wait for, so a condition
    // such as heard() > 10.3 stays false until sound is reported.
    float heard() const { return reports.empty() ? -1.0f : reports.back(); }

    // The middle of the timeline's bar, in the widget's y-down pixels.
    int barY() const
    {
        // The region counts y upwards and mouse events count it downwards. In a slider 100 high, a
        // bar from 20 to 30 has its middle at 25 from below, which is 75 from above.
        const Rect bar = c.slider().sliderRegion();
        return c.slider().height() - static_cast<int>(bar.minY() + bar.height() / 2);
    }
};

TEST_F(Preview, PlayStartsWhereThePlayheadWasPutAndPlaysOnPastTheClip)
{
    struct Case {
        const char* what;
        std::function<void(Preview&)> put;
        // Negative means the place isn't known beforehand, because it comes from whole pixels; the
        // test then reads it back from the slider.
        float playhead;
    };
    // The clip is 10 to 12 s in each row. The click at 30 s and the drag starting at 20 s aim
    // outside it, so Play is also tried where the clip doesn't reach. Left moves the start from 10
    // to 9 s and the playhead goes with it.
    const Case cases[] = {
        {"a click on the timeline",
         [](Preview& t) {
             EditClipSlider& slider = t.c.slider();
             const int x = static_cast<int>(slider.convertTimesToPixels(30.0f));
             QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(x, t.barY()));
         },
         -1.0f},
        {"a drag of the playhead",
         [](Preview& t) {
             EditClipSlider& slider = t.c.slider();
             const int x = static_cast<int>(slider.convertTimesToPixels(20.0f));
             const int y = t.barY();
             QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, y));
             QTest::mouseMove(&slider, QPoint(x + 20, y));
             QTest::mouseMove(&slider, QPoint(x + 40, y));
             QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x + 40, y));
         },
         -1.0f},
        {"Home, at the clip's start", [](Preview& t) { t.press(Qt::Key_Home); }, 10.0f},
        {"End, at the clip's end", [](Preview& t) { t.press(Qt::Key_End); }, 12.0f},
        {"Left, at the start it nudged", [](Preview& t) { t.press(Qt::Key_Left); }, 9.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        load();
        clip(10.0, 12.0);
        c.slider().setFocus();
        k.put(*this);
        const float playhead = k.playhead >= 0.0f ? k.playhead : c.slider().currentPosition();
        // Where the playhead is read back from the slider, a click that missed could leave it at
        // 0, and the checks below would then compare 0 with itself.
        ASSERT_GT(playhead, 5.0f) << "the playhead was put there";
        EXPECT_NEAR(c.slider().currentPosition(), playhead, 1e-3);
        press(Qt::Key_Space);
        ASSERT_TRUE(playsUntil([&] { return !reports.empty(); }));
        // The upper bound is wider than the lower one because some sound may already have played
        // when the first report is taken.
        EXPECT_GE(reports.front(), playhead - 0.05f) << "the first sound is the playhead's";
        EXPECT_LT(reports.front(), playhead + 0.5f);
        const float end = static_cast<float>(ClipModel::toSeconds(c.clipModel().endUs()));
        // The later of the two counts: from Home the sound must pass 12.3 s, beyond the clip's
        // end, while from a click at 30 s it must pass 30.3 s, since 12.3 would already hold at
        // the start.
        ASSERT_TRUE(playsUntil([&] { return heard() > std::max(end, playhead) + 0.3f; }));
        EXPECT_TRUE(c.isplayingMusic()) << "past the clip's end it plays on";
        TearDown();
    }
}

TEST_F(Preview, PlayClipStopsAtTheEndOrLoopsAMomentApart)
{
    load();
    clip(10.0, 10.6);
    DeviceLog log;
    ffplay_setDeviceTap(&DeviceLog::tap, &log);
    c.loopBox().setChecked(true);
    c.seekPlayButton().click();
    // Two passes: the second one begins again at the clip's start.
    const auto wrapped = [&](size_t from) {
        // Finds the first report after `from` that falls more than 0.3 s below the one before it.
        // In 10.0, 10.3, 10.6, 10.0 that is index 3, a drop of 0.6. The threshold is half the
        // clip's length, so a slight step back doesn't count as a new pass.
        for (size_t i = from + 1; i < reports.size(); ++i) {
            if (reports[i] < reports[i - 1] - 0.3f)
                return i;
        }
        // Zero can stand for "none yet" because the search begins at from + 1, which also makes
        // second - 1 a valid index below.
        return size_t{0};
    };
    ASSERT_TRUE(playsUntil([&] { return wrapped(0) != 0; }));
    const size_t second = wrapped(0);
    EXPECT_GE(reports[second - 1], 10.6f) << "the first pass reached the clip's end";
    EXPECT_NEAR(reports[second], 10.0f, 0.05) << "the next pass is the clip from its start";
    ASSERT_TRUE(playsUntil([&] { return wrapped(second) != 0; })) << "and again";
    EXPECT_TRUE(c.isplayingMusic());
    EXPECT_FALSE(c.ispauseMusic());

    // The device was handed nothing between the passes for the gap's length: a lower bound only, which a busy
    // machine can't break.
    {
        // The preview is still looping, so the tap may be adding runs. The block ends the lock
        // before playback is waited for again.
        const std::lock_guard lock(log.mutex);
        ASSERT_GE(log.runs.size(), 2u);
        std::vector<Clock::duration> gaps;
        for (size_t i = 1; i < log.runs.size(); ++i) {
            // A new segment marks the seek back to the start. With runs at 0 and 20 ms in one
            // segment and at 220 ms in the next, the gap is 200 ms.
            if (log.runs[i].segment != log.runs[i - 1].segment)
                gaps.push_back(log.runs[i].at - log.runs[i - 1].at);
        }
        ASSERT_FALSE(gaps.empty());
        for (const Clock::duration gap : gaps)
            EXPECT_GE(gap, std::chrono::milliseconds(180));
        RecordProperty("loopGapMs",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(gaps.front()).count()));
    }

    // Without Loop, the pass ends the preview, back at the clip's start.
    c.loopBox().setChecked(false);
    // Loop is turned off in the middle of playback, so the setting has to be looked at when a pass
    // ends and not just when it starts.
    ASSERT_TRUE(playsUntil([&] { return !c.isplayingMusic(); }, 5000));
    EXPECT_FLOAT_EQ(c.slider().currentPosition(), 10.0f);
    EXPECT_TRUE(c.playButton().isEnabled());
    EXPECT_FALSE(c.stopButton().isEnabled());
}

TEST_F(Preview, IAndOWhilePlayingSetTheEdgesAndThePreviewGoesOn)
{
    struct Case {
        const char* what;
        // A pointer to the getter, so a row can name its button before the controller is at hand;
        // it is called on c at the click.
        QAbstractButton& (MainWindowController::*play)() const;
        int key;
    };
    const Case cases[] = {
        {"O during Play clip", &MainWindowController::seekPlayButton, Qt::Key_O},
        {"I during Play clip", &MainWindowController::seekPlayButton, Qt::Key_I},
        {"O during Play", &MainWindowController::playButton, Qt::Key_O},
        {"I during Play", &MainWindowController::playButton, Qt::Key_I},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        load();
        clip(10.0, 20.0);
        c.slider().setCurrentPosition(10.0f);
        c.slider().setFocus();
        (c.*k.play)().click();
        // Waiting past 10.3 s puts the playhead clearly inside the clip, so the new edge differs
        // from both old ones, 10 and 20.
        ASSERT_TRUE(playsUntil([&] { return heard() > 10.3f; }));
        press(k.key);
        const double edge = ClipModel::toSeconds(k.key == Qt::Key_O ? c.clipModel().endUs() : c.clipModel().startUs());
        EXPECT_NEAR(edge, c.slider().currentPosition(), 0.011) << "at the playhead, or a zero crossing beside it";
        EXPECT_TRUE(c.isplayingMusic());
        // After O the clip ends about where the playhead was. Hearing 0.4 s more shows that the
        // running preview isn't cut off by its new end.
        ASSERT_TRUE(playsUntil([&] { return heard() > edge + 0.4; })) << "it plays on";
        EXPECT_TRUE(c.isplayingMusic());
        EXPECT_FALSE(c.ispauseMusic());
        TearDown();
    }
}

} // namespace
