/*
 * Works the main window's controller through its buttons, fields and slider, with real sound files
 * and a real player, and checks that record, slider, fields and button states stay in step. Open
 * panels and alerts go to the test environment, which hands out answers queued beforehand and
 * records what was asked and said. A preview starts and ends asynchronously, so the tests handle
 * events until a condition holds before they look at the outcome. The last two tests build their
 * own objects, because they are about what happens once one of these is destroyed.
 */
#include "app/window/ClipEditor.h"
#include "app/window/ImageButton.h"
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "app/workflow/PhoneWorker.h"
#include "device/PhoneSession.h"
#include "media/ffplay.h"
#include "platform/kit/RepeatingTimer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FaultyPhone.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// Tones are made once per run and shared by the tests.
const SharedMedia& media()
{
    static const SharedMedia shared([](const SharedMedia& m) {
        // The odd length shows any rounding to whole seconds: the end has to read 00:03:05.990.
        fixtures::makeTone(m.path("long.wav"), 185.99, 8000, 1);
        fixtures::makeTone(m.path("three-minutes.wav"), 180.0, 8000, 1);
        fixtures::makeTone(m.path("minute.wav"), 60.0, 8000, 1);
        fixtures::makeTone(m.path("half-minute.wav"), 30.0, 8000, 1);
        // At half a second, this is one of the two files the loading test expects to be refused.
        fixtures::makeTone(m.path("short.wav"), 0.5, 8000, 1);
        fixtures::makeTone(m.path("two-seconds.wav"), 2.0, 8000, 1);
        fixtures::makeMedia(m.path("silent-video.mp4"),
                            {"-f", "lavfi", "-i", "color=size=32x32:duration=4", "-c:v", "mpeg4", "-an"});
        // The extension is an accepted one, so the content alone gives a reason to refuse it.
        fixtures::writeFile(m.path("garbage.mp3"), "this is not a sound");
    });
    return shared;
}

// GoogleTest makes a new object for each test, so none inherits a loaded file or a recorded alert.
// The environment is declared first and therefore exists before the window and outlives it; c only
// refers to the controller that ui owns.
class Workflow : public ::testing::Test
{
protected:
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();

    void load(const QString& name)
    {
        // The answer has to be queued before addFile asks for it. With no answer waiting, the
        // panel counts as cancelled.
        env.panels().openPanelAnswers.push_back(QStringList{media().path(name)});
        c.addFile(nullptr);
    }

    // Three combinations matter in the tests: true, false, true is idle; false, true, false is
    // playing; true, true, true is paused.
    bool buttons(bool play, bool stop, bool seek) const
    {
        return c.playButton().isEnabled() == play && c.stopButton().isEnabled() == stop &&
               c.seekPlayButton().isEnabled() == seek;
    }

