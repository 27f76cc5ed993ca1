/*
 * Maps a bar of pixels to a timeline in seconds and lets the user move a cursor and the two edges
 * of a selection along it. Pointer events become times, pass through the range-checked position
 * setters, and leave as Qt signals plus notification-centre posts; each accepted change also
 * requests a repaint. Painting and hit testing share one layout, derived from the image sizes and
 * flags, with y growing upward from the bottom edge. m_dragAction records which part the pointer
 * holds and links press, drag and highlighting. Archiving writes the same fields either by key or
 * in a fixed sequence.
 */
#include "ui/slider/Slider.h"

#include "platform/kit/Color.h"
#include "platform/kit/FocusRing.h"
#include "platform/kit/NotificationCenter.h"
#include "platform/kit/PainterCanvas.h"
#include "platform/kit/Path.h"
#include "platform/kit/ViewCoding.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

// The waveform in a pale steel blue that reads on the dark bar, and the band thinned over it so it shows through.
constexpr float kWaveformRed = 150 / 255.0f;
constexpr float kWaveformGreen = 185 / 255.0f;
constexpr float kWaveformBlue = 215 / 255.0f;
constexpr float kBandOverWaveform = 0.55f;

// Marked ranges: strips along the top of the bar in the skin's accent, the chosen one brighter, numbered in a tab
// above their start.
constexpr float kMarkStrip = 4.0f;
constexpr float kMarkTab = 11.0f;
const QColor MarkColor(0xd9, 0x9a, 0x2b);
const QColor MarkTextColor(0x1b, 0x1e, 0x27);
constexpr int kMarkAlpha = 130;

// The tolerance, in seconds, by which a pressed start may pass the end before the end moves instead.
constexpr float StartOvershoot = 4.0f;

Rect wholeImage(const Image& image)
{
    const Size size = image.size();
    return Rect(0, 0, size.width, size.height);
}

ColorRef gray(float white)
{
    return Color::colorWithCalibratedRGBA(white, white, white, 1.0f);
}

// Builds a right triangle with its upright side at x, running 11 down from y; the sign of reach
// decides which way the foot points. With x 50, y 20 and reach -10 the corners are (50, 20), (50,
// 9) and (40, 9).
Path handlePath(float x, float y, float reach)
{
    Path path;
    path.moveTo({x, y});
    path.lineTo({x, y - 11.0f});
    path.lineTo({x + reach, y - 11.0f});
    path.closePath();
    return path;
}

void drawVectorHandle(Canvas& canvas, const Path& path, bool highlighted, float lineWidth)
{
    const ColorRef fill = highlighted ? Color::colorWithCalibratedRGBA(118 / 255.0f, 185 / 255.0f, 253 / 255.0f, 1.0f)
                                      : gray(230 / 255.0f);
    const ColorRef stroke =
        highlighted ? Color::colorWithCalibratedRGBA(25 / 255.0f, 91 / 255.0f, 156 / 255.0f, 1.0f) : gray(97 / 255.0f);
    canvas.fillPath(path, *fill);
    canvas.strokePath(path, *stroke, lineWidth);
}

// An empty image still yields an object to encode, so each image keeps its slot. The sequence
// archive has no keys, and a skipped slot would shift the values after it.
ArchiveObject archived(const Image& image)
{
    if (image.isNull())
        return std::monostate();
    return image;
}

} // namespace

Slider::Slider(const Rect& frame, QWidget* parent) : QWidget(parent)
{
    setUpWidget();
    // The frame is measured from the bottom of the parent, so the conversion needs the parent's
    // height; without a parent the frame's own top edge stands in for it.
    const float parentHeight = parent != nullptr ? static_cast<float>(parent->height()) : frame.maxY();
    setGeometry(toQtRect(frame, parentHeight).toRect());
    // The defaults go straight into the fields instead of through the setters, so building a
    // slider posts no notifications.
    m_enableSlider = true;
    m_selectionRange[0] = 0.0f;
    m_selectionRange[1] = 300.0f;
    m_totalDuration = 500.0f;
    m_currentPosition = 100.0f;
    m_dragAction = DragActionNone;
    m_canEdit = false;
    m_useCursor = true;
    m_canDraggedSelection = false;
    m_showDraggedImage = false;
    m_isVolumeSlider = false;
    m_bMouseDown = false;
    m_bMouseDragged = false;
    m_isProgressSlider = false;
}

Slider::Slider(Unarchived, QWidget* parent) : QWidget(parent)
{
    // Only the widget setup happens here. The frame and the values are left for initFromCoder to
    // fill in.
    setUpWidget();
}

Slider::~Slider() = default;

void Slider::setUpWidget()
{
    // The arrow keys reach keyPressEvent only while the widget has focus, so the focus policy has
    // to allow it before the keyboard can move the cursor.
    setFocusPolicy(acceptsFirstResponder() ? Qt::StrongFocus : Qt::NoFocus);
}

// ---- flags

bool Slider::setEnableSlider(bool enable)
{
    // The result tells the caller whether the flag changed; setting the same value again returns
    // false.
    if (m_enableSlider == enable)
        return false;
    m_enableSlider = enable;
    return true;
}

void Slider::setCanEdit(bool canEdit)
{
    m_canEdit = canEdit;
    setNeedsDisplay();
}

void Slider::setUseCursor(bool useCursor)
{
    m_useCursor = useCursor;
    setNeedsDisplay();
}

void Slider::setCanDraggedSelection(bool canDraggedSelection)
{
    m_canDraggedSelection = canDraggedSelection;
    setNeedsDisplay();
}

void Slider::setShowDraggedImage(bool showDraggedImage)
{
    m_showDraggedImage = showDraggedImage;
    setNeedsDisplay();
}

void Slider::setIsVolumeSlider(bool isVolumeSlider)
{
    m_isVolumeSlider = isVolumeSlider;
    setNeedsDisplay();
}

void Slider::setIsProgressSlider(bool isProgressSlider)
{
    m_isProgressSlider = isProgressSlider;
}

// ---- positions

