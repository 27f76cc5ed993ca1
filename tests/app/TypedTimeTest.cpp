/*
 * Types times into the start and end fields of the main window and follows each to the clip, the
 * two fields, the hint beside the field and the button that makes the ringtone. An accepted time
 * changes the clip and is rewritten in full form; a refused one leaves the clip alone, stays in
 * the field with its reason and disables the button. The fixture opens the same generated file
 * before each test, so a clip starts out as the whole 89.993 seconds.
 */
#include "app/window/ClipEditor.h"
#include "app/window/ImageButton.h"
#include "app/window/MainWindowController.h"
#include "app/workflow/Musicfile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/Fixtures.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The file is generated once, at the first call, and then shared by the tests.
const SharedMedia& media()
{
    // A length that isn't whole seconds, so the file's exact end can be told from the second before it.
    static const SharedMedia shared(
        [](const SharedMedia& m) { fixtures::makeTone(m.path("odd.wav"), 89.993, 8000, 1); });
    return shared;
}

class TypedTime : public MainWindowFixture
{
public:
    // The base has to set up first, as the file is opened in its window. If opening fails, the
    // fatal failure keeps the test body from running.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(c.openFile(media().path("odd.wav")));
    }

    TimeTextField& field(ClipEditor::Handle handle)
    {
        return handle == ClipEditor::Handle::Start ? c.startTimeTextField() : c.endTimeTextField();
    }
    QLabel& hint(ClipEditor::Handle handle)
    {
        return handle == ClipEditor::Handle::Start ? editor.startHint() : editor.endHint();
    }
};

