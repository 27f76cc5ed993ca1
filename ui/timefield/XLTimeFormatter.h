#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class Coder;

// The formatter behind a time field: fixed-width hh:mm:ss (or hh:mm) with overwrite editing. It never
// explains a refusal itself; the field around it says why. Used on the GUI thread only.
class XLTimeFormatter
{
public:
    // A text selection; a caret when length is 0.
    struct Range {
        int location = 0;
        int length = 0;
        bool operator==(const Range&) const = default;
    };

    // The keystroke check's answers. Replace: the field shows the text and selection the check handed back.
    enum class Answer { Accept, Refuse, Replace };

    XLTimeFormatter() = default;

    // A limit of 0 or below means none.
    void setMaxTime(float seconds) { m_maxTime = seconds; }
    float maxTime() const { return m_maxTime; }
    int curTime() const { return m_curTime; }
    int originCursorLocation() const { return m_originCursorLocation; }

    void setOnlyHoursMinutes(bool value) { m_onlyHoursMinutes = value; }
    bool onlyHoursMinutes() const { return m_onlyHoursMinutes; }
    void setDeleteKeyPressed(bool value) { m_deleteKeyPressed = value; }
    bool deleteKeyPressed() const { return m_deleteKeyPressed; }
    void setBackspaceKeyPressed(bool value) { m_backspaceKeyPressed = value; }
    bool backspaceKeyPressed() const { return m_backspaceKeyPressed; }

    // True for a valid time; in hh:mm:ss mode with a limit set it also becomes curTime().
    bool isValidString(const QString& text);
    int readjustCursorLocation(const QString& originString, int proposedLocation) const;
    // Reads the current event's key code for the delete repair; the proposed location and the origin string
    // take no part.
    QString formatString(const QString& text, int proposedLocation, int originLocation, const QString& originString);

    // `partialString` and `proposedSelectedRange` are in/out: on Replace they hold what the field shows.
    Answer isPartialStringValid(QString& partialString, Range& proposedSelectedRange, const QString& originalString,
                                Range originalSelectedRange);
    // End-of-editing conversion: the object value is the text itself.
    std::optional<QString> getObjectValue(const QString& string);
    std::optional<QString> stringForObjectValue(const QVariant& object) const;

    std::unique_ptr<XLTimeFormatter> copyWithZone() const;
    void encodeWithCoder(Coder& coder) const;
    // Nothing when the archive is damaged or cut short.
    static std::unique_ptr<XLTimeFormatter> initWithCoder(Coder& coder);

private:
    struct Time {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
        int totalSeconds() const { return hours * 3600 + minutes * 60 + seconds; }
    };

    QString withHoursMinutesPadding(const QString& text) const;
    QString withoutDisplacedCharacter(const QString& text) const;
    // Validation without recording curTime.
    std::optional<Time> acceptedTime(const QString& text) const;

    qint32 m_originCursorLocation = 0;
    bool m_onlyHoursMinutes = false;
    bool m_deleteKeyPressed = false;
    bool m_backspaceKeyPressed = false;
    float m_maxTime = 0;
    qint32 m_curTime = 0;
};
