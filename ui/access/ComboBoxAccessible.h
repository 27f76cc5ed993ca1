#pragma once

#include <QAccessibleWidget>

class QComboBox;

// A combo box as assistive technology sees it: named like any other field (its accessible name, else the label
// that is its buddy), with the chosen item as its value. Qt's own names it by the chosen item on Linux, so a
// screen reader says "Off" where it should say "Fade in". An unnamed box is still called by its item, as Qt does.
// Its children stay Qt's: the popup list with every item, and the line edit of an editable box. A box that isn't
// editable also shows its item as read-only text: that is where a screen reader looks for it, as Qt's AT-SPI
// bridge reports no selected item.
class ComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ComboBoxAccessible(QComboBox* box);

    void* interface_cast(QAccessible::InterfaceType type) override;

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* startOffset, int* endOffset) const override;
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QComboBox* box() const;
    QString chosenText() const;
};
