#include "app/workflow/FileNameBytes.h"

#include "platform/kit/FileClaim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

namespace {

const QString kFolderPrefix = QStringLiteral("brevallo-names-");

// A decoder that keeps state would wait for the rest of a sequence cut off at the end ("caf\xe9") and call the
// bytes fine: they are UTF-8 only when they come back from their decoding unchanged.
bool isUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// Valid UTF-8 runs stay; every other byte is read as Latin-1, or written as \xNN.
QString readable(const QByteArray& bytes, bool escaped)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype run = 1;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead >= 0x80)
            run = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        const QByteArray piece = bytes.mid(i, run);
        if (lead < 0x80 || (run > 1 && isUtf8(piece))) {
            text += QString::fromUtf8(piece);
            i += run;
            continue;
        }
        text += escaped ? QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0')) : QString(QChar(lead));
        ++i;
    }
    return text;
}

// The entry of `folder` (bytes; empty for the root) whose name Qt would read as `name`, if exactly one does.
std::optional<QByteArray> entryReadAs(const QByteArray& folder, const QString& name)
{
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.isEmpty() ? "/" : folder.constData()), closedir);
    std::optional<QByteArray> found;
    while (const dirent* entry = directory ? readdir(directory.get()) : nullptr) {
        const QByteArray bytes(entry->d_name);
        if (QString::fromUtf8(bytes) != name)
            continue;
        if (found)
            return std::nullopt;
        found = bytes;
    }
    return found;
}

} // namespace

// The links go, never what they point to: removeRecursively doesn't follow them.
FileNameBytes::~FileNameBytes()
{
    if (!m_folder.isEmpty())
        QDir(QString::fromUtf8(m_folder)).removeRecursively();
}

QString FileNameBytes::usable(const QByteArray& bytes)
{
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    const QByteArray target = bytes.startsWith('/') ? bytes : QFile::encodeName(QDir::currentPath()) + '/' + bytes;
    // A drag passing over the window asks again and again: one link serves them all.
    if (const QString made = m_target.key(target); !made.isEmpty())
        return made;
    if (m_folder.isEmpty()) {
        QByteArray pattern =
            QFile::encodeName(QStringLiteral("%1/%2%3-XXXXXX").arg(QDir::tempPath(), kFolderPrefix).arg(getpid()));
        if (mkdtemp(pattern.data()) == nullptr)
            return QString::fromUtf8(bytes);
        m_folder = pattern;
    }
    // Each link in a folder of its own, so two files of the same readable name stay two.
    const QString holder = QString::fromUtf8(m_folder) + QLatin1Char('/') + QString::number(m_made++);
    const QString name = readable(QFileInfo(QString::fromLatin1(bytes)).fileName().toLatin1(), false);
    const QString link = holder + QLatin1Char('/') + name;
    if (!QDir().mkdir(holder) || symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return QString::fromUtf8(bytes);
    m_target.insert(link, target);
    return link;
}

QString FileNameBytes::usable(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    // The path as sent, percent-encoded: decoding it as bytes keeps those that aren't UTF-8.
    return usable(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString FileNameBytes::recovered(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter) || QFileInfo::exists(path) || QDir::isRelativePath(path))
        return path;
    QByteArray bytes;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const std::optional<QByteArray> entry = entryReadAs(bytes, part);
        if (!entry)
            return path;
        bytes += '/' + *entry;
    }
    return usable(bytes);
}

std::pair<QString, QString> FileNameBytes::linkOf(const QString& path) const
{
    for (auto it = m_target.cbegin(); it != m_target.cend(); ++it) {
        if (path == it.key() || path.startsWith(it.key() + QLatin1Char('/')))
            return {it.key(), path.mid(it.key().size())};
    }
    return {};
}

QString FileNameBytes::shown(const QString& path) const
{
    const auto [link, rest] = linkOf(path);
    return link.isEmpty() ? path : readable(m_target.value(link), true) + rest;
}

QByteArray FileNameBytes::bytes(const QString& path) const
{
    const auto [link, rest] = linkOf(path);
    return link.isEmpty() ? path.toUtf8() : m_target.value(link) + rest.toUtf8();
}

// Like a .part file: ours by its name, stale when its program is gone, and only a folder this user owns.
void FileNameBytes::sweepStale()
{
    FileClaim::removeStaleWorkFolders(kFolderPrefix);
}
