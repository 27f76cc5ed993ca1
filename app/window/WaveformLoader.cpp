/*
 * Computes one waveform at a time and emits its peaks piece by piece on the loader's thread. The
 * library's callbacks only copy their data into queued calls; deliver() and finish() then compare
 * the generation number and emit nothing for a run that has been replaced.
 */
#include "app/window/WaveformLoader.h"

#include "media/waveform.h"

#include <QFile>

WaveformLoader::WaveformLoader(QObject* parent) : QObject(parent)
{
}

WaveformLoader::~WaveformLoader()
{
    cancel();
}

void WaveformLoader::cancel()
{
    // Makes calls still in the queue out of date, which joining the threads alone would not do.
    ++m_generation;
    // Joins the library's threads, so no callback holds the context once it is gone.
    waveform_stop(m_running);
    m_running = nullptr;
    m_context.reset();
}

void WaveformLoader::load(const QString& path, int columns)
{
    cancel();
    // Takes the generation cancel() has just set, and must stay alive while the library holds its
    // pointer.
    m_context = std::make_unique<Context>(Context{this, m_generation});
    m_running = waveform_start(QFile::encodeName(path).constData(), columns, 0, 0, 0, &WaveformLoader::onPeaks,
                               &WaveformLoader::onDone, m_context.get());
}

void WaveformLoader::onPeaks(void* context, int first, int count, const float* lows, const float* highs)
{
    const auto* c = static_cast<const Context*>(context);
    // Copied before this callback returns: the queued call runs later and can't rely on the
    // caller's arrays.
    std::vector<float> low(lows, lows + count);
    std::vector<float> high(highs, highs + count);
    QMetaObject::invokeMethod(
        c->loader,
        [loader = c->loader, generation = c->generation, first, low = std::move(low), high = std::move(high)] {
            loader->deliver(generation, first, low, high);
        },
        Qt::QueuedConnection);
}

void WaveformLoader::onDone(void* context, int result)
{
    const auto* c = static_cast<const Context*>(context);
    QMetaObject::invokeMethod(
        c->loader,
        [loader = c->loader, generation = c->generation, result] { loader->finish(generation, result == 0); },
        Qt::QueuedConnection);
}

void WaveformLoader::deliver(quint64 generation, int first, const std::vector<float>& lows,
                             const std::vector<float>& highs)
{
    if (generation == m_generation)
        emit peaksArrived(first, lows, highs);
}

void WaveformLoader::finish(quint64 generation, bool complete)
{
    if (generation == m_generation)
        emit finished(complete);
}
