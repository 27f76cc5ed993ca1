/*
 * Draws a file's levels under a time ruler and turns mouse, wheel and key input into zooming,
 * panning, edge drags and playhead picks. A start in seconds and a scale in seconds per pixel
 * define what is shown; timeAt and xOf convert between times and pixels. Zooming and scrolling
 * pass through setView, which keeps the view inside the file; changed then marks the cached
 * picture stale and asks for levels. Clip, marks and playhead are painted over that cache, so
 * moving them redraws no levels. Edge drags and clicks only emit signals: the stored clip and
 * playhead change when the setters are called.
 */
#include "ui/waveform/WaveformView.h"

#include <QAccessible>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QColor Backdrop(0x16, 0x1c, 0x27);
const QColor RulerBackdrop(0x22, 0x2a, 0x38);
const QColor RulerText(0xa9, 0xb4, 0xc8);
const QColor PeakColor(96, 140, 186);
const QColor RmsColor(170, 205, 235);
const QColor MiddleLine(0x3a, 0x45, 0x58);
// Translucent, so the levels outside the clip still show through.
const QColor OutsideClip(0, 0, 0, 110);
const QColor EdgeColor(0xff, 0xa5, 0x3a);
const QColor PlayheadColor(0xff, 0xff, 0xff);
// Marks in the skin's accent, the chosen one brighter, numbered in a tab at their start.
const QColor MarkColor(0xd9, 0x9a, 0x2b);
const QColor MarkTextColor(0x1b, 0x1e, 0x27);
constexpr int MarkAlpha = 120;
constexpr double MarkStrip = 4.0;
constexpr double MarkTab = 13.0;
// Zoom steps: one key press or wheel notch.
constexpr double ZoomStep = 1.5;
// Ruler labels stand at least this far apart.
constexpr double LabelSpacing = 80.0;
// A press moves this far before it pans the view.
constexpr double PanThreshold = 3.0;
// The share of the view the playhead lands at when following turns a page.
constexpr double FollowLead = 0.05;

// The ruler's tick spacing for a scale: the smallest step whose labels stand LabelSpacing pixels apart.
double tickStep(double secondsPerPixel)
{
    constexpr std::array steps{0.005, 0.01, 0.02, 0.05,  0.1,   0.2,   0.5,   1.0,    2.0,    5.0,   10.0,
                               15.0,  30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0};
    // At 0.01 s a pixel, 0.5 s spans 50 pixels and is too narrow, while 1 s spans 100 and is
    // taken. Past the end of the list the largest step serves, however close its labels stand.
    for (const double step : steps) {
        if (step / secondsPerPixel >= LabelSpacing)
            return step;
    }
    return steps.back();
}

// m:ss, with as many decimals as the step needs and hours when there are any.
QString tickLabel(double seconds, double step)
{
    const int decimals = step < 0.01 ? 3 : (step < 0.1 ? 2 : (step < 1.0 ? 1 : 0));
    const double scale = std::pow(10.0, decimals);
    // Rounds to the last shown decimal before splitting into fields, so a carry reaches the
    // minutes: 59.96 s with one decimal becomes 600 tenths and reads 1:00.0, not 0:60.0.
    const auto units = static_cast<qint64>(std::llround(seconds * scale));
    const qint64 whole = units / static_cast<qint64>(scale);
    const qint64 fraction = units % static_cast<qint64>(scale);
    QString text =
        QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
    if (whole >= 3600)
        text = QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                                 static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
    if (decimals > 0)
        text += QString::asprintf(".%0*lld", decimals, static_cast<long long>(fraction));
    return text;
}

} // namespace

