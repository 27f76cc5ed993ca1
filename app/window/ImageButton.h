#pragma once

#include "platform/kit/Image.h"

#include <QAbstractButton>
#include <QColor>

// A push button drawn from an image, with a second image while it is held down (the generate button), and
// its label drawn over the image: the skin's pill carries no words, so they follow the user's language.
class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

    void setImage(const Image& image);
    const Image& image() const { return m_image; }
    void setAlternateImage(const Image& image);
    const Image& alternateImage() const { return m_alternateImage; }

    enum class Glyph { None, Wave, Square };
    // The button's text, with `glyph` before it, centred together over the image in `color`.
    void setLabel(const QString& text, Glyph glyph, const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLabel(QPainter& painter) const;

    Image m_image;
    Image m_alternateImage;
    Glyph m_glyph = Glyph::None;
    QColor m_labelColor;
};
