/*
 * Checks and repairs the text of a time field at each keystroke, so that a digit overwrites and a
 * deletion leaves a 0. isPartialStringValid() leads: it records where the edit began, has the
 * proposed text checked, lets formatString() rebuild it at fixed width and checks the result again
 * before handing it back. The recorded location is shared state, because both the check and the
 * rebuilding use it to find the character that a typed digit pushed aside. The rest converts the
 * finished text, copies the formatter and archives it.
 */
#include "ui/timefield/XLTimeFormatter.h"

#include "platform/kit/Coder.h"
#include "platform/kit/CurrentEvent.h"

#include <QStringList>

#include <algorithm>

namespace {

// These names are written into archives, so a renamed key no longer finds its value in an archive
// stored earlier.
const QString OriginCursorLocationKey = QStringLiteral("originCursorLocation");
const QString OnlyHoursMinutesKey = QStringLiteral("onlyHoursMinutes");
const QString DeleteKeyPressedKey = QStringLiteral("deleteKeyPressed");
const QString BackspaceKeyPressedKey = QStringLiteral("backspaceKeyPressed");

constexpr int FullLength = 8;

bool isDecimalDigit(QChar c)
{
    // ASCII digits only, so a sign, a space or a digit of another script makes acceptedTime()
    // refuse the group.
    return c >= u'0' && c <= u'9';
}

// 0 hours, 1 minutes, 2 seconds, -1 for a colon or a place past the text.
int groupAtLocation(int location)
{
    // Places 2, 5 and 8 leave a remainder of 2; place 4 gives 4 / 3 = 1, the minutes.
    if (location < 0 || location > 7 || location % 3 == 2)
        return -1;
    return location / 3;
}

int groupValue(const QString& group)
{
    // An emptied group counts as 0, so 12::30 reads as 12:00:30.
    return group.isEmpty() ? 0 : group.toInt();
}

} // namespace

QString XLTimeFormatter::withHoursMinutesPadding(const QString& text) const
{
    // Six characters are let through because a digit inserted into hh:mm makes that many: 12:345
    // becomes 12:345:00, whose nine characters then tell withoutDisplacedCharacter() that one has
    // to go.
    if (!m_onlyHoursMinutes || text.size() > 6)
        return text;
    return text + QStringLiteral(":00");
}

// A digit typed at a caret pushes the character after it one place right; that one goes.
QString XLTimeFormatter::withoutDisplacedCharacter(const QString& text) const
{
    // A 0 typed at place 0 of 12:34:56 proposes 012:34:56; removing index 1 leaves 02:34:56. At a
    // colon it is the colon that goes, and the group count in acceptedTime() then refuses the
    // text.
    const int index = m_originCursorLocation + 1;
    if (text.size() <= FullLength || index < 0 || index >= text.size())
        return text;
    QString shortened = text;
    shortened.remove(index, 1);
    return shortened;
}

std::optional<XLTimeFormatter::Time> XLTimeFormatter::acceptedTime(const QString& original) const
{
    if (original.isNull())
        return std::nullopt;
    const QString padded = withHoursMinutesPadding(original);
    // The shortest text that can pass is one digit per group, as in 1:2:3.
    if (padded.size() < 5)
        return std::nullopt;
    const QStringList groups = withoutDisplacedCharacter(padded).split(u':');
    if (groups.size() != 3)
        return std::nullopt;
    for (const QString& group : groups) {
        if (group.size() > 2 || !std::all_of(group.begin(), group.end(), isDecimalDigit))
            return std::nullopt;
    }
    const Time time{groupValue(groups[0]), groupValue(groups[1]), groupValue(groups[2])};
    // The limit plays no part in hh:mm mode.
    if (m_onlyHoursMinutes) {
        if (time.hours > 23 || time.minutes > 59)
            return std::nullopt;
        return time;
    }
    if (time.hours > 23 || time.minutes > 59 || time.seconds > 59)
        return std::nullopt;
    // Whole seconds are compared, so a limit of 90.5 accepts 00:01:30 and refuses 00:01:31.
    if (m_maxTime > 0 && static_cast<float>(time.totalSeconds()) > m_maxTime)
        return std::nullopt;
    return time;
}

