#pragma once

#include "platform/kit/Color.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Image.h"
#include "ui/skin/FillMode.h"
#include "ui/skin/LanguageRefreshing.h"
#include "ui/skin/WindowBackground.h"

#include <QWidget>

// A top-level window whose background is built from a skin image at the window's size (tile, stretch or
// corner-preserving) and installed as a pattern colour; rebuilt on every resize and new image. The size is
// that of the window's own area: the title bar belongs to the window manager here.
class XLWindow : public QWidget, public WindowBackground, public LanguageRefreshing
{
    Q_OBJECT
public:
    // The content rectangle is in screen coordinates, y up from the bottom of the primary screen.
    XLWindow(const Rect& contentRect, quint32 styleMask, int backing, bool defer, QWidget* parent = nullptr);

    quint32 styleMask() const { return m_styleMask; }
    ColorRef backgroundColor() const override { return m_backgroundColor; }
    void setBackgroundColor(const ColorRef& color);

    const Image& imageBackground() const { return m_imageBackground; }
    void setImageBackground(const Image& image);
    void setImageBackgroundByPath(const QString& path);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode) { m_fillMode = mode; }
    qint32 splitterHorizontal() const { return m_splitterHorizontal; }
    void setSplitterHorizontal(qint32 value) { m_splitterHorizontal = value; }
    qint32 splitterVertical() const { return m_splitterVertical; }
    void setSplitterVertical(qint32 value) { m_splitterVertical = value; }
    const Image& titleIcon() const { return m_titleIcon; }
    void setTitleIcon(const Image& icon) { m_titleIcon = icon; }

    // Fills the window; the view's frame follows the window's size.
    QWidget* contentView() const { return m_contentView; }
    void setContentView(QWidget* view);

    void windowDidResize();
    void refreshLanguage() override;
    virtual void loadSkin(QObject* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildBackground();

    quint32 m_styleMask;
    ColorRef m_backgroundColor;
    Image m_imageBackground;
    qint32 m_splitterHorizontal = 40;
    qint32 m_splitterVertical = 15;
    FillMode m_fillMode = FillMode::CornerPreserving;
    Image m_titleIcon;
    QWidget* m_contentView = nullptr;
};