WaveformView::WaveformView(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(MinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
    // Move events are needed without a button held, to change the cursor over an edge.
    setMouseTracking(true);
    // Each paint fills the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(tr("Drag an edge to move it; Ctrl+wheel or + and − zoom; drag or wheel to scroll"));
}

void WaveformView::setDuration(double seconds)
{
    // Comes first: the clamps and the coarsest scale below are worked out from the new duration.
    m_duration = std::max(seconds, 0.0);
    m_levels = {};
    m_clipStart = std::clamp(m_clipStart, 0.0, m_duration);
    m_clipEnd = std::clamp(m_clipEnd, 0.0, m_duration);
    m_playhead = std::clamp(m_playhead, 0.0, m_duration);
    m_secondsPerPixel = coarsestSecondsPerPixel();
    m_viewStart = 0.0;
    m_whole = true;
    changed();
}

// Emits no drag signal, so an owner may call it in answer to edgeDragged without starting a loop.
// The cache stays valid, since the edges are painted over it.
void WaveformView::setClip(double start, double end)
{
    if (start == m_clipStart && end == m_clipEnd)
        return;
    const bool startMoved = start != m_clipStart;
    const bool endMoved = end != m_clipEnd;
    m_clipStart = start;
    m_clipEnd = end;
    if (startMoved)
        announce(0, start);
    if (endMoved)
        announce(1, end);
    update();
}

// Sends the same two signals as a mouse drag and leaves the stored clip alone. An edge stops at
// the other one: with a clip from 10 to 20 s, moving the start to 25 s reports 20 s.
void WaveformView::moveEdgeByUser(Edge edge, double seconds)
{
    seconds = std::clamp(seconds, 0.0, m_duration);
    seconds = edge == Edge::Start ? std::min(seconds, m_clipEnd) : std::max(seconds, m_clipStart);
    emit edgeDragged(edge, seconds);
    emit edgeDropped(edge, false);
}

void WaveformView::pickPlayheadByUser(double seconds)
{
    emit playheadPicked(std::clamp(seconds, 0.0, m_duration));
}

void WaveformView::announce(int part, double seconds)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this);
    // `part` doubles as the child's index, so the accessible interface has to list its children in
    // the order start, end, playhead.
    if (view == nullptr || part >= view->childCount())
        return;
    QAccessibleValueChangeEvent event(view->child(part), seconds);
    QAccessible::updateAccessibility(&event);
}

void WaveformView::setPlayhead(double seconds)
{
    if (seconds == m_playhead)
        return;
    m_playhead = seconds;
    announce(2, seconds);
    const double span = viewEnd() - m_viewStart;
    // Turns the page in either direction, but not during a press, when the view would slide away
    // under the pointer. With 0 to 10 s shown, a playhead at 10 s scrolls to 9.5 s and so lands a
    // twentieth of the way in. Near the file's end setView stops the scroll earlier.
    if (m_following && m_gesture == Gesture::None && (seconds < m_viewStart || seconds >= viewEnd()))
        scrollTo(seconds - FollowLead * span);
    update();
}

void WaveformView::setLevels(DetailLevels levels)
{
    // The range is not compared with the one shown: drawLevels looks columns up by time, so levels
    // made for another range or scale still appear where they overlap.
    m_levels = std::move(levels);
    m_cacheStale = true;
    update();
}

void WaveformView::setMarks(std::vector<Mark> marks, int chosen)
{
    m_marks = std::move(marks);
    m_chosenMark = chosen;
    update();
}

void WaveformView::setDecibels(bool decibels)
{
    if (decibels == m_decibels)
        return;
    m_decibels = decibels;
    m_cacheStale = true;
    update();
}

qint64 WaveformView::timelinePixels() const
{
    // Rounded up, so a last part of a pixel can still be scrolled to.
    return static_cast<qint64>(std::ceil(m_duration / m_secondsPerPixel));
}

qint64 WaveformView::scrollPixel() const
{
    return static_cast<qint64>(std::llround(m_viewStart / m_secondsPerPixel));
}

double WaveformView::coarsestSecondsPerPixel() const
{
    // The scale at which the whole file fills the width, but no finer than the finest scale: 0.5 s
    // over 800 columns would need 0.000625 and gets 0.001, leaving space on the right. The result
    // is thus a valid upper bound for the clamps that use the finest scale as their lower one.
    return std::max(m_duration / columns(), FinestSecondsPerPixel);
}

