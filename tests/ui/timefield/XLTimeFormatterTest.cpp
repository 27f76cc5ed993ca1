/*
 * Tests the formatter behind the time fields without a field. For keystrokes, propose() builds the
 * text an edit would lead to, check() passes it to the formatter with the key code in place, and
 * runKeystrokeCases() compares the answer, the repaired text and the new selection. Further tests
 * cover validation, the time limit, the mode without seconds and the conversion when editing ends.
 * The last ones fill a formatter with busyFormatter() and look at what survives copying and
 * archiving.
 */
#include "ui/timefield/XLTimeFormatter.h"

#include "platform/kit/CurrentEvent.h"
#include "platform/kit/KeyedCoder.h"
#include "platform/kit/SequentialCoder.h"
#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

// Has to stay in the global namespace beside XLTimeFormatter. The test library finds it by
// argument-dependent lookup, which would not see it inside the unnamed namespace below.
void PrintTo(const XLTimeFormatter::Range& range, std::ostream* os)
{
    *os << "(" << range.location << ", " << range.length << ")";
}

namespace {

using Answer = XLTimeFormatter::Answer;
using Range = XLTimeFormatter::Range;

enum class Edit { Type, Backspace, ForwardDelete, Paste };

struct Proposal {
    QString text;
    Range selection;
    int keyCode = 0;
};

// What a text field proposes to the formatter for an edit of `text` with `selection`.
Proposal propose(const QString& text, Range selection, Edit edit, const QString& typed)
{
    QString proposed = text;
    if (edit == Edit::Type || edit == Edit::Paste) {
        // Typing and pasting differ only in the text. It replaces the selection, and the caret
        // lands behind it: "5" over {3, 1} gives location 4 and length 0.
        proposed.replace(selection.location, selection.length, typed);
        return {proposed, {selection.location + int(typed.size()), 0}, 0};
    }
    const bool backspace = edit == Edit::Backspace;
    // An existing selection is what gets removed. With a bare caret, Backspace takes the character
    // before it and Delete the one behind it, so a Backspace case with an empty selection needs a
    // location of at least 1.
    Range removed = selection;
    if (removed.length == 0)
        removed = {backspace ? selection.location - 1 : selection.location, 1};
    proposed.remove(removed.location, removed.length);
    return {proposed,
            {removed.location, 0},
            backspace ? CurrentEvent::BackspaceKeyCode : CurrentEvent::ForwardDeleteKeyCode};
}

// One edit and its expected outcome. For a Refuse the last two fields are not compared, so the
// tables leave them empty.
struct KeystrokeCase {
    const char* text;
    Range selection;
    Edit edit;
    const char* typed;
    Answer answer;
    const char* shown; // what the field shows after a Replace or an Accept
    Range shownSelection;
};

// Runs one keystroke check the way the field does; a refusal must hand the proposal back untouched.
Answer check(XLTimeFormatter& formatter, const KeystrokeCase& c, QString& shown, Range& shownSelection)
{
    const Proposal proposal = propose(QString::fromLatin1(c.text), c.selection, c.edit, QString::fromLatin1(c.typed));
    // Both values go in as the proposal and come back as the repaired result, so they are copied
    // to keep the proposal for the comparison below.
    shown = proposal.text;
    shownSelection = proposal.selection;
    // The formatter learns from the current event, not from its arguments, which key caused the
    // edit. The code is reset right after the call so that the next edit is not taken for a
    // deletion.
    CurrentEvent::setKeyCode(proposal.keyCode);
    const Answer answer =
        formatter.isPartialStringValid(shown, shownSelection, QString::fromLatin1(c.text), c.selection);
    CurrentEvent::setKeyCode(0);
    if (answer == Answer::Refuse) {
        EXPECT_EQ(shown, proposal.text);
        EXPECT_EQ(shownSelection, proposal.selection);
    }
    return answer;
}

void runKeystrokeCases(XLTimeFormatter& formatter, const std::vector<KeystrokeCase>& cases)
{
    for (const KeystrokeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " sel " << c.selection.location << "," << c.selection.length
                                        << " edit " << int(c.edit) << " '" << c.typed << "'");
        QString shown;
        Range shownSelection;
        EXPECT_EQ(check(formatter, c, shown, shownSelection), c.answer);
        if (c.answer != Answer::Refuse) {
            EXPECT_EQ(shown, QString::fromLatin1(c.shown));
            EXPECT_EQ(shownSelection, c.shownSelection);
        }
        // The origin is noted even when the edit is refused. The two key flags are down again
        // after the check; left standing, they would make the next typed digit look like a
        // deletion.
        EXPECT_EQ(formatter.originCursorLocation(), c.selection.location);
        EXPECT_FALSE(formatter.deleteKeyPressed());
        EXPECT_FALSE(formatter.backspaceKeyPressed());
    }
}

} // namespace