void Slider::setTotalDuration(float duration)
{
    // Stored before the cursor is pulled back, so listeners to the notification that
    // setCurrentPosition posts already read the new duration.
    m_totalDuration = duration;
    if (m_currentPosition > duration) {
        setCurrentPosition(duration);
        if (m_selectionRange[1] > duration)
            m_selectionRange[1] = duration;
        // Keeps a start that would lie at or past the shortened end one second before it. Cutting
        // the duration to 80 with a selection of 90 to 300 gives an end of 80 and a start of 79.
        if (m_selectionRange[0] >= m_selectionRange[1])
            m_selectionRange[0] = m_selectionRange[1] - 1.0f;
    }
    setNeedsDisplay();
}

// Written so that a NaN, which lies nowhere on the timeline, is refused like any other outside value.
bool Slider::isWithinTimeline(float position) const
{
    return position >= 0.0f && position <= m_totalDuration;
}

void Slider::setCurrentPosition(float position)
{
    // A position outside the timeline is refused, not clamped, so the cursor stays where it was.
    // Ignoring an unchanged value also keeps a listener that writes the same position back from
    // setting off another round of notifications.
    if (position == m_currentPosition || !isWithinTimeline(position))
        return;
    m_currentPosition = position;
    post(SliderSetCursorCurrentPosition);
    announceValue(DragActionCursor, m_currentPosition);
    setNeedsDisplay();
}

void Slider::setSelectionRangeStartPosition(float position)
{
    if (!isWithinTimeline(position))
        return;
    // A progress slider's selection begins at 0, whatever start is asked for. Neither this path
    // nor the matching one in the end setter posts or repaints, so the mouse handlers do both
    // themselves.
    if (m_isProgressSlider) {
        m_selectionRange[0] = 0.0f;
        return;
    }
    // During a press a start far beyond the end moves the end instead. With the end at 10, a start
    // of 15 gives 11 > 10 and the end becomes 15, while 13 gives 9 and is stored as the start.
    // Outside a press the start is stored as given and nothing is posted, which lets code set both
    // edges one after the other.
    if (position - StartOvershoot > m_selectionRange[1]) {
        if (!pressInProgress()) {
            // Both edges at 0 means there is no selection yet, so the branch below collapses both
            // onto the pressed position and posts for each of them.
            m_selectionRange[0] = position;
        } else if (m_selectionRange[0] == 0.0f && m_selectionRange[1] == 0.0f) {
            m_selectionRange[1] = position;
            post(SliderSetSelectionRangeEndPosition);
            m_selectionRange[0] = position;
            post(SliderSetSelectionRangeStartPosition);
        } else {
            m_selectionRange[1] = position;
            post(SliderSetSelectionRangeEndPosition);
        }
    } else {
        m_selectionRange[0] = position;
        if (pressInProgress())
            post(SliderSetSelectionRangeStartPosition);
    }
    announceSelection();
    setNeedsDisplay();
}

void Slider::setSelectionRangeEndPosition(float position)
{
    if (position == m_selectionRange[1] || !isWithinTimeline(position))
        return;
    if (m_isProgressSlider) {
        m_selectionRange[1] = position;
        return;
    }
    // The end has no tolerance, unlike the start. During a press, a position of 30 against a start
    // of 50 moves the start to 30 and leaves the end alone. Outside a press the end is stored even
    // below the start, so an inverted selection can exist and the drawing code has to cope with
    // it.
    if (m_selectionRange[0] > position) {
        if (pressInProgress()) {
            m_selectionRange[0] = position;
            post(SliderSetSelectionRangeStartPosition);
        } else {
            m_selectionRange[1] = position;
        }
    } else {
        m_selectionRange[1] = position;
        if (pressInProgress())
            post(SliderSetSelectionRangeEndPosition);
    }
    announceSelection();
    setNeedsDisplay();
}

void Slider::setPositionByUser(DragAction part, float position)
{
    // Unlike the plain setters this clamps an outside value, so a request past either end lands on
    // that end. std::clamp needs its bounds in order, so the duration must not be negative.
    const float time = std::clamp(position, 0.0f, m_totalDuration);
    if (!m_enableSlider)
        return;
    // The release notification follows even when the cursor did not move, so a listener that acts
    // on release sees this as a finished move.
    if (part == DragActionCursor) {
        setCurrentPosition(time);
        post(SliderSetCursorCurrentPositionByMouseUp);
        return;
    }
    if (!m_canEdit || m_isProgressSlider)
        return;
    if (part == DragActionStart) {
        // An edge stops at the other edge here and never swaps with it: asking for a start of 40
        // with the end at 30 gives 30. The fields are written directly, so the notification goes
        // out whether or not a press is in progress.
        m_selectionRange[0] = std::min(time, m_selectionRange[1]);
        post(SliderSetSelectionRangeStartPosition);
    } else if (part == DragActionEnd) {
        m_selectionRange[1] = std::max(time, m_selectionRange[0]);
        post(SliderSetSelectionRangeEndPosition);
    }
    announceSelection();
    setNeedsDisplay();
}

// ---- mapping and regions

float Slider::boundsWidth() const
{
    return static_cast<float>(width());
}

float Slider::boundsHeight() const
{
    return static_cast<float>(height());
}

float Slider::convertTimesToPixels(float time) const
{
    // A duration that is zero, negative or NaN cannot be divided by, so every time then maps to
    // one fixed x.
    if (!(m_totalDuration > 0.0f))
        return 10.0f;
    // Leaves 4 pixels free on each side. In a view 208 wide with a duration of 500, time 0 falls
    // on 4, 250 on 104 and 500 on 204.
    return time / m_totalDuration * (boundsWidth() - 8.0f) + 4.0f;
}

float Slider::convertPixelsToTimes(float x) const
{
    // The pointer is read with margins of 10 pixels instead of the 4 used for drawing, so both
    // ends of the timeline are easy to reach, and this is not an exact inverse of
    // convertTimesToPixels. In a view 220 wide with a duration of 500, time 250 is drawn at x 110,
    // and a pointer at 110 reads as 100 / 200 * 500 + 0.5 = 250.5.
    const float w = boundsWidth();
    if (x >= w - 10.0f)
        return m_totalDuration;
    if (x <= 10.0f)
        return 0.0f;
    if (w - 20.0f <= 0.0f)
        return 0.0f;
    return (x - 10.0f) / (w - 20.0f) * m_totalDuration + 0.5f;
}

float Slider::barHeight() const
{
    // The enabled background image sets the height of the bar, so replacing it moves the regions,
    // the waveform, the marks and the markers that are placed from this value.
    return m_imageBackgroundEnabled.size().height;
}

