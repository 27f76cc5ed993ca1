#include "ui/skin/MainView.h"

#include <QEvent>
#include <QLayout>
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

// Each range of `from` drawn into the matching range of `to`, across the three columns.
void drawRow(QPainter& painter, const QImage& skin, int fromTop, int fromHeight, int toTop, int toHeight, int width)
{
    if (fromHeight <= 0 || toHeight <= 0)
        return;
    const int right = skin.width() - ColumnCuts[1];
    const std::array<std::pair<int, int>, 3> from{
        {{0, ColumnCuts[0]}, {ColumnCuts[0], ColumnCuts[1] - ColumnCuts[0]}, {ColumnCuts[1], right}}};
    const int middle = std::max(width - ColumnCuts[0] - right, 0);
    const std::array<std::pair<int, int>, 3> to{{{0, ColumnCuts[0]}, {ColumnCuts[0], middle}, {width - right, right}}};
    for (size_t i = 0; i < from.size(); ++i)
        painter.drawImage(QRect(to[i].first, toTop, to[i].second, toHeight), skin,
                          QRect(from[i].first, fromTop, from[i].second, fromHeight));
}

} // namespace

void MainView::awakeFromNib()
{
    m_skin = Image::named(QStringLiteral("main_bg"));
    recompose();
}

QSize MainView::minimumSizeHint() const
{
    const QSize skin(static_cast<int>(m_skin.size().width), static_cast<int>(m_skin.size().height));
    return CustomView::minimumSizeHint().expandedTo(skin);
}

void MainView::setFooter(QWidget* footer)
{
    if (m_footer != nullptr)
        m_footer->removeEventFilter(this);
    m_footer = footer;
    if (m_footer != nullptr)
        m_footer->installEventFilter(this);
    recompose();
}

QImage MainView::stretchedSkin(const QImage& skin, QSize size, int footerTop)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (skin.isNull() || size.isEmpty())
        return image;
    const int height = size.height();
    const int bottomTop = std::max(height - BottomHeight, 0);
    const int edgeTop = std::clamp(footerTop - FooterEdgeAbove, std::min(HeaderBottom, bottomTop), bottomTop);
    const int edgeBottom = std::min(edgeTop + FooterEdgeAbove + FooterEdgeBelow, bottomTop);
    const int skinEdgeTop = FooterLine - FooterEdgeAbove;
    const int skinEdgeBottom = FooterLine + FooterEdgeBelow;
    const int skinBottomTop = skin.height() - BottomHeight;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int headerHeight = std::min(HeaderBottom, edgeTop);
    drawRow(painter, skin, 0, HeaderBottom, 0, headerHeight, size.width());
    drawRow(painter, skin, HeaderBottom, skinEdgeTop - HeaderBottom, headerHeight, edgeTop - headerHeight,
            size.width());
    drawRow(painter, skin, skinEdgeTop, skinEdgeBottom - skinEdgeTop, edgeTop, edgeBottom - edgeTop, size.width());
    drawRow(painter, skin, skinEdgeBottom, skinBottomTop - skinEdgeBottom, edgeBottom, bottomTop - edgeBottom,
            size.width());
    drawRow(painter, skin, skinBottomTop, BottomHeight, bottomTop, height - bottomTop, size.width());
    return image;
}

void MainView::resizeEvent(QResizeEvent* event)
{
    CustomView::resizeEvent(event);
    recompose();
}

bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_footer && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        recompose();
    return CustomView::eventFilter(watched, event);
}

void MainView::recompose()
{
    if (!m_skin.isValid() || width() <= 0 || height() <= 0)
        return;
    const int footerTop = m_footer != nullptr ? m_footer->geometry().top() : FooterLine;
    const QImage drawn = stretchedSkin(m_skin.qimage(), size(), footerTop);
    if (!bgImage().isNull() && bgImage().qimage() == drawn)
        return;
    setBgImage(Image(drawn));
}