TEST(XLTimeFormatter, keystrokeChecks)
{
    // A selection over the entire text. Typing one digit over it leaves a lone "1" and is refused,
    // a pasted time is padded, and deleting it is accepted as an empty text.
    const Range all{0, 8};
    // Typing over a digit selects the next one, skipping the colon: 0 at position 1 gives 10:34:56
    // and selects 3. Typing at a bare caret overwrites the digit behind it, so 1 at position 0 of
    // 00:00:00 gives 10:00:00. Deleting puts a 0 in the gap: position 4 of 12:34:56 becomes
    // 12:30:56. Backspace behind the 2 leaves "1:34:56", which is padded to 01:34:56. Removing a
    // colon is refused.
    const std::vector<KeystrokeCase> cases = {
        {"12:34:56", {3, 1}, Edit::Type, "5", Answer::Replace, "12:54:56", {4, 1}},
        {"12:34:56", {1, 1}, Edit::Type, "0", Answer::Replace, "10:34:56", {3, 1}},
        {"12:34:56", {7, 1}, Edit::Type, "9", Answer::Replace, "12:34:59", {0, 1}},
        {"12:34:56", {3, 1}, Edit::Type, "7", Answer::Refuse, "", {}},
        {"12:34:56", {0, 1}, Edit::Type, "3", Answer::Refuse, "", {}},
        {"12:34:56", {3, 1}, Edit::Type, "a", Answer::Refuse, "", {}},
        {"12:34:56", {4, 1}, Edit::ForwardDelete, "", Answer::Replace, "12:30:56", {4, 1}},
        {"12:34:56", {3, 1}, Edit::Backspace, "", Answer::Replace, "12:04:56", {3, 1}},
        {"12:34:56", {0, 1}, Edit::Backspace, "", Answer::Replace, "02:34:56", {0, 1}},
        {"12:34:56", {1, 1}, Edit::ForwardDelete, "", Answer::Replace, "10:34:56", {1, 1}},
        {"12:34:56", {2, 0}, Edit::Backspace, "", Answer::Replace, "01:34:56", {3, 1}},
        {"12:34:56", {8, 0}, Edit::Backspace, "", Answer::Replace, "12:34:05", {0, 1}},
        {"12:34:56", {2, 0}, Edit::ForwardDelete, "", Answer::Refuse, "", {}},
        {"00:00:00", {0, 0}, Edit::Type, "1", Answer::Replace, "10:00:00", {1, 1}},
        {"00:00:00", {7, 0}, Edit::Type, "1", Answer::Replace, "00:00:01", {0, 1}},
        {"00:00:00", {8, 0}, Edit::Type, "1", Answer::Refuse, "", {}},
        {"12:34:56", all, Edit::Type, "1", Answer::Refuse, "", {}},
        {"12:34:56", all, Edit::Paste, "1:2:3", Answer::Replace, "01:02:03", {1, 1}},
        {"12:34:56", all, Edit::Paste, "1::23", Answer::Replace, "01:00:23", {1, 1}},
        {"12:34:56", all, Edit::Backspace, "", Answer::Accept, "", {0, 0}},
        // The repair would make 30 hours of the 3 that is left.
        {"23:00:00", {1, 0}, Edit::Backspace, "", Answer::Refuse, "", {}},
    };
    // One formatter runs through the entire table, so state left over from one case would disturb
    // the next.
    XLTimeFormatter formatter;
    runKeystrokeCases(formatter, cases);
}

TEST(XLTimeFormatter, validation)
{
    // There must be three parts of at most two digits, with hours up to 23 and minutes and seconds
    // up to 59. An empty part is allowed, as in "1::23". A length of eight is not enough:
    // "000:00:0" fails because of its first part.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"23:59:59", true},  {"1::23", true},     {"24:00:00", false}, {"00:60:00", false}, {"00:00:60", false},
        {"00:0a:00", false}, {"000:00:0", false}, {"12:34", false},    {"1234", false},     {"1:2:3:4", false},
    };
    XLTimeFormatter formatter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatter.isValidString(QString::fromLatin1(c.text)), c.valid);
    }
    EXPECT_FALSE(formatter.isValidString(QString()));
}

