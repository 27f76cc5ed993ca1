/*
 * Works out what a field's text and selection become when something is typed or deleted, keeping
 * no state between calls. type() and erase() both first try to overwrite one digit in place, which
 * needs the full twelve-character form and at most one selected character, and otherwise edit the
 * text plainly. The result is an Edit that the caller has to show.
 */
#include "ui/timefield/TypedTimeEditing.h"

#include <QRegularExpression>

namespace {

constexpr int FullLength = 12;

bool onlyTimeCharacters(const QString& text)
{
    static const QRegularExpression allowed(QStringLiteral(R"(^[0-9:. ]*$)"));
    return allowed.match(text).hasMatch();
}

} // namespace

bool TypedTimeEditing::isFullForm(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d\d$)"));
    return form.match(text).hasMatch();
}

bool TypedTimeEditing::isDigitPosition(int index)
{
    return index >= 0 && index < FullLength && index != 2 && index != 5 && index != 8;
}

int TypedTimeEditing::nextDigitPosition(int index)
{
    for (int next = index + 1; next < FullLength; ++next) {
        if (isDigitPosition(next))
            return next;
    }
    // Past the last millisecond digit, at 11, the walk starts over at 0; from 1 it steps over the
    // colon to 3.
    return 0;
}

std::optional<TypedTimeEditing::Edit> TypedTimeEditing::type(const QString& text, Range selection, const QString& typed)
{
    const bool oneDigit = typed.size() == 1 && typed.front().isDigit();
    // A caret on a separator types into the digit after it: at 2 in 12:34:56.789, a 0 lands on 3
    // and gives 12:04:56.789.
    int at = selection.location;
    if (at < FullLength && !isDigitPosition(at))
        ++at;
    if (isFullForm(text) && oneDigit && selection.length <= 1 && isDigitPosition(at)) {
        QString overwritten = text;
        overwritten[at] = typed.front();
        return Edit{overwritten, {nextDigitPosition(at), 1}};
    }
    if (!onlyTimeCharacters(typed))
        return std::nullopt;
    QString replaced = text;
    replaced.replace(selection.location, selection.length, typed);
    return Edit{replaced, {selection.location + static_cast<int>(typed.size()), 0}};
}

TypedTimeEditing::Edit TypedTimeEditing::erase(const QString& text, Range selection, bool backward)
{
    const int at = selection.length == 0 && backward ? selection.location - 1 : selection.location;
    if (isFullForm(text) && selection.length <= 1 && isDigitPosition(at)) {
        QString zeroed = text;
        zeroed[at] = u'0';
        return Edit{zeroed, {at, 1}};
    }
    Range removed = selection;
    if (removed.length == 0)
        removed = backward ? Range{selection.location - 1, 1} : Range{selection.location, 1};
    // Backspace at the very start and forward delete at the end have nothing to remove, so the
    // text and caret stay.
    if (removed.location < 0 || removed.location >= text.size())
        return Edit{text, {selection.location, 0}};
    QString shortened = text;
    shortened.remove(removed.location, removed.length);
    return Edit{shortened, {removed.location, 0}};
}