bool XLTimeFormatter::isValidString(const QString& text)
{
    const std::optional<Time> time = acceptedTime(text);
    if (!time)
        return false;
    if (!m_onlyHoursMinutes && m_maxTime > 0)
        m_curTime = time->totalSeconds();
    return true;
}

int XLTimeFormatter::readjustCursorLocation(const QString& originString, int proposedLocation) const
{
    // In 12:34:56 place 1 moves to 3, over the colon, and place 7 moves to 8, which
    // isPartialStringValid() wraps to 0.
    const int next = proposedLocation + 1;
    if (!originString.isNull() && next >= 0 && next < originString.size() && originString.at(next) == u':')
        return proposedLocation + 2;
    return next;
}

QString XLTimeFormatter::formatString(const QString& text, int /*proposedLocation*/, int originLocation,
                                      const QString& /*originString*/)
{
    // The repair depends on the deletion's key event still being the current one when this runs.
    const int keyCode = CurrentEvent::keyCode();
    const QString trimmed = withoutDisplacedCharacter(withHoursMinutesPadding(text)).left(FullLength);
    QStringList groups = trimmed.split(u':');
    // The groups are indexed up to 2 below, so a text with fewer colons is filled up with empty
    // ones.
    while (groups.size() < 3)
        groups.append(QString());

    const int group = groupAtLocation(originLocation);
    const bool deleteKey = keyCode == CurrentEvent::BackspaceKeyCode || keyCode == CurrentEvent::ForwardDeleteKeyCode;
    if (group >= 0 && deleteKey) {
        // The deleted digit becomes a 0 in its own place instead of letting the other digit slide over.
        const QString digits = groups[group].left(2);
        const QString first = digits.isEmpty() ? QStringLiteral("0") : digits.left(1);
        // With 23:45:00, deleting the 2 leaves 3 in the group and gives 03; deleting the 3 leaves
        // 2 and gives 20.
        groups[group] = originLocation % 3 == 0 ? QStringLiteral("0") + digits.left(1) : first + u'0';
        if (keyCode == CurrentEvent::BackspaceKeyCode)
            m_backspaceKeyPressed = true;
        else
            m_deleteKeyPressed = true;
    }

    const int hours = groupValue(groups[0]);
    const int minutes = groupValue(groups[1]);
    if (m_onlyHoursMinutes)
        return QString::asprintf("%02d:%02d", hours, minutes);
    return QString::asprintf("%02d:%02d:%02d", hours, minutes, groupValue(groups[2]));
}

XLTimeFormatter::Answer XLTimeFormatter::isPartialStringValid(QString& partialString, Range& proposedSelectedRange,
                                                              const QString& originalString,
                                                              Range originalSelectedRange)
{
    // This has to be set before the check, which drops the displaced character relative to it.
    m_originCursorLocation = originalSelectedRange.location;
    if (partialString.isEmpty())
        return Answer::Accept;
    // isValidString() may record the proposed time, and a refusal further down has to put the old
    // one back.
    const qint32 previousCurTime = m_curTime;
    if (!isValidString(partialString))
        return Answer::Refuse;

    const int advanced = readjustCursorLocation(originalString, originalSelectedRange.location);
    const QString formatted =
        formatString(partialString, proposedSelectedRange.location, originalSelectedRange.location, originalString);
    // formatString() raises these flags. They are lowered before the refusal below can return, or
    // the next typed digit would be taken for a deletion.
    const bool deleted = m_deleteKeyPressed || m_backspaceKeyPressed;
    m_deleteKeyPressed = false;
    m_backspaceKeyPressed = false;
    // The repair can turn a deletion at a caret into a time of its own (backspace behind the 2 of 23 gives
    // 30): never show a text that would be refused.
    if (!acceptedTime(formatted)) {
        m_curTime = previousCurTime;
        return Answer::Refuse;
    }

    // A deletion keeps one character selected at the proposed place; a typed digit moves on, or
    // back to the first place after the last.
    if (deleted)
        proposedSelectedRange = Range{proposedSelectedRange.location, 1};
    else
        proposedSelectedRange = Range{advanced < originalString.size() ? advanced : 0, 1};
    partialString = formatted;
    return Answer::Replace;
}

