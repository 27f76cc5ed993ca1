#pragma once

#include "platform/kit/Canvas.h"
#include "platform/kit/Image.h"

#include <QWidget>

// Erases itself to full transparency and draws one image unscaled at its bottom-left corner; as the
// content of a CustomWindow it gives that window the image's outline. Then it refreshes the window's shadow.
class CustomView : public QWidget
{
    Q_OBJECT
public:
    explicit CustomView(QWidget* parent = nullptr);

    const Image& bgImage() const { return m_bgImage; }
    void setBgImage(const Image& image);
    virtual void awakeFromNib() {}
    // What the view draws, whose alpha gives a CustomWindow its shape: the background image, unless a view
    // draws otherwise.
    virtual QImage outline() const { return m_bgImage.qimage(); }

    void drawRect(Canvas& canvas, const Rect& dirty);

protected:
    void paintEvent(QPaintEvent* event) override;
    // As setBgImage(), from the paint that is about to draw it.
    void replaceBgImage(const Image& image) { m_bgImage = image; }

private:
    void refreshWindowShadow();

    Image m_bgImage;
};