    // Overwrites the field's digits from its start, as a user typing six digits would, and presses Return.
    void type(TimeTextField* field, const QString& digits)
    {
        // The cursor goes to the start because the digits replace those that follow it. Six digits
        // stand for hours, minutes and seconds, so "000130" is 90 s; Return ends the edit.
        field->setFocus();
        field->setCursorPosition(0);
        QTest::keyClicks(field, digits);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Asks the player for its position the way the 2.0 s timer does, until the cursor satisfies `done`.
    bool cursorReaches(const std::function<bool(float)>& done)
    {
        // Firing the timer by hand spares the wait for its next tick. Events are handled before
        // the slider is read, so that a report queued by that tick has reached it.
        return processEventsUntil([&] {
            c.preview().positionTimer()->fire();
            QCoreApplication::processEvents();
            return done(c.slider().currentPosition());
        });
    }

    // Also called by hand between the rows of one test; it asks for a stop only while a preview is
    // on.
    void TearDown() override
    {
        if (c.isplayingMusic())
            c.addFile(nullptr); // stops the preview; the panel is answered "cancelled"
        // The stop may take effect later, so events are handled until the controller reports no
        // preview, before the window is destroyed or the next row starts.
        processEventsUntil([&] { return !c.isplayingMusic(); });
    }
};

TEST_F(Workflow, OpenPanelOffersOneFileOfTheAcceptedTypes)
{
    c.addFile(nullptr);
    ASSERT_EQ(env.panels().openPanelRequests.size(), 1u);
    const OpenPanelOptions& options = env.panels().openPanelRequests[0];
    EXPECT_TRUE(options.canChooseFiles);
    EXPECT_FALSE(options.canChooseDirectories);
    EXPECT_FALSE(options.allowsMultipleSelection);
    // The classic 46 first, in their order, then the types people have today, and "All files".
    ASSERT_GT(options.allowedFileTypes.size(), 46);
    EXPECT_EQ(options.allowedFileTypes.first(), "3gp");
    EXPECT_EQ(options.allowedFileTypes[45], "wma");
    for (const char* type : {"webm", "opus", "oga", "mka", "m4b", "wv", "m4r"})
        EXPECT_TRUE(options.allowedFileTypes.contains(type)) << type;
    QStringList types = options.allowedFileTypes;
    // removeDuplicates changes the list and returns how many entries it took out, hence the copy;
    // 0 means that no type is listed twice.
    EXPECT_EQ(types.removeDuplicates(), 0);
    EXPECT_TRUE(options.offersAllFiles);
    EXPECT_EQ(c.musicfile(), nullptr) << "a cancelled panel loads nothing";
}

TEST_F(Workflow, LoadingAFileSetsTimelineRecordAndFields)
{
    load("long.wav");
    ASSERT_NE(c.musicfile(), nullptr);
    EXPECT_EQ(c.musicfile()->fileName(), media().path("long.wav"));
    EXPECT_EQ(c.musicfile()->startTime(), 0.0);
    // The tolerance leaves room for a length that went through a float: around 185.99 neighbouring
    // floats lie about 0.000015 apart, far less than 0.0001.
    EXPECT_NEAR(c.musicfile()->endTime(), 185.99, 1e-4) << "the clip reaches the file's exact end";
    EXPECT_EQ(c.endTimeTextField().text(), "00:03:05.990");
    EXPECT_EQ(c.fileTextField().text(), media().path("long.wav"));
    EXPECT_EQ(c.slider().totalDuration(), 185.99f);
    EXPECT_EQ(c.slider().selectionRangeEndPosition(), 185.99f);
    EXPECT_TRUE(c.endTimeTextField().typedTimes());
    EXPECT_TRUE(c.slider().enableSlider());
    EXPECT_TRUE(c.ripButton().isEnabled());
    EXPECT_TRUE(buttons(true, false, true));
}

TEST_F(Workflow, ASecondFileReplacesTheRecordAndResetsTheStart)
{
    load("long.wav");
    // Setting the slider's value is one step and telling the controller is another; the slot is
    // called directly, as a moved handle would have it called.
    c.slider().setSelectionRangeStartPosition(20.0f);
    c.SliderSetStartPositionNotification(nullptr);
    // Without a start that has really left zero, the zeros checked after the second load would
    // prove nothing.
    ASSERT_EQ(c.startTimeTextField().text(), "00:00:20.000");

    load("minute.wav");
    EXPECT_EQ(c.musicfile()->endTime(), 60.0);
    EXPECT_EQ(c.musicfile()->startTime(), 0.0);
    EXPECT_EQ(c.slider().selectionRangeStartPosition(), 0.0f);
    EXPECT_EQ(c.slider().selectionRangeEndPosition(), 60.0f);
    EXPECT_EQ(c.startTimeTextField().text(), "00:00:00.000");
    EXPECT_EQ(c.endTimeTextField().text(), "00:01:00.000");
}

TEST_F(Workflow, AFileThatCantBeUsedIsRefusedAndThePreviousOneStays)
{
    load("minute.wav");
    // Comparing the pointer shows that the very same record is kept, not a new one with equal
    // values.
    const auto previous = c.musicfile();
    for (const char* name : {"short.wav", "garbage.mp3"}) {
        SCOPED_TRACE(name);
        // Cleared for each file, so that exactly one alert can be expected from each refusal.
        env.panels().alerts.clear();
        load(name);
        EXPECT_EQ(c.musicfile(), previous);
        EXPECT_EQ(c.fileTextField().text(), media().path("minute.wav"));
        EXPECT_EQ(c.endTimeTextField().text(), "00:01:00.000");
        ASSERT_EQ(env.panels().alerts.size(), 1u);
        EXPECT_TRUE(env.panels().alerts[0].informative.contains("can't be used"));
    }
}

TEST_F(Workflow, TypedTimesMoveHandlesRecordAndFields)
{
    load("three-minutes.wav");
    struct Case {
        QString start, end;
        float sliderStart, sliderEnd;
    };
    // The second row begins from the clip the first one left, 10 to 40 s, and its "000130" tests
    // the carry from minutes: 60 + 30 = 90 s.
    const Case cases[] = {{"000010", "000040", 10, 40}, {"000020", "000130", 20, 90}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start.toStdString() + " " + k.end.toStdString());
        type(&c.startTimeTextField(), k.start);
        type(&c.endTimeTextField(), k.end);
        EXPECT_EQ(c.slider().selectionRangeStartPosition(), k.sliderStart);
        EXPECT_EQ(c.slider().selectionRangeEndPosition(), k.sliderEnd);
        EXPECT_EQ(c.musicfile()->startTime(), k.sliderStart);
        EXPECT_EQ(c.musicfile()->endTime(), k.sliderEnd);
        // The fields are compared with the controller's own formatting, so the typed digits must
        // have been rewritten in full form.
        EXPECT_EQ(c.startTimeTextField().text(), MainWindowController::timeText(k.sliderStart));
        EXPECT_EQ(c.endTimeTextField().text(), MainWindowController::timeText(k.sliderEnd));
    }
}

