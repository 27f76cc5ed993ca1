#pragma once

#include "platform/kit/Image.h"

#include <QAbstractButton>

// A push button drawn from an image, with a second image while it is held down (the generate button).
class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

    void setImage(const Image& image);
    const Image& image() const { return m_image; }
    void setAlternateImage(const Image& image);
    const Image& alternateImage() const { return m_alternateImage; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Image m_image;
    Image m_alternateImage;
};
