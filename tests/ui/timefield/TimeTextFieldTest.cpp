/*
 * Drives two time fields with real key events and checks the text, the selection and the
 * end-of-editing notifications that result. The fixture gives each field its own formatter, shows
 * the window and collects the notifications of both fields in one list. A keystroke passes through
 * the field to its formatter, which repairs or refuses it; Return, Enter or Tab then ends the
 * editing if the text converts. Tests that count notifications depend on the list being cleared
 * after the last preparing focus change.
 */
#include "ui/timefield/TimeTextField.h"

#include "tests/support/PrintTo.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Shown {
    QString text;
    int location = 0;
    int length = 0;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* os)
{
    *os << shown.text.toStdString() << " sel (" << shown.location << ", " << shown.length << ")";
}

// Without a selection the cursor position stands in as the location with length 0, so a plain
// caret and a selected digit compare in the same form.
Shown shownBy(const TimeTextField& field)
{
    if (!field.hasSelectedText())
        return {field.text(), field.cursorPosition(), 0};
    return {field.text(), field.selectionStart(), int(field.selectionLength())};
}

// The main window's pair of time fields on a shown, active window, the start field focused.
class TimeTextFieldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_window);
        for (TimeTextField* field : {start, end}) {
            // The formatter goes in before the first text, because text set by the program passes
            // through it as well.
            field->setFormatter(std::make_shared<XLTimeFormatter>());
            field->setStringValue(QStringLiteral("00:00:00"));
            layout->addWidget(field);
            connect(field);
        }
        m_window.show();
        m_window.activateWindow();
        // Focus and key events need an active window, and activation can arrive later than the
        // request. Without the wait the focus check below could fail by chance.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        start->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(start->hasFocus());
        // Drops whatever the setup recorded, so a test starts from an empty list.
        ended.clear();
    }

    void setLimit(float seconds)
    {
        // The limit has to be set twice because the fields do not share a formatter.
        start->formatter()->setMaxTime(seconds);
        end->formatter()->setMaxTime(seconds);
    }

    QWidget m_window;
    // The window is the parent and deletes the fields. It is declared before them because their
    // initialisers need its address.
    TimeTextField* start = new TimeTextField(&m_window);
    TimeTextField* end = new TimeTextField(&m_window);
    std::vector<Notification> ended;

private:
    void connect(TimeTextField* field)
    {
        QObject::connect(field, &TimeTextField::controlTextDidEndEditing,
                         [this](const Notification& notification) { ended.push_back(notification); });
    }
};

} // namespace

TEST_F(TimeTextFieldTest, typingStepsOverTheColonsAndWraps)
{
    start->setSelection(0, 1);
    QTest::keyClicks(start, QStringLiteral("12"));
    // After the 2 at position 1 the selection jumps over the colon at 2 to position 3. The last
    // digit, at 7, is followed by position 0, so the next key replaces the first digit again.
    EXPECT_EQ(shownBy(*start), (Shown{QStringLiteral("12:00:00"), 3, 1}));
    QTest::keyClicks(start, QStringLiteral("3456"));
    EXPECT_EQ(shownBy(*start), (Shown{QStringLiteral("12:34:56"), 0, 1}));
    QTest::keyClick(start, Qt::Key_2);
    EXPECT_EQ(shownBy(*start), (Shown{QStringLiteral("22:34:56"), 1, 1}));
}

TEST_F(TimeTextFieldTest, deletingADigitZeroesItInPlace)
{
    start->setStringValue(QStringLiteral("12:34:56"));
    start->setSelection(4, 1);
    QTest::keyClick(start, Qt::Key_Delete);
    // Unlike typing, deleting keeps the selection on the same digit. The text keeps its eight
    // characters because a 0 takes the place of the removed one.
    EXPECT_EQ(shownBy(*start), (Shown{QStringLiteral("12:30:56"), 4, 1}));
    start->setSelection(0, 1);
    QTest::keyClick(start, Qt::Key_Backspace);
    EXPECT_EQ(shownBy(*start), (Shown{QStringLiteral("02:30:56"), 0, 1}));
}

