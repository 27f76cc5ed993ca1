/*
 * Paints a button as an image stretched over its rectangle, with an optional glyph and text
 * centred on top and the focus ring last. The setters store their values and ask for a repaint;
 * those that can change sizeHint also tell the layout. sizeHint and paintLabel measure with the
 * same font and glyph width, so the room asked for matches what is drawn.
 */
#include "app/window/ImageButton.h"

#include "platform/kit/FocusRing.h"

#include <QFontMetricsF>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The label's measures, as the pill was drawn with them.
constexpr qreal GlyphSize = 12;
constexpr qreal GlyphGap = 8;
constexpr int LabelMargin = 16;

QFont labelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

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

// No updateGeometry here: sizeHint reads only the normal image, so the pressed one can't change
// the layout.
void ImageButton::setAlternateImage(const Image& image)
{
    m_alternateImage = image;
    update();
}

void ImageButton::setLabel(const QString& text, Glyph glyph, const QColor& color)
{
    m_glyph = glyph;
    m_labelColor = color;
    setText(text);
    updateGeometry();
    update();
}

QSize ImageButton::sizeHint() const
{
    const QSize imageSize = m_image.isValid()
                                ? QSize(static_cast<int>(m_image.size().width), static_cast<int>(m_image.size().height))
                                : QSize(120, 40);
    if (text().isEmpty())
        return imageSize;
    // A longer word widens the pill rather than running over its ends.
    const qreal glyph = m_glyph == Glyph::None ? 0 : GlyphSize + GlyphGap;
    // With a glyph, text 100 px wide needs 100 + 20 + 32 = 152 px, which widens a 120 px image to
    // 152; the height stays the image's.
    const int needed =
        static_cast<int>(std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(text()) + glyph)) + 2 * LabelMargin;
    return {std::max(imageSize.width(), needed), imageSize.height()};
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Image& shown = isDown() && m_alternateImage.isValid() ? m_alternateImage : m_image;
    // The opacity stays on the painter, so it dims the label too.
    if (!isEnabled())
        painter.setOpacity(0.45);
    if (shown.isValid())
        painter.drawImage(rect(), shown.qimage());
    paintLabel(painter);
    FocusRing::drawIfFocused(painter, *this);
}

void ImageButton::paintLabel(QPainter& painter) const
{
    if (text().isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = labelFont();
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const qreal glyph = m_glyph == Glyph::None ? 0 : GlyphSize + GlyphGap;
    // Held down, the words sink with the pill.
    const qreal shift = isDown() ? 1 : 0;
    // Glyph and text are centred as one block: in 152 px with 100 px of text, left is 16 and the
    // words start at 36.
    const qreal left = (width() - glyph - textWidth) / 2;
    const QRectF box(left, (height() - GlyphSize) / 2 + shift, GlyphSize, GlyphSize);
    if (m_glyph == Glyph::Square) {
        painter.fillPath(rounded(box.adjusted(1, 1, -1, -1), 2), m_labelColor);
    } else if (m_glyph == Glyph::Wave) {
        constexpr std::array<qreal, 3> heights{0.55, 1.0, 0.7};
        // The bars are 3 px wide and start at 0, 4.5 and 9, so they fill the 12 px glyph box
        // exactly; each is centred on its middle line.
        for (size_t i = 0; i < heights.size(); ++i) {
            const qreal h = GlyphSize * heights[i];
            painter.fillPath(
                rounded(QRectF(box.left() + static_cast<qreal>(i) * 4.5, box.center().y() - h / 2, 3, h), 1.5),
                m_labelColor);
        }
    }
    painter.setFont(font);
    painter.setPen(m_labelColor);
    painter.drawText(QRectF(left + glyph, shift, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.restore();
}
