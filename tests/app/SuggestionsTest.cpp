#include "app/window/ClipEditor.h"
#include "app/window/ClipModel.h"
#include "app/window/ClipWaveform.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "app/window/SuggestionChooser.h"
#include "app/workflow/Musicfile.h"
#include "app/workflow/Settings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/platform/media/SongGenerator.h"
#include "tests/support/FaultyPhone.h"
#include "tests/support/Fixtures.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"
#include "ui/waveform/WaveformPanel.h"
#include "ui/waveform/WaveformView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A generated song with drums and three choruses, a file too short for a ringtone and a steady tone.
const SharedMedia& media()
{
    static const SharedMedia shared([](const SharedMedia& m) {
        songs::Recipe recipe;
        recipe.bpm = 120;
        recipe.key = 2;
        recipe.seconds = 150;
        recipe.backing = songs::Backing::Drums;
        recipe.seed = 3;
        songs::writeWav(m.path("song.wav"), songs::compose(recipe));
        songs::writeWav(m.path("short.wav"), songs::drumTrack(120, 12));
        fixtures::makeTone(m.path("tone.wav"), 60.0, 11025, 1);
    });
    return shared;
}

class Suggestions : public MainWindowFixture
{
public:
    SuggestionChooser& chooser = editor.suggestions();
    WaveformView& waveform = editor.waveformPanel().view();

    // Opens `name` and waits for its analysis to say what it suggests.
    void open(const QString& name)
    {
        ASSERT_TRUE(c.openFile(media().path(name)));
        ASSERT_TRUE(processEventsUntil(
            [&] { return !chooser.suggestions().clips.empty() || !chooser.suggestions().reason.isEmpty(); }, 60000));
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = c.window().focusWidget() ? c.window().focusWidget() : &c.window();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    // The clip as the cut will read it, and as the slider and fields show it.
    void expectClip(double start, double end)
    {
        EXPECT_NEAR(c.musicfile()->startTime(), start, 1e-6);
        EXPECT_NEAR(c.musicfile()->endTime(), end, 1e-6);
        EXPECT_NEAR(c.slider().selectionRangeStartPosition(), start, 1e-3);
        EXPECT_NEAR(c.slider().selectionRangeEndPosition(), end, 1e-3);
        EXPECT_EQ(c.startTimeTextField().text(), MainWindowController::timeText(static_cast<float>(start)));
    }

    // The line beside the button shows all of its text in the smallest window.
    void expectWholeStatusAtTheSmallestWindow()
    {
        c.window().resize(c.window().minimumSize());
        c.window().layout()->activate();
        QApplication::processEvents();
        const QLabel& status = chooser.statusLabel();
        EXPECT_LE(status.fontMetrics().horizontalAdvance(status.text()), status.contentsRect().width())
            << status.text().toStdString();
    }

    const ClipSuggestions::Clip& suggestion(int number) const
    {
        return chooser.suggestions().clips.at(static_cast<size_t>(number - 1));
    }
};

// Three suggestions, numbered on the slider and the detail view and named in the button's description; N and
// Shift+N step through them, each setting the clip, which stays the user's to adjust.
TEST_F(Suggestions, StepThroughTheMarkedSuggestions)
{
    open("song.wav");
    const std::vector<ClipSuggestions::Clip>& clips = chooser.suggestions().clips;
    ASSERT_EQ(clips.size(), 3u) << chooser.suggestions().reason.toStdString();
    ASSERT_EQ(c.slider().markedRanges().size(), 3u);
    ASSERT_EQ(waveform.marks().size(), 3u);
    const QString description = chooser.suggestButton().accessibleDescription();
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const Slider::MarkedRange& onSlider = c.slider().markedRanges()[static_cast<size_t>(number - 1)];
        const WaveformView::Mark& onWaveform = waveform.marks()[static_cast<size_t>(number - 1)];
        EXPECT_EQ(onSlider.number, number);
        EXPECT_EQ(onWaveform.number, number);
        EXPECT_NEAR(onSlider.start, suggestion(number).start, 1e-3);
        EXPECT_NEAR(onWaveform.end, suggestion(number).end, 1e-9);
        const QString named =
            QString("%1: %2 to %3")
                .arg(number)
                .arg(ClipEditor::clockText(suggestion(number).start), ClipEditor::clockText(suggestion(number).end));
        EXPECT_TRUE(description.contains(named)) << description.toStdString() << " lacks " << named.toStdString();
    }
    EXPECT_TRUE(chooser.suggestButton().isEnabled());
    EXPECT_EQ(chooser.chosen(), 0) << "nothing is chosen for the user";
    EXPECT_EQ(chooser.statusLabel().text(), "Suggested clips: 3 (N)");
    expectWholeStatusAtTheSmallestWindow();
    expectClip(0, c.musicfile()->musicDuration());