TEST(XLTimeFormatter, limitRefusesLaterTimesAndKeepsTheLastAccepted)
{
    XLTimeFormatter formatter;
    EXPECT_TRUE(formatter.isValidString(QStringLiteral("00:05:00")));
    // With no limit set the text is valid, but its time is not stored.
    EXPECT_EQ(formatter.curTime(), 0);

    formatter.setMaxTime(100);
    // The limit itself is still allowed: 00:01:40 is exactly 100 s. One second more is refused and
    // leaves the stored time alone.
    EXPECT_TRUE(formatter.isValidString(QStringLiteral("00:01:40")));
    EXPECT_EQ(formatter.curTime(), 100);
    EXPECT_FALSE(formatter.isValidString(QStringLiteral("00:01:41")));
    EXPECT_EQ(formatter.curTime(), 100);

    // Backspace behind the 4 leaves "00:5:00" (300 s), which the repair would show as 00:50:00.
    formatter.setMaxTime(2800);
    ASSERT_TRUE(formatter.isValidString(QStringLiteral("00:45:00")));
    // 300 s would be within the limit of 2800, but 00:50:00 is 3000 s. The limit therefore has to
    // be applied to the repaired text, and the refusal keeps the 2700 s of 00:45:00.
    runKeystrokeCases(formatter, {{"00:45:00", {4, 0}, Edit::Backspace, "", Answer::Refuse, "", {}}});
    EXPECT_EQ(formatter.curTime(), 2700);

    // Zero switches the limit off again. Later texts pass without being stored, so the old time
    // remains.
    formatter.setMaxTime(0);
    EXPECT_TRUE(formatter.isValidString(QStringLiteral("23:59:59")));
    EXPECT_EQ(formatter.curTime(), 2700);
}

TEST(XLTimeFormatter, hoursAndMinutesMode)
{
    XLTimeFormatter formatter;
    formatter.setOnlyHoursMinutes(true);
    // A limit of 10 s would exclude these times. In this mode it has no effect and no time is
    // stored, as the curTime check below shows.
    formatter.setMaxTime(10);
    for (const char* text : {"12:34", "1:2", "23:59"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(formatter.isValidString(QString::fromLatin1(text)));
    }
    EXPECT_FALSE(formatter.isValidString(QStringLiteral("24:00")));
    EXPECT_FALSE(formatter.isValidString(QStringLiteral("12:60")));
    EXPECT_EQ(formatter.curTime(), 0);
    EXPECT_EQ(formatter.formatString(QStringLiteral("12:34"), 0, 0, QString()), QStringLiteral("12:34"));
    // The same stepping rules apply to five characters, so the selection wraps to 0 after position
    // 4 instead of 7.
    runKeystrokeCases(formatter, {
                                     {"12:34", {1, 1}, Edit::Type, "0", Answer::Replace, "10:34", {3, 1}},
                                     {"12:34", {4, 1}, Edit::Type, "5", Answer::Replace, "12:35", {0, 1}},
                                     {"12:34", {3, 1}, Edit::Backspace, "", Answer::Replace, "12:04", {3, 1}},
                                     {"12:34", {0, 5}, Edit::Paste, "1:2", Answer::Replace, "01:02", {1, 1}},
                                 });
}

TEST(XLTimeFormatter, endOfEditingConversion)
{
    XLTimeFormatter formatter;
    formatter.setMaxTime(180);
    // The conversion returns the text itself, and the time is stored on the side in curTime.
    EXPECT_EQ(formatter.getObjectValue(QStringLiteral("00:00:40")), QStringLiteral("00:00:40"));
    EXPECT_EQ(formatter.curTime(), 40);
    // 00:03:01 is 181 s, one past the limit. Null and empty texts fail just like a malformed one,
    // and none of the failures touches the stored 40.
    EXPECT_EQ(formatter.getObjectValue(QStringLiteral("00:03:01")), std::nullopt);
    EXPECT_EQ(formatter.getObjectValue(QString()), std::nullopt);
    EXPECT_EQ(formatter.getObjectValue(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(formatter.getObjectValue(QStringLiteral("00:00:00000")), std::nullopt);
    EXPECT_EQ(formatter.curTime(), 40);
}

TEST(XLTimeFormatter, stringForObjectValueShowsOnlyStrings)
{
    const XLTimeFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(QStringLiteral("00:01:00"))), QStringLiteral("00:01:00"));
    // A QVariant could turn 60 into a string by itself, so the formatter has to look at the type
    // rather than ask for a conversion.
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(60)), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant()), std::nullopt);
}