// Each row types into one field and states both clip edges and both texts, so a change to the
// other field is noticed too.
TEST_F(TypedTime, WhatIsTypedIsWhatTheClipGetsOrItStaysMarkedWithTheReason)
{
    using H = ClipEditor::Handle;
    // SelectAll replaces the whole text. FromHome types over the filled field from its first
    // digit, with the separators passed by.
    enum class Way { SelectAll, FromHome };
    struct Case {
        const char* what;
        H handle;
        Way way;
        const char* typed;
        int commitKey; // Return, Tab, or Escape after a Return
        // In seconds. A refused row expects the 10 and 30 the clip had before, while the text
        // column holds what was typed.
        double start;
        double end;
        const char* startText;
        const char* endText;
        const char* refusal; // empty: accepted
    };
    // A lone number is seconds and may exceed 59, so 65 is 1:05, but after a colon 75 is refused.
    // Typing 000120 over 00:00:30.000 passes through 00:01:30.000, which is 90 seconds and past
    // the end, before the 2 makes it 00:01:20.000; a refusal on the way would spoil it.
    const Case cases[] = {
        {"seconds", H::End, Way::SelectAll, "65", Qt::Key_Return, 10, 65, "00:00:10.000", "00:01:05.000", ""},
        {"seconds and a fraction", H::End, Way::SelectAll, "65.25", Qt::Key_Return, 10, 65.25, "00:00:10.000",
         "00:01:05.250", ""},
        {"minutes and seconds", H::End, Way::SelectAll, "1:05", Qt::Key_Return, 10, 65, "00:00:10.000", "00:01:05.000",
         ""},
        {"minutes, seconds, milliseconds", H::End, Way::SelectAll, "1:05.250", Qt::Key_Tab, 10, 65.25, "00:00:10.000",
         "00:01:05.250", ""},
        {"hours too", H::End, Way::SelectAll, "0:01:05.250", Qt::Key_Return, 10, 65.25, "00:00:10.000", "00:01:05.250",
         ""},
        {"digit by digit, through a time past the end on the way", H::End, Way::FromHome, "000120", Qt::Key_Return, 10,
         80, "00:00:10.000", "00:01:20.000", ""},
        {"digit by digit into the milliseconds", H::Start, Way::FromHome, "000012345", Qt::Key_Return, 12.345, 30,
         "00:00:12.345", "00:00:30.000", ""},
        {"the file's exact end", H::End, Way::SelectAll, "1:29.993", Qt::Key_Return, 10, 89.993, "00:00:10.000",
         "00:01:29.993", ""},
        {"past the file's end", H::End, Way::SelectAll, "100", Qt::Key_Return, 10, 30, "00:00:10.000", "100",
         "Past the file's end (1:29.993)"},
        {"past the end, left by Tab, stays marked", H::End, Way::SelectAll, "1:30", Qt::Key_Tab, 10, 30, "00:00:10.000",
         "1:30", "Past the file's end (1:29.993)"},
        {"a start after the end", H::Start, Way::SelectAll, "40", Qt::Key_Return, 10, 30, "40", "00:00:30.000",
         "Not before the end (0:30.000)"},
        {"an end before the start", H::End, Way::SelectAll, "0:05", Qt::Key_Return, 10, 30, "00:00:10.000", "0:05",
         "Not after the start (0:10.000)"},
        {"seconds past 59 after a colon", H::End, Way::SelectAll, "1:75", Qt::Key_Return, 10, 30, "00:00:10.000",
         "1:75", "Type a time such as 1:05.250"},
        {"a letter is never typed", H::End, Way::SelectAll, "4x5", Qt::Key_Return, 10, 45, "00:00:10.000",
         "00:00:45.000", ""},
        {"Escape gives back the last good time", H::End, Way::SelectAll, "100", Qt::Key_Escape, 10, 30, "00:00:10.000",
         "00:00:30.000", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Whatever the case before left, each starts from a clip of 10 to 30 seconds.
        editor.moveHandle(ClipEditor::Handle::End, 30.0);
        editor.moveHandle(ClipEditor::Handle::Start, 10.0);
        TimeTextField& typedInto = field(k.handle);
        typedInto.setFocus();
        if (k.way == Way::SelectAll)
            typedInto.selectAll();
        else
            typedInto.setCursorPosition(0);
        QTest::keyClicks(&typedInto, k.typed);
        // Return first gets the 100 refused, so that Escape has a refusal to take back.
        if (k.commitKey == Qt::Key_Escape)
            QTest::keyClick(&typedInto, Qt::Key_Return);
        QTest::keyClick(&typedInto, static_cast<Qt::Key>(k.commitKey));
        // The checks run with the focus elsewhere, so a refusal must outlast leaving the field.
        c.slider().setFocus();

        // A tenth of a millisecond of tolerance is finer than the fields show, so 89.993 can't be
        // confused with a neighbouring time.
        EXPECT_NEAR(c.musicfile()->startTime(), k.start, 1e-4);
        EXPECT_NEAR(c.musicfile()->endTime(), k.end, 1e-4);
        EXPECT_EQ(c.startTimeTextField().text(), k.startText);
        EXPECT_EQ(c.endTimeTextField().text(), k.endText);
        EXPECT_EQ(typedInto.refusal(), k.refusal);
        EXPECT_EQ(hint(k.handle).text(), k.refusal) << "the reason stands beside the field";
        const QFontMetrics metrics(hint(k.handle).font());
        // A label cut off on screen still returns its full text, so the width is measured
        // separately.
        EXPECT_LE(metrics.horizontalAdvance(hint(k.handle).text()), hint(k.handle).width()) << "and fits there";
        EXPECT_EQ(c.ripButton().isEnabled(), QString(k.refusal).isEmpty()) << "no ringtone of a refused time";
        // The next case starts from a field the program filled.
        if (!typedInto.refusal().isEmpty()) {
            // The slider took the focus above; Escape in the field then has to clear both the
            // refusal and its hint.
            typedInto.setFocus();
            QTest::keyClick(&typedInto, Qt::Key_Escape);
            EXPECT_TRUE(typedInto.refusal().isEmpty());
            EXPECT_TRUE(hint(k.handle).text().isEmpty());
        }
    }
}

// Nothing is typed here: clip, field and slider have to agree on 89.993 from opening alone, not on
// a whole 89 or 90.
TEST_F(TypedTime, ANewFileEndsTheClipAtItsExactEnd)
{
    EXPECT_NEAR(c.musicfile()->endTime(), 89.993, 1e-4);
    EXPECT_EQ(c.endTimeTextField().text(), "00:01:29.993");
    EXPECT_NEAR(c.slider().totalDuration(), 89.993, 1e-4);
}

} // namespace

namespace {

TEST_F(TypedTime, ARefusedTimeGoesWithItsFileWhenAnotherOpens)
{
    // Both rounds use one window, so the second starts from what reopening the file left behind.
    for (const ClipEditor::Handle handle : {ClipEditor::Handle::Start, ClipEditor::Handle::End}) {
        SCOPED_TRACE(handle == ClipEditor::Handle::Start ? "start" : "end");
        TimeTextField& typedInto = field(handle);
        typedInto.setFocus();
        typedInto.selectAll();
        // 99:00 is 5940 seconds, far past the end of the file, so it is refused in either field.
        QTest::keyClicks(&typedInto, "99:00");
        QTest::keyClick(&typedInto, Qt::Key_Return);
        ASSERT_FALSE(typedInto.refusal().isEmpty());
        ASSERT_FALSE(c.ripButton().isEnabled());

        // The focus leaves the field before the file opens, so the refill is checked on a field
        // that isn't being edited.
        c.window().setFocus();
        // It is the same file again, and opening it still has to reset the field to the whole
        // length.
        ASSERT_TRUE(c.openFile(media().path("odd.wav")));
        EXPECT_TRUE(typedInto.refusal().isEmpty());
        EXPECT_EQ(typedInto.text(), handle == ClipEditor::Handle::Start ? "00:00:00.000" : "00:01:29.993");
        EXPECT_TRUE(hint(handle).text().isEmpty());
        EXPECT_TRUE(c.ripButton().isEnabled());
    }
}

} // namespace
