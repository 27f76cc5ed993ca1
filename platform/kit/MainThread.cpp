/*
 * Queues work on the application object's thread through Qt's event queue.
 */
#include "platform/kit/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace MainThread {

void perform(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the answer is false on the main thread too.
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace MainThread