float Slider::handleStripHeight() const
{
    // Room is kept below the bar only when the selection can be dragged and its handles are shown.
    // The left image's height is preferred and the right one's is a fallback, so the two are
    // expected to be equally tall.
    if (!m_canDraggedSelection || !m_showDraggedImage)
        return 0.0f;
    if (m_imageLeftTriangle.isValid())
        return m_imageLeftTriangle.size().height;
    if (m_imageRightTriangle.isValid())
        return m_imageRightTriangle.size().height;
    return 0.0f;
}

Rect Slider::sliderRegion() const
{
    const float bar = barHeight();
    // A cursor taller than the bar lifts the bar so that both share a centre line. With a strip of
    // 12, a bar of 10 and a cursor of 16, the bar starts at 12 + 3 = 15. drawRect computes the
    // same offset for painting, so the two must change together.
    float centring = 0.0f;
    if (m_useCursor && m_imageCursor.isValid() && m_imageCursor.size().height > bar)
        centring = (m_imageCursor.size().height - bar) * 0.5f;
    return Rect(0.0f, handleStripHeight() + centring, boundsWidth() - 8.0f, bar);
}

Rect Slider::sliderUpperCursorRegion() const
{
    if (!m_canDraggedSelection)
        return Rect();
    const Size marker = m_imageUpperCursor.size();
    // The marker sits on top of the bar and is centred on the current position. When handle images
    // are shown, the strip they take below the bar pushes it up by the same height.
    float y = barHeight();
    if (m_showDraggedImage)
        y += m_imageLeftTriangle.size().height;
    return Rect(convertTimesToPixels(m_currentPosition) - 0.5f * marker.width, y, marker.width, marker.height);
}

Rect Slider::imageCursorRegion() const
{
    if (!m_useCursor || !m_imageCursor.isValid())
        return Rect();
    const Size cursor = m_imageCursor.size();
    return Rect(convertTimesToPixels(m_currentPosition) - 0.5f * cursor.width, handleStripHeight(), cursor.width,
                cursor.height);
}

// ---- images

void Slider::replaceImage(Image& field, const Image& image)
{
    // Takes any image, an empty one included, so this is also the way to remove one. loadImage is
    // stricter and leaves the field alone when the file gives no valid image.
    field = image;
    setNeedsDisplay();
}

void Slider::loadImage(Image& field, const QString& path)
{
    const Image image = Image::fromFile(path);
    if (!image.isValid())
        return;
    replaceImage(field, image);
}

void Slider::setImageBackground(const Image& image)
{
    replaceImage(m_imageBackgroundEnabled, image);
}

void Slider::setImageBackgroundDisabled(const Image& image)
{
    replaceImage(m_imageBackgroundDisabled, image);
}

void Slider::setImageCursor(const Image& image)
{
    replaceImage(m_imageCursor, image);
}

void Slider::setImageForeground(const Image& image)
{
    replaceImage(m_imageForeground, image);
}

void Slider::setImageLeftTriangle(const Image& image)
{
    replaceImage(m_imageLeftTriangle, image);
}

void Slider::setImageRightTriangle(const Image& image)
{
    replaceImage(m_imageRightTriangle, image);
}

void Slider::setImageUpperCursor(const Image& image)
{
    replaceImage(m_imageUpperCursor, image);
}

void Slider::setImageHoleBackground(const Image& image)
{
    replaceImage(m_imageHoleBackground, image);
}

void Slider::setImageBackgroundByPath(const QString& path)
{
    loadImage(m_imageBackgroundEnabled, path);
}

void Slider::setImageBackgroundDisabledByPath(const QString& path)
{
    loadImage(m_imageBackgroundDisabled, path);
}

void Slider::setImageCursorByPath(const QString& path)
{
    loadImage(m_imageCursor, path);
}

void Slider::setImageForegroundByPath(const QString& path)
{
    loadImage(m_imageForeground, path);
}

void Slider::setImageLeftTriangleByPath(const QString& path)
{
    loadImage(m_imageLeftTriangle, path);
}

void Slider::setImageRightTriangleByPath(const QString& path)
{
    loadImage(m_imageRightTriangle, path);
}

void Slider::setImageUpperCursorByPath(const QString& path)
{
    loadImage(m_imageUpperCursor, path);
}

void Slider::setImageHoleBackgroundByPath(const QString& path)
{
    loadImage(m_imageHoleBackground, path);
}

// ---- drawing

void Slider::drawWholeImage(Canvas& canvas, const Image& image, const Rect& dest, CompositeOp op)
{
    // A band over an inverted selection comes out with a negative width, a volume band in a view of no width
    // with an infinite height; there is nothing to show then.
    if (!(dest.width() > 0.0f) || !(dest.height() > 0.0f) || !std::isfinite(dest.width()) ||
        !std::isfinite(dest.height()))
        return;
    canvas.drawImage(image, dest, wholeImage(image), op, 1.0f);
}

void Slider::drawRect(Canvas& canvas, const Rect&)
{
    // The layers go from back to front, with p.y following the bottom of the current layer. With a
    // strip of 12, a bar of 10 and a cursor 16 tall, the bar, waveform and marks use 15, the
    // foreground 17.5, and the cursor is handed 15 - 3 = 12.
    drawHoleBackground(canvas);
    Point p{0.0f, 0.0f};
    p.y += handleStripHeight();
    const float bar = barHeight();
    const float cursorHeight = m_imageCursor.size().height;
    if (m_imageCursor.isValid() && cursorHeight > 0.0f && cursorHeight > bar)
        p.y += (cursorHeight - bar) * 0.5f;
    drawBackground(canvas, p);
    drawWaveform(canvas, p);
    drawForeground(canvas, {p.x, p.y + 0.25f * bar});
    drawMarkedRanges(canvas, p);
    // Moves from the bar's bottom to the cursor's so that their centres line up. A cursor of 6 on
    // a bar of 10 is raised by 2, and a taller one is lowered by the amount the bar was lifted
    // above.
    if (m_imageCursor.isValid() && cursorHeight > 0.0f)
        p.y += (bar - cursorHeight) * 0.5f;
    drawCursor(canvas, p);
    drawItem(canvas);
}

bool Slider::isInWindow() const
{
    return parentWidget() != nullptr || isVisible();
}