std::optional<QString> XLTimeFormatter::getObjectValue(const QString& string)
{
    // A null or empty string also gives nothing, since the check refuses both.
    if (string.size() > 10 || !isValidString(string))
        return std::nullopt;
    return QString(string);
}

std::optional<QString> XLTimeFormatter::stringForObjectValue(const QVariant& object) const
{
    // A number is refused as well, although QVariant could turn it into text.
    if (object.typeId() != QMetaType::QString)
        return std::nullopt;
    return object.toString();
}

std::unique_ptr<XLTimeFormatter> XLTimeFormatter::copyWithZone() const
{
    auto copy = std::make_unique<XLTimeFormatter>();
    // The limit, the current time and the origin location are not carried over; in the copy they
    // start at 0.
    copy->setOnlyHoursMinutes(m_onlyHoursMinutes);
    copy->setBackspaceKeyPressed(m_backspaceKeyPressed);
    copy->setDeleteKeyPressed(m_deleteKeyPressed);
    return copy;
}

// A stored time field keeps these four values and nothing else.
void XLTimeFormatter::encodeWithCoder(Coder& coder) const
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeInt32(m_originCursorLocation, OriginCursorLocationKey);
        coder.encodeBool(m_onlyHoursMinutes, OnlyHoursMinutesKey);
        coder.encodeBool(m_deleteKeyPressed, DeleteKeyPressedKey);
        coder.encodeBool(m_backspaceKeyPressed, BackspaceKeyPressedKey);
        return;
    }
    // Without keys only the order and the type codes identify the values, so initWithCoder() has
    // to read one int and three chars in this same sequence. The flags pass through char because
    // that is what the code "c" describes.
    const char onlyHoursMinutes = m_onlyHoursMinutes;
    const char deleteKey = m_deleteKeyPressed;
    const char backspaceKey = m_backspaceKeyPressed;
    coder.encodeValueOfObjCType("i", &m_originCursorLocation);
    coder.encodeValueOfObjCType("c", &onlyHoursMinutes);
    coder.encodeValueOfObjCType("c", &deleteKey);
    coder.encodeValueOfObjCType("c", &backspaceKey);
}

std::unique_ptr<XLTimeFormatter> XLTimeFormatter::initWithCoder(Coder& coder)
{
    auto formatter = std::make_unique<XLTimeFormatter>();
    if (coder.allowsKeyedCoding()) {
        formatter->m_originCursorLocation = coder.decodeInt32ForKey(OriginCursorLocationKey);
        formatter->m_onlyHoursMinutes = coder.decodeBoolForKey(OnlyHoursMinutesKey);
        formatter->m_deleteKeyPressed = coder.decodeBoolForKey(DeleteKeyPressedKey);
        formatter->m_backspaceKeyPressed = coder.decodeBoolForKey(BackspaceKeyPressedKey);
    } else {
        char onlyHoursMinutes = 0;
        char deleteKey = 0;
        char backspaceKey = 0;
        coder.decodeValueOfObjCType("i", &formatter->m_originCursorLocation);
        coder.decodeValueOfObjCType("c", &onlyHoursMinutes);
        coder.decodeValueOfObjCType("c", &deleteKey);
        coder.decodeValueOfObjCType("c", &backspaceKey);
        formatter->m_onlyHoursMinutes = onlyHoursMinutes != 0;
        formatter->m_deleteKeyPressed = deleteKey != 0;
        formatter->m_backspaceKeyPressed = backspaceKey != 0;
    }
    // One check after all the reads covers both forms; a half-filled formatter is dropped here and
    // not handed out.
    if (coder.failed())
        return nullptr;
    return formatter;
}
