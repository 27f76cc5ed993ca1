#pragma once

#include <QAccessibleWidget>

#include <array>

class Slider;

// A clip slider as assistive technology sees it: a group of three value parts (the clip's start, its end
// and the playhead), each readable and settable in seconds. Made and owned by Qt's accessibility cache.
class SliderAccessible : public QAccessibleWidget
{
public:
    explicit SliderAccessible(Slider* slider);
    ~SliderAccessible() override;

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;

private:
    Slider* slider() const;

    // Ids in Qt's cache, which owns the parts; made on first use.
    mutable std::array<QAccessible::Id, 3> m_partIds{};
};
