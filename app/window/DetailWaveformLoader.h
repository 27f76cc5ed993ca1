#pragma once

#include "app/window/BackgroundQueue.h"
#include "ui/waveform/DetailLevels.h"

#include <QObject>
#include <QString>

// The detail view's levels, computed from the file for the range it shows by the converter library, on this
// object's queue thread ("brevallo-detail") and the library's own; the window never waits for them. Only the
// latest range asked for is finished: an older one still running is stopped. GUI thread only.
class DetailWaveformLoader : public QObject
{
    Q_OBJECT
public:
    explicit DetailWaveformLoader(QObject* parent = nullptr);
    ~DetailWaveformLoader() override;

    // A new file; levels of the old one still on their way are dropped.
    void setFile(const QString& path);
    void request(double from, double to, int columns);

signals:
    void levelsArrived(const DetailLevels& levels);

private:
    void deliver(unsigned long long generation, const DetailLevels& levels);

    QString m_path;
    unsigned long long m_generation = 0;
    BackgroundQueue m_queue{"brevallo-detail"};
};
