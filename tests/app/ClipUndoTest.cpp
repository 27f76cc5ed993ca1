/*
 * Checks how a ringtone clip's start and end are edited, undone and redone, first on a bare
 * ClipModel and then through a whole main window. The model tests call its setters directly and
 * read back the clip, the undo stack and the state of the generate button. The window tests drive
 * the same model with mouse drags, typed times and keys, let a zero-crossing snap arrive through
 * the event loop, and compare model, record, slider, text fields and waveform after undo and redo.
 * A job marked as running freezes the clip and its history until it is marked as ended.
 */
#include "app/window/ClipEditor.h"
#include "app/window/ClipModel.h"
#include "app/window/ImageButton.h"
#include "app/window/MainWindowController.h"
#include "app/workflow/Musicfile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/Fixtures.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"
#include "ui/waveform/WaveformPanel.h"
#include "ui/waveform/WaveformView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Clip = ClipModel::Clip;
using Edge = ClipModel::Edge;

} // namespace

// GoogleTest finds this by argument-dependent lookup, which searches the namespace ClipModel is
// declared in. That is why it stands between the two unnamed namespaces: inside one of them it
// would not be found, and a failed comparison would lose this readable form.
void PrintTo(const ClipModel::Clip& clip, std::ostream* out)
{
    *out << clip.startUs << "-" << clip.endUs << " us";
}

