#include "SkinArtwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One palette for the whole skin: slate surfaces, an amber accent, coral for stopping.
const QColor Body(0x1d, 0x22, 0x2e);
const QColor HeaderTop(0x2c, 0x34, 0x47);
const QColor HeaderBottom(0x23, 0x2a, 0x39);
const QColor Hairline(0x11, 0x14, 0x1c);
const QColor Edge(0x0a, 0x0d, 0x13);
const QColor Trough(0x10, 0x13, 0x1a);
const QColor AmberLight(0xff, 0xd3, 0x6b);
const QColor AmberDeep(0xf2, 0x9d, 0x1f);
const QColor AmberPressedLight(0xe6, 0xa6, 0x38);
const QColor AmberPressedDeep(0xcf, 0x7f, 0x10);
const QColor CoralLight(0xf4, 0x6e, 0x6f);
const QColor CoralDeep(0xd6, 0x3b, 0x40);
const QColor CoralPressedLight(0xd8, 0x55, 0x57);
const QColor CoralPressedDeep(0xb3, 0x2c, 0x32);
const QColor Paper(0xf5, 0xf7, 0xfb);

// The main window's panel inside its baked shadow.
const QRectF MainPanel(10, 8, 620, 380);
constexpr qreal MainRadius = 12;
constexpr qreal MainHeaderHeight = 46;
// The generate row sits on a darker footer band from here to the panel's bottom.
constexpr qreal MainFooterTop = 333;

// Pixels per point of the images being drawn: 1, or 2 for the sharp set a high-density screen loads.
qreal g_scale = 1.0;

