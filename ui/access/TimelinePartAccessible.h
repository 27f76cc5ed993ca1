#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

class TimelineAccessible;

// One settable part of a timeline widget (its clip's start, end or playhead) for assistive technology; values are
// seconds from the file's start. A change made through it acts as the user's own edit.
class TimelinePartAccessible : public QAccessibleInterface, public QAccessibleValueInterface
{
public:
    TimelinePartAccessible(QWidget* widget, int part, TimelineAccessible* parent);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Slider; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QPointer<QWidget> m_widget;
    int m_part;
    TimelineAccessible* m_parent;
};