void Slider::drawHoleBackground(Canvas& canvas)
{
    const Rect bounds(0.0f, 0.0f, boundsWidth(), boundsHeight());
    if (m_imageHoleBackground.isValid()) {
        drawBltImage(canvas, m_imageHoleBackground, bounds);
        return;
    }
    // Copy replaces what was in the canvas instead of blending with it, so nothing of an earlier
    // pass shows through.
    canvas.fillRect(bounds, isInWindow() ? *Color::controlColor() : *Color::whiteColor(), CompositeOp::Copy);
}

void Slider::drawBltImage(Canvas& canvas, const Image& image, const Rect& dstRect)
{
    if (!image.isValid() || dstRect.width() == 0.0f || dstRect.height() == 0.0f)
        return;
    const Size tile = image.size();
    // The loops below step by the tile's size, so a zero width or height would never let them
    // finish.
    if (!(tile.width > 0.0f) || !(tile.height > 0.0f))
        return;
    // Rows run downward from the top edge because y grows upward, and the last row and column may
    // stick out. A rectangle from 0 to 25 with tiles 10 high gets rows at 15, 5 and -5.
    for (float x = dstRect.minX(); x < dstRect.maxX(); x += tile.width) {
        for (float y = dstRect.maxY() - tile.height; y > dstRect.minY() - tile.height; y -= tile.height)
            canvas.drawImage(image, Rect(x, y, tile.width, tile.height), wholeImage(image), CompositeOp::SourceOver);
    }
}

Rect Slider::drawBackground(Canvas& canvas, Point point)
{
    if (!m_imageBackgroundEnabled.isValid())
        return Rect();
    const float w = m_useCursor ? boundsWidth() - 2.0f : boundsWidth();
    const Rect dest(point.x, point.y, w, barHeight());
    drawWholeImage(canvas, m_imageBackgroundEnabled, dest);
    return dest;
}

void Slider::setWaveform(const WaveformPeaks& peaks)
{
    m_waveform = peaks;
    setNeedsDisplay();
}

void Slider::mergeWaveform(int first, const std::vector<float>& lows, const std::vector<float>& highs)
{
    m_waveform.merge(first, lows, highs);
    setNeedsDisplay();
}

// One line per point across the timeline, from the lowest to the highest sample there, on the bar's height.
void Slider::drawWaveform(Canvas& canvas, Point point)
{
    const float bar = barHeight();
    if (m_waveform.isEmpty() || !(m_totalDuration > 0.0f) || !(bar > 2.0f))
        return;
    const float left = convertTimesToPixels(0.0f);
    const float right = convertTimesToPixels(m_totalDuration);
    const float middle = point.y + 0.5f * bar;
    // One unit stays free above and below, so a peak of 1 on a bar 20 high reaches 9 from the
    // middle and stays inside the bar.
    const float half = 0.5f * bar - 1.0f;
    const ColorRef color = Color::colorWithCalibratedRGBA(kWaveformRed, kWaveformGreen, kWaveformBlue, 1.0f);
    for (float x = std::floor(left); x < right; x += 1.0f) {
        // Each one-unit column asks for the peaks of its own slice of the timeline, as fractions
        // of the whole. With left 4 and right 204, the column at x 54 covers 0.25 to 0.255. A
        // slice without peaks is left blank.
        const double from = (x - left) / (right - left);
        const double to = (x + 1.0f - left) / (right - left);
        const auto peaks = m_waveform.span(from, to);
        if (!peaks)
            continue;
        const float low = middle + peaks->first * half;
        const float high = middle + peaks->second * half;
        // Silence still shows as a hairline, so a filled column differs from one not yet computed.
        canvas.fillRect(Rect(x, low, 1.0f, std::max(high - low, 1.0f)), *color, CompositeOp::SourceOver);
    }
}

void Slider::setMarkedRanges(std::vector<MarkedRange> ranges, int chosen)
{
    // The chosen value is compared with each range's number, not with its index in the list, so it
    // keeps its meaning when the ranges are reordered. A value that matches no range highlights
    // none.
    m_markedRanges = std::move(ranges);
    m_chosenRange = chosen;
    setNeedsDisplay();
}

void Slider::drawMarkedRanges(Canvas& canvas, Point point)
{
    // Remembered for markTop, which drawRangeNumbers uses later in the same paint pass. It is set
    // even when there are no ranges, so it follows every change of layout.
    m_markBase = point.y + barHeight();
    for (const MarkedRange& range : m_markedRanges) {
        const float from = convertTimesToPixels(range.start);
        const float to = convertTimesToPixels(range.end);
        if (!(to > from))
            continue;
        const bool chosen = range.number == m_chosenRange;
        QColor color = MarkColor;
        color.setAlpha(chosen ? 255 : kMarkAlpha);
        const ColorRef fill =
            Color::colorWithCalibratedRGBA(color.redF(), color.greenF(), color.blueF(), color.alphaF());
        canvas.fillRect(Rect(from, m_markBase - kMarkStrip, to - from, kMarkStrip), *fill, CompositeOp::SourceOver);
    }
}

float Slider::markTop() const
{
    // Turns the bar's top edge from the canvas's upward y into the painter's downward y. In a view
    // 40 high with the bar's top at 25, the painter's value is 15.
    return boundsHeight() - m_markBase;
}

void Slider::drawRangeNumbers(QPainter& painter) const
{
    if (m_markedRanges.empty())
        return;
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    const float top = markTop();
    for (const MarkedRange& range : m_markedRanges) {
        const float from = convertTimesToPixels(range.start);
        // The same test as in drawMarkedRanges, so a range too short to get a strip gets no number
        // either.
        if (!(convertTimesToPixels(range.end) > from))
            continue;
        // The tab ends level with the bottom of the strip and rises 7 above it. Its left edge is
        // held back near the right border so the number stays readable: in a view 208 wide, a
        // range starting at 202 has its tab at 197.
        const QRectF tab(std::min(from, boundsWidth() - kMarkTab), top - kMarkTab + kMarkStrip, kMarkTab, kMarkTab);
        QColor color = MarkColor;
        color.setAlpha(range.number == m_chosenRange ? 255 : 200);
        painter.fillRect(tab, color);
        painter.setPen(MarkTextColor);
        painter.drawText(tab, Qt::AlignCenter, QString::number(range.number));
    }
}

