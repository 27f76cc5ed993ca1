#pragma once

#include <QAccessibleWidget>

class ToolkitButton;

// An image-only skin button as assistive technology sees it: a push button with the name its owner gave
// it, pressable while it's enabled.
class ToolkitButtonAccessible : public QAccessibleWidget
{
public:
    explicit ToolkitButtonAccessible(ToolkitButton* button);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    ToolkitButton* button() const;
};