TEST_F(Workflow, EndingTheEditOfAnEmptyStartFieldChangesNothing)
{
    load("three-minutes.wav");
    c.startTimeTextField().setStringValue("");
    // The end holds a usable time, yet it must not be taken over while the start is empty: the
    // clip end stays at the file's 180 s.
    c.endTimeTextField().setStringValue("00:00:40");
    c.controlTextDidEndEditing(nullptr);
    EXPECT_EQ(c.slider().selectionRangeEndPosition(), 180.0f);
    EXPECT_EQ(c.musicfile()->endTime(), 180.0);
}

TEST_F(Workflow, PlayPauseAndResume)
{
    load("three-minutes.wav");
    c.playButton().click();
    // The buttons change within the click itself, while isplayingMusic may turn true only later,
    // which is why the next line waits.
    EXPECT_TRUE(buttons(false, true, false));
    ASSERT_TRUE(processEventsUntil([&] { return c.isplayingMusic(); }));
    ASSERT_TRUE(cursorReaches([](float p) { return p >= 1.0f; }));

    EXPECT_EQ(c.stopButton().text(), "Pause");
    c.stopButton().click();
    EXPECT_TRUE(c.ispauseMusic());
    EXPECT_TRUE(buttons(true, true, true));
    EXPECT_EQ(c.stopButton().text(), "Resume") << "the pause button says what it does";
    // Paused still counts as playing: the preview exists and can be resumed, so code that needs to
    // tell the two apart must also ask ispauseMusic.
    EXPECT_TRUE(c.isplayingMusic());

    // Resumed by either button, where it was.
    for (QAbstractButton* resume : {&c.playButton(), &c.stopButton()}) {
        SCOPED_TRACE(resume->text().toStdString());
        // The first pass finds the preview already paused; the second has to pause it again,
        // because the first one resumed it.
        if (!c.ispauseMusic())
            c.stopButton().click();
        ASSERT_TRUE(c.ispauseMusic());
        resume->click();
        EXPECT_FALSE(c.ispauseMusic());
        EXPECT_TRUE(buttons(false, true, false));
        EXPECT_EQ(c.stopButton().text(), "Pause");
        // Taken right after the resume, so that the cursor has to move on from there to pass.
        const float before = c.slider().currentPosition();
        EXPECT_TRUE(cursorReaches([before](float p) { return p > before; })) << "resumed where it was";
    }
}

