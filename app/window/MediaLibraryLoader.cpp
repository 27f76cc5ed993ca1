/*
 * Runs the load once on a worker thread, then queues the outcome back to the object's own thread.
 */
#include "app/window/MediaLibraryLoader.h"

#include "media/MediaLibraries.h"

#include <QMetaObject>

#include <pthread.h>

MediaLibraryLoader::MediaLibraryLoader() = default;

MediaLibraryLoader::~MediaLibraryLoader()
{
    // Joining a never-started thread would throw; destroying a joinable one would terminate the
    // program.
    if (m_thread.joinable())
        m_thread.join();
}

void MediaLibraryLoader::start()
{
    if (m_thread.joinable() || m_done)
        return;
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "media-loader");
        const QString failure = MediaLibraries::load() ? QString() : QString::fromStdString(MediaLibraries::failure());
        QMetaObject::invokeMethod(
            this, [this, failure] { report(failure); }, Qt::QueuedConnection);
    });
}

void MediaLibraryLoader::report(const QString& failure)
{
    // Set before the signal, so directly connected slots already see isDone() true.
    m_done = true;
    emit loaded(failure);
}
