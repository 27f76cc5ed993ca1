/*
 * Turns a skin image into a window background and keeps it fitted to the window. A new image or a
 * resize leads to rebuildBackground, which composes a picture at the current size through
 * XLDrawFunc and stores it as a pattern colour; paintEvent fills the window with that colour.
 * Views inside can fetch the same colour through backgroundColor().
 */
#include "ui/skin/XLWindow.h"

#include "platform/kit/ImageCanvas.h"
#include "platform/kit/PainterCanvas.h"
#include "ui/skin/WindowStyle.h"
#include "ui/skin/XLDrawFunc.h"
#include "ui/skin/XLWindowGeometry.h"

#include <QPainter>
#include <QResizeEvent>

// The backing and defer arguments have no effect. A nonzero style mask gives a title bar and close
// button, and only the minimise button depends on a further bit; Qt::Widget is zero and adds no
// flag.
XLWindow::XLWindow(const Rect& contentRect, quint32 styleMask, int, bool, QWidget* parent)
    : QWidget(parent, Qt::Window), m_styleMask(styleMask)
{
    Qt::WindowFlags flags = Qt::Window;
    if (styleMask == WindowStyle::Borderless)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 ((styleMask & WindowStyle::Miniaturizable) != 0 ? Qt::WindowMinimizeButtonHint : Qt::Widget);
    setWindowFlags(flags);
    m_backgroundColor = Color::fromQColor(palette().color(QPalette::Window));
    setGeometry(XLWindowGeometry::toQtScreenRect(contentRect));
}

// The colour lasts until rebuildBackground next succeeds and installs its pattern over it.
void XLWindow::setBackgroundColor(const ColorRef& color)
{
    m_backgroundColor = color;
    update();
}

// Changing the fill mode or splitters does not rebuild anything, so set them before the image.
void XLWindow::setImageBackground(const Image& image)
{
    m_imageBackground = image;
    rebuildBackground();
}

void XLWindow::setImageBackgroundByPath(const QString& path)
{
    if (path.isEmpty())
        return;
    const Image loaded = Image::fromFile(path);
    if (!loaded.isValid())
        return;
    setImageBackground(loaded);
}

void XLWindow::setContentView(QWidget* view)
{
    m_contentView = view;
    if (view == nullptr)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    // setParent hides the view, so it has to be shown again.
    view->show();
}

void XLWindow::windowDidResize()
{
    rebuildBackground();
}

// The content view's children are called directly, not the view itself. The second loop takes only
// child windows, so the content view, an embedded widget, is passed over there too.
void XLWindow::refreshLanguage()
{
    if (m_contentView != nullptr) {
        for (QObject* child : m_contentView->children()) {
            if (auto* refreshing = dynamic_cast<LanguageRefreshing*>(child))
                refreshing->refreshLanguage();
        }
    }
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || !widget->isWindow())
            continue;
        if (auto* refreshing = dynamic_cast<LanguageRefreshing*>(widget))
            refreshing->refreshLanguage();
    }
}

void XLWindow::loadSkin(QObject*)
{
}

// Also runs at every step of a live resize; moving the window never gets here.
void XLWindow::rebuildBackground()
{
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    Image built;
    if (m_fillMode == FillMode::Tile || m_fillMode == FillMode::Stretch) {
        built = Image::withSize(Size{w, h});
        if (built.isValid()) {
            ImageCanvas canvas(built);
            if (m_fillMode == FillMode::Tile)
                XLDrawFunc::drawBltImage(canvas, m_imageBackground, Rect(0, 0, w, h));
            else
                XLDrawFunc::drawStretchImage(canvas, m_imageBackground, Rect(0, 0, w, h));
        }
    } else if (m_fillMode == FillMode::CornerPreserving) {
        built = XLDrawFunc::makeImage(m_imageBackground, w, h, m_splitterHorizontal, m_splitterVertical);
    }
    // If no picture could be built, the previous colour stays in place.
    if (built.isValid())
        m_backgroundColor = Color::colorWithPatternImage(built);
    // repaint() draws at once instead of waiting for the event loop, so the background keeps up
    // during a live resize. A hidden window is painted when it is shown.
    if (isVisible())
        repaint();
}

void XLWindow::paintEvent(QPaintEvent*)
{
    if (!m_backgroundColor)
        return;
    QPainter painter(this);
    const Size size{static_cast<float>(width()), static_cast<float>(height())};
    PainterCanvas canvas(painter, size);
    canvas.fillRect(Rect(0, 0, size.width, size.height), *m_backgroundColor, CompositeOp::Copy);
}

void XLWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The content view gets its new size before the rebuild, whose immediate repaint would
    // otherwise show it at the old one.
    if (m_contentView != nullptr)
        m_contentView->setGeometry(rect());
    windowDidResize();
}
