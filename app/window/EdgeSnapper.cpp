/*
 * Finds where a clip edge may snap to: a zero crossing, looked up in the file on the queue thread,
 * or the nearest known beat, found at once in a sorted list. setFile raises the generation, and
 * deliver emits a queued answer only while the generation it was asked under is still current.
 */
#include "app/window/EdgeSnapper.h"

#include "media/waveform.h"

#include <QFile>

#include <algorithm>
#include <cmath>

EdgeSnapper::EdgeSnapper(QObject* parent) : QObject(parent)
{
}

EdgeSnapper::~EdgeSnapper() = default;

void EdgeSnapper::setFile(const QString& path)
{
    m_path = path;
    m_beats.clear();
    ++m_generation;
}

void EdgeSnapper::findZeroCrossing(Edge edge, double seconds)
{
    if (m_path.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(m_path);
    const int kind = edge == Edge::Start ? 0 : 1;
    m_queue.post(kind, [this, path, edge, seconds, generation = m_generation](const BackgroundQueue::Superseded&) {
        int64_t found = 0;
        // Times cross to the library as whole microseconds, so the reach of 0.010 s goes over as
        // 10000.
        const int result = waveform_zero_crossing(path.constData(), std::llround(std::max(seconds, 0.0) * 1e6),
                                                  std::llround(ZeroCrossingReach * 1e6), &found);
        if (result != 0)
            return;
        QMetaObject::invokeMethod(
            this, [this, generation, edge, seconds, found] { deliver(generation, edge, seconds, found / 1e6); },
            Qt::QueuedConnection);
    });
}

void EdgeSnapper::deliver(unsigned long long generation, Edge edge, double asked, double found)
{
    if (generation == m_generation)
        emit zeroCrossingFound(edge, asked, found);
}

void EdgeSnapper::setBeats(std::vector<double> times)
{
    m_beats = std::move(times);
    // nearestBeat searches by halves and needs ascending order.
    std::sort(m_beats.begin(), m_beats.end());
}

double EdgeSnapper::nearestBeat(double seconds) const
{
    if (m_beats.empty())
        return seconds;
    const auto after = std::lower_bound(m_beats.begin(), m_beats.end(), seconds);
    if (after == m_beats.begin())
        return *after;
    if (after == m_beats.end())
        return m_beats.back();
    const double before = *(after - 1);
    // A tie goes to the earlier beat: between 1.0 and 2.0, 1.5 gives 1.0.
    return seconds - before <= *after - seconds ? before : *after;
}
