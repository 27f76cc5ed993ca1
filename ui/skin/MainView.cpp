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

// Each range of `from` drawn into the matching range of `to`, across the three columns; all in pixels, the left
// cut scaled by `scale`, the skin's pixels to a point, and the stretched middle `middle` pixels wide.
void drawRow(QPainter& painter, const QImage& skin, qreal scale, int middle, int fromTop, int fromHeight, int toTop,
             int toHeight, int width)
{
    if (fromHeight <= 0 || toHeight <= 0)
        return;
    const int left = qRound(ColumnCuts[0] * scale);
    const int rightCut = left + middle;
    const int right = skin.width() - rightCut;
    const std::array<std::pair<int, int>, 3> from{{{0, left}, {left, rightCut - left}, {rightCut, right}}};
    const int stretched = std::max(width - left - right, 0);
    const std::array<std::pair<int, int>, 3> to{{{0, left}, {left, stretched}, {width - right, right}}};
    for (size_t i = 0; i < from.size(); ++i)
        painter.drawImage(QRect(to[i].first, toTop, to[i].second, toHeight), skin,
                          QRect(from[i].first, fromTop, from[i].second, fromHeight));
}

} // namespace

void MainView::awakeFromNib()
{
    update();
}

const MainView::Slices& MainView::skin() const
{
    if (!m_skin)
        m_skin = slices(Image::named(QStringLiteral("main_bg")).qimage());
    return *m_skin;
}

MainView::Slices MainView::slices(const QImage& skin)
{
    const qreal scale = skin.isNull() ? 1.0 : skin.devicePixelRatio();
    const int left = qRound(ColumnCuts[0] * scale);
    const int middle = qRound((ColumnCuts[1] - ColumnCuts[0]) * scale);
    // Kept at one pixel a pixel, so a paint never has to change (and with it copy) a shared image's density.
    Slices cut{skin, scale, middle, skin.deviceIndependentSize().toSize()};
    cut.image.setDevicePixelRatio(1.0);
    if (skin.format() != QImage::Format_ARGB32_Premultiplied || skin.width() < left + middle)
        return cut;
    for (int y = 0; y < skin.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(skin.constScanLine(y)) + left;
        if (!std::all_of(line + 1, line + middle, [first = line[0]](QRgb pixel) { return pixel == first; }))
            return cut;
    }
    // Every stretched column alike, as the skin is drawn: one of them draws the same in under half the memory.
    QImage narrow(skin.width() - middle + 1, skin.height(), skin.format());
    for (int y = 0; y < skin.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(skin.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(narrow.scanLine(y));
        std::copy(from, from + left + 1, to);
        std::copy(from + left + middle, from + skin.width(), to + left + 1);
    }
    return {narrow, scale, 1, cut.size};
}

QSize MainView::minimumSizeHint() const
{
    return CustomView::minimumSizeHint().expandedTo(skin().size);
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
    return stretchedSkin(slices(skin), size, footerTop);
}

QImage MainView::stretchedSkin(const Slices& slices, QSize size, int footerTop)
{
    const qreal scale = slices.scale;
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSkin(painter, slices, size, footerTop);
    return image;
}

void MainView::paintSkin(QPainter& painter, const Slices& slices, QSize size, int footerTop)
{
    const QImage& skin = slices.image;
    if (skin.isNull() || size.isEmpty())
        return;
    // The sharp skin has two pixels a point: every cut and length below is in the skin's pixels.
    const qreal scale = slices.scale;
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
    painter.save();
    // Drawn pixel to pixel: the result's density is the skin's.
    painter.scale(1.0 / scale, 1.0 / scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawRow(painter, skin, scale, slices.middle, 0, px(HeaderBottom), 0, headerHeight, width);
    drawRow(painter, skin, scale, slices.middle, px(HeaderBottom), skinEdgeTop - px(HeaderBottom), headerHeight,
            edgeTop - headerHeight, width);
    drawRow(painter, skin, scale, slices.middle, skinEdgeTop, skinEdgeBottom - skinEdgeTop, edgeTop,
            edgeBottom - edgeTop, width);
    drawRow(painter, skin, scale, slices.middle, skinEdgeBottom, skinBottomTop - skinEdgeBottom, edgeBottom,
            bottomTop - edgeBottom, width);
    drawRow(painter, skin, scale, slices.middle, skinBottomTop, px(BottomHeight), bottomTop, height - bottomTop, width);
    painter.restore();
}

QImage MainView::outline() const
{
    return stretchedSkin(skin(), size(), footerTop());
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
    paintSkin(painter, skin(), size(), footerTop());
}
