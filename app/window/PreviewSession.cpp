#include "app/window/PreviewSession.h"

#include "media/ffplay.h"
#include "platform/kit/RepeatingTimer.h"

#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace {

// How long the end of a session waits between sending the player its stop again: one sent before the player
// began is lost.
constexpr int StopResendMs = 50;

} // namespace

PreviewSession::PreviewSession(QObject* parent) : QObject(parent)
{
    m_positionTimer = new RepeatingTimer(
        PositionInterval, [this] { queryPosition(); }, this);
    m_stopResend.setInterval(StopResendMs);
    connect(&m_stopResend, &QTimer::timeout, this, &PreviewSession::resendStop);
    m_gap.setSingleShot(true);
    m_gap.setTimerType(Qt::PreciseTimer);
    connect(&m_gap, &QTimer::timeout, this, &PreviewSession::endGap);
}

PreviewSession::~PreviewSession()
{
    for (const std::unique_ptr<QThread>& thread : m_threads) {
        while (!thread->wait(StopResendMs))
            ffplay_do_Stop();
    }
}

void PreviewSession::remember(const QString& path, double startSeconds, const QByteArray& windowHandle,
                              const QByteArray& viewHandle, const QString& audioFilters)
{
    m_path = path;
    m_startSeconds = startSeconds;
    m_windowHandle = windowHandle;
    m_viewHandle = viewHandle;
    m_audioFilters = audioFilters;
    m_paused = false;
    m_playing = true;
}

void PreviewSession::start(const QString& path, double startSeconds, const QByteArray& windowHandle,
                           const QByteArray& viewHandle, const QString& audioFilters)
{
    m_gap.stop();
    m_gapStartsPlayer = false;
    remember(path, startSeconds, windowHandle, viewHandle, audioFilters);
    // The player being replaced falls silent now, so nothing it still says passes for the new one's.
    if (!m_threads.empty())
        ffplay_do_Stop();
    launch(++m_generation);
}

void PreviewSession::startAfter(double gapSeconds, const QString& path, double startSeconds,
                                const QByteArray& windowHandle, const QByteArray& viewHandle,
                                const QString& audioFilters)
{
    stop();
    remember(path, startSeconds, windowHandle, viewHandle, audioFilters);
    // The generation is the next player's from now: the one ending is an earlier preview's.
    ++m_generation;
    m_gapStartsPlayer = true;
    m_gap.start(std::max(0, static_cast<int>(std::lround(gapSeconds * 1000.0))));
}

void PreviewSession::replayFrom(double percent, double gapSeconds)
{
    if (!m_playing || m_paused || m_gapStartsPlayer)
        return;
    if (!m_gap.isActive())
        ffplay_do_Pause();
    ffplay_seekToPos(percent);
    m_gapStartsPlayer = false;
    m_gap.start(std::max(0, static_cast<int>(std::lround(gapSeconds * 1000.0))));
}

void PreviewSession::endGap()
{
    if (m_gapStartsPlayer) {
        m_gapStartsPlayer = false;
        launch(m_generation);
        return;
    }
    ffplay_do_Pause();
}

void PreviewSession::launch(int generation)
{
    auto thread = std::unique_ptr<QThread>(QThread::create(
        [this, path = QFile::encodeName(m_path), startSeconds = m_startSeconds, windowHandle = m_windowHandle,
         viewHandle = m_viewHandle, generation, filters = m_audioFilters.toUtf8()] {
            QThread* self = QThread::currentThread();
            if (wasStopped(generation)) {
                QMetaObject::invokeMethod(
                    this, [this, self, generation] { playerReturned(self, generation, 0); }, Qt::QueuedConnection);
                return;
            }
            const int result = ffplay_initPlayClip(path.constData(), startSeconds, filters.constData(),
                                                   windowHandle.constData(), viewHandle.constData());
            QMetaObject::invokeMethod(
                this, [this, self, generation, result] { playerReturned(self, generation, result); },
                Qt::QueuedConnection);
        }));
    thread->setObjectName("preview");
    thread->start();
    m_threads.push_back(std::move(thread));
}

void PreviewSession::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    // Paused before the loop's next player began: it begins now.
    if (m_gapStartsPlayer) {
        m_gapStartsPlayer = false;
        launch(m_generation);
        return;
    }
    ffplay_do_Pause();
}

void PreviewSession::pause()
{
    if (m_paused || !m_playing)
        return;
    m_paused = true;
    // Within a loop's gap the player is silent already, or not begun: the next pass waits for resume().
    if (m_gap.isActive() || m_gapStartsPlayer) {
        m_gap.stop();
        return;
    }
    ffplay_do_Pause();
}

void PreviewSession::seekToPercent(double percent)
{
    // Asked before the player's thread has started it, the player keeps it for that preview.
    ffplay_seekToPos(percent);
}

bool PreviewSession::wasStopped(int generation)
{
    std::lock_guard guard(m_stopMutex);
    return generation <= m_stoppedGeneration;
}

void PreviewSession::stop()
{
    const bool playerPending = m_gapStartsPlayer;
    m_gap.stop();
    m_gapStartsPlayer = false;
    {
        std::lock_guard guard(m_stopMutex);
        m_stoppedGeneration = m_generation;
    }
    const bool wasPlaying = m_playing;
    m_playing = false;
    m_paused = false;
    ffplay_do_Stop();
    // A player that was still opening missed that stop; it is sent again until the player's thread has ended.
    if (!m_threads.empty())
        m_stopResend.start();
    // The player a loop was about to start never runs, so no player's end will say the preview ended.
    if (playerPending && wasPlaying)
        QMetaObject::invokeMethod(
            this, [this] { emit ended(0); }, Qt::QueuedConnection);
}

void PreviewSession::resendStop()
{
    bool newerPreview = false;
    {
        std::lock_guard guard(m_stopMutex);
        newerPreview = m_generation != m_stoppedGeneration;
    }
    if (newerPreview || m_threads.empty()) {
        m_stopResend.stop();
        return;
    }
    ffplay_do_Stop();
}

void PreviewSession::queryPosition()
{
    // A player told to stop may still answer for a moment: what it says is no longer the preview's.
    if (!m_playing)
        return;
    const double seconds = ffplay_getProgress();
    if (seconds < 0.0)
        return;
    emit positionReported(static_cast<float>(seconds));
}

void PreviewSession::queryPositionAfter(double seconds)
{
    const int ms = std::max(0, static_cast<int>(std::ceil(seconds * 1000.0)));
    QTimer::singleShot(ms, Qt::PreciseTimer, this, &PreviewSession::queryPosition);
}

void PreviewSession::playerReturned(QThread* thread, int generation, int result)
{
    reap(thread);
    // A later preview owns the flags now.
    if (generation != m_generation)
        return;
    // Whether it never started or ran to the end of the file, nothing plays: back to idle, so a play starts
    // a new preview instead of toggling a player that is gone.
    m_playing = false;
    m_paused = false;
    emit ended(result);
}

void PreviewSession::reap(QThread* thread)
{
    const auto it = std::find_if(m_threads.begin(), m_threads.end(),
                                 [thread](const std::unique_ptr<QThread>& t) { return t.get() == thread; });
    if (it == m_threads.end())
        return;
    (*it)->wait();
    m_threads.erase(it);
}