Rect Slider::drawForeground(Canvas& canvas, Point point)
{
    if (!m_imageForeground.isValid())
        return Rect();
    const Size band = m_imageForeground.size();
    float x0 = point.x;
    float y = point.y;
    float w = 0.0f;
    if (m_canEdit) {
        const float halfLeft = 0.5f * m_imageLeftTriangle.size().width;
        const float halfRight = 0.5f * m_imageRightTriangle.size().width;
        // The band reaches under half of each handle. With a view 208 wide, a duration of 500, a
        // selection of 100 to 300 and handles 10 wide, the edges are at 44 and 124, so x0 is 39
        // and w is 124 - 39 + 5 = 90. The width is worked out after x0 is raised to its minimum,
        // so the right end does not shift with it.
        x0 = convertTimesToPixels(m_selectionRange[0]) - halfLeft;
        if (x0 < halfLeft)
            x0 = halfLeft;
        y = point.y - 1.0f;
        w = convertTimesToPixels(m_selectionRange[1]) - x0 + halfRight;
        const float limit = boundsWidth() - halfRight - x0;
        if (w > limit)
            w = limit;
    } else {
        w = convertTimesToPixels(m_currentPosition) - point.x;
    }
    // A volume band grows in height along with its width. At half the view's width, an image 20
    // high is drawn 10 high, scaled as a whole.
    if (m_isVolumeSlider) {
        const Rect dest(x0, y, w, w / boundsWidth() * band.height);
        drawWholeImage(canvas, m_imageForeground, dest);
        return dest;
    }
    const Rect dest(x0, y, w, band.height);
    // The image is cropped here, not stretched: w units are taken from it, starting 2 in, and
    // drawn at their own size. An inverted selection gives a negative w and draws nothing, though
    // the rectangle returned still carries that width.
    if (w > 0.0f && band.height > 0.0f)
        canvas.drawImage(m_imageForeground, dest, Rect(2.0f, 0.0f, w, band.height), CompositeOp::SourceOver,
                         m_waveform.isEmpty() ? 1.0f : kBandOverWaveform);
    return dest;
}

void Slider::drawCursor(Canvas& canvas, Point point)
{
    if (!m_imageCursor.isValid() || !m_useCursor)
        return;
    const Size cursor = m_imageCursor.size();
    float x = convertTimesToPixels(m_currentPosition) - 4.0f;
    const float end = convertTimesToPixels(m_totalDuration);
    // Keeps the cursor image from running off the right end. With the timeline ending at 204 and a
    // cursor 12 wide, the position at the very end would put it at 200, so it is drawn at 194 and
    // ends at 206.
    if (x > end - cursor.width)
        x = end - cursor.width + 2.0f;
    drawWholeImage(canvas, m_imageCursor, Rect(x, point.y + 1.0f, cursor.width, cursor.height));
}

// Draws nothing here. drawRect calls it last, so whatever a subclass paints in its override lies
// over the bar and the cursor.
void Slider::drawItem(Canvas&)
{
}

void Slider::drawLeftTriangleByPosition(Canvas& canvas, float y)
{
    // The upright side stands one unit outside the selection and the triangle points away from it,
    // mirrored by the right handle, so neither covers the selected part. The handle is highlighted
    // while m_dragAction names its edge.
    const float x = convertTimesToPixels(m_selectionRange[0]) - 1.0f;
    drawVectorHandle(canvas, handlePath(x, y, -10.0f), m_dragAction == DragActionStart, 0.8f);
}

void Slider::drawRightTriangleByPosition(Canvas& canvas, float y)
{
    const float x = convertTimesToPixels(m_selectionRange[1]) + 1.0f;
    drawVectorHandle(canvas, handlePath(x, y, 10.0f), m_dragAction == DragActionEnd, 1.0f);
}

void Slider::drawSelectionRange(Canvas& canvas)
{
    if (m_imageSelection.isNull())
        return;
    const float start = convertTimesToPixels(m_selectionRange[0]);
    const float end = convertTimesToPixels(m_selectionRange[1]);
    drawWholeImage(canvas, m_imageSelection,
                   Rect(start, boundsHeight() - 9.0f, end - start, m_imageSelection.size().height), CompositeOp::Copy);
}

std::int32_t Slider::drawSplitLineByPosition(Canvas& canvas, float y)
{
    const float w = boundsWidth();
    const auto line = [&](float lineY, float white) {
        Path path;
        path.moveTo({0.0f, lineY});
        path.lineTo({w, lineY});
        canvas.strokePath(path, *gray(white), 1.0f);
    };
    // Two lines directly under each other, dark above light, look like a groove. For y 20 they lie
    // at 19 and 18, and 18 is returned as the bottom of what was drawn.
    line(y - 1.0f, 102 / 255.0f);
    line(y - 2.0f, 222 / 255.0f);
    return static_cast<std::int32_t>(y - 2.0f);
}

void Slider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterCanvas canvas(painter, {boundsWidth(), boundsHeight()});
    // This has to come before the range numbers, which rely on the bar position that
    // drawMarkedRanges stores. The focus ring is last so that nothing covers it.
    drawRect(canvas, Rect(0.0f, 0.0f, boundsWidth(), boundsHeight()));
    drawRangeNumbers(painter);
    FocusRing::drawIfFocused(painter, *this);
}

void Slider::setNeedsDisplay()
{
    update();
}

// ---- notifications

void Slider::post(const QString& name)
{
    // Direct Qt connections run before the notification-centre observers do. The fields must
    // therefore be up to date before this is called, since either kind of listener may read them
    // back.
    emitFor(name, m_currentPosition);
    NotificationCenter::defaultCenter().postNotification(name, this);
}

void Slider::emitFor(const QString& name, float time)
{
    // Only the pressed and dragged signals carry the time; receivers of the others have to read
    // the slider's own values. A name that matches none of these emits nothing.
    if (name == SliderSetSelectionRangeStartPosition)
        emit selectionRangeStartPositionChanged();
    else if (name == SliderSetSelectionRangeEndPosition)
        emit selectionRangeEndPositionChanged();
    else if (name == SliderSetCursorCurrentPosition)
        emit cursorCurrentPositionChanged();
    else if (name == SliderSetCursorCurrentPositionByMouseDown)
        emit cursorPressed(time);
    else if (name == SliderSetCursorCurrentPositionByMouseDragged)
        emit cursorDragged(time);
    else if (name == SliderSetCursorCurrentPositionByMouseUp)
        emit cursorReleased();
}