namespace {

// The model counts in whole microseconds, so 45 * Second is 45,000,000.
constexpr qint64 Second = 1000000;

// The function-local static is built on the first call and shared by the tests after it, so the
// two tones aren't made again for each test.
const SharedMedia& media()
{
    static const SharedMedia shared([](const SharedMedia& m) {
        fixtures::makeTone(m.path("minute.wav"), 60.0, 8000, 1);
        fixtures::makeTone(m.path("half-minute.wav"), 30.0, 8000, 1);
    });
    return shared;
}

TEST(ClipModelAlone, GenerateIsDecidedByTheClipTheTypedTimesAndTheJob)
{
    // One state of a fresh model and the button it must lead to: set brings the state about,
    // enabled and tip are what the model must then answer.
    struct Case {
        const char* what;
        std::function<void(ClipModel&)> set;
        bool enabled;
        const char* tip; // part of the tooltip
    };
    const Case cases[] = {
        {"no file", [](ClipModel&) {}, false, "Make the ringtone"},
        {"a file, the whole of it", [](ClipModel& m) { m.setFile(60 * Second); }, true, "Make the ringtone"},
        {"an empty clip",
         [](ClipModel& m) {
             m.setFile(60 * Second);
             m.setClip(5 * Second, 5 * Second, "empty");
         },
         false, "end must be after its start"},
        {"a refused typed end",
         [](ClipModel& m) {
             m.setFile(60 * Second);
             m.setTypedTimeRefused(Edge::End, true);
         },
         false, "marked in red"},
        {"the refusal corrected",
         [](ClipModel& m) {
             m.setFile(60 * Second);
             m.setTypedTimeRefused(Edge::Start, true);
             m.setTypedTimeRefused(Edge::Start, false);
         },
         true, "Make the ringtone"},
        {"a job running on an empty clip is its Stop",
         [](ClipModel& m) {
             // The clip is emptied before the job starts, because a model with a running job
             // ignores setClip. The empty clip alone would disable the button; the job turns it
             // into an enabled Stop.
             m.setFile(60 * Second);
             m.setClip(0, 0, "empty");
             m.setJobRunning(true);
         },
         true, "stop making it"},
        {"a new file forgets a refusal",
         [](ClipModel& m) {
             m.setFile(60 * Second);
             m.setTypedTimeRefused(Edge::End, true);
             m.setFile(30 * Second);
         },
         true, "Make the ringtone"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ClipModel model;
        int announced = 0;
        // Connected before the case's edits, so that a signal sent by the first of them is counted
        // too.
        QObject::connect(&model, &ClipModel::generateStateChanged, [&] { ++announced; });
        k.set(model);
        EXPECT_EQ(model.generateEnabled(), k.enabled);
        EXPECT_TRUE(model.generateToolTip().contains(k.tip)) << model.generateToolTip().toStdString();
        // Reads as "enabled implies announced". A fresh model starts disabled, so reaching the
        // enabled state is a change that listeners must hear of; the disabled cases may pass
        // without a signal.
        EXPECT_TRUE(!k.enabled || announced > 0) << "the change was announced";
    }
}

TEST(ClipModelAlone, AGestureIsOneStepAndAnEditAloneIsItsOwn)
{
    ClipModel model;
    model.setFile(60 * Second);
    EXPECT_FALSE(model.canUndo()) << "a new file has nothing to undo";
    std::vector<Clip> heard;
    QObject::connect(&model, &ClipModel::clipChanged, [&](const Clip&, const Clip& after) { heard.push_back(after); });

    // Kept within the file and on its side of the other edge.
    model.setClip(-3 * Second, 90 * Second, "all");
    // -3 s is held to 0 and 90 s to 60 s, which is the clip the model already has. An edit that
    // changes nothing sends no signal and leaves no step.
    EXPECT_TRUE(heard.empty()) << "the whole file already";
    EXPECT_FALSE(model.canUndo());

    // The step returned here is handed to each edit of the drag, which is what joins them into one
    // undo command.
    const ClipModel::Step drag = model.beginStep();
    // Ten edits, taking the end from 59 s down to 50 s.
    for (qint64 s = 1; s <= 10; ++s)
        model.editEdge(Edge::End, (60 - s) * Second, "Move the end", drag);
    model.editEdge(Edge::End, 50 * Second + 123, "Move the end", drag); // the snap after the release
    // Ten moves and the snap are each announced, although the stack holds a single command for the
    // eleven of them.
    EXPECT_EQ(heard.size(), 11u);
    EXPECT_EQ(model.undoStack().count(), 1);
    EXPECT_EQ(model.undoText(), "Move the end");

    model.setEdge(Edge::Start, 70 * Second, "Move the start");
    // The start asked for, 70 s, lies beyond the end, so it is held at the end's 50.000123 s. The
    // clip is then empty but not inverted.
    EXPECT_EQ(model.clip(), (Clip{50 * Second + 123, 50 * Second + 123})) << "the start stops at the end";
    model.setClip(20 * Second, 45 * Second, "Choose a suggestion");
    // The drag, the moved start and the suggestion: an edit made without a shared step counts as
    // its own.
    EXPECT_EQ(model.undoStack().count(), 3);

    model.undo();
    EXPECT_EQ(model.clip(), (Clip{50 * Second + 123, 50 * Second + 123}));
    model.undo();
    EXPECT_EQ(model.clip(), (Clip{0, 50 * Second + 123}));
    model.undo();
    EXPECT_EQ(model.clip(), (Clip{0, 60 * Second})) << "the whole drag at once";
    EXPECT_FALSE(model.canUndo());
    model.redo();
    model.redo();
    model.redo();
    EXPECT_EQ(model.clip(), (Clip{20 * Second, 45 * Second}));

    // A drag that comes back to where it began leaves nothing to undo.
    const ClipModel::Step back = model.beginStep();
    // The start goes from 20 s to 25 s and back to 20 s within one step. The net change is
    // nothing, so the stack stays at three commands.
    model.editEdge(Edge::Start, 25 * Second, "Move the start", back);
    model.editEdge(Edge::Start, 20 * Second, "Move the start", back);
    EXPECT_EQ(model.undoStack().count(), 3);

    // While a job holds the clip, nothing changes it, not even undo.
    model.setJobRunning(true);
    // The stack still holds its three commands here; the running job alone makes undo unavailable,
    // and they can be undone again once it ends.
    EXPECT_FALSE(model.canUndo());
    model.undo();
    model.setClip(0, Second, "during the job");
    EXPECT_EQ(model.clip(), (Clip{20 * Second, 45 * Second}));
    model.setJobRunning(false);
    EXPECT_TRUE(model.canUndo());
}

// Opens a real main window and looks at one clip from every place that shows it. The members are
// public because the table of edits below holds lambdas that work on the fixture from outside.
class ClipUndo : public MainWindowFixture
{
public:
    // Both references are bound while the fixture is constructed, to objects reached through the
    // base class's c and editor.
    ClipModel& model = c.clipModel();
    WaveformView& view = editor.waveformPanel().view();

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QApplication::processEvents();
    }

    void load(const QString& name)
    {
        // A failed ASSERT leaves this function but not the test that called it, so the test would
        // go on with the file it had before.
        ASSERT_TRUE(c.openFile(media().path(name)));
        QApplication::processEvents();
    }

    // The record the cut reads, the slider and the fields show the clip as the model has it.
    void expectShown(const Clip& clip)
    {
        EXPECT_EQ(model.clip(), clip);
        EXPECT_DOUBLE_EQ(c.musicfile()->startTime(), ClipModel::toSeconds(clip.startUs));
        EXPECT_DOUBLE_EQ(c.musicfile()->endTime(), ClipModel::toSeconds(clip.endUs));
        // The slider is allowed a tenth of a millisecond, far more than the waveform view's 1e-9
        // below.
        EXPECT_NEAR(c.slider().selectionRangeStartPosition(), ClipModel::toSeconds(clip.startUs), 1e-4);
        EXPECT_NEAR(c.slider().selectionRangeEndPosition(), ClipModel::toSeconds(clip.endUs), 1e-4);
        // The expected text goes through the same narrowing to float and the same timeText as the
        // window's, so the two round alike.
        EXPECT_EQ(c.startTimeTextField().text(),
                  MainWindowController::timeText(static_cast<float>(ClipModel::toSeconds(clip.startUs))));
        EXPECT_EQ(c.endTimeTextField().text(),
                  MainWindowController::timeText(static_cast<float>(ClipModel::toSeconds(clip.endUs))));
        EXPECT_NEAR(view.clipStart(), ClipModel::toSeconds(clip.startUs), 1e-9);
        EXPECT_NEAR(view.clipEnd(), ClipModel::toSeconds(clip.endUs), 1e-9);
    }

    // Finds an item of the Edit menu by the start of its text, since the text goes on with the
    // step's name, as in "Undo Move the start". Gives nullptr when nothing matches.
    QAction* editItem(const QString& title) const
    {
        for (QAction* menu : ui.menuBar()->actions()) {
            if (menu->text() != "Edit" || menu->menu() == nullptr)
                continue;
            for (QAction* item : menu->menu()->actions()) {
                if (item->text().startsWith(title))
                    return item;
            }
        }
        return nullptr;
    }
};

TEST_F(ClipUndo, EachEditIsOneStepThatCtrlZTakesBackAndCtrlShiftZGivesAgain)
{
    struct Case {
        const char* what;
        std::function<void(ClipUndo&)> edit;
        bool snaps; // a zero-crossing answer follows, and joins the step
        const char* undoText;
    };
    const Case cases[] = {
        {"a drag of the overview's start handle",
         [](ClipUndo& t) {
             EditClipSlider& slider = t.c.slider();
             const int y = slider.height() - 6;
             // The test puts the start at 10 s before it runs a case, so this pixel is where the
             // handle is.
             const int x = static_cast<int>(slider.convertTimesToPixels(10.0f));
             QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, y));
             for (int dx = 5; dx <= 40; dx += 5)
                 QTest::mouseMove(&slider, QPoint(x + dx, y));
             QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x + 40, y));
         },
         true, "Move the start"},
        {"a drag of the detail view's end edge",
         [](ClipUndo& t) {
             // Brings the end edge, at 30 s, into the visible range before its pixel is asked for.
             t.view.showRange(5.0, 35.0);
             const int x = static_cast<int>(std::lround(t.view.xOf(30.0)));
             const int y = t.view.height() / 2;
             QTest::mousePress(&t.view, Qt::LeftButton, {}, QPoint(x, y));
             for (int dx = 6; dx <= 30; dx += 6)
                 QTest::mouseMove(&t.view, QPoint(x - dx, y));
             QTest::mouseRelease(&t.view, Qt::LeftButton, {}, QPoint(x - 30, y));
         },
         true, "Move the end"},
        {"a typed start",
         [](ClipUndo& t) {
             TimeTextField& field = t.c.startTimeTextField();
             field.setFocus();
             field.selectAll();
             QTest::keyClicks(&field, "12.25");
             QTest::keyClick(&field, Qt::Key_Return);
         },
         false, "Move the start"},
        {"Right nudging the start",
         [](ClipUndo& t) {
             t.c.slider().setFocus();
             t.press(Qt::Key_Right);
         },
         false, "Move the start"},
        {"O at the playhead, snapped",
         [](ClipUndo& t) {
             t.c.slider().setFocus();
             t.c.slider().setCurrentPosition(25.3f);
             t.press(Qt::Key_O);
         },
         true, "Move the end"},
        {"the trim to 40 s of a 50 s clip",
         [](ClipUndo& t) {
             // Widens the clip to 5-55 s, which is 50 s long. These two moves leave steps of their
             // own, which the loop below allows for.
             t.editor.moveHandle(ClipEditor::Handle::End, 55.0);
             t.editor.moveHandle(ClipEditor::Handle::Start, 5.0);
             t.c.clickBox().setChecked(true);
             // The answer has to be waiting before mayGenerate asks its question; answer 0 leads
             // to the trim.
             t.env.panels().choiceAnswers = {0};
             EXPECT_TRUE(t.editor.mayGenerate());
         },
         false, "Trim to 40 s"},
        {"a suggestion chosen", [](ClipUndo& t) { t.model.setClip(20 * Second, 45 * Second, "Choose a suggestion"); },
         false, "Choose a suggestion"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        load("minute.wav");
        editor.moveHandle(ClipEditor::Handle::End, 30.0);
        editor.moveHandle(ClipEditor::Handle::Start, 10.0);
        // Only the case's own edit is to undo.
        model.undoStack().clear();
        c.slider().setFocus();
        // The clip to return to is 10-30 s, unless the case sets one of its own.
        Clip before = model.clip();
        k.edit(*this);
        // The trim case has three steps: two moves and the trim. Undoing the last shows the 5-55 s
        // clip it started from, and redo puts the trim back.
        if (model.undoStack().count() > 1) {
            // The case set its own clip first: the last step is its edit.
            model.undo();
            before = model.clip();
            model.redo();
        }
        const Clip edited = model.clip();
        ASSERT_NE(edited, before);
        // The snap arrives later, from the event loop. Waiting for it makes "after" the snapped
        // clip, so one Ctrl+Z must take back both the edit and its snap.
        if (k.snaps) {
            ASSERT_TRUE(processEventsUntil([&] { return model.clip() != edited; })) << "the snap came";
        }
        const Clip after = model.clip();
        EXPECT_EQ(model.undoStack().index(), model.undoStack().count()) << "nothing left to redo";
        const int steps = model.undoStack().count();
        EXPECT_EQ(model.undoText(), k.undoText);
        ASSERT_NE(editItem("Undo"), nullptr);
        EXPECT_EQ(editItem("Undo")->text(), QString("Undo ") + k.undoText);
        EXPECT_TRUE(editItem("Undo")->isEnabled());

        press(Qt::Key_Z, Qt::ControlModifier);
        expectShown(before);
        // Undo moves the stack's index back and keeps the command for redo, so the index is
        // compared and not the count.
        EXPECT_EQ(model.undoStack().index(), steps - 1) << "one step";
        EXPECT_TRUE(editItem("Redo")->isEnabled());
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        expectShown(after);
        // The menu's items do the same.
        editItem("Undo")->trigger();
        expectShown(before);
        editItem("Redo")->trigger();
        expectShown(after);
        // The window lives on through the loop, so the box ticked by the trim case is cleared for
        // the next one.
        c.clickBox().setChecked(false);
    }
}

TEST_F(ClipUndo, EachFileHasItsOwnHistoryAndAJobHoldsIt)
{
    load("minute.wav");
    editor.moveHandle(ClipEditor::Handle::End, 30.0);
    EXPECT_TRUE(model.canUndo());
    load("half-minute.wav");
    EXPECT_FALSE(model.canUndo()) << "a new file starts a new history";
    expectShown(Clip{0, 30 * Second});
    // With an empty history the key must leave the new file's clip as it is.
    press(Qt::Key_Z, Qt::ControlModifier);
    expectShown(Clip{0, 30 * Second});

    editor.moveHandle(ClipEditor::Handle::Start, 4.0);
    editor.jobStarted();
    EXPECT_FALSE(editItem("Undo")->isEnabled());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.startUs(), 4 * Second) << "the clip is the job's";
    editor.jobEnded(true);
    EXPECT_TRUE(editItem("Undo")->isEnabled());
    // The step made before the job is still there afterwards and takes the start from 4 s back to
    // 0.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.startUs(), 0);
}

} // namespace