// An image of width x height points, its painters drawing in points whatever the scale.
QImage sized(int width, int height)
{
    // Rounds to whole pixels: 12 x 16 points become 24 x 32 pixels at scale 2. The device pixel
    // ratio set below makes a painter map points onto them.
    const auto pixels = [](int points) { return static_cast<int>(std::lround(points * g_scale)); };
    // The pixels are uninitialised here, so a caller has to paint over the full area or go through
    // blank. boxBlur relies on this 32-bit premultiplied format.
    QImage image(pixels(width), pixels(height), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(g_scale);
    return image;
}

QImage blank(int width, int height)
{
    QImage image = sized(width, height);
    image.fill(Qt::transparent);
    return image;
}

void beginPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The colours are tied to the rectangle given here, not to the shape later filled, so a part of a
// surface can be filled with the gradient of the whole.
QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Three box passes approximate a Gaussian; good enough for a soft drop shadow.
void boxBlur(QImage& image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    // Holds a copy of one row or column, because pixel(i) overwrites the image while its
    // neighbours still need the old values. Sized for the longer side so that both directions can
    // use it.
    std::vector<std::array<int, 4>> line(std::max(width, height));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? height : width;
        const int inner = horizontal ? width : height;
        for (int o = 0; o < outer; ++o) {
            auto pixel = [&](int i) -> QRgb& {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                // The cast to QRgb needs a 32-bit format. Averaging premultiplied channels keeps
                // transparent neighbours from tinting the result.
                return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
            };
            for (int i = 0; i < inner; ++i) {
                const QRgb p = pixel(i);
                line[i] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            }
            for (int i = 0; i < inner; ++i) {
                std::array<int, 4> sum{};
                for (int k = -radius; k <= radius; ++k) {
                    // Past either end the border pixel is repeated, so the window has its full 2 *
                    // radius + 1 samples everywhere and the image does not fade at its borders.
                    const int j = std::clamp(i + k, 0, inner - 1);
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += line[j][c];
                    }
                }
                // Radius 4 averages 9 samples. Division rounds down in each channel alike, so no
                // colour can exceed its alpha, as the premultiplied format requires.
                const int n = 2 * radius + 1;
                pixel(i) = qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

// Size, offset and blur are in points, and the result has the same pixel ratio as the image it is
// drawn on. The shape itself is not cut out of the shadow, so the caller paints its surface over
// it.
QImage dropShadow(const QSize& size, const QPainterPath& shape, QPointF offset, int blur, qreal opacity)
{
    QImage shadow = blank(size.width(), size.height());
    {
        // The braces end the painter before boxBlur writes to the pixels directly; an active
        // painter must not have its image changed beneath it.
        QPainter painter(&shadow);
        beginPainter(painter);
        painter.translate(offset);
        painter.fillPath(shape, withAlpha(Qt::black, opacity));
    }
    // boxBlur counts in pixels, so a blur of 4 points becomes 8 at scale 2 and looks equally soft
    // in both sets.
    boxBlur(shadow, static_cast<int>(std::lround(blur * g_scale)));
    return shadow;
}

// A recessed channel: dark fill, darker top rim, faint light along the bottom.
void paintTrough(QPainter& painter, const QRectF& rect)
{
    const qreal radius = rect.height() / 2;
    const QPainterPath path = roundedRect(rect, radius);
    painter.fillPath(path, Trough);
    // The clip keeps the square fill inside the rounded ends, and restoring lifts it again before
    // the rim is stroked.
    painter.save();
    painter.setClipPath(path);
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height() * 0.45),
                     vertical(rect, withAlpha(Qt::black, 0.35), withAlpha(Qt::black, 0)));
    painter.restore();
    QLinearGradient rim = vertical(rect, withAlpha(Qt::black, 0.55), withAlpha(Qt::white, 0.10));
    painter.setPen(QPen(QBrush(rim), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1 point pen straddles its path, so an inset of 0.5 puts the whole line inside the
    // rectangle; the radius shrinks by the same amount to stay parallel.
    painter.drawPath(roundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
}

void paintAmber(QPainter& painter, const QRectF& rect, qreal radius)
{
    const QPainterPath path = roundedRect(rect, radius);
    painter.fillPath(path, vertical(rect, AmberLight, AmberDeep));
    painter.save();
    painter.setClipPath(path);
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), withAlpha(Qt::white, 0.35));
    painter.restore();
}

// The mark: a waveform whose middle bars are lit, like a clip picked out of a song.
void paintWaveMark(QPainter& painter, const QRectF& box)
{
    constexpr std::array<qreal, 7> heights{0.26, 0.46, 0.70, 0.92, 0.62, 0.40, 0.22};
    // Seven bars and six gaps of equal width make 13 units: a 140 point box gives bars about 10.8
    // wide, a 20 point box about 1.5.
    const qreal unit = box.width() / (heights.size() * 2 - 1);
    for (size_t i = 0; i < heights.size(); ++i) {
        const qreal h = box.height() * heights[i];
        const QRectF bar(box.left() + i * 2 * unit, box.center().y() - h / 2, unit, h);
        const bool lit = i >= 2 && i <= 4;
        painter.fillPath(roundedRect(bar, unit / 2),
                         lit ? QBrush(vertical(bar, AmberLight, AmberDeep)) : QBrush(QColor(0x5a, 0x65, 0x80)));
    }
}

QFont uiFont(int pixelSize, bool bold)
{
    // A machine without this font gets Qt's substitute, and with it other text widths in the
    // images.
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size counts in the painter's points, so text grows with the image's pixel ratio; without
    // hinting, glyph shapes and widths scale evenly.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The pill alone: the window draws its words and glyph over it, in the user's language.
QImage pillButton(const QColor& light, const QColor& deep, bool pressed)
{
    constexpr int Width = 136;
    constexpr int Height = 34;
    QImage image = blank(Width, Height);
    QPainter painter(&image);
    beginPainter(painter);
    const QRectF body(0.5, 0.5, Width - 1, Height - 1);
    const QPainterPath path = roundedRect(body, 9);
    painter.fillPath(path, vertical(body, light, deep));
    painter.save();
    painter.setClipPath(path);
    if (pressed) {
        painter.fillRect(QRectF(0, 0, Width, 6),
                         vertical(QRectF(0, 0, Width, 6), withAlpha(Qt::black, 0.22), withAlpha(Qt::black, 0)));
    } else {
        painter.fillRect(QRectF(0, 0, Width, 1.5), withAlpha(Qt::white, 0.40));
    }
    painter.restore();
    painter.setPen(QPen(withAlpha(Qt::black, 0.35), 1));
    painter.drawPath(path);
    return image;
}

} // namespace

void SkinArtwork::setScale(qreal pixelsPerPoint)
{
    g_scale = pixelsPerPoint;
}

std::vector<SkinArtwork::Item> SkinArtwork::allImages()
{
    // Drawn once for both sides: the shape is symmetrical about its centre, and QImage shares the
    // pixels between copies.
    const QImage handle = rangeHandle();
    return {
        {QStringLiteral("main_bg.png"), mainBackground()},
        {QStringLiteral("editringtonebg.png"), managerBackground()},
        {QStringLiteral("bg_time.png"), sliderBackdrop()},
        {QStringLiteral("time_bg.png"), sliderTrack()},
        {QStringLiteral("time.png"), sliderBand()},
        {QStringLiteral("TimeTick.png"), playMarker()},
        {QStringLiteral("starttick_left.png"), handle},
        {QStringLiteral("starttick_right.png"), handle},
        {QStringLiteral("close_1.png"), closeButton(1)},
        {QStringLiteral("close_2.png"), closeButton(2)},
        {QStringLiteral("close_3.png"), closeButton(3)},
        {QStringLiteral("generate-1.png"), generateButton(false)},
        {QStringLiteral("generate-2.png"), generateButton(true)},
        {QStringLiteral("stop generate-1.png"), stopButton(false)},
        {QStringLiteral("stop generate-2.png"), stopButton(true)},
        {QStringLiteral("Progress Bar_bg.png"), progressTrack()},
        {QStringLiteral("Progress Bar.png"), progressFill()},
        {QStringLiteral("brevallo.png"), appIcon(256)},
    };
}

// The main window's whole look: a rounded slate panel with a header band and the mark, over a soft shadow
// that is part of the image because a frameless window gets none from most Linux compositors.
QImage SkinArtwork::mainBackground()
{
    QImage image = blank(640, 400);
    const QPainterPath panel = roundedRect(MainPanel, MainRadius);
    QPainter painter(&image);
    beginPainter(painter);
    painter.drawImage(0, 0, dropShadow(QSize(640, 400), panel, QPointF(0, 3), 4, 0.55));

    painter.fillPath(panel, Body);
    painter.save();
    painter.setClipPath(panel);
    const QRectF header(MainPanel.left(), MainPanel.top(), MainPanel.width(), MainHeaderHeight);
    painter.fillRect(header, vertical(header, HeaderTop, HeaderBottom));
    painter.fillRect(QRectF(header.left(), header.bottom(), header.width(), 1), Hairline);
    painter.fillRect(QRectF(header.left(), header.bottom() + 1, header.width(), 1), withAlpha(Qt::white, 0.04));
    const QRectF footer(MainPanel.left(), MainFooterTop, MainPanel.width(), MainPanel.bottom() - MainFooterTop);
    painter.fillRect(footer, vertical(footer, QColor(0x19, 0x1d, 0x28), QColor(0x15, 0x19, 0x22)));
    painter.fillRect(QRectF(footer.left(), footer.top(), footer.width(), 1), Hairline);
    painter.fillRect(QRectF(footer.left(), footer.top() + 1, footer.width(), 1), withAlpha(Qt::white, 0.03));
    painter.restore();

    painter.setPen(QPen(withAlpha(Qt::white, 0.07), 1));
    painter.drawPath(roundedRect(MainPanel.adjusted(1, 1, -1, -1), MainRadius - 1));
    painter.setPen(QPen(Edge, 1));
    painter.drawPath(roundedRect(MainPanel.adjusted(0.5, 0.5, -0.5, -0.5), MainRadius - 0.5));

    const QRectF mark(MainPanel.left() + 18, header.center().y() - 10, 20, 20);
    paintWaveMark(painter, mark);
    painter.setFont(uiFont(15, true));
    painter.setPen(Paper);
    const QRectF titleBox(mark.right() + 10, header.top(), 200, header.height());
    // The tagline after the name is the window's, in the user's language.
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brevallo"));
    return image;
}

// Opaque, with a plain band at row 39 from the bottom and at column 15: the corner-preserving fill repeats
// exactly those, so the panel stretches to any manager size without smearing a feature.
QImage SkinArtwork::managerBackground()
{
    constexpr int Width = 420;
    constexpr int Height = 320;
    constexpr int HeaderHeight = 40;
    // Has to stay below 39, or the row that gets repeated would fall inside the footer's gradient
    // instead of the plain body colour.
    constexpr int FooterHeight = 36;
    QImage image = sized(Width, Height);
    image.fill(Body);
    QPainter painter(&image);
    const QRectF header(0, 0, Width, HeaderHeight);
    painter.fillRect(header, vertical(header, HeaderTop, HeaderBottom));
    painter.fillRect(QRectF(0, HeaderHeight, Width, 1), Hairline);
    painter.fillRect(QRectF(0, HeaderHeight + 1, Width, 1), withAlpha(Qt::white, 0.04));
    const QRectF footer(0, Height - FooterHeight, Width, FooterHeight);
    painter.fillRect(footer, vertical(footer, QColor(0x1a, 0x1e, 0x29), QColor(0x16, 0x1a, 0x23)));
    painter.fillRect(QRectF(0, footer.top(), Width, 1), Hairline);
    painter.fillRect(QRectF(0, footer.top() + 1, Width, 1), withAlpha(Qt::white, 0.03));
    painter.setPen(QPen(Edge, 1));
    painter.drawRect(QRectF(0.5, 0.5, Width - 1, Height - 1));
    return image;
}

// Tiled behind the slider: the panel's body colour, so the slider sits on the window seamlessly.
QImage SkinArtwork::sliderBackdrop()
{
    QImage image = sized(8, 8);
    image.fill(Body);
    return image;
}

// Stretched to the slider's width; wide enough that the rounded ends barely change shape.
QImage SkinArtwork::sliderTrack()
{
    QImage image = blank(600, 16);
    QPainter painter(&image);
    beginPainter(painter);
    paintTrough(painter, QRectF(0, 0, 600, 16));
    return image;
}

// Drawn as an unscaled slice a quarter of the bar height up, so 10 high it sits centred in the 16 bar.
QImage SkinArtwork::sliderBand()
{
    // As the slice is not stretched, 4096 points is also the longest band it can cover.
    QImage image = sized(4096, 10);
    QPainter painter(&image);
    const QRectF band(0, 0, 4096, 10);
    painter.fillRect(band, vertical(band, AmberLight, AmberDeep));
    painter.fillRect(QRectF(0, 0, 4096, 1), withAlpha(Qt::white, 0.35));
    painter.fillRect(QRectF(0, 9, 4096, 1), withAlpha(Qt::black, 0.18));
    return image;
}

// Centred on the play position; its lowest 5 points reach into the bar down to the band.
QImage SkinArtwork::playMarker()
{
    QImage image = blank(12, 16);
    QPainter painter(&image);
    beginPainter(painter);
    // Tab and pointer overlap between y 8 and 8.5, so their union is one shape whose outline has
    // no line across the joint.
    QPainterPath shape = roundedRect(QRectF(1, 0.5, 10, 8), 2.5);
    QPainterPath pointer;
    pointer.moveTo(2.5, 8);
    pointer.lineTo(9.5, 8);
    pointer.lineTo(6, 12);
    pointer.closeSubpath();
    shape = shape.united(pointer);
    shape.addRect(QRectF(5.25, 10, 1.5, 6));
    shape = shape.simplified();
    // Stroking before filling lets the fill cover the inner half of the pen, which leaves a rim
    // 0.75 points wide around the shape.
    painter.setPen(QPen(withAlpha(Qt::black, 0.5), 1.5));
    painter.drawPath(shape);
    painter.fillPath(shape, Paper);
    return image;
}

// Both range handles: a tab whose pointer stands at its centre, where the band ends, and reaches 3 points
// into the bar's lower edge.
QImage SkinArtwork::rangeHandle()
{
    QImage image = blank(14, 18);
    QPainter painter(&image);
    beginPainter(painter);
    QPainterPath shape = roundedRect(QRectF(1, 6, 12, 11.5), 3);
    QPainterPath pointer;
    pointer.moveTo(3, 7);
    pointer.lineTo(7, 1);
    pointer.lineTo(11, 7);
    pointer.closeSubpath();
    shape = shape.united(pointer).simplified();
    painter.setPen(QPen(withAlpha(Qt::black, 0.55), 1.5));
    painter.drawPath(shape);
    painter.fillPath(shape, vertical(QRectF(0, 1, 14, 17), AmberLight, AmberDeep));
    painter.setPen(QPen(QColor(0x6b, 0x40, 0x05, 150), 1));
    painter.drawLine(QPointF(5.5, 10), QPointF(5.5, 14.5));
    painter.drawLine(QPointF(8.5, 10), QPointF(8.5, 14.5));
    return image;
}

// 1 normal, 2 hover, 3 pressed.
QImage SkinArtwork::closeButton(int state)
{
    QImage image = blank(20, 20);
    QPainter painter(&image);
    beginPainter(painter);
    const QRectF disc(1, 1, 18, 18);
    QColor cross = Paper;
    if (state == 1) {
        painter.setPen(QPen(withAlpha(Qt::white, 0.10), 1));
        painter.setBrush(withAlpha(Qt::white, 0.07));
        cross = QColor(0xa9, 0xb2, 0xc3);
    } else {
        // Any state other than 1 or 2 is drawn as pressed. Without NoPen, QPainter's default pen
        // would outline the disc in black.
        painter.setPen(Qt::NoPen);
        painter.setBrush(state == 2 ? QColor(0xe5, 0x48, 0x4d) : QColor(0xb4, 0x36, 0x3b));
        cross = state == 2 ? Paper : withAlpha(Paper, 0.85);
    }
    painter.drawEllipse(disc);
    painter.setPen(QPen(cross, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6.75, 6.75), QPointF(13.25, 13.25));
    painter.drawLine(QPointF(13.25, 6.75), QPointF(6.75, 13.25));
    return image;
}

QImage SkinArtwork::generateButton(bool pressed)
{
    return pillButton(pressed ? AmberPressedLight : AmberLight, pressed ? AmberPressedDeep : AmberDeep, pressed);
}

QImage SkinArtwork::stopButton(bool pressed)
{
    return pillButton(pressed ? CoralPressedLight : CoralLight, pressed ? CoralPressedDeep : CoralDeep, pressed);
}

// The bar draws this 6 points left and 5 points down, so the channel sits in its top-right 300 x 10.
QImage SkinArtwork::progressTrack()
{
    QImage image = blank(306, 15);
    QPainter painter(&image);
    beginPainter(painter);
    // Leaves 6 points empty at the left and 5 at the bottom; the channel's 300 x 10 matches
    // progressFill, which lies on top.
    paintTrough(painter, QRectF(6, 0, 300, 10));
    return image;
}

// Revealed from the left over the channel; its own width ends the fill at 100 %.
QImage SkinArtwork::progressFill()
{
    QImage image = blank(300, 10);
    QPainter painter(&image);
    beginPainter(painter);
    // One point of margin on each side keeps the trough's rim visible around the fill; radius 4 is
    // half of the 8 point height, so the ends are fully round.
    paintAmber(painter, QRectF(1, 1, 298, 8), 4);
    return image;
}

QImage SkinArtwork::appIcon(int size)
{
    QImage image = blank(size, size);
    QPainter painter(&image);
    beginPainter(painter);
    // What follows is laid out on a 256 unit grid, whatever size is asked for.
    painter.scale(size / 256.0, size / 256.0);
    const QRectF tile(16, 14, 224, 224);
    const QPainterPath shape = roundedRect(tile, 52);
    // Made in grid units and scaled with the rest by the painter, so blur and offset keep their
    // proportion to the tile.
    QImage shadow = dropShadow(QSize(256, 256), shape, QPointF(0, 4), 5, 0.45);
    painter.drawImage(QPointF(0, 0), shadow);
    painter.fillPath(shape, vertical(tile, QColor(0x32, 0x3b, 0x51), QColor(0x17, 0x1b, 0x25)));
    painter.setPen(QPen(withAlpha(Qt::white, 0.10), 2));
    painter.drawPath(roundedRect(tile.adjusted(1, 1, -1, -1), 51));
    paintWaveMark(painter, QRectF(58, 56, 140, 140));
    return image;
}
