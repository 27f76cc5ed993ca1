#pragma once

#include "ui/skin/CustomView.h"

#include <QImage>

#include <optional>

class QPainter;

// Draws the resource image "main_bg" at whatever size the window has: the header and the panel's corners keep
// their size, the body and the footer band stretch, and the footer band starts where the footer widget does.
class MainView : public CustomView
{
    Q_OBJECT
public:
    using CustomView::CustomView;

    void awakeFromNib() override;
    // What its layout needs, and never less than the skin image.
    QSize minimumSizeHint() const override;
    // The widget whose top edge the footer band follows; null keeps the band where the image has it.
    void setFooter(QWidget* footer);

    // A skin image ready to be cut: its stretched middle columns are kept as one where they are all alike.
    struct Slices {
        QImage image;      // at a density of one, whatever the skin's
        qreal scale = 1.0; // the skin's pixels to a point
        int middle = 0;    // the stretched middle's width in the image, in its pixels
        QSize size;        // the skin's own size in points, whatever was kept
    };
    static Slices slices(const QImage& skin);

    // `skin` cut into fixed and stretched slices to fill `size`, with the footer band's top edge at `footerTop`.
    static QImage stretchedSkin(const QImage& skin, QSize size, int footerTop);
    static QImage stretchedSkin(const Slices& skin, QSize size, int footerTop);
    // The same, drawn by `painter` (whatever it has clipped to) into a view of `size` points.
    static void paintSkin(QPainter& painter, const Slices& skin, QSize size, int footerTop);
    // The skin as cut for the view's size now, made when asked for: the window's shape follows its alpha.
    QImage outline() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Decoded when first needed, by which time the start's warm-up has it ready.
    const Slices& skin() const;
    int footerTop() const;

    mutable std::optional<Slices> m_skin;
    QWidget* m_footer = nullptr;
};
