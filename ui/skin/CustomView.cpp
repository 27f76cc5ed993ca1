#include "ui/skin/CustomView.h"

#include "platform/kit/PainterCanvas.h"
#include "ui/skin/CustomWindow.h"

#include <QPaintEvent>
#include <QPainter>

CustomView::CustomView(QWidget* parent) : QWidget(parent)
{
}

void CustomView::setBgImage(const Image& image)
{
    m_bgImage = image;
    update();
}

void CustomView::drawRect(Canvas& canvas, const Rect&)
{
    // Clears its frame, which is in the parent's coordinates; for a view at its parent's origin (where the
    // interface puts it) that is its own bounds.
    const Rect frame = parentWidget() != nullptr
                           ? fromQtRect(QRectF(geometry()), static_cast<float>(parentWidget()->height()))
                           : Rect(0, 0, static_cast<float>(width()), static_cast<float>(height()));
    canvas.fillRect(frame, *Color::clearColor(), CompositeOp::Copy);
    if (m_bgImage.isValid()) {
        const Size size = m_bgImage.size();
        canvas.drawImage(m_bgImage, Rect(0, 0, size.width, size.height), Rect(0, 0, size.width, size.height),
                         CompositeOp::SourceOver);
    }
    refreshWindowShadow();
}

// Only a CustomWindow has a shadow to follow what was drawn; other windows keep their system frame.
void CustomView::refreshWindowShadow()
{
    if (auto* customWindow = qobject_cast<CustomWindow*>(window()))
        customWindow->invalidateShadow();
}

void CustomView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const float h = static_cast<float>(height());
    PainterCanvas canvas(painter, Size{static_cast<float>(width()), h});
    drawRect(canvas, fromQtRect(QRectF(event->rect()), h));
}
