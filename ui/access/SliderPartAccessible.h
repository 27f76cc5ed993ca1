#pragma once

#include "ui/slider/Slider.h"

#include <QAccessibleInterface>
#include <QPointer>

// One settable part of a clip slider (its start, end or playhead) for assistive technology; values are
// seconds from the file's start. A change made through it acts as the user's own edit.
class SliderPartAccessible : public QAccessibleInterface, public QAccessibleValueInterface
{
public:
    SliderPartAccessible(Slider* slider, DragAction part, QAccessibleInterface* parent);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_parent; }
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
    float position() const;

    QPointer<Slider> m_slider;
    DragAction m_part;
    QAccessibleInterface* m_parent;
};
