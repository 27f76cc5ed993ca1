#pragma once

#include "platform/kit/Canvas.h"
#include "platform/kit/Image.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// A button drawn entirely from images: normal, hover while the pointer is over it, pressed. The action goes
// out on the press. It reacts only after setEnabled(true) (its own flag `ebled`, off at creation).
class ToolkitButton : public QWidget
{
    Q_OBJECT
public:
    using Action = std::function<void(QObject* sender)>;

    explicit ToolkitButton(QWidget* parent = nullptr);

    // The image the button shows now.
    const Image& image() const { return m_image; }
    void setImage(const Image& image);

    const Image& productImage() const { return m_productImage; }
    void setProuductImage(const Image& image) { m_productImage = image; }
    const Image& onImage() const { return m_onImage; }
    void setOnImage(const Image& image) { m_onImage = image; }
    const Image& normalImage() const { return m_normalImage; }
    void setNormalImage(const Image& image) { m_normalImage = image; }
    const Image& downImage() const { return m_downImage; }
    void setDownImage(const Image& image) { m_downImage = image; }

    // The target is not held: once it is destroyed nothing is sent.
    void setOverAction(Action action, QObject* target);
    template <typename T> void setOverAction(void (T::*action)(QObject*), T* target)
    {
        setOverAction([target, action](QObject* sender) { (target->*action)(sender); }, target);
    }

    // Hides QWidget::setEnabled: stores `ebled`, shows the normal image when disabling, then passes it on.
    void setEnabled(bool enabled);
    bool ebled() const { return m_ebled; }
    bool mouseInView() const { return m_mouseInView; }
    // Nonzero while the button is in a window; a new tag each time it enters one.
    int trackingRect() const { return m_trackingRect; }

    void awakeFromNib() { m_mouseInView = false; }
    bool acceptsFirstMouse() const { return true; }
    void drawRect(Canvas& canvas, const Rect& dirty);

    void mouseEntered();
    void mouseExited();
    void mouseDown();
    void mouseUp();

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showImage(const Image& image);
    void followWindow();

    Image m_image;
    Image m_productImage;
    Image m_onImage;
    Image m_normalImage;
    Image m_downImage;
    int m_trackingRect = 0;
    bool m_mouseInView = false;
    bool m_ebled = false;
    Action m_overAction;
    QPointer<QObject> m_overTarget;
    bool m_hasTarget = false;
    QWidget* m_trackedWindow = nullptr;
};