TEST_F(Workflow, SeekButtonPlaysFromTheClipStartFromIdleAndWhilePaused)
{
    load("three-minutes.wav");
    c.clipEditor().moveHandle(ClipEditor::Handle::Start, 45.0);
    c.seekPlayButton().click();
    EXPECT_TRUE(buttons(false, true, false));
    // The lower bound is the clip's start. The upper one leaves five seconds for the player to
    // open the file and for the report to arrive.
    ASSERT_TRUE(cursorReaches([](float p) { return p >= 45.0f && p < 50.0f; })) << "25 % of 180 s";

    // Paused near 45 s with the start then moved to 90 s, a plain resume would report about 45.
    // Only a jump to the new start gets into the range from 90 to 95.
    c.stopButton().click();
    c.clipEditor().moveHandle(ClipEditor::Handle::Start, 90.0);
    c.seekPlayButton().click();
    EXPECT_FALSE(c.ispauseMusic());
    EXPECT_TRUE(buttons(false, true, false));
    EXPECT_TRUE(cursorReaches([](float p) { return p >= 90.0f && p < 95.0f; }));
}

TEST_F(Workflow, PlayClipStartsAtOnceAndStopsWithinFiftyMillisecondsOfTheClipEnd)
{
    load("half-minute.wav");
    // A short stretch near the end of the 30 s file keeps the test quick; the fraction in the end shows the
    // stop follows the reported fraction, not whole seconds.
    const float clipEnd = 27.5f;
    c.clipEditor().moveHandle(ClipEditor::Handle::Start, 25.0);
    c.clipEditor().moveHandle(ClipEditor::Handle::End, clipEnd);
    std::vector<float> reports;
    QObject::connect(&c.preview(), &PreviewSession::positionReported,
                     [&](float seconds) { reports.push_back(seconds); });

    // The GUI thread's longest pause while the preview starts and runs: a heartbeat that notes each gap.
    QElapsedTimer sinceBeat;
    qint64 longestGapMs = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(5);
    // restart returns the time since the last beat and begins the next measurement in the same
    // call. If the thread is held for 80 ms, the following beat notes a gap of at least about that
    // length.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longestGapMs = std::max(longestGapMs, sinceBeat.restart()); });
    QElapsedTimer clickTime;
    // Started before the heartbeat, because restart on a timer that was never started has no
    // defined result.
    sinceBeat.start();
    heartbeat.start();
    clickTime.start();
    c.seekPlayButton().click();
    const qint64 clickMs = clickTime.elapsed();
    EXPECT_TRUE(buttons(false, true, false));
    // A plain event loop, so the gaps are the window's own and not a polling helper's sleeps.
    QEventLoop loop;
    QObject::connect(&c.preview(), &PreviewSession::ended, &loop, &QEventLoop::quit);
    // A limit of 20 s ends the loop even if the preview never reports its end.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // Entered only while a preview is on. Once ended has been emitted it won't come again for this
    // preview, and the loop would sit out the whole limit.
    if (c.isplayingMusic())
        loop.exec();
    heartbeat.stop();
    ASSERT_FALSE(c.isplayingMusic());

    // Recorded before the checks, so the measured times are in the test report even when one of
    // them fails.
    RecordProperty("clickMs", static_cast<int>(clickMs));
    RecordProperty("longestGapMs", static_cast<int>(longestGapMs));
    // A last report at 27.53 s gives 30 ms past the end.
    if (!reports.empty())
        RecordProperty("stopPastEndMs", static_cast<int>(std::lround((reports.back() - clipEnd) * 1000.0f)));
    EXPECT_LT(clickMs, 50) << "the press returns before the player has opened the file";
    // The press itself is the window's only work in starting; a busy machine may still hold a beat back now
    // and then, so the beat only has to show that nothing waits on the player (which took a second before).
    EXPECT_LT(longestGapMs, 150) << "the window never waits on the player";
    // front and back are undefined on an empty vector, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(reports.empty());
    EXPECT_GE(reports.front(), 25.0f - 0.05f) << "the first sound is the clip's start";
    EXPECT_LT(reports.front(), 26.0f);
    // Together with the next check this puts the last report between 27.5 and 27.55 s. Reports
    // must therefore come less than 50 ms apart near the end, much closer than the 2 s timer alone
    // would bring them.
    EXPECT_GE(reports.back(), clipEnd);
    EXPECT_LT(reports.back() - clipEnd, 0.05f) << "stopped within 50 ms of the clip's end";
    EXPECT_EQ(c.slider().currentPosition(), 25.0f) << "back at the clip's start, for the next listen";
    EXPECT_TRUE(buttons(true, false, true));
}

