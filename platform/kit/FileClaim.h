#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Puts finished files in place without ever replacing or writing through what stands at a name: another
// program's file, or a link planted there, stays as it is and the next free name is taken. Also names the part
// files a program of ours writes beside them, so a later run can tell one left by a program that was killed.
class FileClaim
{
public:
    // The names to try, in order: 0 the first choice, then 1, 2, ...; empty ends the search.
    using Candidate = std::function<QString(int attempt)>;
    static constexpr int MaxAttempts = 10000;
    // Longest file name, in bytes of the file system's encoding.
    static constexpr int MaxNameBytes = 255;

    // Moves `finished` to the first candidate nothing stands at (candidates in the same file system); the name
    // taken, or empty when none could be had (errno says why the last one failed).
    static QString moveToFreeName(const QString& finished, const Candidate& candidate);
    // rename() that fails with EEXIST instead of replacing the target.
    static bool renameWithoutReplacing(const QByteArray& from, const QByteArray& to);
    // `base` cut at a character boundary so that base + suffix fits one file name.
    static QString fitName(const QString& base, const QString& suffix);

    // ".brevallo-<pid>-<tag><suffix>" in `folder`: a part file of this process.
    static QString partPath(const QString& folder, const QString& tag, const QString& suffix);
    // A new part file in `folder`, made with O_EXCL | O_NOFOLLOW (never an existing file, never through a link):
    // its open descriptor and `path`, or -1.
    static int createPart(const QString& folder, const QString& suffix, QString* path);
    // Removes the part files in `folder` whose process has ended (ours by owner and name, regular files only).
    static void removeStaleParts(const QString& folder);
    // Removes the working folders "<prefix><pid>-XXXXXX" in the temporary folder whose process has ended (this
    // user's, never through a link).
    static void removeStaleWorkFolders(const QString& prefix);
};
