#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <mutex>
#include <vector>

class QThread;
class RepeatingTimer;

// The preview player: plays the source file on player threads it owns and joins, asks the player for its
// position on a repeating timer and reports it. Lives on the GUI thread, where its signals come; a player
// thread only runs the player and asks whether its preview was stopped before it began.
class PreviewSession : public QObject
{
    Q_OBJECT
public:
    // Seconds between two position queries: often enough for a cursor that moves smoothly.
    static constexpr double PositionInterval = 0.025;

    explicit PreviewSession(QObject* parent = nullptr);
    // Stops the player and joins every player thread.
    ~PreviewSession() override;

    // The player has been started and not stopped.
    bool isPlaying() const { return m_playing; }
    // The preview was paused with pause().
    bool isPaused() const { return m_paused; }
    // Between two passes of a loop: silent for a moment, then playing again by itself.
    bool isInGap() const { return m_gap.isActive(); }
    // What the latest start() was asked to play.
    double startSeconds() const { return m_startSeconds; }
    const QString& audioFilters() const { return m_audioFilters; }
    RepeatingTimer* positionTimer() const { return m_positionTimer; }

public slots:
    // A new player on a thread of its own, whose first sound is the one at `startSeconds`; the handles name
    // where video would go. Returns at once: the file is opened on the player's thread.
    void start(const QString& path, double startSeconds, const QByteArray& windowHandle, const QByteArray& viewHandle,
               const QString& audioFilters = QString());
    // As start(), after `gapSeconds` of silence: the running player ends now, and the preview goes on playing.
    void startAfter(double gapSeconds, const QString& path, double startSeconds, const QByteArray& windowHandle,
                    const QByteArray& viewHandle, const QString& audioFilters);
    // The player falls silent at once, goes to `percent` and plays again after `gapSeconds`: a loop's next pass.
    void replayFrom(double percent, double gapSeconds);
    // The player toggles between paused and playing; this resumes a paused preview.
    void resume();
    void pause();
    // percent: 0 to 100 of the file's duration.
    void seekToPercent(double percent);
    // Ends the player; nothing plays afterwards.
    void stop();
    // Asks the player where it is: positionReported() when something is being heard.
    void queryPosition();
    // One more query after `seconds`, between the regular ones: for a report due at a known moment, such as
    // the clip's end.
    void queryPositionAfter(double seconds);

signals:
    // The position being heard, in seconds.
    void positionReported(float seconds);
    // The latest preview's player has returned: it ran to its end or was stopped (0), or never started (the
    // player's negative code, as ffplay_initPlayClip() returns it).
    void ended(int result);

private:
    void playerReturned(QThread* thread, int generation, int result);
    void reap(QThread* thread);
    // On a player thread: whether its preview was stopped before the player could start.
    bool wasStopped(int generation);
    void resendStop();
    void launch(int generation);
    void endGap();
    // Keeps what a start asked for, for the player threads and the passes of a loop.
    void remember(const QString& path, double startSeconds, const QByteArray& windowHandle,
                  const QByteArray& viewHandle, const QString& audioFilters);

    std::vector<std::unique_ptr<QThread>> m_threads;
    RepeatingTimer* m_positionTimer = nullptr;
    QTimer m_stopResend;
    // The silence between two passes of a loop; when it ends, the player plays on or the next one starts.
    QTimer m_gap;
    bool m_gapStartsPlayer = false;
    // What the latest start asked for; GUI thread only.
    QString m_path;
    double m_startSeconds = 0.0;
    QByteArray m_windowHandle;
    QByteArray m_viewHandle;
    QString m_audioFilters;
    int m_generation = 0; // GUI thread only: tells a later preview's thread from an earlier one
    bool m_paused = false;
    // The latest preview stopped: written on the GUI thread, read by the player threads.
    std::mutex m_stopMutex;
    int m_stoppedGeneration = 0;
    // From start() until stop() or the player's end; GUI thread only.
    bool m_playing = false;
};
