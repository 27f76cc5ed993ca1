#include "ui/access/SkinAccessibility.h"
#include "ui/waveform/WaveformView.h"

#include <QAccessible>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The detail waveform as assistive technology reads and sets it: a named group of three value parts that
// follow the view, and a change through one of them acting as a finished drag of that edge or a click.
TEST(WaveformAccessibleTest, PartsReadTheClipAndActAsTheUsersEdit)
{
    SkinAccessibility::install();
    WaveformView view;
    view.resize(400, 120);
    view.setDuration(20.0);
    view.setClip(2.0, 7.5);
    view.setPlayhead(4.0);

    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Clip detail");
    ASSERT_EQ(group->childCount(), 3);

    const char* names[] = {"Clip start", "Clip end", "Playhead"};
    const double values[] = {2.0, 7.5, 4.0};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* part = group->child(i);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->role(), QAccessible::Slider);
        EXPECT_EQ(part->text(QAccessible::Name), names[i]);
        EXPECT_EQ(group->indexOfChild(part), i);
        QAccessibleValueInterface* value = part->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), values[i]);
        EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 20.0);
    }
    view.setClip(3.0, 9.0);
    EXPECT_DOUBLE_EQ(group->child(0)->valueInterface()->currentValue().toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(group->child(1)->valueInterface()->currentValue().toDouble(), 9.0);
    EXPECT_EQ(group->child(1)->text(QAccessible::Value), "00:00:09.000");

    QSignalSpy dragged(&view, &WaveformView::edgeDragged);
    QSignalSpy dropped(&view, &WaveformView::edgeDropped);
    QSignalSpy picked(&view, &WaveformView::playheadPicked);
    // Past the other edge is held at it, as a drag is.
    group->child(0)->valueInterface()->setCurrentValue(12.0);
    ASSERT_EQ(dragged.count(), 1);
    EXPECT_EQ(dragged[0][0].value<WaveformView::Edge>(), WaveformView::Edge::Start);
    EXPECT_DOUBLE_EQ(dragged[0][1].toDouble(), 9.0);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][0].value<WaveformView::Edge>(), WaveformView::Edge::Start);
    group->child(1)->valueInterface()->setCurrentValue(30.0);
    ASSERT_EQ(dragged.count(), 2);
    EXPECT_EQ(dragged[1][0].value<WaveformView::Edge>(), WaveformView::Edge::End);
    EXPECT_DOUBLE_EQ(dragged[1][1].toDouble(), 20.0);
    group->child(2)->valueInterface()->setCurrentValue(5.5);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_DOUBLE_EQ(picked[0][0].toDouble(), 5.5);
}

} // namespace
