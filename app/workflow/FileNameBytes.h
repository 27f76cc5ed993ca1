#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class QTemporaryDir;

// File names whose bytes aren't UTF-8 (an old Latin-1 name, a damaged one). Qt 6 reads every file name as UTF-8
// and loses what isn't, so such a file is reached through a link with a UTF-8 name, its other bytes read as
// Latin-1, in a private folder of this object's that goes with it. Made by main() for the program's arguments;
// one thread at a time.
class FileNameBytes
{
public:
    FileNameBytes();
    ~FileNameBytes();
    FileNameBytes(const FileNameBytes&) = delete;
    FileNameBytes& operator=(const FileNameBytes&) = delete;

    // `bytes` (a path as the system gave it) as Qt can use it: itself when it is UTF-8, else the link's path.
    QString usable(const QByteArray& bytes);
    // What to show of a path usable() gave: the name as given, with each byte that isn't UTF-8 as \xNN.
    QString shown(const QString& path) const;

private:
    std::unique_ptr<QTemporaryDir> m_folder; // made with the first link
    QHash<QString, QString> m_shown;         // link path to the name as given
    int m_made = 0;
};
