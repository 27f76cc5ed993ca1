#pragma once

#include "ui/waveform/DetailLevels.h"

#include <QPixmap>
#include <QWidget>

#include <vector>

// The detail waveform: a zoomable stretch of the file's timeline with, per pixel column, the lowest and highest
// sample and the RMS level (linear or in dB), a time ruler, the playhead and the clip's two edges, which can be
// dragged. The view keeps what it shows (start and scale); the levels for it come from outside, asked for by
// levelsWanted() whenever the shown range changes while the view is visible, and when it is shown. Drawn into a cached
// pixmap that only a new range, new levels, a new size or the scale toggle redraw. GUI thread only.
class WaveformView : public QWidget
{
    Q_OBJECT
public:
    enum class Edge { Start, End };
    // A stretch worth pointing out, such as a suggested clip, marked with its number.
    struct Mark {
        double start = 0.0;
        double end = 0.0;
        int number = 0;
    };
    // A millisecond a pixel: a 2 s range fills a wide view, and single cycles of a tone can be told apart.
    static constexpr double FinestSecondsPerPixel = 0.001;
    static constexpr int MinimumHeight = 96;
    static constexpr int RulerHeight = 16;
    // How near an edge, in pixels, a press takes hold of it.
    static constexpr int EdgeReach = 5;
    static constexpr double DecibelFloor = -60.0;

    explicit WaveformView(QWidget* parent = nullptr);

    // A new file: the whole of it is shown, the old levels dropped.
    void setDuration(double seconds);
    double duration() const { return m_duration; }
    void setClip(double start, double end);
    double clipStart() const { return m_clipStart; }
    double clipEnd() const { return m_clipEnd; }
    void setPlayhead(double seconds);
    // As a finished drag of `edge` to `seconds` (kept within the file and the other edge) and a click at `seconds`:
    // for assistive technology.
    void moveEdgeByUser(Edge edge, double seconds);
    void pickPlayheadByUser(double seconds);
    double playhead() const { return m_playhead; }
    // While set, a playhead that leaves the shown range brings the next stretch into view.
    void setFollowing(bool following) { m_following = following; }
    // Levels computed for a range; drawn wherever they overlap what is shown.
    void setLevels(DetailLevels levels);
    const DetailLevels& levels() const { return m_levels; }
    // Drawn as numbered strips under the ruler; the one numbered `chosen` stands out (0: none does).
    void setMarks(std::vector<Mark> marks, int chosen = 0);
    const std::vector<Mark>& marks() const { return m_marks; }
    int chosenMark() const { return m_chosenMark; }
    void setDecibels(bool decibels);
    bool decibels() const { return m_decibels; }

    double viewStart() const { return m_viewStart; }
    double viewEnd() const { return m_viewStart + m_secondsPerPixel * columns(); }
    double secondsPerPixel() const { return m_secondsPerPixel; }
    int columns() const { return std::max(width(), 1); }
    double timeAt(double x) const { return m_viewStart + x * m_secondsPerPixel; }
    double xOf(double seconds) const { return (seconds - m_viewStart) / m_secondsPerPixel; }
    // The whole timeline in pixels at the present scale, and where the view stands in it: for a scrollbar.
    qint64 timelinePixels() const;
    qint64 scrollPixel() const;

    // Zooming keeps `anchor` (seconds) under the same pixel; the scale stays within a millisecond a pixel and
    // the whole file.
    void zoomBy(double factor, double anchor);
    void zoomIn();
    void zoomOut();
    void zoomToClip();
    void wholeFile();
    // Shows `from` to `to`, as near as the scale's limits allow.
    void showRange(double from, double to);
    void scrollTo(double start);

signals:
    // The shown range changed: levels for `columns` columns over `from` to `to` would replace the old ones.
    void levelsWanted(double from, double to, int columns);
    // The start or scale changed, for a scrollbar.
    void viewChanged();
    // An edge was dragged to `seconds`; the owner decides and answers with setClip().
    void edgeDragged(WaveformView::Edge edge, double seconds);
    // The drag of an edge ended; `shift`: Shift was held.
    void edgeDropped(WaveformView::Edge edge, bool shift);
    // A click (a press and release without a drag) away from the edges.
    void playheadPicked(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Gesture { None, Edge, Pan };

    double coarsestSecondsPerPixel() const;
    void setView(double start, double secondsPerPixel);
    void changed();
    // Tells assistive technology that part `part` (0 the clip's start, 1 its end, 2 the playhead) moved.
    void announce(int part, double seconds);
    std::optional<Edge> edgeNear(double x) const;
    double edgeTime(Edge edge) const;
    // The backdrop, the ruler and the levels: what the cache keeps.
    void drawLane(QPainter& painter) const;
    void redrawCache();
    void drawRuler(QPainter& painter) const;
    void drawLevels(QPainter& painter) const;
    void drawClipAndPlayhead(QPainter& painter) const;
    void drawMarks(QPainter& painter) const;
    double heightOf(float value, double half) const;
    double offsetOf(float value, double half) const;

    double m_duration = 0.0;
    double m_viewStart = 0.0;
    double m_secondsPerPixel = 1.0;
    double m_clipStart = 0.0;
    double m_clipEnd = 0.0;
    double m_playhead = 0.0;
    bool m_following = false;
    bool m_decibels = false;
    // The whole file is shown, and stays so when the view is resized.
    bool m_whole = true;
    DetailLevels m_levels;
    std::vector<Mark> m_marks;
    int m_chosenMark = 0;
    QPixmap m_cache;
    bool m_cacheStale = true;

    Gesture m_gesture = Gesture::None;
    Edge m_dragged = Edge::Start;
    double m_pressX = 0.0;
    double m_pressTime = 0.0;
    bool m_moved = false;
};
