/*
 * Opens files dropped on a window by filtering that window's events. Drag moves and the drop both
 * ask fileIn for the first URL that names an existing regular file. With one, the event is
 * accepted as a copy and goes no further, and a drop then passes the path to the opener; without
 * one, the event is left to the base filter.
 */
#include "app/window/FileDrop.h"

#include "app/workflow/FileNameBytes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDrop::FileDrop(QWidget* window, FileNameBytes& names, Opener opener)
    : QObject(window), m_names(names), m_opener(std::move(opener))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QString FileDrop::fileIn(const QMimeData* data, FileNameBytes& names)
{
    if (data == nullptr || !data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls()) {
        // A folder or a web address has nothing to convert.
        const QString path = names.usable(url);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (fileIn(drag->mimeData(), m_names).isEmpty())
            return QObject::eventFilter(watched, event);
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = fileIn(drop->mimeData(), m_names);
        if (path.isEmpty())
            return QObject::eventFilter(watched, event);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        m_opener(path);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