void Slider::announceSelection()
{
    // Both edges are announced because a single move can change either one, or both.
    announceValue(DragActionStart, m_selectionRange[0]);
    announceValue(DragActionEnd, m_selectionRange[1]);
}

void Slider::announceValue(DragAction part, float value)
{
    // Leaves early when no assistive technology is listening, since this runs on every step of a
    // drag.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(this);
    const auto* found = std::find(std::begin(SliderAccessibleParts), std::end(SliderAccessibleParts), part);
    const int index = static_cast<int>(found - std::begin(SliderAccessibleParts));
    // The parts table supplies the child index, so its order has to match the order of the
    // accessible children. An interface with fewer children is skipped instead of being asked for
    // one it lacks.
    if (slider == nullptr || index >= slider->childCount())
        return;
    QAccessibleValueChangeEvent event(slider->child(index), static_cast<double>(value));
    QAccessible::updateAccessibility(&event);
}

void Slider::postWithPointerTime(const QString& name, float time)
{
    emitFor(name, time);
    // Observers get the pointer's time as text with six decimals, so 12.5 arrives as 12.500000. It
    // may differ from the cursor position, for example when a selection edge is being dragged.
    const QVariantMap userInfo{{SliderCurrentPosKey, QString::asprintf("%f", static_cast<double>(time))}};
    NotificationCenter::defaultCenter().postNotification(name, this, userInfo);
}

// ---- mouse and keyboard

Point Slider::locationInView(const QMouseEvent* event) const
{
    // Qt measures y from the top, while the regions here are measured from the bottom, so the
    // view's height is needed to turn one into the other.
    return fromQtPoint(event->position(), boundsHeight());
}

void Slider::mouseDown(const QMouseEvent* event)
{
    const Point location = locationInView(event);
    const float t = convertPixelsToTimes(location.x);
    // Cleared ahead of the early returns, so a grab left over from an earlier press cannot affect
    // how the next drag is read.
    m_handleGrabbed = false;
    if (!m_enableSlider)
        return;
    if (m_isProgressSlider) {
        if (!m_canEdit || !m_canDraggedSelection)
            return;
        // Set before the edges are changed, because the progress paths of the setters stay silent
        // and the listeners hear of the change through the pointer notification below.
        m_bMouseDown = true;
        setSelectionRangeStartPosition(0.0f);
        setSelectionRangeEndPosition(t);
        postWithPointerTime(SliderSetCursorCurrentPositionByMouseDown, t);
        setNeedsDisplay();
        return;
    }
    const Rect bar = sliderRegion();
    const Rect marker = sliderUpperCursorRegion();
    const Rect markerBand(bar.minX(), marker.minY(), bar.width(), marker.height());
    const Rect cursor = imageCursorRegion();
    // Besides the bar and the cursor image, everything higher than the marker's bottom edge counts
    // as the cursor. What remains for the selection is the area below the bar, where the handles
    // are.
    const bool cursorHit = location.y > marker.minY() || pointInRect(location, bar) ||
                           pointInRect(location, markerBand) || pointInRect(location, cursor);
    if (cursorHit) {
        // The press only picks the cursor and reports the pointer's time; m_currentPosition does
        // not change until the first drag.
        m_dragAction = DragActionCursor;
    } else {
        if (!m_canEdit || !m_canDraggedSelection)
            return;
        // Taking hold of a handle leaves its edge where it is, so pressing off the exact edge does
        // not make the selection jump. The edge moves only with the drag.
        if (grabHandle(location)) {
            m_bMouseDown = true;
            post(m_dragAction == DragActionStart ? SliderSetSelectionRangeStartPosition
                                                 : SliderSetSelectionRangeEndPosition);
            postWithPointerTime(SliderSetCursorCurrentPositionByMouseDown, t);
            setNeedsDisplay();
            return;
        }
        const float s = m_selectionRange[0];
        const float e = m_selectionRange[1];
        if (s == e && s == 0.0f) {
            // An empty selection at 0 gives no handle to pick; the last one used stays picked.
        } else if (s == e) {
            // Both edges share one spot, so the side of the press decides which one moves. With
            // both at 50, a press at 40 moves the start and one at 60 moves the end.
            if (t <= s) {
                setSelectionRangeStartPosition(t);
                m_dragAction = DragActionStart;
            } else {
                setSelectionRangeEndPosition(t);
                m_dragAction = DragActionEnd;
            }
        } else if (t <= s) {
            setSelectionRangeStartPosition(t);
            // Inside the selection the nearer edge moves, and a tie goes to the start. For 100 to
            // 200, a press at 130 is 30 from the start and 70 from the end and moves the start;
            // 160 moves the end, and 150 moves the start.
            m_dragAction = DragActionStart;
        } else if (t > e || e - t < t - s) {
            setSelectionRangeEndPosition(t);
            m_dragAction = DragActionEnd;
        } else {
            setSelectionRangeStartPosition(t);
            m_dragAction = DragActionStart;
        }
    }
    m_bMouseDown = true;
    // The picked edge is posted even if the press left the selection unchanged, as it does for an
    // empty one at 0.
    if (m_dragAction == DragActionStart)
        post(SliderSetSelectionRangeStartPosition);
    else if (m_dragAction == DragActionEnd)
        post(SliderSetSelectionRangeEndPosition);
    postWithPointerTime(SliderSetCursorCurrentPositionByMouseDown, t);
    setNeedsDisplay();
}

bool Slider::grabHandle(Point location)
{
    // The start is tested first, so it wins where the two handle images overlap.
    for (const DragAction handle : {DragActionStart, DragActionEnd}) {
        if (!pointInRect(location, handleImageRegion(handle)))
            continue;
        m_dragAction = handle;
        m_handleGrabbed = true;
        // The pointer's x and the edge's time at the moment of the grab are the fixed origin from
        // which grabbedEdgeTime measures the whole drag.
        m_grabX = location.x;
        m_grabEdge = m_selectionRange[handle == DragActionStart ? 0 : 1];
        return true;
    }
    return false;
}

