/*
 * Takes over the line edit's typing, erasing, cutting and pasting so that a time text changes by
 * one of two paths. With typed times on, edits are worked out by TypedTimeEditing; otherwise a
 * proposed text is built and put to the formatter, which may refuse or rewrite it. Both paths
 * finish in showEdit(), which sets text and selection together, and then report the edit by
 * signal. Return and a lasting loss of focus meet in endEditing(), which announces the end. Only
 * the program's own texts are remembered for Escape, not the user's edits.
 */
#include "ui/timefield/TimeTextField.h"

#include "platform/kit/CurrentEvent.h"
#include "ui/timefield/TypedTimeEditing.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Edits that would bypass the formatter and that the field does not offer.
bool isUnofferedEdit(const QKeyEvent* event)
{
    static const QKeySequence::StandardKey keys[] = {QKeySequence::Undo,
                                                     QKeySequence::Redo,
                                                     QKeySequence::DeleteStartOfWord,
                                                     QKeySequence::DeleteEndOfWord,
                                                     QKeySequence::DeleteEndOfLine,
                                                     QKeySequence::DeleteCompleteLine};
    return std::any_of(std::begin(keys), std::end(keys), [event](auto key) { return event->matches(key); });
}

bool isTypedText(const QKeyEvent* event)
{
    // Escape and similar keys can carry text too, but theirs is a control character and not
    // printable.
    const QString typed = event->text();
    return !typed.isEmpty() && typed.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

const QString TimeTextField::ControlTextDidEndEditingNotification =
    QStringLiteral("ControlTextDidEndEditingNotification");

TimeTextField::TimeTextField(QWidget* parent) : QLineEdit(parent)
{
    // Drops and input-method composition would change the text behind the formatter's back.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QSize TimeTextField::minimumSizeHint() const
{
    // A style sheet can change the font, so it has to be applied before the text is measured.
    ensurePolished();
    // As QLineEdit sizes itself, for this text instead of seventeen x's; the caret may stand after the last digit.
    constexpr int InnerMargin = 2;
    constexpr int CaretWidth = 1;
    const QFontMetrics metrics(font());
    const QMargins margins = textMargins();
    const QSize text(metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + 2 * InnerMargin + CaretWidth +
                         margins.left() + margins.right(),
                     metrics.height() + margins.top() + margins.bottom());
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).expandedTo(QLineEdit::minimumSizeHint());
}

void TimeTextField::setStringValue(const QString& value)
{
    // Called for its effect on the formatter; the result is dropped.
    if (m_formatter)
        m_formatter->getObjectValue(value);
    m_lastSet = value;
    setRefusal(QString());
    // The old range is read before the text changes and cut to the new length: a caret at 8 lands
    // at 5 in a five-character value.
    showEdit(value, selectedRange());
}

void TimeTextField::setRefusal(const QString& reason)
{
    // Setting a text clears the refusal each time, so this spares a restyle when nothing changed.
    if (reason == m_refusal)
        return;
    m_refusal = reason;
    // The style sheet draws a refused field's border in the warning colour.
    setProperty("refused", !reason.isEmpty());
    // Qt does not re-evaluate property selectors when a property changes; without this the border
    // would keep its old look.
    style()->unpolish(this);
    style()->polish(this);
    setToolTip(reason);
}

void TimeTextField::cancelEditing()
{
    setRefusal(QString());
    showEdit(m_lastSet, {0, 0});
    emit editCancelled();
}

bool TimeTextField::typeTime(const QString& typed)
{
    const std::optional<TypedTimeEditing::Edit> edit = TypedTimeEditing::type(text(), selectedRange(), typed);
    if (!edit) {
        QApplication::beep();
        // Carries the text still shown, as a refused typed edit yields none; proposeEdit() sends
        // the proposed text instead.
        emit editRefused(text());
        return false;
    }
    showEdit(edit->text, edit->selection);
    emit editAccepted(text());
    return true;
}

void TimeTextField::eraseTime(bool backward)
{
    // Erasing has no refused outcome, so editAccepted follows each call.
    const TypedTimeEditing::Edit edit = TypedTimeEditing::erase(text(), selectedRange(), backward);
    showEdit(edit.text, edit.selection);
    emit editAccepted(text());
}

void TimeTextField::cutSelection()
{
    if (!hasSelectedText())
        return;
    // Read first, because the edit removes the selection. The clipboard is written only once the
    // edit is taken, so a refused cut leaves it as it was.
    const QString selection = selectedText();
    if (replaceSelection(QString(), 0))
        QApplication::clipboard()->setText(selection);
}

void TimeTextField::pasteClipboard()
{
    const QString pasted = QApplication::clipboard()->text();
    // An empty clipboard would otherwise act as a deletion of the selection.
    if (!pasted.isEmpty())
        replaceSelection(pasted, 0);
}

void TimeTextField::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted up front, so keys that are swallowed below do not travel on to the parent widget.
    event->accept();
    if (event->key() == Qt::Key_Escape && m_typedTimes) {
        cancelEditing();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        endEditing();
    } else if (event->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
    } else if (isUnofferedEdit(event)) {
        // Tested ahead of plain Backspace and Delete, so a word-delete shortcut built on those
        // keys is dropped instead of erasing one character.
        return;
    } else if (event->key() == Qt::Key_Backspace) {
        m_typedTimes ? eraseTime(true) : deleteBackward();
    } else if (event->key() == Qt::Key_Delete) {
        m_typedTimes ? eraseTime(false) : deleteForward();
    } else if (isTypedText(event)) {
        replaceSelection(event->text(), 0);
    } else {
        // Moving, selecting and copying are the line edit's own; any change it makes to the text is undone.
        const QString before = text();
        const XLTimeFormatter::Range selection = selectedRange();
        QLineEdit::keyPressEvent(event);
        if (text() != before)
            showEdit(before, selection);
    }
}

