/*
 * Carries a frameless window's press, drag, rim resize and double click through to its geometry,
 * and keeps its shape in step with its content. A left press tries a system resize at the rim,
 * then a system move on Wayland, and otherwise stores the press point that later moves subtract
 * from the pointer to place the window. Screen positions pass through XLWindowGeometry into y-up
 * coordinates and back. Resizes and content repaints both end in invalidateShadow(), which
 * announces the change and, when nothing composites the window, queues a rebuild of its mask.
 */
#include "ui/skin/CustomWindow.h"

#include "ui/skin/CustomView.h"
#include "ui/skin/XLWindowGeometry.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#ifdef BREVALLO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

// On X11 a compositing manager owns the selection _NET_WM_CM_S<screen>; elsewhere windows are composited.
bool compositorRuns()
{
#ifdef BREVALLO_HAVE_XCB
    // Every platform but X11 counts as composited, and so does an X11 session whose connection
    // cannot be had.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return true;
    xcb_connection_t* connection = x11->connection();
    const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
    // The 0 lets the server create the atom if nobody has yet, so with no compositing manager the
    // reply still arrives and the owner lookup below answers "none". Replies are allocated by xcb
    // with malloc, hence std::free as the deleter.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom)
        return true;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
#else
    return true;
#endif
}

} // namespace

// The compositor is asked once, here: the translucency attribute has to be set before the native
// window exists, so m_composited stays fixed for the window's life.
CustomWindow::CustomWindow(const Rect& contentRect, quint32, int, bool, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_backgroundColor(Color::clearColor()),
      m_composited(compositorRuns())
{
    if (m_composited) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    setWindowOpacity(1.0);
    // Unbuttoned moves over the rim choose the resize cursor.
    setMouseTracking(true);
    setGeometry(XLWindowGeometry::toQtScreenRect(contentRect));
}

void CustomWindow::setContentView(QWidget* view)
{
    m_contentView = view;
    if (view == nullptr)
        return;
    view->setParent(this);
    // In a layout of its own the view's minimum size becomes the window's.
    if (layout() == nullptr) {
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->setSizeConstraint(QLayout::SetMinimumSize);
    }
    layout()->addWidget(view);
    // Sizes the view at once, without waiting for the layout to be activated by the event loop.
    view->setGeometry(rect());
    view->show();
}

Rect CustomWindow::frame() const
{
    return XLWindowGeometry::fromQtScreenRect(QRectF(frameGeometry()));
}

Rect CustomWindow::screenFrame() const
{
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? XLWindowGeometry::fromQtScreenRect(QRectF(screen->geometry())) : Rect();
}

// The press point in screen coordinates less the frame's origin is the point within the window.
void CustomWindow::mouseDown(Point location)
{
    m_initialLocation = location;
}

// With a screen from 0 to 1000, a window 400 high and a press at y 380, a pointer at y 900 gives
// origin 520 and top edge 920, which stands. A pointer at 1000 would give 620 and a top of 1020,
// so the origin becomes 600.
Point CustomWindow::draggedOrigin(Point mouse, Point initialLocation, const Rect& screenFrame, float windowHeight)
{
    Point origin{mouse.x - initialLocation.x, mouse.y - initialLocation.y};
    if (origin.y + windowHeight > screenFrame.minY() + screenFrame.height())
        origin.y = screenFrame.minY() + screenFrame.height() - windowHeight;
    return origin;
}

// Each move is worked out afresh from the stored press point, not added to the last one, so
// rounding does not build up and the window meets the pointer again after being held at the
// screen's top.
void CustomWindow::mouseDragged(Point mouse)
{
    const Rect window = frame();
    const Point origin = draggedOrigin(mouse, m_initialLocation, screenFrame(), window.height());
    const QRect target = XLWindowGeometry::toQtScreenRect(Rect(origin.x, origin.y, window.width(), window.height()));
    move(target.topLeft());
}

void CustomWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // If the platform declines the resize, the press falls through and starts a move instead.
    if (const Qt::Edges edges = resizeEdges(event->position().toPoint());
        edges && windowHandle() != nullptr && windowHandle()->startSystemResize(edges)) {
        event->accept();
        return;
    }
    // The compositor owns window positions on Wayland; asking it to move is the only way.
    if (onWayland() && windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    mouseDown(fromQtPoint(event->position(), static_cast<float>(height())));
    event->accept();
}

void CustomWindow::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) == 0)
        setCursor(edgeCursor(resizeEdges(event->position().toPoint())));
    if ((event->buttons() & Qt::LeftButton) == 0 || onWayland()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    mouseDragged(XLWindowGeometry::fromQtScreenPoint(event->globalPosition()));
    event->accept();
}

void CustomWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's default handler passes a double click on to mousePressEvent(), so on the rim the
    // second press can still begin a resize.
    if (event->button() != Qt::LeftButton || resizeEdges(event->position().toPoint())) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    event->accept();
}

// In a window 400 wide, x from 0 to 7 is the left rim and 392 to 399 the right; near a corner two
// edges are set together.
Qt::Edges CustomWindow::resizeEdges(QPoint point) const
{
    if (minimumSize() == maximumSize() || isMaximized())
        return {};
    Qt::Edges edges;
    if (point.x() < ResizeMargin)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - ResizeMargin)
        edges |= Qt::RightEdge;
    if (point.y() < ResizeMargin)
        edges |= Qt::TopEdge;
    if (point.y() >= height() - ResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape CustomWindow::edgeCursor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical)
        return (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
                   ? Qt::SizeFDiagCursor
                   : Qt::SizeBDiagCursor;
    if (horizontal)
        return Qt::SizeHorCursor;
    return vertical ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

void CustomWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_contentView != nullptr)
        m_contentView->setGeometry(rect());
    invalidateShadow();
}

void CustomWindow::invalidateShadow()
{
    emit shadowInvalidated();
    if (m_composited || m_shapePending)
        return;
    // However many requests come before the event loop runs again, one updateShape() answers them.
    // The delay also keeps the mask from changing inside the view's paint, from which CustomView
    // calls this.
    m_shapePending = true;
    QTimer::singleShot(0, this, &CustomWindow::updateShape);
}

// Without a compositor clear pixels would show black: the window takes the outline of the image its
// background view draws (pixels at least half opaque), which drops the soft shadow but keeps rounded corners.
void CustomWindow::updateShape()
{
    // Cleared first, so a request raised while the mask is being set queues another pass.
    m_shapePending = false;
    auto* view = qobject_cast<CustomView*>(m_contentView);
    QImage drawn = view != nullptr ? view->outline() : QImage();
    // Content that is no CustomView, or has no image, leaves the window a full rectangle.
    if (drawn.isNull()) {
        clearMask();
        return;
    }
    // The shape is in points: a sharp image is brought down to one pixel a point first.
    if (drawn.devicePixelRatio() != 1.0) {
        // An 800 x 600 image at ratio 2 becomes 400 x 300, so its height below counts points like
        // the view's geometry.
        drawn = drawn.scaled(drawn.deviceIndependentSize().toSize());
        drawn.setDevicePixelRatio(1.0);
    }
    QRegion shape(QBitmap::fromImage(drawn.createAlphaMask(Qt::ThresholdAlphaDither)));
    // The image stands at the view's bottom-left corner.
    shape.translate(view->geometry().left(), view->geometry().bottom() + 1 - drawn.height());
    shape &= rect();
    // An unchanged shape is not set again, so a repaint caused by the mask does not lead to
    // another mask. A wholly transparent image gets the full rectangle.
    if (shape != mask())
        setMask(shape.isEmpty() ? QRegion(rect()) : shape);
}
