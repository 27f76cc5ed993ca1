/*
 * Drives clip editing in the main window as a user would, with keys, time fields, the timeline,
 * the preview and Generate, while scripted panels answer questions and a simulated phone can be
 * attached. The window tests load a generated tone through the open panel and then judge clip
 * times, labels, control states or the file that was made. Previews, jobs and the phone's arrival
 * take effect over time, so the tests run the event loop until a state holds. The last two tests
 * need no window: they check the audio filter text and the clock text.
 */
#include "app/window/ClipEditor.h"
#include "app/window/ImageButton.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "app/workflow/ClipEffects.h"
#include "platform/kit/NotificationCenter.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/FaultyPhone.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"
#include "ui/skin/Progress.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const SharedMedia& media()
{
    // A function static, so the tones are made at the first call and only if a test asks for them.
    static const SharedMedia shared([](const SharedMedia& m) {
        fixtures::makeTone(m.path("minute.wav"), 60.0, 8000, 1);
        // Long enough that a job still runs when the test stops it, small enough to make in a moment.
        fixtures::makeTone(m.path("long.wav"), 600.0, 8000, 1);
    });
    return shared;
}

class ClipEditing : public MainWindowFixture
{
public:
    QTemporaryDir out;

    // The panel's answer is queued before addFile(), because the scripted panel answers as soon as
    // it is asked. A failed ASSERT in here leaves only load(), and the calling test runs on.
    void load(const QString& name)
    {
        env.panels().openPanelAnswers.push_back(QStringList{media().path(name)});
        c.addFile(nullptr);
        ASSERT_NE(c.musicfile(), nullptr);
        c.outPutPathTextField().setText(out.path());
    }

