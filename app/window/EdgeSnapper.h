#pragma once

#include "app/window/BackgroundQueue.h"
#include "ui/waveform/WaveformView.h"

#include <QObject>
#include <QString>

#include <vector>

// Where a clip edge lands when snapping is on: the nearest zero crossing within ZeroCrossingReach, found by the
// converter library in the decoded samples around the edge on this object's queue thread ("brevallo-snap"), and
// the nearest of the beats and onsets it is given. GUI thread only.
class EdgeSnapper : public QObject
{
    Q_OBJECT
public:
    using Edge = WaveformView::Edge;
    static constexpr double ZeroCrossingReach = 0.010;

    explicit EdgeSnapper(QObject* parent = nullptr);
    ~EdgeSnapper() override;

    // A new file: its beats are unknown, answers still on their way for the old one are dropped.
    void setFile(const QString& path);
    // Asks for the zero crossing nearest `seconds`; zeroCrossingFound() answers, unless there is none within
    // reach. A newer question for the same edge replaces an older one.
    void findZeroCrossing(Edge edge, double seconds);

    // The beats and onsets of the file, in seconds, in any order.
    void setBeats(std::vector<double> times);
    bool hasBeats() const { return !m_beats.empty(); }
    // The beat or onset nearest `seconds`; `seconds` itself when none is known.
    double nearestBeat(double seconds) const;

signals:
    void zeroCrossingFound(EdgeSnapper::Edge edge, double asked, double found);

private:
    void deliver(unsigned long long generation, Edge edge, double asked, double found);

    QString m_path;
    unsigned long long m_generation = 0;
    std::vector<double> m_beats;
    BackgroundQueue m_queue{"brevallo-snap"};
};
