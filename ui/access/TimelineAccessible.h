#pragma once

#include <QAccessibleWidget>

#include <array>

// A timeline widget as assistive technology sees it: a group of three value parts (the clip's start, its end and
// the playhead, in that order), each readable and settable in seconds. Subclasses tell where the parts stand and
// carry out a change as the user's own edit. Made and owned by Qt's accessibility cache.
class TimelineAccessible : public QAccessibleWidget
{
public:
    static constexpr int StartPart = 0;
    static constexpr int EndPart = 1;
    static constexpr int PlayheadPart = 2;

    explicit TimelineAccessible(QWidget* widget);
    ~TimelineAccessible() override;

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;

    // Seconds from the file's start.
    virtual double partValue(int part) const = 0;
    virtual void setPartValueByUser(int part, double seconds) = 0;
    // Where the part stands, in the widget's pixels from its left.
    virtual int partX(int part) const = 0;
    virtual double duration() const = 0;
    virtual bool partsEnabled() const;

protected:
    // The group's name when the widget has none of its own.
    virtual QString defaultName() const = 0;

private:
    // Ids in Qt's cache, which owns the parts; made on first use.
    mutable std::array<QAccessible::Id, 3> m_partIds{};
};
