/*
 * Moves finished files to the first free name, and names temporary files so that leftovers can be
 * recognised. moveToFreeName() tries candidates through renameWithoutReplacing(), and errno
 * carries the reason for a failure from one to the other and on to the caller. Part names carry
 * the process id, which the two cleanup functions read back and test with processEnded() before
 * deleting.
 */
#include "platform/kit/FileClaim.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPartPrefix = QStringLiteral(".brevallo-");

// Signal 0 only probes. ESRCH alone proves the process is gone; EPERM means it runs under another
// user. Zero and negative ids are refused because kill() would address process groups.
bool processEnded(pid_t pid)
{
    return pid > 0 && pid != getpid() && kill(pid, 0) == -1 && errno == ESRCH;
}

} // namespace

bool FileClaim::renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Other errors, EEXIST among them, stay in errno for moveToFreeName().
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: link() refuses an existing name just as well.
    if (link(from.constData(), to.constData()) != 0)
        return false;
    unlink(from.constData());
    return true;
}

QString FileClaim::moveToFreeName(const QString& finished, const Candidate& candidate)
{
    const QByteArray from = QFile::encodeName(finished);
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const QString target = candidate(attempt);
        if (target.isEmpty())
            break;
        if (renameWithoutReplacing(from, QFile::encodeName(target)))
            return target;
        // Only a taken name is worth another try; a missing permission would stop the next name
        // too.
        if (errno != EEXIST)
            return QString();
    }
    errno = EEXIST;
    return QString();
}

QString FileClaim::fitName(const QString& base, const QString& suffix)
{
    QString name = base;
    const qsizetype room = MaxNameBytes - QFile::encodeName(suffix).size();
    // Counted in encoded bytes: in UTF-8 the suffix ".m4r" leaves 251, so 130 two-byte letters
    // (260 bytes) shrink to 125 (250). A surrogate pair goes as a whole.
    while (!name.isEmpty() && QFile::encodeName(name).size() > room)
        name.chop(name.back().isLowSurrogate() && name.size() > 1 ? 2 : 1);
    return name + suffix;
}

QString FileClaim::partPath(const QString& folder, const QString& tag, const QString& suffix)
{
    return QStringLiteral("%1/%2%3-%4%5").arg(folder, kPartPrefix).arg(getpid()).arg(tag, suffix);
}

int FileClaim::createPart(const QString& folder, const QString& suffix, QString* path)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString candidate = partPath(folder, QString::number(QRandomGenerator::global()->generate(), 16), suffix);
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *path = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

void FileClaim::removeStaleParts(const QString& folder)
{
    static const QRegularExpression form(QStringLiteral(R"(^\.brevallo-(\d+)-[0-9A-Za-z]+\.(part|m4a|m4r)$)"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList({kPartPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = form.match(name);
        if (!match.hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info {
        };
        // lstat() examines a link itself, so a link fails the regular-file test.
        if (lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid())
            continue;
        if (processEnded(static_cast<pid_t>(match.captured(1).toLong())))
            unlink(path.constData());
    }
}

void FileClaim::removeStaleWorkFolders(const QString& prefix)
{
    // The prefix is compared here: a name filter would compile a pattern (and page in PCRE's code) to read a
    // folder that holds hundreds of others' files.
    QDirIterator entries(QDir::tempPath(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (!entries.fileName().startsWith(prefix))
            continue;
        const QFileInfo info = entries.fileInfo();
        const QStringList parts = info.fileName().mid(prefix.size()).split(QLatin1Char('-'));
        bool ok = false;
        // Exactly two parts are needed: "412-Ab3dEf" after the prefix gives 412, while any other
        // shape leaves ok false.
        const pid_t pid = parts.size() == 2 ? static_cast<pid_t>(parts[0].toLong(&ok)) : 0;
        if (ok && info.ownerId() == getuid() && !info.isSymLink() && processEnded(pid))
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}
