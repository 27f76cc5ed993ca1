/*
 * Shows one image at a time, swapped by pointer events among normal, hover and pressed images, and
 * runs its action on the press, not the release. The Qt handlers pass left clicks, entering and
 * leaving on to mouseDown(), mouseUp(), mouseEntered() and mouseExited(), which choose m_image;
 * drawRect() then fits it into the widget. m_ebled gates the image changes, the action and whether
 * a left click is accepted.
 */
#include "ui/skin/ToolkitButton.h"

#include "platform/kit/FocusRing.h"
#include "platform/kit/PainterCanvas.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Tags start at 1 and are shared by all buttons, which leaves 0 free to mean that a button is in
// no window.
int nextTrackingTag()
{
    static int tag = 0;
    return ++tag;
}

} // namespace

ToolkitButton::ToolkitButton(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    // Called directly because a virtual call made while QWidget is being constructed does not
    // reach the event() override below.
    followWindow();
}

void ToolkitButton::setImage(const Image& image)
{
    m_image = image;
    update();
}

void ToolkitButton::setOverAction(Action action, QObject* target)
{
    m_overAction = std::move(action);
    m_overTarget = target;
    // Records that a target was given: mouseDown() drops the action once that target is null,
    // while an action set without one still runs.
    m_hasTarget = target != nullptr;
}

void ToolkitButton::setEnabled(bool enabled)
{
    m_ebled = enabled;
    // Disabling removes a hover or pressed image at once; mouseExited() would not do it later, as
    // it swaps images only while enabled.
    if (!enabled)
        showImage(m_normalImage);
    QWidget::setEnabled(enabled);
}

void ToolkitButton::showImage(const Image& image)
{
    m_image = image;
    update();
}

void ToolkitButton::mouseEntered()
{
    if (!m_ebled)
        return;
    m_mouseInView = true;
    if (!m_onImage.isNull())
        showImage(m_onImage);
}

void ToolkitButton::mouseExited()
{
    // Cleared even when disabled, so a button disabled under the pointer does not go on counting
    // it as inside.
    m_mouseInView = false;
    if (m_ebled && !m_normalImage.isNull())
        showImage(m_normalImage);
}

void ToolkitButton::mouseDown()
{
    if (!m_ebled)
        return;
    if (!m_downImage.isNull())
        showImage(m_downImage);
    if (!m_overAction || (m_hasTarget && m_overTarget.isNull()))
        return;
    // Runs inside the press handler. The pressed image has only been scheduled by update(), so a
    // slow action delays its appearance.
    m_overAction(this);
}

void ToolkitButton::mouseUp()
{
    if (m_ebled && !m_onImage.isNull())
        showImage(m_onImage);
}

// Drawn centred, scaled down proportionally when it does not fit, never scaled up.
void ToolkitButton::drawRect(Canvas& canvas, const Rect&)
{
    if (!m_image.isValid())
        return;
    const Size size = m_image.size();
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    // A 40 by 20 image in a 20 by 20 button gets min(1, 0.5, 1) = 0.5 and is drawn 20 by 10, with
    // 5 left above and below.
    const float scale = std::min({1.0f, w / size.width, h / size.height});
    const float dw = size.width * scale;
    const float dh = size.height * scale;
    canvas.drawImage(m_image, Rect((w - dw) / 2, (h - dh) / 2, dw, dh), Rect(0, 0, size.width, size.height),
                     CompositeOp::SourceOver);
}

// The tracking area follows the window: a new one each time the button enters a window.
void ToolkitButton::followWindow()
{
    // A button without a parent is its own window(), so it is treated as being in none.
    QWidget* current = parentWidget() != nullptr ? window() : nullptr;
    if (current == m_trackedWindow)
        return;
    m_trackedWindow = current;
    m_trackingRect = current != nullptr ? nextTrackingTag() : 0;
}

bool ToolkitButton::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        followWindow();
    return QWidget::event(event);
}

void ToolkitButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void ToolkitButton::leaveEvent(QEvent* event)
{
    if (m_ebled)
        QWidget::leaveEvent(event);
    mouseExited();
}

void ToolkitButton::mousePressEvent(QMouseEvent* event)
{
    // Other mouse buttons keep QWidget's handling and neither change the image nor run the action.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press on a button that ignores the pointer falls through to the window (which drags).
    event->setAccepted(m_ebled);
    mouseDown();
}

void ToolkitButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->setAccepted(m_ebled);
    mouseUp();
}

void ToolkitButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const float h = static_cast<float>(height());
    PainterCanvas canvas(painter, Size{static_cast<float>(width()), h});
    drawRect(canvas, fromQtRect(QRectF(event->rect()), h));
    FocusRing::drawIfFocused(painter, *this);
}
