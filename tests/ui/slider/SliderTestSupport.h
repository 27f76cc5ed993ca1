#pragma once

#include "platform/kit/Image.h"
#include "platform/kit/NotificationCenter.h"
#include "tests/support/PrintTo.h"
#include "ui/slider/Slider.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QVariantMap>

#include <ostream>
#include <vector>

namespace slidertest {

inline Image solidImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return Image(image);
}

// Every notification a slider posts, in order, with its user info.
class PostedNotifications
{
public:
    explicit PostedNotifications(const Slider& slider)
    {
        const QString names[] = {SliderSetCursorCurrentPosition,
                                 SliderSetSelectionRangeStartPosition,
                                 SliderSetSelectionRangeEndPosition,
                                 SliderSetCursorCurrentPositionByMouseDown,
                                 SliderSetCursorCurrentPositionByMouseDragged,
                                 SliderSetCursorCurrentPositionByMouseUp};
        for (const QString& name : names) {
            NotificationCenter::defaultCenter().addObserver(this, name, &slider, [this](const Notification& note) {
                m_names << note.name;
                m_userInfos.push_back(note.userInfo);
            });
        }
    }
    ~PostedNotifications() { NotificationCenter::defaultCenter().removeObserver(this); }
    PostedNotifications(const PostedNotifications&) = delete;
    PostedNotifications& operator=(const PostedNotifications&) = delete;

    const QStringList& names() const { return m_names; }
    const std::vector<QVariantMap>& userInfos() const { return m_userInfos; }
    void clear()
    {
        m_names.clear();
        m_userInfos.clear();
    }

private:
    QStringList m_names;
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
    slider.setTotalDuration(duration);
    slider.setCurrentPosition(cursor);
    slider.setSelectionRangeStartPosition(start);
    slider.setSelectionRangeEndPosition(end);
}

} // namespace slidertest