TEST_F(TimeTextFieldTest, aRefusedDigitLeavesTheFieldAsItWas)
{
    start->setStringValue(QStringLiteral("12:34:56"));
    start->setSelection(3, 1);
    // A 7 here would make 74 minutes. The digit is dropped, and the selection does not advance
    // either.
    QTest::keyClick(start, Qt::Key_7);
    EXPECT_EQ(shownBy(*start), (Shown{QStringLiteral("12:34:56"), 3, 1}));
    // Neither undo nor deleting by word may change the text behind the formatter's back.
    QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(start, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(shownBy(*start), (Shown{QStringLiteral("12:34:56"), 3, 1}));
}

TEST_F(TimeTextFieldTest, pasteAndCutPassTheFormatter)
{
    QApplication::clipboard()->setText(QStringLiteral("1:2:3"));
    start->selectAll();
    QTest::keyClick(start, Qt::Key_V, Qt::ControlModifier);
    // The short parts are padded to two digits, and the selection ends up on the second digit, as
    // if one digit had been typed at the start.
    EXPECT_EQ(shownBy(*start), (Shown{QStringLiteral("01:02:03"), 1, 1}));

    start->selectAll();
    QTest::keyClick(start, Qt::Key_X, Qt::ControlModifier);
    // Cutting the whole text is let through, so the field can be empty while it is being edited.
    EXPECT_EQ(start->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("01:02:03"));

    // An empty text does not convert: the editing goes on and nobody is told.
    QTest::keyClick(start, Qt::Key_Return);
    QTest::keyClick(start, Qt::Key_Tab);
    EXPECT_TRUE(start->hasFocus());
    EXPECT_TRUE(ended.empty());
}

TEST_F(TimeTextFieldTest, returnEndsTheEditingAndTellsTheDelegate)
{
    setLimit(180);
    end->setFocus(Qt::OtherFocusReason);
    // Moving the focus leaves the start field, so the list is emptied again to count only what
    // Return causes.
    ended.clear();
    end->setSelection(6, 1);
    QTest::keyClicks(end, QStringLiteral("40"));
    QTest::keyClick(end, Qt::Key_Return);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].name, TimeTextField::ControlTextDidEndEditingNotification);
    EXPECT_EQ(ended[0].object, end);
    EXPECT_EQ(end->text(), QStringLiteral("00:00:40"));
    EXPECT_EQ(end->formatter()->curTime(), 40);
    EXPECT_TRUE(end->hasFocus());
}

TEST_F(TimeTextFieldTest, anInvertedEntryReachesTheDelegateAsTyped)
{
    setLimit(180);
    start->setSelection(4, 1);
    QTest::keyClick(start, Qt::Key_1);
    // Tab ends the editing in the start field and moves on, which gives the first of the two
    // notifications; Enter in the end field gives the second.
    QTest::keyClick(start, Qt::Key_Tab);
    ASSERT_TRUE(end->hasFocus());
    end->setSelection(6, 1);
    QTest::keyClick(end, Qt::Key_3);
    QTest::keyClick(end, Qt::Key_Enter);

    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].object, start);
    EXPECT_EQ(ended[1].object, end);
    EXPECT_EQ(start->text(), QStringLiteral("00:01:00"));
    EXPECT_EQ(end->text(), QStringLiteral("00:00:30"));
    // The start of 60 s lies behind the end of 30 s. The fields do not compare themselves with
    // each other, so both values arrive unchanged and in the order of entry.
    EXPECT_EQ(start->formatter()->curTime(), 60);
    EXPECT_EQ(end->formatter()->curTime(), 30);
}

TEST_F(TimeTextFieldTest, textFromTheProgramPassesTheFormatter)
{
    setLimit(180);
    start->setStringValue(QStringLiteral("00:02:00"));
    EXPECT_EQ(start->formatter()->curTime(), 120);
    // Four minutes are 240 s and exceed the limit of 180. The text is shown all the same, but the
    // formatter keeps the last accepted time of 120. Setting text from the program does not count
    // as an end of editing.
    start->setStringValue(QStringLiteral("00:04:00"));
    EXPECT_EQ(start->stringValue(), QStringLiteral("00:04:00"));
    EXPECT_EQ(start->formatter()->curTime(), 120);
    EXPECT_TRUE(ended.empty());
}
