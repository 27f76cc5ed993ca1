/*
 * Answers Qt's accessibility queries about a combo box live from the widget, keeping no copy of
 * its text or popup state. The chosen text feeds the value, the fallback name and the read-only
 * text interface, so the three agree. That text interface is offered only while the box isn't
 * editable; an editable box exposes its line edit as a second child instead. Both actions end in
 * the same toggle of the popup, whose visibility the state reports.
 */
#include "ui/access/ComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The list comes first because it exists in both modes; the line edit takes the last index, so its
// absence leaves no gap.
constexpr int ListChild = 0;
constexpr int LineEditChild = 1;

} // namespace

ComboBoxAccessible::ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

QComboBox* ComboBoxAccessible::box() const
{
    return static_cast<QComboBox*>(widget());
}

QString ComboBoxAccessible::chosenText() const
{
    return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
}

// With two base classes, the cast must name the text interface: a plain this would put the wrong
// address behind the void pointer.
void* ComboBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // An editable box's text is its line edit's, a child of its own.
    if (type == QAccessible::TextInterface && !box()->isEditable())
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ComboBoxAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        const QString name = QAccessibleWidget::text(t);
        return name.isEmpty() ? chosenText() : name;
    }
    case QAccessible::Value:
        return chosenText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State ComboBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = box()->view()->isVisible();
    state.collapsed = !state.expanded;
    state.editable = box()->isEditable();
    return state;
}

int ComboBoxAccessible::childCount() const
{
    return box()->isEditable() ? 2 : 1;
}

QAccessibleInterface* ComboBoxAccessible::child(int index) const
{
    if (index == ListChild)
        return QAccessible::queryAccessibleInterface(box()->view());
    if (index == LineEditChild && box()->isEditable())
        return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
}

int ComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (child == nullptr)
        return -1;
    if (child->object() == box()->view())
        return ListChild;
    if (box()->isEditable() && child->object() == box()->lineEdit())
        return LineEditChild;
    return -1;
}

// The point is in screen coordinates, so the field's corner is mapped to them first. Only the line
// edit can be hit; null elsewhere leaves the box itself as the answer.
QAccessibleInterface* ComboBoxAccessible::childAt(int x, int y) const
{
    if (!box()->isEditable())
        return nullptr;
    const QRect field(box()->lineEdit()->mapToGlobal(QPoint(0, 0)), box()->lineEdit()->size());
    return field.contains(x, y) ? child(LineEditChild) : nullptr;
}

QStringList ComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

// Either action closes a popup that is already open; a name other than these two does nothing.
void ComboBoxAccessible::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    if (box()->view()->isVisible())
        box()->hidePopup();
    else
        box()->showPopup();
}

// A negative end means the end of the text: for "Fade in", 5 and -1 become mid(5, 2), which is
// "in". An end past the text is cut short by mid.
QString ComboBoxAccessible::text(int startOffset, int endOffset) const
{
    const QString chosen = chosenText();
    const int end = endOffset < 0 ? static_cast<int>(chosen.size()) : endOffset;
    if (startOffset < 0 || startOffset > end)
        return {};
    return chosen.mid(startOffset, end - startOffset);
}

int ComboBoxAccessible::characterCount() const
{
    return static_cast<int>(chosenText().size());
}

void ComboBoxAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

// Characters aren't measured, so each valid offset gets the whole box; an offset equal to the
// count is already out of range.
QRect ComboBoxAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    return rect();
}

QString ComboBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}