float Slider::grabbedEdgeTime(float x) const
{
    // The pointer's read scale (convertPixelsToTimes), without its margins and rounding.
    const float readWidth = boundsWidth() - 20.0f;
    if (!(readWidth > 0.0f))
        return m_grabEdge;
    // The edge moves by the distance the pointer has covered, not to the pointer's own time. In a
    // view 220 wide with a duration of 500, an edge grabbed at 100 and pulled 20 to the right
    // gives 100 + 20 / 200 * 500 = 150. The clamp keeps the result on the timeline, because the
    // setters refuse anything outside it.
    return std::clamp(m_grabEdge + (x - m_grabX) / readWidth * m_totalDuration, 0.0f, m_totalDuration);
}

Rect Slider::handleImageRegion(DragAction) const
{
    // There are no handle images to grab at this level. A subclass that draws them overrides this
    // with the place where they appear, and grabHandle then works for it unchanged.
    return Rect();
}

void Slider::mouseDragged(const QMouseEvent* event)
{
    const float x = locationInView(event).x;
    const float t = m_handleGrabbed && m_dragAction != DragActionCursor ? grabbedEdgeTime(x) : convertPixelsToTimes(x);
    if (m_isProgressSlider) {
        m_bMouseDragged = true;
        setSelectionRangeStartPosition(0.0f);
        setSelectionRangeEndPosition(t);
        postWithPointerTime(SliderSetCursorCurrentPositionByMouseDragged, t);
        setNeedsDisplay();
        return;
    }
    if (m_dragAction == DragActionNone || !m_enableSlider)
        return;
    if (m_dragAction == DragActionStart) {
        // Pulling the start past the end hands the drag over to the end edge. With 100 to 200 and
        // the pointer's time at 210, the end becomes 210 and the start stays at its last value.
        // The grab origin is kept, so the time goes on following the pointer without a jump.
        if (t <= m_selectionRange[1]) {
            setSelectionRangeStartPosition(t);
        } else {
            m_dragAction = DragActionEnd;
            setSelectionRangeEndPosition(t);
        }
        m_bMouseDragged = true;
        return;
    }
    if (m_dragAction == DragActionEnd) {
        // The mirror case: an end pulled below the start turns into a drag of the start. Equal
        // times still count as the end, so an empty selection is possible without a swap.
        if (t < m_selectionRange[0]) {
            m_dragAction = DragActionStart;
            setSelectionRangeStartPosition(t);
        } else {
            setSelectionRangeEndPosition(t);
        }
        m_bMouseDragged = true;
        return;
    }
    m_bMouseDragged = true;
    // The position is updated first, so a listener to the drag notification already reads the
    // moved cursor.
    setCurrentPosition(t);
    postWithPointerTime(SliderSetCursorCurrentPositionByMouseDragged, t);
    setNeedsDisplay();
}

void Slider::mouseUp(const QMouseEvent*)
{
    m_bMouseDragged = false;
    m_bMouseDown = false;
    m_handleGrabbed = false;
    // Only the cursor is let go. A selection edge stays picked after the release, which keeps its
    // handle highlighted and gives a later press on an empty selection at 0 an edge to use.
    if (m_dragAction == DragActionCursor) {
        m_dragAction = DragActionNone;
        setNeedsDisplay();
    }
    // Sent for every release, whichever part was dragged, so listeners must not take it to mean
    // that the cursor moved.
    post(SliderSetCursorCurrentPositionByMouseUp);
}

// The slider answers the left button only; the other buttons are left to the window.
void Slider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    mouseDown(event);
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button of its own, so the held buttons are tested here, unlike in the
    // press and release handlers.
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    mouseDragged(event);
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    mouseUp(event);
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    keyDown(event);
}

void Slider::keyDown(QKeyEvent* event)
{
    interpretKeyEvents(event);
}

