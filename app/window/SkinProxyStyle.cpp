/*
 * Paints the two tool bar extension icons itself and leaves other standard icons to the base
 * style. One drawing serves both directions, turned a quarter circle for the vertical one.
 */
#include "app/window/SkinProxyStyle.h"

#include "app/window/AppStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon SkinProxyStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        return chevron(true);
    if (standardIcon == SP_ToolBarVerticalExtensionButton)
        return chevron(false);
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

QIcon SkinProxyStyle::chevron(bool horizontal)
{
    // Two strokes pointing on, the way Qt's own icon reads, in the skin's text colour.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(AppStyle::TextColor), 1.5));
    // The turn takes (x, y) to (16 - y, x): the first tip, at (7.5, 8), lands on (8, 7.5), so the
    // chevron points down.
    if (!horizontal) {
        painter.translate(16, 0);
        painter.rotate(90);
    }
    for (const qreal left : {4.0, 8.5}) {
        QPainterPath stroke(QPointF(left, 4.0));
        stroke.lineTo(left + 3.5, 8.0);
        stroke.lineTo(left, 12.0);
        painter.drawPath(stroke);
    }
    return QIcon(pixmap);
}