void WaveformView::zoomBy(double factor, double anchor)
{
    const double scale = std::clamp(m_secondsPerPixel * factor, FinestSecondsPerPixel, coarsestSecondsPerPixel());
    // Taken at the old scale, before setView replaces it. With the view starting at 0 and 0.01 s a
    // pixel, 4 s lies at pixel 400; halving the scale puts the start at 4 - 400 * 0.005 = 2 s, and
    // 4 s stays at pixel 400. At the file's ends the clamp in setView may shift it.
    const double x = xOf(anchor);
    setView(anchor - x * scale, scale);
}

void WaveformView::zoomIn()
{
    // Zooms about the playhead when it is in view, otherwise about the middle.
    zoomBy(1.0 / ZoomStep,
           m_playhead >= m_viewStart && m_playhead <= viewEnd() ? m_playhead : (m_viewStart + viewEnd()) / 2.0);
}

void WaveformView::zoomOut()
{
    zoomBy(ZoomStep,
           m_playhead >= m_viewStart && m_playhead <= viewEnd() ? m_playhead : (m_viewStart + viewEnd()) / 2.0);
}

void WaveformView::zoomToClip()
{
    const double from = std::min(m_clipStart, m_clipEnd);
    const double to = std::max(m_clipStart, m_clipEnd);
    // A little room on each side, so both edges can be seen and taken.
    const double margin = std::max((to - from) * 0.05, 4 * FinestSecondsPerPixel);
    showRange(from - margin, to + margin);
}

void WaveformView::wholeFile()
{
    setView(0.0, coarsestSecondsPerPixel());
}

void WaveformView::showRange(double from, double to)
{
    // A range too short for the finest scale is centred in a longer view: 0.2 s over 800 columns
    // shows 0.8 s, with 0.3 s on either side.
    const double scale = std::clamp((to - from) / columns(), FinestSecondsPerPixel, coarsestSecondsPerPixel());
    setView((from + to) / 2.0 - scale * columns() / 2.0, scale);
}

void WaveformView::scrollTo(double start)
{
    setView(start, m_secondsPerPixel);
}

void WaveformView::setView(double start, double secondsPerPixel)
{
    // The latest start that leaves no empty space after the file's end; 0 when the file is shorter
    // than the view.
    const double last = std::max(m_duration - secondsPerPixel * columns(), 0.0);
    start = std::clamp(start, 0.0, last);
    // A request that changes nothing, such as scrolling on at the file's end, emits no signals and
    // asks for no levels.
    if (start == m_viewStart && secondsPerPixel == m_secondsPerPixel)
        return;
    m_viewStart = start;
    m_secondsPerPixel = secondsPerPixel;
    // Zooming all the way out counts as showing the whole file again, so a later resize refits it.
    m_whole = start == 0.0 && secondsPerPixel >= coarsestSecondsPerPixel();
    changed();
}

void WaveformView::changed()
{
    m_cacheStale = true;
    update();
    emit viewChanged();
    // Nothing is computed for a view no one sees; showing it asks.
    if (m_duration > 0.0 && isVisible())
        emit levelsWanted(m_viewStart, viewEnd(), columns());
}

void WaveformView::showEvent(QShowEvent*)
{
    if (m_duration > 0.0)
        emit levelsWanted(m_viewStart, viewEnd(), columns());
}

std::optional<WaveformView::Edge> WaveformView::edgeNear(double x) const
{
    const double toStart = std::fabs(x - xOf(m_clipStart));
    const double toEnd = std::fabs(x - xOf(m_clipEnd));
    // A press exactly EdgeReach pixels away still takes the edge; when both edges are in reach,
    // the nearer one wins.
    if (std::min(toStart, toEnd) > EdgeReach)
        return std::nullopt;
    // Edges on one pixel: the end when pressed on its right, so a clip of no length can still grow.
    if (toStart == toEnd)
        return x > xOf(m_clipEnd) ? Edge::End : Edge::Start;
    return toStart < toEnd ? Edge::Start : Edge::End;
}