namespace {

// A formatter with every field away from its default: mode and flags set, a limit, a time, an origin of 6.
XLTimeFormatter busyFormatter()
{
    XLTimeFormatter formatter;
    // The limit must come first, since a time is stored only while one is set; 30 s lies within
    // 50.
    formatter.setMaxTime(50);
    EXPECT_TRUE(formatter.isValidString(QStringLiteral("00:00:30")));
    QString emptied;
    Range selection{0, 0};
    // Run for its side effect: it records 6, the location of the old selection, as the origin.
    formatter.isPartialStringValid(emptied, selection, QStringLiteral("00:00:30"), {6, 8});
    // Set after the time, because this mode neither takes a text with seconds nor stores a time.
    formatter.setOnlyHoursMinutes(true);
    // The flags are raised last because a keystroke check lowers them.
    formatter.setDeleteKeyPressed(true);
    formatter.setBackspaceKeyPressed(true);
    return formatter;
}

// Shared by the copy and both archive tests. The origin is left to the callers because it differs:
// a copy starts at 0, while an archive restores 6.
void expectModeAndFlagsWithoutTimes(const XLTimeFormatter& formatter)
{
    EXPECT_TRUE(formatter.onlyHoursMinutes());
    EXPECT_TRUE(formatter.deleteKeyPressed());
    EXPECT_TRUE(formatter.backspaceKeyPressed());
    EXPECT_EQ(formatter.maxTime(), 0.0f);
    EXPECT_EQ(formatter.curTime(), 0);
}

} // namespace

TEST(XLTimeFormatter, copyKeepsModeAndFlagsOnly)
{
    const XLTimeFormatter original = busyFormatter();
    // Makes sure that the source really has a time, or the zero in the copy would prove nothing.
    ASSERT_EQ(original.curTime(), 30);
    const std::unique_ptr<XLTimeFormatter> copy = original.copyWithZone();
    expectModeAndFlagsWithoutTimes(*copy);
    EXPECT_EQ(copy->originCursorLocation(), 0);
}

TEST(XLTimeFormatter, keyedArchive)
{
    KeyedCoder encoder;
    busyFormatter().encodeWithCoder(encoder);

    // Looks at the stored keys directly, so a renamed key fails here even if encoding and decoding
    // still agree with each other. The limit and the time must not be stored at all.
    KeyedCoder reader(encoder.data());
    EXPECT_EQ(reader.decodeInt32ForKey(QStringLiteral("originCursorLocation")), 6);
    EXPECT_TRUE(reader.decodeBoolForKey(QStringLiteral("onlyHoursMinutes")));
    EXPECT_TRUE(reader.decodeBoolForKey(QStringLiteral("deleteKeyPressed")));
    EXPECT_TRUE(reader.decodeBoolForKey(QStringLiteral("backspaceKeyPressed")));
    EXPECT_FALSE(reader.containsValueForKey(QStringLiteral("maxTime")));
    EXPECT_FALSE(reader.containsValueForKey(QStringLiteral("curTime")));

    // A separate coder over the same data keeps the decoding independent of the reads above.
    KeyedCoder decoder(encoder.data());
    const std::unique_ptr<XLTimeFormatter> decoded = XLTimeFormatter::initWithCoder(decoder);
    ASSERT_NE(decoded, nullptr);
    expectModeAndFlagsWithoutTimes(*decoded);
    EXPECT_EQ(decoded->originCursorLocation(), 6);
}

TEST(XLTimeFormatter, sequentialArchive)
{
    SequentialCoder encoder;
    busyFormatter().encodeWithCoder(encoder);

    SequentialCoder reader(encoder.data());
    // This archive has no keys, so reading relies on order and type: a 32-bit integer for the
    // origin, then three single characters for the flags.
    qint32 origin = 0;
    char flags[3] = {};
    reader.decodeValueOfObjCType("i", &origin);
    for (char& flag : flags)
        reader.decodeValueOfObjCType("c", &flag);
    // Checked before the values, since they mean nothing after a failed read.
    ASSERT_FALSE(reader.failed());
    EXPECT_EQ(origin, 6);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 1);

    // Reading moves forward through the data, so decoding gets a fresh coder that starts at the
    // beginning.
    SequentialCoder decoder(encoder.data());
    const std::unique_ptr<XLTimeFormatter> decoded = XLTimeFormatter::initWithCoder(decoder);
    ASSERT_NE(decoded, nullptr);
    expectModeAndFlagsWithoutTimes(*decoded);
    EXPECT_EQ(decoded->originCursorLocation(), 6);

    // With the last byte gone the final flag cannot be read. The result has to be null rather than
    // a partly filled formatter.
    SequentialCoder cutShort(encoder.data().chopped(1));
    EXPECT_EQ(XLTimeFormatter::initWithCoder(cutShort), nullptr);
}
