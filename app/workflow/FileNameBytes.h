#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class QUrl;

// File names whose bytes aren't UTF-8 (an old Latin-1 name, a damaged one). Qt 6 reads every file name as UTF-8
// and loses what isn't, so such a file or folder is reached through a link with a UTF-8 name, its other bytes
// read as Latin-1, in a private folder of this object's ("brevallo-names-<pid>-XXXXXX" in the temporary folder)
// that goes with it; one that a killed run left is removed by sweepStale(). Made by main() for the program's
// arguments and by the window for what it is handed; one thread at a time.
class FileNameBytes
{
public:
    FileNameBytes() = default;
    ~FileNameBytes();
    FileNameBytes(const FileNameBytes&) = delete;
    FileNameBytes& operator=(const FileNameBytes&) = delete;

    // `bytes` (a path as the system gave it) as Qt can use it: itself when it is UTF-8, else the link's path.
    QString usable(const QByteArray& bytes);
    // A dropped file's address: its bytes are the percent-encoded ones, UTF-8 or not; empty when it isn't local.
    QString usable(const QUrl& url);
    // A path Qt read itself (a file dialog's choice), in which bytes that weren't UTF-8 became U+FFFD: the one
    // file or folder on disk whose name reads so, as usable() gives it; the path itself when it exists as it is
    // or no single name matches.
    QString recovered(const QString& path);
    // What to show of a path usable() gave, or of one inside a folder it gave: the name as given, with each byte
    // that isn't UTF-8 as \xNN.
    QString shown(const QString& path) const;
    // The bytes a path stands for: the system's own for a link usable() made (and what lies under it), else the
    // path's UTF-8, so a folder can be remembered beyond this run.
    QByteArray bytes(const QString& path) const;

    // Removes the link folders of ours whose program has ended.
    static void sweepStale();

private:
    // The link a path is or lies in, and the rest of the path after it; empty when none.
    std::pair<QString, QString> linkOf(const QString& path) const;

    QByteArray m_folder;                 // made with the first link
    QHash<QString, QByteArray> m_target; // link path to the bytes it stands for
    int m_made = 0;
};
