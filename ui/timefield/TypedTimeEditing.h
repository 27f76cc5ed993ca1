#pragma once

#include "ui/timefield/XLTimeFormatter.h"

#include <QString>

#include <optional>

// Typing into a field that shows hh:mm:ss.mmm. Over that full form a digit replaces the digit at the caret or
// selection and the next digit is selected, stepping over ':' and '.' and wrapping to the first; deleting a digit
// zeroes it in place. Anything else (typing after selecting all, pasting) is taken as typed, digits and
// separators only, to be read when the field's editing ends: no value is judged while it is being typed.
class TypedTimeEditing
{
public:
    using Range = XLTimeFormatter::Range;
    struct Edit {
        QString text;
        Range selection;
    };

    // "00:00:00.000": two digits each for hours, minutes and seconds, three for the milliseconds.
    static bool isFullForm(const QString& text);
    // Nothing when `typed` holds a character no time has.
    static std::optional<Edit> type(const QString& text, Range selection, const QString& typed);
    static Edit erase(const QString& text, Range selection, bool backward);

private:
    static bool isDigitPosition(int index);
    static int nextDigitPosition(int index);
};
