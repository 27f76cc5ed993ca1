#pragma once

#include <QObject>
#include <QString>

#include <thread>

// Opens the media libraries on a thread of its own, "media-loader", so the window is up before FFmpeg's and
// SDL's libraries are mapped and linked. Owns that thread and joins it when destroyed (opening can't be cut
// short; it takes a tenth of a second or so).
class MediaLibraryLoader : public QObject
{
    Q_OBJECT
public:
    MediaLibraryLoader();
    ~MediaLibraryLoader() override;

    // Starts opening them; harmless when already started.
    void start();
    bool isDone() const { return m_done; }

signals:
    // On the GUI thread, once: the libraries are open (failure empty) or why they couldn't be.
    void loaded(const QString& failure);

private:
    void report(const QString& failure);

    std::thread m_thread;
    bool m_done = false; // GUI thread only
};