double WaveformView::edgeTime(Edge edge) const
{
    return edge == Edge::Start ? m_clipStart : m_clipEnd;
}

void WaveformView::resizeEvent(QResizeEvent*)
{
    // The whole file stays whole; a zoomed view keeps its start and scale where the file allows.
    m_secondsPerPixel = m_whole ? coarsestSecondsPerPixel() : std::min(m_secondsPerPixel, coarsestSecondsPerPixel());
    m_viewStart = std::clamp(m_viewStart, 0.0, std::max(m_duration - m_secondsPerPixel * columns(), 0.0));
    changed();
}

void WaveformView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_duration <= 0.0)
        return QWidget::mousePressEvent(event);
    // The press is the fixed point of the gesture. What m_pressTime holds depends on its kind: the
    // edge's time for an edge drag, the view's start for a pan.
    m_pressX = event->position().x();
    m_moved = false;
    const std::optional<Edge> edge = edgeNear(m_pressX);
    if (edge) {
        m_gesture = Gesture::Edge;
        m_dragged = *edge;
        m_pressTime = edgeTime(*edge);
    } else {
        m_gesture = Gesture::Pan;
        m_pressTime = m_viewStart;
    }
    event->accept();
}

void WaveformView::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (m_gesture == Gesture::None) {
        setCursor(edgeNear(x) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    const double moved = x - m_pressX;
    // The threshold holds only until the pan begins, so dragging back to the press point goes on
    // panning. Below it the press still counts as a click.
    if (m_gesture == Gesture::Pan && !m_moved && std::fabs(moved) < PanThreshold)
        return;
    // An edge drag has no threshold: any horizontal movement makes it a drag.
    m_moved = m_moved || moved != 0.0;
    // Measured from the start at the press, so rounding doesn't add up from move to move. Dragging
    // 100 pixels right at 0.01 s a pixel shows what lies 1 s earlier.
    if (m_gesture == Gesture::Pan)
        return scrollTo(m_pressTime - moved * m_secondsPerPixel);
    // By the pointer's movement from the press, not to the pointer: a press a few pixels off the edge keeps it.
    double seconds = std::clamp(m_pressTime + moved * m_secondsPerPixel, 0.0, m_duration);
    // Neither edge passes the other; the limit is the clip as last set by setClip.
    seconds = m_dragged == Edge::Start ? std::min(seconds, m_clipEnd) : std::max(seconds, m_clipStart);
    emit edgeDragged(m_dragged, seconds);
}

void WaveformView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_gesture == Gesture::None)
        return QWidget::mouseReleaseEvent(event);
    // The gesture ends before the signals go out, so a playhead set in answer to them can already
    // turn the page.
    const Gesture gesture = std::exchange(m_gesture, Gesture::None);
    // An edge pressed and released without movement reports nothing, neither a drop nor a click.
    if (gesture == Gesture::Edge && m_moved)
        emit edgeDropped(m_dragged, (event->modifiers() & Qt::ShiftModifier) != 0);
    // A file shorter than the view leaves space after its end; a click there picks the end.
    if (gesture == Gesture::Pan && !m_moved)
        emit playheadPicked(std::clamp(timeAt(event->position().x()), 0.0, m_duration));
    event->accept();
}

void WaveformView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Qt reports 120 units for a usual wheel notch, so finer devices give fractions of a step.
    // Sideways movement counts only when there is no vertical one.
    const double notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    // A notch up divides the scale by ZoomStep, keeping the time under the pointer in place;
    // without Ctrl a notch up moves a tenth of the view towards the start.
    if (event->modifiers() & Qt::ControlModifier)
        zoomBy(std::pow(ZoomStep, -notches), timeAt(event->position().x()));
    else
        scrollTo(m_viewStart - notches * 0.1 * (viewEnd() - m_viewStart));
    event->accept();
}

void WaveformView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return zoomIn();
    case Qt::Key_Minus:
        return zoomOut();
    default:
        return QWidget::keyPressEvent(event);
    }
}

