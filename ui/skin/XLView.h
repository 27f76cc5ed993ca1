#pragma once

#include "platform/kit/Canvas.h"
#include "platform/kit/Coder.h"
#include "platform/kit/Color.h"
#include "platform/kit/Image.h"
#include "ui/skin/FillMode.h"
#include "ui/skin/LanguageRefreshing.h"

#include <QWidget>

#include <memory>

// A panel that paints its background from a skin image (tile, stretch or corner-preserving) or a plain
// colour, optionally inside a one-point border, then lets a subclass paint a foreground. Without a colour of
// its own (none, or the shared black) it paints with its window's background colour.
class XLView : public QWidget, public LanguageRefreshing
{
    Q_OBJECT
public:
    explicit XLView(QWidget* parent = nullptr);

    // Null when the archive holds no usable view state. Missing values decode as 0, none or false.
    static std::unique_ptr<XLView> initWithCoder(Coder& coder, QWidget* parent = nullptr);
    void encodeWithCoder(Coder& coder) const;
    // Always a plain XLView with a zero frame and no children, sharing the image.
    std::unique_ptr<XLView> copy() const;

    qint32 splitterHorizontal() const { return m_splitterHorizontal; }
    void setSplitterHorizontal(qint32 value) { m_splitterHorizontal = value; }
    qint32 splitterVertical() const { return m_splitterVertical; }
    void setSplitterVertical(qint32 value) { m_splitterVertical = value; }
    const Image& imageBackground() const { return m_imageBackground; }
    void setImageBackgroundByImage(const Image& image);
    // Keeps the current image unless the file loads as a usable image.
    void setImageBackgroundByPath(const QString& path);
    const ColorRef& colorBackground() const { return m_colorBackground; }
    void setColorBackground(const ColorRef& color);
    const ColorRef& colorBorder() const { return m_colorBorder; }
    void setColorBorder(const ColorRef& color) { m_colorBorder = color; }
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode) { m_fillMode = mode; }
    bool useBackgroundColor() const { return m_useBackgroundColor; }
    void setUseBackgroundColor(bool use);
    bool drawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool draw);

    // Both cover the whole view whatever the rectangle. Throws ParameterAssertionFailure when no colour
    // resolves; paintEvent ends the pass there.
    virtual void drawRect(Canvas& canvas, const Rect& dirty);
    void drawBackground(Canvas& canvas);
    virtual void drawForeground(Canvas& canvas);
    virtual void loadSkin(QObject* sender);

    void refreshLanguage() override;
    bool autoresizesSubviews() const { return true; }
    // Adds the child; a titled SkinButton gets a centred, tail-truncated title marked with "key", once.
    void addSubview(QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRef resolvedColor(const char* method) const;
    Rect bounds() const;

    qint32 m_splitterHorizontal = 10;
    qint32 m_splitterVertical = 10;
    Image m_imageBackground;
    ColorRef m_colorBackground;
    ColorRef m_colorBorder;
    FillMode m_fillMode = FillMode::CornerPreserving;
    bool m_useBackgroundColor = false;
    bool m_drawBorder = false;
};
