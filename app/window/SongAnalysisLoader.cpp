/*
 * Runs one analysis at a time and brings the library's callbacks to the loader's thread as queued
 * calls. Each run has a generation number, and a report is used only while its number is the
 * current one. On success the results are copied into the members before analysed() is emitted.
 */
#include "app/window/SongAnalysisLoader.h"

#include "media/analysis.h"

#include <QFile>

SongAnalysisLoader::SongAnalysisLoader(QObject* parent) : QObject(parent)
{
}

SongAnalysisLoader::~SongAnalysisLoader()
{
    cancel();
}

void SongAnalysisLoader::cancel()
{
    // Calls already queued carry the old number, so progress() and finish() ignore them from here
    // on.
    ++m_generation;
    // Joins the library's thread, so no callback holds the context once it is gone.
    analysis_stop(m_running);
    m_running = nullptr;
    m_context.reset();
    m_complete = false;
    m_beats.clear();
    m_onsets.clear();
    m_bpm = 0;
}

void SongAnalysisLoader::load(const QString& path)
{
    cancel();
    // Made after cancel(), so it copies the new generation. The library gets the bare pointer, so
    // the context must live until the run is stopped.
    m_context = std::make_unique<Context>(Context{this, m_generation});
    m_running = analysis_start(QFile::encodeName(path).constData(), &SongAnalysisLoader::onProgress,
                               &SongAnalysisLoader::onDone, m_context.get());
    if (!m_running)
        emit failed();
}

void SongAnalysisLoader::onProgress(void* context, double fraction)
{
    const auto* c = static_cast<const Context*>(context);
    // The lambda copies the context's fields, because cancel() may have freed the context by the
    // time the queued call runs.
    QMetaObject::invokeMethod(
        c->loader,
        [loader = c->loader, generation = c->generation, fraction] { loader->progress(generation, fraction); },
        Qt::QueuedConnection);
}

void SongAnalysisLoader::onDone(void* context, int result)
{
    const auto* c = static_cast<const Context*>(context);
    QMetaObject::invokeMethod(
        c->loader, [loader = c->loader, generation = c->generation, result] { loader->finish(generation, result); },
        Qt::QueuedConnection);
}

void SongAnalysisLoader::progress(quint64 generation, double fraction)
{
    if (generation == m_generation && !m_complete)
        emit progressed(fraction);
}

void SongAnalysisLoader::finish(quint64 generation, int result)
{
    if (generation != m_generation)
        return;
    if (result != 0) {
        emit failed();
        return;
    }
    const double* times = nullptr;
    const int beats = analysis_beats(m_running, &times);
    m_beats.assign(times, times + beats);
    const int onsets = analysis_onsets(m_running, &times);
    m_onsets.assign(times, times + onsets);
    m_bpm = analysis_bpm(m_running);
    // Set before the signal, so that slots of analysed() already get the handle from analysis().
    m_complete = true;
    emit analysed();
}