// The standard key bindings: the bare arrow keys are moveLeft: and moveRight:, anything else is not ours.
void Slider::interpretKeyEvents(QKeyEvent* event)
{
    // Qt can mark arrow keys with the keypad modifier, so that one is ignored. Shift, Control and
    // the others still count, and such combinations go on to QWidget.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Left) {
        moveLeft(this);
        return;
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Right) {
        moveRight(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void Slider::moveLeft(QObject*)
{
    // One step is one second. A step that would leave the timeline is refused by the setter, so
    // from 0.4 the cursor stays at 0.4 and does not go to 0.
    setCurrentPosition(m_currentPosition - 1.0f);
    setNeedsDisplay();
}

void Slider::moveRight(QObject*)
{
    setCurrentPosition(m_currentPosition + 1.0f);
    setNeedsDisplay();
}

bool Slider::becomeFirstResponder()
{
    // The focus ring is painted as part of the widget, so gaining or losing focus needs a repaint
    // to show or remove it.
    setNeedsDisplay();
    return true;
}

bool Slider::resignFirstResponder()
{
    setNeedsDisplay();
    return true;
}

void Slider::focusInEvent(QFocusEvent* event)
{
    becomeFirstResponder();
    QWidget::focusInEvent(event);
}

void Slider::focusOutEvent(QFocusEvent* event)
{
    resignFirstResponder();
    QWidget::focusOutEvent(event);
}

// ---- archiving and copying

namespace {

// The order must match the image arrays in encodeWithCoder and decodeKeyed, which are paired with
// these names by index. The names are part of the archive format, so renaming one stops its image
// from being found in existing archives.
const char* const ImageKeys[] = {
    "imageBackgroundEnabled", "imageBackgroundDisabled", "imageSelection",     "imageCursor",
    "imageForeground",        "imageLeftTriangle",       "imageRightTriangle", "imageUpperCursor"};

void encodeFlag(Coder& coder, bool value)
{
    // The type code "c" stands for a single char, so the flag is converted to one instead of
    // passing the address of a bool.
    const char byte = value ? 1 : 0;
    coder.encodeValueOfObjCType("c", &byte);
}

bool decodeFlag(Coder& coder)
{
    char byte = 0;
    coder.decodeValueOfObjCType("c", &byte);
    return byte != 0;
}

float decodeFloat(Coder& coder)
{
    float value = 0.0f;
    coder.decodeValueOfObjCType("f", &value);
    return value;
}

} // namespace

void Slider::encodeWithCoder(Coder& coder) const
{
    // The view's own state is written first, and initFromCoder reads it first; in a sequence
    // archive the two must agree.
    ViewCoding::encodeView(*this, coder);
    const Image* images[] = {
        &m_imageBackgroundEnabled, &m_imageBackgroundDisabled, &m_imageSelection,     &m_imageCursor,
        &m_imageForeground,        &m_imageLeftTriangle,       &m_imageRightTriangle, &m_imageUpperCursor};
    if (coder.allowsKeyedCoding()) {
        for (int i = 0; i < 8; ++i)
            coder.encodeObject(archived(*images[i]), ImageKeys[i]);
        coder.encodeBool(m_enableSlider, "enableSlider");
        coder.encodeFloat(m_selectionRange[0], "selectionRange[0]");
        coder.encodeFloat(m_selectionRange[1], "selectionRange[1]");
        coder.encodeFloat(m_totalDuration, "totalDuration");
        coder.encodeFloat(m_currentPosition, "currentPosition");
        coder.encodeInt32(m_dragAction, "dragAction");
        coder.encodeBool(m_canEdit, "canEdit");
        coder.encodeBool(m_useCursor, "useCursor");
        coder.encodeBool(m_canDraggedSelection, "canDraggedSelection");
        coder.encodeBool(m_showDraggedImage, "showDraggedImage");
        coder.encodeBool(m_isVolumeSlider, "isVolumeSlider");
        return;
    }
    // Without keys the order of these calls is the format. decodeSequential has to read the same
    // values with the same types in the same order, so a field added or moved here must be changed
    // there too.
    for (const Image* image : images)
        coder.encodeObject(archived(*image));
    encodeFlag(coder, m_enableSlider);
    // The coder gets only an address and a type code, so the code has to match the field's real
    // type: "f" for a float, "i" for an int.
    coder.encodeValueOfObjCType("f", &m_selectionRange[0]);
    coder.encodeValueOfObjCType("f", &m_selectionRange[1]);
    coder.encodeValueOfObjCType("f", &m_totalDuration);
    coder.encodeValueOfObjCType("f", &m_currentPosition);
    coder.encodeValueOfObjCType("i", &m_dragAction);
    for (bool flag : {m_canEdit, m_useCursor, m_canDraggedSelection, m_showDraggedImage, m_isVolumeSlider})
        encodeFlag(coder, flag);
}

std::unique_ptr<Slider> Slider::initWithCoder(Coder& coder)
{
    std::unique_ptr<Slider> slider(new Slider(Unarchived{}, nullptr));
    // The new slider is already owned by the pointer, so a failed read destroys it and the caller
    // gets null.
    if (!slider->initFromCoder(coder))
        return nullptr;
    return slider;
}

bool Slider::initFromCoder(Coder& coder)
{
    if (!ViewCoding::decodeView(*this, coder))
        return false;
    // Both readers write the fields directly, so restoring a slider posts nothing and the values
    // skip the range checks of the setters.
    if (coder.allowsKeyedCoding())
        decodeKeyed(coder);
    else
        decodeSequential(coder);
    // A damaged or short archive gives no slider rather than one made of whatever was read.
    return !coder.failed();
}

void Slider::decodeKeyed(Coder& coder)
{
    Image* images[] = {
        &m_imageBackgroundEnabled, &m_imageBackgroundDisabled, &m_imageSelection,     &m_imageCursor,
        &m_imageForeground,        &m_imageLeftTriangle,       &m_imageRightTriangle, &m_imageUpperCursor};
    for (int i = 0; i < 8; ++i)
        *images[i] = archivedAs<Image>(coder.decodeObjectForKey(ImageKeys[i]));
    m_enableSlider = coder.decodeBoolForKey("enableSlider");
    m_selectionRange[0] = coder.decodeFloatForKey("selectionRange[0]");
    m_selectionRange[1] = coder.decodeFloatForKey("selectionRange[1]");
    m_totalDuration = coder.decodeFloatForKey("totalDuration");
    m_currentPosition = coder.decodeFloatForKey("currentPosition");
    m_dragAction = coder.decodeInt32ForKey("dragAction");
    m_canEdit = coder.decodeBoolForKey("canEdit");
    m_useCursor = coder.decodeBoolForKey("useCursor");
    m_canDraggedSelection = coder.decodeBoolForKey("canDraggedSelection");
    m_showDraggedImage = coder.decodeBoolForKey("showDraggedImage");
    m_isVolumeSlider = coder.decodeBoolForKey("isVolumeSlider");
}

void Slider::decodeSequential(Coder& coder)
{
    for (Image* image : {&m_imageBackgroundEnabled, &m_imageBackgroundDisabled, &m_imageSelection, &m_imageCursor,
                         &m_imageForeground, &m_imageLeftTriangle, &m_imageRightTriangle, &m_imageUpperCursor})
        *image = archivedAs<Image>(coder.decodeObject());
    m_enableSlider = decodeFlag(coder);
    m_selectionRange[0] = decodeFloat(coder);
    m_selectionRange[1] = decodeFloat(coder);
    m_totalDuration = decodeFloat(coder);
    m_currentPosition = decodeFloat(coder);
    coder.decodeValueOfObjCType("i", &m_dragAction);
    m_canEdit = decodeFlag(coder);
    m_useCursor = decodeFlag(coder);
    m_canDraggedSelection = decodeFlag(coder);
    m_showDraggedImage = decodeFlag(coder);
    m_isVolumeSlider = decodeFlag(coder);
}

std::unique_ptr<Slider> Slider::copyWithZone() const
{
    // The copy starts with an empty frame and no parent, so the caller has to place it.
    auto copy = std::make_unique<Slider>(Rect());
    copy->setImageBackground(m_imageBackgroundEnabled);
    copy->setImageForeground(m_imageForeground);
    copy->setImageCursor(m_imageCursor);
    copy->setImageLeftTriangle(m_imageLeftTriangle);
    copy->setImageRightTriangle(m_imageRightTriangle);
    copy->setImageUpperCursor(m_imageUpperCursor);
    copy->setEnableSlider(m_enableSlider);
    // The duration has to be set before the selection and the position, because their setters
    // refuse values beyond it. A selection of 600 to 900 would be dropped against the default
    // duration of 500.
    copy->setTotalDuration(m_totalDuration);
    copy->setSelectionRangeStartPosition(m_selectionRange[0]);
    copy->setSelectionRangeEndPosition(m_selectionRange[1]);
    copy->setCurrentPosition(m_currentPosition);
    copy->setUseCursor(m_useCursor);
    copy->setCanDraggedSelection(m_canDraggedSelection);
    copy->setShowDraggedImage(m_showDraggedImage);
    copy->setIsVolumeSlider(m_isVolumeSlider);
    return copy;
}
