#include "ui/skin/MainView.h"

#include <QEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// Where the skin image's slices meet. Columns: the logo and title, the stretched middle, the right edge.
// Rows: the header, the body, the footer's top edge (its hairline at 333), the footer, the bottom corners.
constexpr std::array<int, 2> ColumnCuts{240, 600};
constexpr int HeaderBottom = 60;
constexpr int FooterLine = 333;
constexpr int FooterEdgeAbove = 7;
constexpr int FooterEdgeBelow = 7;
constexpr int BottomHeight = 28;

// Each range of `from` drawn into the matching range of `to`, across the three columns; all in pixels, the cuts
// scaled by `scale`, the skin's pixels to a point.
void drawRow(QPainter& painter, const QImage& skin, qreal scale, int fromTop, int fromHeight, int toTop, int toHeight,
             int width)
{
    if (fromHeight <= 0 || toHeight <= 0)
        return;
    const int left = qRound(ColumnCuts[0] * scale);
    const int rightCut = qRound(ColumnCuts[1] * scale);
    const int right = skin.width() - rightCut;
    const std::array<std::pair<int, int>, 3> from{{{0, left}, {left, rightCut - left}, {rightCut, right}}};
    const int middle = std::max(width - left - right, 0);
    const std::array<std::pair<int, int>, 3> to{{{0, left}, {left, middle}, {width - right, right}}};
    for (size_t i = 0; i < from.size(); ++i)
        painter.drawImage(QRect(to[i].first, toTop, to[i].second, toHeight), skin,
                          QRect(from[i].first, fromTop, from[i].second, fromHeight));
}

} // namespace

void MainView::awakeFromNib()
{
    update();
}

const Image& MainView::skin() const
{
    if (m_skin.isNull())
        m_skin = Image::named(QStringLiteral("main_bg"));
    return m_skin;
}

QSize MainView::minimumSizeHint() const
{
    const QSize skin(static_cast<int>(this->skin().size().width), static_cast<int>(this->skin().size().height));
    return CustomView::minimumSizeHint().expandedTo(skin);
}

void MainView::setFooter(QWidget* footer)
{
    if (m_footer != nullptr)
        m_footer->removeEventFilter(this);
    m_footer = footer;
    if (m_footer != nullptr)
        m_footer->installEventFilter(this);
    update();
}

QImage MainView::stretchedSkin(const QImage& skin, QSize size, int footerTop)
{
    const qreal scale = skin.isNull() ? 1.0 : skin.devicePixelRatio();
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSkin(painter, skin, size, footerTop);
    return image;
}

void MainView::paintSkin(QPainter& painter, const QImage& skin, QSize size, int footerTop)
{
    if (skin.isNull() || size.isEmpty())
        return;
    // The sharp skin has two pixels a point: every cut and length below is in the skin's pixels.
    const qreal scale = skin.devicePixelRatio();
    const auto px = [scale](int points) { return qRound(points * scale); };
    const int width = px(size.width());
    const int height = px(size.height());
    const int bottomTop = std::max(height - px(BottomHeight), 0);
    const int edgeTop = std::clamp(px(footerTop - FooterEdgeAbove), std::min(px(HeaderBottom), bottomTop), bottomTop);
    const int edgeBottom = std::min(edgeTop + px(FooterEdgeAbove + FooterEdgeBelow), bottomTop);
    const int skinEdgeTop = px(FooterLine - FooterEdgeAbove);
    const int skinEdgeBottom = px(FooterLine + FooterEdgeBelow);
    const int skinBottomTop = skin.height() - px(BottomHeight);
    const int headerHeight = std::min(px(HeaderBottom), edgeTop);
    QImage source = skin;
    source.setDevicePixelRatio(1.0);
    painter.save();
    // Drawn pixel to pixel: the result's density is the skin's.
    painter.scale(1.0 / scale, 1.0 / scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawRow(painter, source, scale, 0, px(HeaderBottom), 0, headerHeight, width);
    drawRow(painter, source, scale, px(HeaderBottom), skinEdgeTop - px(HeaderBottom), headerHeight,
            edgeTop - headerHeight, width);
    drawRow(painter, source, scale, skinEdgeTop, skinEdgeBottom - skinEdgeTop, edgeTop, edgeBottom - edgeTop, width);
    drawRow(painter, source, scale, skinEdgeBottom, skinBottomTop - skinEdgeBottom, edgeBottom, bottomTop - edgeBottom,
            width);
    drawRow(painter, source, scale, skinBottomTop, px(BottomHeight), bottomTop, height - bottomTop, width);
    painter.restore();
}

QImage MainView::outline() const
{
    return stretchedSkin(skin().qimage(), size(), footerTop());
}

int MainView::footerTop() const
{
    return m_footer != nullptr ? m_footer->geometry().top() : FooterLine;
}

bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_footer && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        update();
    return CustomView::eventFilter(watched, event);
}

// Straight from the skin, only where Qt asks: a window-sized copy of the cut skin would sit beside the
// window's own backing store (twice over when maximised). The outline changes with the size alone, and the
// window takes it again when it is resized.
void MainView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
    paintSkin(painter, skin().qimage(), size(), footerTop());
}
