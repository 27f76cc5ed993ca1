#pragma once

#include "platform/kit/Color.h"
#include "platform/kit/Geometry.h"
#include "ui/skin/WindowBackground.h"

#include <QWidget>

// A borderless, transparent, shadowed window moved by dragging its body, whose top edge is kept below the
// top of its screen; unless its size is fixed, its rim (the skin's shadow) resizes it and a double click on its
// body maximises it or gives back its size. It paints nothing itself: a CustomView filling it gives it the image's
// outline (the skin images carry their own soft shadow, since frameless windows get none on most Linux desktops).
// Without a compositor it is opaque and shaped by the outline instead. On Wayland the window system moves it.
class CustomWindow : public QWidget, public WindowBackground
{
    Q_OBJECT
public:
    // The requested style, backing and deferral are ignored: always borderless and buffered.
    CustomWindow(const Rect& contentRect, quint32 styleMask, int backing, bool defer, QWidget* parent = nullptr);

    quint32 styleMask() const { return 0; }
    ColorRef backgroundColor() const override { return m_backgroundColor; }
    bool isOpaque() const { return false; }
    bool hasShadow() const { return true; }
    bool canBecomeKeyWindow() const { return true; }
    // False when no compositor runs: then the window is shaped by its content's outline.
    bool isComposited() const { return m_composited; }

    QWidget* contentView() const { return m_contentView; }
    void setContentView(QWidget* view);

    const Point& initialLocation() const { return m_initialLocation; }
    // `location` is in the window, y up from its bottom-left corner; `mouse` in screen coordinates.
    void mouseDown(Point location);
    void mouseDragged(Point mouse);
    // The new origin that keeps the top edge at most at the screen's top; other sides are not limited.
    static Point draggedOrigin(Point mouse, Point initialLocation, const Rect& screenFrame, float windowHeight);
    // The window's frame in screen coordinates, y up.
    Rect frame() const;

    // Asks the shadow (and, without a compositor, the window's shape) to follow what its CustomView draws.
    void invalidateShadow();

signals:
    void shadowInvalidated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // How far in from the window's edge a press resizes instead of moving: within the skin's shadow.
    static constexpr int ResizeMargin = 8;

    // The edges a press at `point` would drag; none in a window of fixed size or a maximised one.
    Qt::Edges resizeEdges(QPoint point) const;
    static Qt::CursorShape edgeCursor(Qt::Edges edges);
    void updateShape();
    Rect screenFrame() const;

    ColorRef m_backgroundColor;
    Point m_initialLocation;
    QWidget* m_contentView = nullptr;
    bool m_composited = true;
    bool m_shapePending = false;
};
