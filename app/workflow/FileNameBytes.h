#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// File names whose bytes aren't UTF-8 (an old Latin-1 name, a damaged one). Qt 6 reads every file name as UTF-8
// and loses what isn't, so such a file or folder is reached through a link with a UTF-8 name, its other bytes
// read as Latin-1, in a private folder of this process's ("brevallo-names-<pid>-XXXXXX" in the temporary folder)
// that goes when the program ends; one a killed run left is removed by the next. Main thread only.
class FileNameBytes
{
public:
    // `bytes` (a path as the system gave it) as Qt can use it: itself when it is UTF-8, else the link's path.
    static QString usable(const QByteArray& bytes);
    // A dropped file's address: its bytes are the percent-encoded ones, UTF-8 or not.
    static QString usable(const QUrl& url);
    // A path Qt read itself (a file dialog's choice), in which bytes that weren't UTF-8 became U+FFFD: the one
    // file or folder on disk whose name reads so, as usable() gives it; the path itself when it exists as it is
    // or no single name matches.
    static QString recovered(const QString& path);
    // What to show of a path usable() gave, or of one inside a folder it gave: the name as given, with each byte
    // that isn't UTF-8 as \xNN.
    static QString shown(const QString& path);
    // The bytes a path stands for: the system's own for a link usable() made (and what lies under it), else the
    // path's UTF-8, so a folder can be remembered beyond this run.
    static QByteArray bytes(const QString& path);
    // Removes link folders of ours whose program has ended.
    static void sweepStale();
};
