#include "app/window/ImageButton.h"

#include "platform/kit/FocusRing.h"

#include <QPainter>

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ImageButton::setImage(const Image& image)
{
    m_image = image;
    updateGeometry();
    update();
}

void ImageButton::setAlternateImage(const Image& image)
{
    m_alternateImage = image;
    update();
}

QSize ImageButton::sizeHint() const
{
    if (!m_image.isValid())
        return QSize(120, 40);
    return {static_cast<int>(m_image.size().width), static_cast<int>(m_image.size().height)};
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Image& shown = isDown() && m_alternateImage.isValid() ? m_alternateImage : m_image;
    if (!isEnabled())
        painter.setOpacity(0.45);
    if (shown.isValid())
        painter.drawImage(rect(), shown.qimage());
    FocusRing::drawIfFocused(painter, *this);
}