void WaveformView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Nothing to keep before a file is open: the empty lane is drawn as it is, and no view-sized copy waits idle.
    if (m_duration <= 0.0) {
        m_cache = QPixmap();
        drawLane(painter);
        drawClipAndPlayhead(painter);
        return;
    }
    // Comparing sizes in device pixels catches both a resize and a move to a screen with another
    // pixel ratio. The expression has to match the one in redrawCache, or their rounding could
    // differ and every paint would redraw.
    if (m_cacheStale || m_cache.size() != size() * devicePixelRatioF())
        redrawCache();
    painter.drawPixmap(0, 0, m_cache);
    drawClipAndPlayhead(painter);
}

void WaveformView::redrawCache()
{
    m_cache = QPixmap(size() * devicePixelRatioF());
    // Set before painting, so the drawing code works in widget coordinates at any pixel ratio.
    m_cache.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&m_cache);
    drawLane(painter);
    m_cacheStale = false;
}

void WaveformView::drawLane(QPainter& painter) const
{
    painter.fillRect(rect(), Backdrop);
    drawRuler(painter);
    drawLevels(painter);
}

void WaveformView::drawRuler(QPainter& painter) const
{
    painter.fillRect(0, 0, width(), RulerHeight, RulerBackdrop);
    if (m_duration <= 0.0)
        return;
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const double step = tickStep(m_secondsPerPixel);
    // Four short ticks stand between two labelled ones. The first tick is the first multiple of
    // this spacing at or after the view's start, so ticks stay on round times while scrolling.
    const double minor = step / 5.0;
    for (double t = std::ceil(m_viewStart / minor) * minor; t <= viewEnd(); t += minor) {
        const int x = static_cast<int>(std::lround(xOf(t)));
        // Adding up steps leaves small errors, so a labelled tick is recognised by being nearer to
        // a multiple of the step than half the minor spacing: with a step of 1 s, 2.9999 still
        // counts as 3.
        const bool major = std::fabs(std::remainder(t, step)) < minor / 2.0;
        painter.setPen(RulerText);
        painter.drawLine(x, RulerHeight - (major ? 6 : 3), x, RulerHeight - 1);
        if (major)
            painter.drawText(QRect(x + 3, 0, static_cast<int>(LabelSpacing), RulerHeight - 4),
                             Qt::AlignLeft | Qt::AlignVCenter, tickLabel(std::max(t, 0.0), step));
    }
}

// Half the lane's height for a sample value: in proportion, or in dB from the floor up.
double WaveformView::heightOf(float value, double half) const
{
    const double magnitude = std::min(std::fabs(static_cast<double>(value)), 1.0);
    if (!m_decibels)
        return magnitude * half;
    // Silence has no finite decibel value, so it is settled before the logarithm.
    if (magnitude <= 0.0)
        return 0.0;
    const double db = 20.0 * std::log10(magnitude);
    // With the floor at -60 dB, a sample of 0.1 is -20 dB and gets (-20 + 60) / 60, two thirds of
    // the half height. Levels at or below the floor get none.
    return std::clamp((db - DecibelFloor) / -DecibelFloor, 0.0, 1.0) * half;
}

double WaveformView::offsetOf(float value, double half) const
{
    // heightOf works on the magnitude, so the sign is put back here, in the dB scale too.
    return value < 0.0f ? -heightOf(value, half) : heightOf(value, half);
}

