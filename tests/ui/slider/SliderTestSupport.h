/*
 * Records what a slider announces and puts sliders into known states for the tests. A test
 * prepares a slider with setState and then creates a PostedNotifications, which listens to the Qt
 * signals and to the notification centre at the same time. Both channels write the same names into
 * separate lists, so comparing the lists reveals a missing or reordered entry on either side.
 * Tests read the notification list and its user infos.
 */
#pragma once

#include "platform/kit/Image.h"
#include "platform/kit/NotificationCenter.h"
#include "tests/support/PrintTo.h"
#include "ui/slider/Slider.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace slidertest {

inline Image solidImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage built from a size alone has undefined pixels, so the fill is needed for a
    // predictable image.
    image.fill(color);
    return Image(image);
}

// Every notification a slider posts, in order, with its user info; each must come with its signal, in the
// same order (checked when the recorder goes).
class PostedNotifications
{
public:
    explicit PostedNotifications(const Slider& slider)
    {
        // Makes a slot that notes the name of the matching notification instead of the signal's
        // own, which lets the two lists be compared directly. Arguments of the signal are ignored.
        const auto signalled = [this](const QString& name) { return [this, name] { m_signals << name; }; };
        // The receiver member is the context object of these connections. They end when it is
        // destroyed with the recorder, so the lambdas cannot run on a dead recorder.
        QObject::connect(&slider, &Slider::cursorCurrentPositionChanged, &m_receiver,
                         signalled(SliderSetCursorCurrentPosition));
        QObject::connect(&slider, &Slider::selectionRangeStartPositionChanged, &m_receiver,
                         signalled(SliderSetSelectionRangeStartPosition));
        QObject::connect(&slider, &Slider::selectionRangeEndPositionChanged, &m_receiver,
                         signalled(SliderSetSelectionRangeEndPosition));
        QObject::connect(&slider, &Slider::cursorPressed, &m_receiver,
                         signalled(SliderSetCursorCurrentPositionByMouseDown));
        QObject::connect(&slider, &Slider::cursorDragged, &m_receiver,
                         signalled(SliderSetCursorCurrentPositionByMouseDragged));
        QObject::connect(&slider, &Slider::cursorReleased, &m_receiver,
                         signalled(SliderSetCursorCurrentPositionByMouseUp));
        const QString names[] = {SliderSetCursorCurrentPosition,
                                 SliderSetSelectionRangeStartPosition,
                                 SliderSetSelectionRangeEndPosition,
                                 SliderSetCursorCurrentPositionByMouseDown,
                                 SliderSetCursorCurrentPositionByMouseDragged,
                                 SliderSetCursorCurrentPositionByMouseUp};
        for (const QString& name : names) {
            // Passing the slider as the object keeps posts of other sliders out. The recorder
            // itself is the observer key, so a single removeObserver call drops the registrations
            // for the six names.
            NotificationCenter::defaultCenter().addObserver(this, name, &slider, [this](const Notification& note) {
                m_names << note.name;
                // Appended together with the name, so the same index in both lists refers to the
                // same notification.
                m_userInfos.push_back(note.userInfo);
            });
        }
    }
    ~PostedNotifications()
    {
        // The callbacks hold a pointer to this object, so they have to be unregistered before its
        // lists are destroyed.
        NotificationCenter::defaultCenter().removeObserver(this);
        EXPECT_EQ(m_signals, m_names) << "a notification without its signal, or the other way round";
    }
    // Connections and observers point to this very object; a copy would hold lists that nothing
    // fills.
    PostedNotifications(const PostedNotifications&) = delete;
    PostedNotifications& operator=(const PostedNotifications&) = delete;

    const QStringList& names() const { return m_names; }
    const std::vector<QVariantMap>& userInfos() const { return m_userInfos; }
    void clear()
    {
        // Compared before the lists are emptied, or a mismatch up to this point would be lost.
        // Both name lists are cleared together so that later comparisons start level.
        EXPECT_EQ(m_signals, m_names) << "a notification without its signal, or the other way round";
        m_names.clear();
        m_signals.clear();
        m_userInfos.clear();
    }

private:
    QObject m_receiver;
    QStringList m_names;
    QStringList m_signals;
    std::vector<QVariantMap> m_userInfos;
};

// Short names for the expected notification lists.
inline const QString& Cursor = SliderSetCursorCurrentPosition;
inline const QString& Start = SliderSetSelectionRangeStartPosition;
inline const QString& End = SliderSetSelectionRangeEndPosition;
inline const QString& Down = SliderSetCursorCurrentPositionByMouseDown;
inline const QString& Dragged = SliderSetCursorCurrentPositionByMouseDragged;
inline const QString& Up = SliderSetCursorCurrentPositionByMouseUp;

// Outside a press the setters store any in-range values, which makes them a plain way to set a state.
inline void setState(Slider& slider, float duration, float start, float end, float cursor)
{
    // The duration goes first because the other setters refuse values beyond it, and because
    // shortening it below the current cursor moves cursor and selection. The calls that follow
    // overwrite such a clamp. On a progress slider the start would become 0 instead of the given
    // value.
    slider.setTotalDuration(duration);
    slider.setCurrentPosition(cursor);
    slider.setSelectionRangeStartPosition(start);
    slider.setSelectionRangeEndPosition(end);
}

} // namespace slidertest