    QStringList outputs() const { return QDir(out.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    // True means only that no job is running any more: a job that failed, or that never started
    // because the question was cancelled, counts as well, so callers look at outputs(). False
    // means it still ran after 60 seconds.
    bool runJob()
    {
        c.Rip(nullptr);
        return processEventsUntil([&] { return !c.isConverting(); }, 60000);
    }

    void attachPhone()
    {
        env.phone().attach();
        // Attaching only plugs the simulated phone in; the window learns of it through events,
        // which have to run first.
        ASSERT_TRUE(processEventsUntil([&] { return c.isiPhoneConnected(); }));
    }
};

TEST_F(ClipEditing, EveryKeyboardCommand)
{
    // `before` sets the scene on top of the 10 to 30 second clip each row starts with, and `holds`
    // judges the window once the key was pressed.
    struct Case {
        const char* what;
        std::function<void(ClipEditing&)> before;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool(ClipEditing&)> holds;
    };
    const auto start = [](ClipEditing& t) { return t.c.musicfile()->startTime(); };
    const auto end = [](ClipEditing& t) { return t.c.musicfile()->endTime(); };
    // A millisecond of slack, since tenths such as 30.0 - 0.1 aren't exact in binary.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-3; };
    // The arrow keys act on the handle moved last. Rows for them therefore move a handle to where
    // it already is, such as the end to 30.0, which changes no time but makes that handle the one
    // the key moves.
    const Case cases[] = {
        {"I sets the start at the playhead", [](ClipEditing& t) { t.c.slider().setCurrentPosition(15); }, Qt::Key_I,
         Qt::NoModifier, [&](ClipEditing& t) { return near(start(t), 15.0) && near(end(t), 30.0); }},
        {"O sets the end at the playhead", [](ClipEditing& t) { t.c.slider().setCurrentPosition(25); }, Qt::Key_O,
         Qt::NoModifier, [&](ClipEditing& t) { return near(start(t), 10.0) && near(end(t), 25.0); }},
        {"Left moves the last-moved handle a second back",
         [](ClipEditing& t) { t.editor.moveHandle(ClipEditor::Handle::End, 30.0); }, Qt::Key_Left, Qt::NoModifier,
         [&](ClipEditing& t) { return near(end(t), 29.0) && near(start(t), 10.0); }},
        {"Shift+Left a tenth", [](ClipEditing& t) { t.editor.moveHandle(ClipEditor::Handle::End, 30.0); }, Qt::Key_Left,
         Qt::ShiftModifier, [&](ClipEditing& t) { return near(end(t), 29.9); }},
        {"Right moves the start when it moved last",
         [](ClipEditing& t) { t.editor.moveHandle(ClipEditor::Handle::Start, 10.0); }, Qt::Key_Right, Qt::NoModifier,
         [&](ClipEditing& t) { return near(start(t), 11.0) && near(end(t), 30.0); }},
        {"Shift+Right a tenth", [](ClipEditing& t) { t.editor.moveHandle(ClipEditor::Handle::Start, 10.0); },
         Qt::Key_Right, Qt::ShiftModifier, [&](ClipEditing& t) { return near(start(t), 10.1); }},
        {"Home jumps the playhead to the clip's start", [](ClipEditing&) {}, Qt::Key_Home, Qt::NoModifier,
         [](ClipEditing& t) { return t.c.slider().currentPosition() == 10.0f; }},
        {"End jumps the playhead to the clip's end", [](ClipEditing&) {}, Qt::Key_End, Qt::NoModifier,
         [](ClipEditing& t) { return t.c.slider().currentPosition() == 30.0f; }},
        {"Space plays", [](ClipEditing&) {}, Qt::Key_Space, Qt::NoModifier,
         [](ClipEditing& t) {
             // Playing doesn't begin within the key press, so it is waited for before the pause
             // state is looked at.
             return processEventsUntil([&] { return t.c.isplayingMusic(); }) && !t.c.ispauseMusic();
         }},
        {"Space pauses a playing preview", [](ClipEditing& t) { t.c.playMusic(nullptr); }, Qt::Key_Space,
         Qt::NoModifier, [](ClipEditing& t) { return t.c.ispauseMusic() && t.c.playButton().isEnabled(); }},
        {"Escape stops the preview", [](ClipEditing& t) { t.c.playMusic(nullptr); }, Qt::Key_Escape, Qt::NoModifier,
         [](ClipEditing& t) { return processEventsUntil([&] { return !t.c.isplayingMusic(); }); }},
        {"Ctrl+Return generates", [](ClipEditing&) {}, Qt::Key_Return, Qt::ControlModifier,
         [](ClipEditing& t) { return t.c.isConverting(); }},
        {"Ctrl+Return in a time field takes the time being typed",
         [](ClipEditing& t) {
             // With the caret at 0 the six digits replace hours, minutes and seconds, so 30
             // seconds becomes 20. Nothing ends the editing before Ctrl+Return, so that key itself
             // has to take the typed time before the job starts.
             t.c.endTimeTextField().setFocus();
             t.c.endTimeTextField().setCursorPosition(0);
             QTest::keyClicks(&t.c.endTimeTextField(), "000020");
         },
         Qt::Key_Return, Qt::ControlModifier, [&](ClipEditing& t) { return t.c.isConverting() && near(end(t), 20.0); }},
        {"Space in a time field is typing", [](ClipEditing& t) { t.c.startTimeTextField().setFocus(); }, Qt::Key_Space,
         Qt::NoModifier, [](ClipEditing& t) { return !t.c.isplayingMusic(); }},
        {"I in a time field is typing",
         [](ClipEditing& t) {
             // With the playhead at 15, a key wrongly taken as a command would move the start
             // there, and the check for 10 would fail.
             t.c.slider().setCurrentPosition(15);
             t.c.endTimeTextField().setFocus();
         },
         Qt::Key_I, Qt::NoModifier, [&](ClipEditing& t) { return near(start(t), 10.0); }},
        {"Left in a time field moves its caret only", [](ClipEditing& t) { t.c.endTimeTextField().setFocus(); },
         Qt::Key_Left, Qt::NoModifier, [&](ClipEditing& t) { return near(end(t), 30.0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        load("minute.wav");
        clip(10.0, 30.0);
        // Puts the focus outside the text fields, so the key reaches the window's commands; the
        // rows about typing move it into a field in `before`.
        c.slider().setFocus();
        k.before(*this);
        press(k.key, k.modifiers);
        EXPECT_TRUE(k.holds(*this));
        // Called by hand so that a preview or job of one row doesn't carry over into the next.
        // GoogleTest calls it once more after the test body, so it has to stand repeated calls.
        TearDown();
        // removeRecursively() deletes the folder itself too, so it is made again at the same path.
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
    }
}

TEST_F(ClipEditing, SpaceWhilePreviewingPausesAndNeverTypesIntoTheFolder)
{
    load("minute.wav");
    const QString folder = c.outPutPathTextField().text();
    c.playButton().setFocus();
    c.playButton().click(); // Play disables itself; the focus must not fall into the folder field
    ASSERT_TRUE(processEventsUntil([&] { return c.isplayingMusic(); }));
    EXPECT_NE(c.window().focusWidget(), &c.outPutPathTextField());
    // ClickFocus keeps the field out of the Tab chain, which is where Qt looks for the next widget
    // when the focused one is disabled.
    EXPECT_EQ(c.outPutPathTextField().focusPolicy(), Qt::ClickFocus);
    press(Qt::Key_Space);
    EXPECT_TRUE(c.ispauseMusic());
    press(Qt::Key_Space);
    EXPECT_FALSE(c.ispauseMusic());
    EXPECT_EQ(c.outPutPathTextField().text(), folder);
}

TEST_F(ClipEditing, OverFortySecondsWithThePhoneOffersTheChoice)
{
    attachPhone();
    load("minute.wav");
    clip(5.0, 55.0);
    EXPECT_TRUE(editor.clipLengthLabel().styleSheet().contains("#ff7a45")) << "the length in the warning colour";
    EXPECT_EQ(editor.clipLengthLabel().text(), "0:50.0");

    struct Case {
        int answer; // 0 trim, 1 make it anyway, 2 cancel, -1 closed
        bool made;
        double seconds;
    };
    // Cancelling and closing must both leave the folder empty. Trimming turns the 50 second clip
    // into a 40 second file, and making it anyway keeps all 50.
    for (const Case& k : {Case{2, false, 0.0}, Case{-1, false, 0.0}, Case{0, true, 40.0}, Case{1, true, 50.0}}) {
        SCOPED_TRACE(k.answer);
        // Set again each round, so no round depends on what the previous answer did to the clip.
        clip(5.0, 55.0);
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        env.panels().alerts.clear();
        env.panels().choices.clear();
        env.panels().choiceAnswers = {k.answer};
        // Waits out the repeat interval with 50 ms to spare, so that this Rip() counts as a new
        // press and not as a repeat of the last one.
        QTest::qWait(ClipEditor::RepeatPressMs + 50);
        ASSERT_TRUE(runJob());
        ASSERT_EQ(env.panels().choices.size(), 1u);
        EXPECT_TRUE(env.panels().choices[0].informative.contains("40 seconds"));
        // An ASSERT, because the next check takes the first output and must not run on an empty
        // list.
        ASSERT_EQ(outputs().size(), k.made ? 1 : 0);
        if (k.made) {
            EXPECT_NEAR(fixtures::probeDuration(QDir(out.path()).filePath(outputs()[0])), k.seconds, 0.1);
        }
    }
    EXPECT_DOUBLE_EQ(c.musicfile()->endTime() - c.musicfile()->startTime(), 50.0);

    // Without the copy to the phone, no limit applies.
    c.clickBox().setChecked(false);
    EXPECT_FALSE(editor.clipLengthLabel().styleSheet().contains("#ff7a45"));
    // No answer is queued this time: a question asked by mistake would be answered as closed and
    // still show up in `choices`.
    env.panels().choices.clear();
    QTest::qWait(ClipEditor::RepeatPressMs + 50);
    ASSERT_TRUE(runJob());
    EXPECT_TRUE(env.panels().choices.empty());
}

// An alert tone's limit is 30 seconds: the length is marked from there on and the question trims to 30.
TEST_F(ClipEditing, OverThirtySecondsAsAnAlertToneOffersTheChoice)
{
    attachPhone();
    load("minute.wav");
    c.alertToneBox().setChecked(true);
    struct Case {
        double end;
        bool asked; // trimmed to 30 s when asked
    };
    // From 5 to 40 is 35 seconds, which is over the limit and gets trimmed. From 5 to 35 is
    // exactly 30, which is still allowed, so nothing is asked. Either way the file lasts 30
    // seconds.
    for (const Case& k : {Case{40.0, true}, Case{35.0, false}}) {
        SCOPED_TRACE(k.end);
        clip(5.0, k.end);
        EXPECT_EQ(editor.clipLengthLabel().styleSheet().contains("#ff7a45"), k.asked);
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        env.panels().choices.clear();
        // Assigned and not pushed, so an answer left unused by one round can't reach the next.
        env.panels().choiceAnswers = {0}; // trim
        QTest::qWait(ClipEditor::RepeatPressMs + 50);
        ASSERT_TRUE(runJob());
        ASSERT_EQ(env.panels().choices.size(), k.asked ? 1u : 0u);
        if (k.asked) {
            EXPECT_TRUE(env.panels().choices[0].informative.contains("alert tones of up to 30 seconds"))
                << env.panels().choices[0].informative.toStdString();
        }
        ASSERT_EQ(outputs().size(), 1);
        EXPECT_NEAR(fixtures::probeDuration(QDir(out.path()).filePath(outputs()[0])), 30.0, 0.1);
    }
    // As a ringtone the same 35 seconds are fine.
    c.alertToneBox().setChecked(false);
    clip(5.0, 40.0);
    EXPECT_FALSE(editor.clipLengthLabel().styleSheet().contains("#ff7a45"));
}

TEST_F(ClipEditing, ControlsThatChangeTheClipAreOffDuringAJob)
{
    load("long.wav");
    c.Rip(nullptr);
    ASSERT_TRUE(c.isConverting());
    // The controls that would change the clip or the output folder under the running job.
    const std::vector<QWidget*> locked{&c.slider(), &c.startTimeTextField(), &c.endTimeTextField(),
                                       &c.setOutPutPathButton()};
    for (QWidget* control : locked)
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    // A phone coming meanwhile re-enables the window's controls, but not these.
    attachPhone();
    for (QWidget* control : locked)
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    c.slider().setCurrentPosition(100);
    c.window().setFocus();
    press(Qt::Key_I);
    EXPECT_EQ(c.musicfile()->startTime(), 0.0);

    // Progress must have been seen above zero, or the check for zero at the end would also pass
    // for a bar that never moved.
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    QTest::qWait(ClipEditor::RepeatPressMs + 50);
    // The same call that starts a job stops it while one is running. The wait before it keeps this
    // press from being taken as a repeat of the first.
    c.Rip(nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }));
    for (QWidget* control : locked)
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_EQ(c.ripProgress().curValue(), 0.0);
}

TEST_F(ClipEditing, ReadoutsFollowTheClipThePlayheadAndTheTyping)
{
    load("minute.wav");
    EXPECT_EQ(editor.fileLengthLabel().text(), "File 1:00.0");
    clip(12.7, 42.2);
    EXPECT_EQ(editor.clipLengthLabel().text(), "0:29.5");
    // No preview has been started yet, so there is no playhead time to show.
    EXPECT_TRUE(editor.playheadLabel().text().isEmpty());

    // Live while typing, before the field's editing ends.
    TimeTextField& end = c.endTimeTextField();
    end.setFocus();
    end.setCursorPosition(0);
    QTest::keyClicks(&end, "000050");
    // The digits replace hours, minutes and seconds but not the fraction: 42.200 becomes 50.200,
    // and 50.2 - 12.7 = 37.5.
    EXPECT_EQ(editor.clipLengthLabel().text(), "0:37.5") << "the typed digits over 42.200";
    QTest::keyClick(&end, Qt::Key_Return);

    // A time past the file's end is turned down with a reason, once it is entered.
    end.setFocus();
    end.setCursorPosition(0);
    // Four digits replace only the hours and minutes, so the field reads two minutes and 50.2
    // seconds, well past the end of a one-minute file.
    QTest::keyClicks(&end, "0002");
    EXPECT_TRUE(editor.endHint().text().isEmpty()) << "nothing is judged while typing";
    QTest::keyClick(&end, Qt::Key_Return);
    EXPECT_TRUE(editor.endHint().text().contains("Past the file's end")) << editor.endHint().text().toStdString();
    QTest::keyClick(&end, Qt::Key_Escape);

    c.playMusic(nullptr);
    ASSERT_TRUE(processEventsUntil([&] {
        // Asks the player for its position on each pass, so the slider and the label follow it
        // while the test waits.
        c.preview().queryPosition();
        return c.slider().currentPosition() > 0.0f;
    }));
    // No events run between reading the label and reading the slider, so both stand for the same
    // moment.
    EXPECT_TRUE(editor.playheadLabel().text().contains(ClipEditor::clockText(c.slider().currentPosition())));
}

TEST_F(ClipEditing, ScrubbingThePlayheadSeeksToWhereTheHandStops)
{
    load("minute.wav");
    c.playMusic(nullptr);
    // The hand goes to the timeline once the preview is heard, not while its player is still opening.
    ASSERT_TRUE(processEventsUntil([&] {
        c.preview().queryPosition();
        return c.isplayingMusic() && c.slider().currentPosition() > 0.0f;
    }));
    // A drag across the timeline: a seek asked at every step, the last one heard.
    for (int step = 1; step <= 40; ++step) {
        // A drag both moves the playhead and sends the signal, so the test does the two by hand.
        // The loop runs no events between steps, so the seeks come faster than a player could
        // finish them one by one.
        c.slider().setCurrentPosition(static_cast<float>(step));
        emit c.slider().cursorDragged(static_cast<float>(step));
    }
    ASSERT_TRUE(processEventsUntil([&] {
        c.preview().queryPosition();
        QCoreApplication::processEvents();
        return c.slider().currentPosition() >= 40.0f;
    }));
    // The upper bound leaves two seconds for what plays on between the last seek and this check.
    EXPECT_LT(c.slider().currentPosition(), 42.0f);
}

// The loudness in dB of `seconds` of a file's sound from `from` on (negative: from its end), as ffmpeg decodes it.
double levelDb(const QString& path, double from, double seconds)
{
    QProcess ffmpeg;
    // Decodes to mono 32-bit floats at 8000 Hz whatever the file holds, so seconds times 8000 is a
    // sample index.
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-ac", "1", "-ar", "8000", "-f", "f32le", "-"});
    ffmpeg.waitForFinished(30000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const auto* samples = reinterpret_cast<const float*>(bytes.constData());
    const qsizetype count = bytes.size() / static_cast<qsizetype>(sizeof(float));
    // In a 10 second file `count` is 80000, so a `from` of -0.05 starts at 80000 - 400 = 79600,
    // and a `from` of 4.0 starts at 32000.
    const qsizetype first =
        from < 0 ? count + static_cast<qsizetype>(from * 8000) : static_cast<qsizetype>(from * 8000);
    const qsizetype n = static_cast<qsizetype>(seconds * 8000);
    double sum = 0.0;
    // Both ends are clamped to the samples there are, so a span reaching past the sound reads
    // nothing outside the buffer.
    for (qsizetype i = std::max<qsizetype>(first, 0); i < std::min(first + n, count); ++i)
        sum += double{samples[i]} * samples[i];
    // Divides by the samples asked for, not those found, so missing sound counts as silence;
    // `seconds` must therefore be above zero. The tiny addend keeps the logarithm finite: pure
    // silence reads -200 dB.
    return 10.0 * std::log10(sum / static_cast<double>(n) + 1e-20);
}

TEST_F(ClipEditing, TheFadeChosenByGenerateIsInTheRingtone)
{
    load("minute.wav");
    clip(10.0, 20.0);
    // Looks the choice up by its value in seconds, so the test doesn't depend on its place in the
    // list.
    editor.fadeOutBox().setCurrentIndex(editor.fadeOutBox().findData(2.0));
    ASSERT_TRUE(runJob());
    ASSERT_EQ(outputs().size(), 1);
    const QString ringtone = QDir(out.path()).filePath(outputs()[0]);
    EXPECT_NEAR(fixtures::probeDuration(ringtone), 10.0, 0.05);
    // The fade covers seconds 8 to 10 of the ringtone. Its last 50 ms must be at least 30 dB
    // quieter than second 4 to 5, which lies before the fade and has the tone at full level.
    EXPECT_LE(levelDb(ringtone, -0.05, 0.05), levelDb(ringtone, 4.0, 1.0) - 30.0);
}

// A screen reader meets each fade box by what it is for, then hears the fade chosen, with every choice in reach.
TEST_F(ClipEditing, AssistiveTechnologyNamesEachFadeBoxAndReadsItsChoice)
{
    const std::pair<QComboBox*, const char*> boxes[] = {{&editor.fadeInBox(), "Fade in"},
                                                        {&editor.fadeOutBox(), "Fade out"}};
    for (const auto& [box, name] : boxes) {
        SCOPED_TRACE(name);
        // Asks Qt for the interface that assistive technology is given, so no screen reader has to
        // run.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->role(), QAccessible::ComboBox);
        EXPECT_EQ(access->text(QAccessible::Name), name);
        EXPECT_EQ(access->text(QAccessible::Value), "Off");
        box->setCurrentIndex(box->findData(2.0));
        // The name has to stay the box's purpose after a choice; only the value follows what was
        // chosen.
        EXPECT_EQ(access->text(QAccessible::Name), name);
        EXPECT_EQ(access->text(QAccessible::Value), "2 s");
        // The first child is the list of choices, with one child for each item of the box.
        QAccessibleInterface* list = access->child(0);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->childCount(), box->count());
        for (int i = 0; i < box->count(); ++i)
            EXPECT_EQ(list->child(i)->text(QAccessible::Name), box->itemText(i));
    }
}

TEST(ClipEffectsChain, OffByDefaultAndEachOptionInItsPlace)
{
    ClipEffects effects;
    EXPECT_TRUE(effects.filterChain(20.0).isEmpty());
    effects.fadeOutSeconds = 2.0;
    // The argument is the clip's length in seconds: a 2 second fade out of a 20 second clip starts
    // at 20 - 2 = 18.
    EXPECT_EQ(effects.filterChain(20.0), "afade=t=out:st=18.000:d=2.000:curve=qua");
    effects.fadeInSeconds = 0.5;
    effects.evenLoudness = true;
    // Loudness is evened before the fades; done after them, it would work against the quiet ends
    // they make.
    EXPECT_EQ(effects.filterChain(20.0), "loudnorm=I=-16:TP=-1:LRA=11,afade=t=in:st=0:d=0.500:curve=qua,"
                                         "afade=t=out:st=18.000:d=2.000:curve=qua");
    effects.fadeInSeconds = 5.0;
    effects.fadeOutSeconds = 5.0;
    // A fade longer than the clip is cut to its length: 5 seconds become 3, and the fade out
    // starts at 3 - 3 = 0, never at a negative time.
    EXPECT_EQ(effects.filterChain(3.0), "loudnorm=I=-16:TP=-1:LRA=11,afade=t=in:st=0:d=3.000:curve=qua,"
                                        "afade=t=out:st=0.000:d=3.000:curve=qua");
    // A clip without length gets no filters at all, even with every option on.
    EXPECT_TRUE(effects.filterChain(0.0).isEmpty());
}

TEST(ClipClock, MinutesSecondsAndTenths)
{
    // Rounding to tenths comes before the split into minutes, so 59.96 reads 1:00.0 and not
    // 0:60.0. Hours show only when there are some: 3725.5 is 3600 + 2 * 60 + 5.5. A negative time
    // reads as zero.
    const std::pair<double, const char*> cases[] = {{0.0, "0:00.0"},   {12.34, "0:12.3"},     {59.96, "1:00.0"},
                                                    {185.0, "3:05.0"}, {3725.5, "1:02:05.5"}, {-1.0, "0:00.0"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ClipEditor::clockText(seconds), text) << seconds;
}

} // namespace
