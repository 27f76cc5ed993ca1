#pragma once

#include <QByteArray>
#include <QString>

// File names whose bytes aren't UTF-8 (an old Latin-1 name, a damaged one). Qt 6 reads every file name as UTF-8
// and loses what isn't, so such a file is reached through a link with a UTF-8 name, its other bytes read as
// Latin-1, in a private folder of this process's that goes when the program ends. Main thread only.
class FileNameBytes
{
public:
    // `bytes` (a path as the system gave it) as Qt can use it: itself when it is UTF-8, else the link's path.
    static QString usable(const QByteArray& bytes);
    // What to show of a path usable() gave: the name as given, with each byte that isn't UTF-8 as \xNN.
    static QString shown(const QString& path);
};