void WaveformView::drawLevels(QPainter& painter) const
{
    const double top = RulerHeight + 2;
    const double half = (height() - top - 2) / 2.0;
    const double middle = top + half;
    painter.setPen(MiddleLine);
    painter.drawLine(0, static_cast<int>(middle), width(), static_cast<int>(middle));
    if (m_decibels) {
        // Guides at -6, -20 and -40 dB, on both sides of the middle.
        for (const float level : {0.5012f, 0.1f, 0.01f}) {
            const int offset = static_cast<int>(heightOf(level, half));
            painter.drawLine(0, static_cast<int>(middle) - offset, width(), static_cast<int>(middle) - offset);
            painter.drawLine(0, static_cast<int>(middle) + offset, width(), static_cast<int>(middle) + offset);
        }
    }
    for (int x = 0; x < width(); ++x) {
        // Each pixel column looks up its own slice of time, so after a zoom the old levels are
        // drawn stretched or squeezed until new ones are set.
        const std::optional<DetailLevels::Column> column = m_levels.over(timeAt(x), timeAt(x + 1));
        if (!column || timeAt(x) >= m_duration)
            continue;
        // The line runs from low to high and need not touch the middle: samples between 0.2 and
        // 0.5 lie wholly above it. The RMS line goes over it, the same length on both sides.
        painter.setPen(PeakColor);
        painter.drawLine(QPointF(x + 0.5, middle - offsetOf(column->high, half)),
                         QPointF(x + 0.5, middle - offsetOf(column->low, half)));
        const double level = heightOf(column->rms, half);
        painter.setPen(RmsColor);
        painter.drawLine(QPointF(x + 0.5, middle - level), QPointF(x + 0.5, middle + level));
    }
}

void WaveformView::drawClipAndPlayhead(QPainter& painter) const
{
    if (m_duration <= 0.0)
        return;
    // The shading sorts the edges, so a clip set with its end before its start still shades the
    // outside.
    const double start = xOf(std::min(m_clipStart, m_clipEnd));
    const double end = xOf(std::max(m_clipStart, m_clipEnd));
    const QRectF lane(0, RulerHeight, width(), height() - RulerHeight);
    painter.fillRect(QRectF(lane.left(), lane.top(), std::max(start, 0.0), lane.height()), OutsideClip);
    if (end < width())
        painter.fillRect(QRectF(end, lane.top(), width() - end, lane.height()), OutsideClip);
    // Painted after the shading and before the edges and playhead, so marks are not dimmed and
    // don't cover those lines.
    drawMarks(painter);
    for (const double x : {xOf(m_clipStart), xOf(m_clipEnd)}) {
        // An edge slightly outside the view is still drawn, as its grip can reach in.
        if (x < -EdgeReach || x > width() + EdgeReach)
            continue;
        painter.setPen(QPen(EdgeColor, 2.0));
        painter.drawLine(QPointF(x, lane.top()), QPointF(x, lane.bottom()));
        // A grip at the top, on the clip's side of the edge.
        const double side = x == xOf(m_clipStart) ? 1.0 : -1.0;
        const QPointF grip[] = {{x, lane.top()}, {x + side * 7.0, lane.top()}, {x, lane.top() + 9.0}};
        painter.setBrush(EdgeColor);
        painter.drawPolygon(grip, 3);
    }
    const double playhead = xOf(m_playhead);
    if (playhead >= 0.0 && playhead <= width()) {
        painter.setPen(QPen(PlayheadColor, 1.0));
        painter.drawLine(QPointF(playhead, 0), QPointF(playhead, height()));
    }
}

void WaveformView::drawMarks(QPainter& painter) const
{
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    const double top = RulerHeight;
    for (const Mark& mark : m_marks) {
        const double from = xOf(mark.start);
        const double to = xOf(mark.end);
        // A mark that is only partly in view is still drawn.
        if (to < 0.0 || from > width())
            continue;
        QColor color = MarkColor;
        color.setAlpha(mark.number == m_chosenMark ? 255 : MarkAlpha);
        painter.fillRect(QRectF(from, top, to - from, MarkStrip), color);
        painter.setPen(QPen(color, 1.0, Qt::DotLine));
        painter.drawLine(QPointF(from, top), QPointF(from, height()));
        // Held inside the view, so a mark that starts to the left of it still shows its number: a
        // start at -50 puts the tab at 0.
        const QRectF tab(std::clamp(from + 1.0, 0.0, width() - MarkTab), top, MarkTab, MarkTab);
        color.setAlpha(mark.number == m_chosenMark ? 255 : 200);
        painter.fillRect(tab, color);
        painter.setPen(MarkTextColor);
        painter.drawText(tab, Qt::AlignCenter, QString::number(mark.number));
    }
}