TEST_F(Workflow, AMouseReleaseOnTheSliderSeeksOnlyWhilePlaying)
{
    load("three-minutes.wav");
    // Nothing is playing yet, so moving the cursor must not start a preview.
    emit c.slider().cursorReleased();
    EXPECT_FALSE(c.isplayingMusic());

    c.playButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.isplayingMusic(); }));
    // The signal carries no position, so the slider has to hold the target before it is emitted.
    c.slider().setCurrentPosition(120.0f);
    emit c.slider().cursorReleased();
    EXPECT_TRUE(cursorReaches([](float p) { return p >= 120.0f && p < 125.0f; }));
}

TEST_F(Workflow, PlayClipStopsAtTheFirstReportAtOrPastTheClipEndAndPlayPlaysOn)
{
    struct Case {
        const char* what;
        // A pointer to the getter lets each row choose the button that starts the preview, since
        // that choice decides whether the clip's end counts.
        QAbstractButton& (MainWindowController::*button)() const;
        float last;     // the last report
        bool playing;   // after it
        float playhead; // after it
    };
    // The clip is 20 to 30 s in a file of 180 s. With Play clip, 29 goes on, while 30 stops and
    // puts the cursor back at 20. With Play the clip's end is ignored, so 31 goes on, and only
    // 180, the file's end, stops it and leaves the cursor there.
    const Case cases[] = {
        {"Play clip before the end", &MainWindowController::seekPlayButton, 29.0f, true, 29.0f},
        {"Play clip at the end, back at the start", &MainWindowController::seekPlayButton, 30.0f, false, 20.0f},
        {"Play past the clip's end", &MainWindowController::playButton, 31.0f, true, 31.0f},
        {"Play at the file's end", &MainWindowController::playButton, 180.0f, false, 180.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        load("three-minutes.wav");
        c.clipEditor().moveHandle(ClipEditor::Handle::End, 30.0);
        c.clipEditor().moveHandle(ClipEditor::Handle::Start, 20.0);
        (c.*k.button)().click();
        ASSERT_TRUE(processEventsUntil([&] { return c.isplayingMusic(); }));
        // The report is handed in directly, so its value is exact and doesn't depend on the
        // player's timing. No events are handled before the checks, so no queued report from the
        // real player can come in between.
        c.processCallback(k.last);
        EXPECT_EQ(c.isplayingMusic(), k.playing);
        EXPECT_EQ(c.slider().currentPosition(), k.playhead);
        EXPECT_TRUE(k.playing || buttons(true, false, true)) << "idle, so Play starts again";
        // Ends a preview that is still on, so the next row loads its file from idle.
        TearDown();
    }
}

TEST_F(Workflow, OpeningAFileWhilePreviewingStopsThePreview)
{
    load("three-minutes.wav");
    c.playButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.isplayingMusic(); }));
    c.addFile(nullptr); // cancelled
    EXPECT_FALSE(c.isplayingMusic());
    // Play becomes available again only after the stop has gone through, which can be later than
    // isplayingMusic turning false.
    ASSERT_TRUE(processEventsUntil([&] { return c.playButton().isEnabled(); }));
    c.preview().positionTimer()->fire();
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.isplayingMusic()) << "the player is really gone: no report";
}

TEST_F(Workflow, AStopRightAfterPlayLeavesNothingPlaying)
{
    load("three-minutes.wav");
    c.playButton().click();
    // No wait after the click, unlike in the test before: the stop has to work even before the
    // preview has properly begun.
    c.addFile(nullptr); // cancelled; the preview stops while its player may still be opening the file
    EXPECT_FALSE(c.isplayingMusic());
    ASSERT_TRUE(processEventsUntil([&] { return c.playButton().isEnabled(); })) << "the player's thread ended";
    EXPECT_FALSE(c.isplayingMusic());
    EXPECT_LT(ffplay_getProgress(), 0.0) << "no player left running";
}

