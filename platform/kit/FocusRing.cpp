#include "platform/kit/FocusRing.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace FocusRing {

void drawIfFocused(QPainter& painter, const QWidget& widget)
{
    if (!widget.hasFocus())
        return;
    painter.save();
    painter.resetTransform();
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The skin's accent, the orange of selections and the over-long clip.
    painter.setPen(QPen(QColor(0xd9, 0x9a, 0x2b), 2.0));
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(1.0, 1.0, -1.0, -1.0), 3.0, 3.0);
    painter.restore();
}

} // namespace FocusRing
