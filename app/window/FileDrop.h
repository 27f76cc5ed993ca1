#pragma once

#include <QObject>
#include <QString>

#include <functional>

class FileNameBytes;

// Lets files be dropped on a window: a drag that carries a local file is accepted, and its drop hands the
// first file's path on. Installed as the window's event filter; GUI thread only.
class FileDrop : public QObject
{
    Q_OBJECT
public:
    using Opener = std::function<void(const QString& path)>;

    // Enables drops on `window`, which must outlive this object or own it, as must `names`.
    FileDrop(QWidget* window, FileNameBytes& names, Opener opener);

    // The first local file among the drag's addresses, or empty; one whose name isn't UTF-8 through `names`.
    static QString fileIn(const class QMimeData* data, FileNameBytes& names);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileNameBytes& m_names;
    Opener m_opener;
};
