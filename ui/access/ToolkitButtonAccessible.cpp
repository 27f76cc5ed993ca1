/*
 * Exposes a skin button with a single press action, which is replayed as mouseDown() followed by
 * mouseUp() on the button itself. Both state() and doAction() consult ebled().
 */
#include "ui/access/ToolkitButtonAccessible.h"

#include "ui/skin/ToolkitButton.h"

ToolkitButtonAccessible::ToolkitButtonAccessible(ToolkitButton* button) : QAccessibleWidget(button, QAccessible::Button)
{
}

ToolkitButton* ToolkitButtonAccessible::button() const
{
    return static_cast<ToolkitButton*>(widget());
}

QAccessible::State ToolkitButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Either switch is enough to disable it: the widget's own state or ebled().
    state.disabled = state.disabled || !button()->ebled();
    return state;
}

QStringList ToolkitButtonAccessible::actionNames() const
{
    return {pressAction()};
}

void ToolkitButtonAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction() || !button()->ebled())
        return;
    button()->mouseDown();
    button()->mouseUp();
}