TEST_F(Workflow, APreviewThatEndsOrCantStartReturnsToIdleAndSaysWhy)
{
    QTemporaryDir dir;
    // A private copy, because this file gets deleted and the shared tones must stay for the other
    // tests.
    const QString gone = dir.filePath("gone.wav");
    ASSERT_TRUE(QFile::copy(media().path("two-seconds.wav"), gone));
    struct Case {
        QString file;
        bool removeAfterLoading;
        const char* said; // how the alert ends; none when the preview simply ran to its end
    };
    const Case cases[] = {
        {media().path("two-seconds.wav"), false, nullptr},
        {gone, true, "can't be read any more."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file.toStdString());
        env.panels().alerts.clear();
        env.panels().openPanelAnswers.push_back(QStringList{k.file});
        c.addFile(nullptr);
        ASSERT_NE(c.musicfile(), nullptr);
        // Removed after loading, so the load succeeds and the loss is found only when Play tries
        // to open the file.
        if (k.removeAfterLoading) {
            ASSERT_TRUE(QFile::remove(k.file));
        }
        c.playButton().click();
        // Play being enabled again marks the end in both rows: after the two seconds have run out,
        // or after the failed start.
        ASSERT_TRUE(processEventsUntil([&] { return c.playButton().isEnabled(); }));
        EXPECT_FALSE(c.isplayingMusic());
        EXPECT_TRUE(buttons(true, false, true));
        ASSERT_EQ(env.panels().alerts.size(), k.said ? 1u : 0u);
        if (k.said) {
            EXPECT_TRUE(env.panels().alerts[0].informative.endsWith(k.said))
                << env.panels().alerts[0].informative.toStdString();
        }
    }
}

TEST_F(Workflow, AttachingOrDetachingAPhoneKeepsThePlaybackButtons)
{
    load("three-minutes.wav");
    // Emitted by hand, since only the controller's reaction matters here and no phone has to be
    // attached.
    emit c.phoneWorker().deviceMounted();
    EXPECT_TRUE(buttons(true, false, true)) << "idle: nothing to pause";

    c.playButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.isplayingMusic(); }));
    emit c.phoneWorker().deviceUnMounted();
    EXPECT_TRUE(buttons(false, true, false)) << "playing: Play would pause it";
}

// Uses no fixture, because the window must be destroyed in the middle of the test while the
// environment is still there.
TEST(WorkflowExit, AControllerGoneRightAfterPlayLeavesNoPreviewRunning)
{
    AppTestEnvironment env;
    auto ui = std::make_unique<MainInterface>();
    env.panels().openPanelAnswers.push_back(QStringList{media().path("three-minutes.wav")});
    ui->controller().addFile(nullptr);
    ui->controller().playButton().click();
    // No events are handled between the click and this line, nor after it, so the destruction
    // itself has to end a player that may still be opening the file. A negative progress then
    // means that none is running.
    ui.reset();
    EXPECT_LT(ffplay_getProgress(), 0.0);
}

} // namespace

// A phone worker that went hears no further device event: its subscription went with it, so a phone plugged in
// afterwards reaches only the worker that is there (a dangling one would be called after it was freed).
TEST(WorkflowPhone, AWorkerGoneHearsNothingAndTheNextHearsTheAttachAndTheDetach)
{
    AppTestEnvironment env;
    auto gone = std::make_unique<PhoneWorker>();
    gone->watchDevices();
    // Destroyed while still subscribed, so its destructor alone has to end the subscription.
    gone.reset();
    PhoneWorker next;
    std::atomic<int> mounts{0};
    std::atomic<int> unmounts{0};
    QObject::connect(&next, &PhoneWorker::deviceMounted, &next, [&] { ++mounts; });
    QObject::connect(&next, &PhoneWorker::deviceUnMounted, &next, [&] { ++unmounts; });
    // The signals are connected before the worker starts to watch, so not even an early event can
    // go uncounted.
    next.watchDevices();
    env.phone().attach();
    // The mount is signalled after the attach call, so the state is read only once the count has
    // risen.
    ASSERT_TRUE(processEventsUntil([&] { return mounts == 1; }));
    EXPECT_EQ(next.status().state(), PhoneState::Ready);
    env.phone().detach();
    ASSERT_TRUE(processEventsUntil([&] { return unmounts == 1; }));
    EXPECT_EQ(next.status().state(), PhoneState::NoPhone);
    // Checked again at the end: the detach must not have been counted as another mount.
    EXPECT_EQ(mounts, 1);
}