    struct Step {
        const char* what;
        std::function<void()> act;
        int chosen;
    };
    const Step steps[] = {
        {"N chooses the best", [&] { press(Qt::Key_N); }, 1},
        {"N the next", [&] { press(Qt::Key_N); }, 2},
        {"Shift+N goes back", [&] { press(Qt::Key_N, Qt::ShiftModifier); }, 1},
        {"Shift+N from the first goes round to the last", [&] { press(Qt::Key_N, Qt::ShiftModifier); }, 3},
        {"N from the last goes round to the first", [&] { press(Qt::Key_N); }, 1},
        {"the button steps on", [&] { chooser.suggestButton().click(); }, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_EQ(chooser.chosen(), step.chosen);
        EXPECT_EQ(c.slider().chosenRange(), step.chosen);
        EXPECT_EQ(waveform.chosenMark(), step.chosen);
        expectClip(suggestion(step.chosen).start, suggestion(step.chosen).end);
        EXPECT_TRUE(chooser.statusLabel().text().startsWith(QString("%1 of 3: ").arg(step.chosen)))
            << chooser.statusLabel().text().toStdString();
        expectWholeStatusAtTheSmallestWindow();
    }

    // By hand from there: the edge moves, the marks stay, none stands out; N goes on from the one chosen.
    editor.moveHandle(ClipEditor::Handle::Start, suggestion(2).start + 1.0);
    EXPECT_NEAR(c.musicfile()->startTime(), suggestion(2).start + 1.0, 1e-3);
    EXPECT_NEAR(c.musicfile()->endTime(), suggestion(2).end, 1e-6);
    EXPECT_EQ(c.slider().markedRanges().size(), 3u);
    EXPECT_EQ(chooser.chosen(), 0);
    EXPECT_EQ(c.slider().chosenRange(), 0);
    EXPECT_EQ(chooser.statusLabel().text(), "Suggested clips: 3 (N)");
    press(Qt::Key_N);
    EXPECT_EQ(chooser.chosen(), 3);
    expectClip(suggestion(3).start, suggestion(3).end);
}

// Each suggestion chosen is one undo step: Ctrl+Z gives the clip before it back, Ctrl+Shift+Z the choice again.
TEST_F(Suggestions, UndoTakesAChosenSuggestionBack)
{
    open("song.wav");
    ASSERT_EQ(chooser.suggestions().clips.size(), 3u);
    ClipModel& model = c.clipModel();
    const double whole = c.musicfile()->musicDuration();
    const int before = model.undoStack().count();
    press(Qt::Key_N);
    press(Qt::Key_N);
    EXPECT_EQ(model.undoStack().count(), before + 2) << "one step a choice";
    EXPECT_EQ(model.undoText(), "Choose a suggestion");
    struct Step {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        int chosen;
    };
    const Step steps[] = {
        {"undo: the first suggestion", Qt::ControlModifier, 1},
        {"undo: the whole file", Qt::ControlModifier, 0},
        {"redo: the first again", Qt::ControlModifier | Qt::ShiftModifier, 1},
        {"redo: the second again", Qt::ControlModifier | Qt::ShiftModifier, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        press(Qt::Key_Z, step.modifiers);
        if (step.chosen == 0)
            expectClip(0.0, whole);
        else
            expectClip(suggestion(step.chosen).start, suggestion(step.chosen).end);
        EXPECT_EQ(chooser.chosen(), step.chosen) << "the suggestion the clip is stands out";
        EXPECT_EQ(c.slider().chosenRange(), step.chosen);
    }
}

// Space right after a suggestion is chosen plays that clip from its start.
TEST_F(Suggestions, SpaceAfterChoosingPlaysTheClip)
{
    open("song.wav");
    ASSERT_FALSE(chooser.suggestions().clips.empty());
    press(Qt::Key_N);
    press(Qt::Key_Space);
    const double start = suggestion(1).start;
    ASSERT_TRUE(processEventsUntil([&] {
        const double at = c.slider().currentPosition();
        return c.isplayingMusic() && at >= start - 0.05 && at < suggestion(1).end;
    })) << "heard at "
        << c.slider().currentPosition();
}

// A file too short for a ringtone, or without a beat, gets no suggestion and says why; the song's marks go.
TEST_F(Suggestions, NoSuggestionSaysWhy)
{
    open("song.wav");
    ASSERT_FALSE(c.slider().markedRanges().empty());
    struct Case {
        const char* file;
        const char* brief;
        const char* why;
    };
    const Case cases[] = {
        {"short.wav", "No suggestion: under 15 s", "No suggestion: it is shorter than 15 seconds."},
        {"tone.wav", "No suggestion: no beat", "No suggestion: it has no beat to start a clip on."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        open(k.file);
        EXPECT_TRUE(chooser.suggestions().clips.empty());
        EXPECT_EQ(chooser.statusLabel().text(), k.brief);
        EXPECT_EQ(chooser.statusLabel().toolTip(), k.why);
        expectWholeStatusAtTheSmallestWindow();
        EXPECT_EQ(chooser.suggestButton().accessibleDescription(), k.why);
        EXPECT_FALSE(chooser.suggestButton().isEnabled());
        EXPECT_TRUE(c.slider().markedRanges().empty());
        EXPECT_TRUE(waveform.marks().empty());
        const double end = c.musicfile()->endTime();
        press(Qt::Key_N);
        EXPECT_EQ(chooser.chosen(), 0);
        EXPECT_DOUBLE_EQ(c.musicfile()->endTime(), end) << "N leaves the clip";
    }
}

// The length box is the remembered ringtone length; a new length suggests clips of about that long at once.
TEST_F(Suggestions, TheChosenLengthShapesTheClips)
{
    EXPECT_EQ(chooser.lengthBox().value(), 30);
    EXPECT_EQ(chooser.lengthBox().minimum(), 20);
    EXPECT_EQ(chooser.lengthBox().maximum(), 40);
    open("song.wav");
    for (const int length : {20, 40}) {
        SCOPED_TRACE(length);
        chooser.lengthBox().setValue(length);
        ASSERT_FALSE(chooser.suggestions().clips.empty());
        // Whole bars of the song's 2 s, ending on a section where one is near.
        EXPECT_NEAR(suggestion(1).end - suggestion(1).start, length, 4.0 + 1e-3);
        EXPECT_LE(suggestion(1).end - suggestion(1).start, ClipSuggestions::kLongest + 1e-9);
        EXPECT_EQ(Settings(Settings::userFilePath()).ringtoneLength(), length);
    }
}

// A copy that goes to the phone as an alert tone gets suggestions of at most 30 s, whatever the length asked.
TEST_F(Suggestions, AnAlertToneIsSuggestedAtMostThirtySeconds)
{
    env.phone().attach();
    ASSERT_TRUE(processEventsUntil([&] { return c.isiPhoneConnected(); }));
    open("song.wav");
    chooser.lengthBox().setValue(40);
    const auto longest = [&] {
        double most = 0;
        for (const ClipSuggestions::Clip& clip : chooser.suggestions().clips)
            most = std::max(most, clip.end - clip.start);
        return most;
    };
    ASSERT_GT(longest(), 30.0 + 1e-6) << "as a ringtone, 40 s are asked for";
    struct Case {
        bool copy;
        bool alertTone;
        bool atMostThirty;
    };
    for (const Case k : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "copy " << k.copy << ", alert tone " << k.alertTone);
        c.clickBox().setChecked(k.copy);
        c.alertToneBox().setChecked(k.alertTone);
        ASSERT_FALSE(chooser.suggestions().clips.empty());
        EXPECT_EQ(longest() <= 30.0 + 1e-6, k.atMostThirty) << longest();
    }
}

} // namespace
