#include "app/FixedWindowSize.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FixedWindowSize::FixedWindowSize(QWidget* window, QSize size) : QObject(window), m_window(window)
{
    window->setFixedSize(size);
    window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    window->installEventFilter(this);
}

bool FixedWindowSize::eventFilter(QObject* watched, QEvent* event)
{
    const Qt::WindowStates stretched = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (watched == m_window && event->type() == QEvent::WindowStateChange && (m_window->windowState() & stretched)) {
        // Changing the state inside its own change event is ignored; the next turn of the loop takes it.
        QTimer::singleShot(0, m_window, [window = m_window, stretched] {
            window->setWindowState(window->windowState() & ~stretched);
        });
    }
    return QObject::eventFilter(watched, event);
}
