#include "ui/skin/Progress.h"

#include "platform/kit/Bundle.h"
#include "platform/kit/PainterCanvas.h"

#include <QPaintEvent>
#include <QPainter>

Progress::Progress(QWidget* parent) : QWidget(parent)
{
}

void Progress::awakeFromNib()
{
    m_bgImage = Image::fromFile(Bundle::pathForResource(QStringLiteral("Progress Bar_bg"), QStringLiteral("png")));
    m_foreImage = Image::fromFile(Bundle::pathForResource(QStringLiteral("Progress Bar"), QStringLiteral("png")));
    const Size size = m_bgImage.size();
    resize(static_cast<int>(size.width), static_cast<int>(size.height));
    m_curValue = 0;
}

void Progress::setProgressValue(double value)
{
    m_curValue = value;
    update();
}

// The whole bar is computed from its bounds whatever part is being redrawn (the painter clips to that part),
// so a partial repaint shows what a full one shows. The track is drawn 6 points left and 5 points down, the
// filling from the left edge.
void Progress::drawRect(Canvas& canvas, const Rect&)
{
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const Rect bounds(0, 0, w, h);
    if (m_bgImage.isValid())
        canvas.drawImage(m_bgImage, Rect(-TrackOffsetLeft, -TrackOffsetDown, w, h), bounds, CompositeOp::SourceOver);
    if (!m_foreImage.isValid())
        return;
    const float fw = static_cast<float>(w * m_curValue);
    // An empty or negative rectangle draws nothing (a mirrored draw would show filling for a negative value).
    if (fw <= 0)
        return;
    const Rect fill(0, 0, fw, h);
    canvas.drawImage(m_foreImage, fill, fill, CompositeOp::SourceOver);
}

void Progress::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const float h = static_cast<float>(height());
    PainterCanvas canvas(painter, Size{static_cast<float>(width()), h});
    drawRect(canvas, fromQtRect(QRectF(event->rect()), h));
}