void TimeTextField::focusOutEvent(QFocusEvent* event)
{
    // The window going to the background or a popup opening leaves the editing open, as on the platform.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        endEditing();
    // The focus is already leaving, so the answer of endEditing() is not used: a text that fails
    // to convert beeps and sends no notification, but cannot hold the focus.
    QLineEdit::focusOutEvent(event);
}

bool TimeTextField::focusNextPrevChild(bool next)
{
    // A text that does not convert keeps the editing here, as the platform does with a formatter's failure; a
    // typed time is judged by the field's owner when the focus has left.
    if (m_typedTimes)
        return QLineEdit::focusNextPrevChild(next);
    if (hasFocus() && !textConverts()) {
        QApplication::beep();
        // True tells Qt that the move was handled, so Tab is used up and the focus stays.
        return true;
    }
    return QLineEdit::focusNextPrevChild(next);
}

void TimeTextField::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu of QLineEdit would paste and undo without asking the formatter.
    QMenu menu(this);
    const bool editable = !isReadOnly();
    menu.addAction(tr("Cut"), this, &TimeTextField::cutSelection)->setEnabled(editable && hasSelectedText());
    menu.addAction(tr("Copy"), this, &QLineEdit::copy)->setEnabled(hasSelectedText());
    menu.addAction(tr("Paste"), this, &TimeTextField::pasteClipboard)->setEnabled(editable);
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
}

void TimeTextField::mouseReleaseEvent(QMouseEvent* event)
{
    // No middle-button paste of the selection clipboard: it would skip the formatter.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

XLTimeFormatter::Range TimeTextField::selectedRange() const
{
    // Without a selection selectionStart() is -1, so the caret stands in as an empty range.
    if (!hasSelectedText())
        return {cursorPosition(), 0};
    return {selectionStart(), selectionLength()};
}

bool TimeTextField::textConverts()
{
    // Asking has an effect, since the conversion is what the formatter's curTime() follows.
    // Without a formatter any text passes.
    return !m_formatter || m_formatter->getObjectValue(text()).has_value();
}

bool TimeTextField::endEditing()
{
    // Typed times are announced unconverted, so a receiver must be ready for text that is no valid
    // time.
    if (!m_typedTimes && !textConverts()) {
        QApplication::beep();
        return false;
    }
    emit controlTextDidEndEditing(Notification{ControlTextDidEndEditingNotification, this, {}});
    return true;
}

bool TimeTextField::proposeEdit(QString proposed, XLTimeFormatter::Range proposedSelection, int keyCode)
{
    if (m_formatter) {
        // The key reaches the formatter through this shared state, not as an argument. It is
        // cleared right after the call so that a later one does not see a stale key.
        CurrentEvent::setKeyCode(keyCode);
        const XLTimeFormatter::Answer answer =
            m_formatter->isPartialStringValid(proposed, proposedSelection, text(), selectedRange());
        CurrentEvent::setKeyCode(0);
        if (answer == XLTimeFormatter::Answer::Refuse) {
            QApplication::beep();
            emit editRefused(proposed);
            return false;
        }
    }
    // Both values may be the formatter's own by now, not what the user's edit proposed.
    showEdit(proposed, proposedSelection);
    emit editAccepted(text());
    return true;
}

bool TimeTextField::replaceSelection(const QString& replacement, int keyCode)
{
    if (m_typedTimes)
        return typeTime(replacement);
    // With "00:10", range {3, 1} and replacement "25", the proposal is "00:250" with the caret at
    // 3 + 2 = 5.
    const XLTimeFormatter::Range selection = selectedRange();
    QString proposed = text();
    proposed.replace(selection.location, selection.length, replacement);
    return proposeEdit(proposed, {selection.location + int(replacement.size()), 0}, keyCode);
}

void TimeTextField::deleteBackward()
{
    XLTimeFormatter::Range selection = selectedRange();
    if (selection.length == 0) {
        if (selection.location == 0)
            return;
        // A bare caret erases the character before it: at 5 in "00:10" the range becomes {4, 1},
        // giving "00:1" with the caret at 4. At the start nothing is proposed and no signal is
        // sent.
        selection = {selection.location - 1, 1};
    }
    QString proposed = text();
    proposed.remove(selection.location, selection.length);
    proposeEdit(proposed, {selection.location, 0}, CurrentEvent::BackspaceKeyCode);
}

void TimeTextField::deleteForward()
{
    XLTimeFormatter::Range selection = selectedRange();
    if (selection.length == 0) {
        if (selection.location >= int(text().size()))
            return;
        selection = {selection.location, 1};
    }
    QString proposed = text();
    proposed.remove(selection.location, selection.length);
    // With a selection, Backspace and Delete propose the same text and caret; only the key code
    // tells the formatter which was pressed.
    proposeEdit(proposed, {selection.location, 0}, CurrentEvent::ForwardDeleteKeyCode);
}

void TimeTextField::showEdit(const QString& value, XLTimeFormatter::Range selection)
{
    // Setting the text drops the selection and moves the caret to the end, so the range has to be
    // applied afterwards.
    setText(value);
    const int size = int(value.size());
    const int location = std::clamp(selection.location, 0, size);
    // Depends on the location being clamped first, which keeps the upper bound from going
    // negative. Range {3, 4} in five characters becomes {3, 2}.
    const int length = std::clamp(selection.length, 0, size - location);
    if (length > 0)
        setSelection(location, length);
    else
        setCursorPosition(location);
}
