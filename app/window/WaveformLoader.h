#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

struct MediaWaveform;

// The loaded file's waveform, computed on the converter library's threads ("brevallo-peaks", which it owns
// and joins) and handed to this object's thread as it comes. A new file cancels the old computation; peaks of
// an old file that were already on their way are dropped.
class WaveformLoader : public QObject
{
    Q_OBJECT
public:
    explicit WaveformLoader(QObject* parent = nullptr);
    // Cancels and waits for the computation.
    ~WaveformLoader() override;

    // Starts on `path` at `columns` columns, the old computation cancelled first.
    void load(const QString& path, int columns);
    void cancel();

signals:
    void peaksArrived(int first, const std::vector<float>& lows, const std::vector<float>& highs);
    void finished(bool complete);

private:
    struct Context {
        WaveformLoader* loader;
        quint64 generation;
    };
    static void onPeaks(void* context, int first, int count, const float* lows, const float* highs);
    static void onDone(void* context, int result);
    void deliver(quint64 generation, int first, const std::vector<float>& lows, const std::vector<float>& highs);
    void finish(quint64 generation, bool complete);

    MediaWaveform* m_running = nullptr;
    std::unique_ptr<Context> m_context;
    quint64 m_generation = 0;
};
