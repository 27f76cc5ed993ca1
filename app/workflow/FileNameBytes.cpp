#include "app/workflow/FileNameBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

namespace {

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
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

} // namespace

FileNameBytes::FileNameBytes() = default;

FileNameBytes::~FileNameBytes() = default;

QString FileNameBytes::usable(const QByteArray& bytes)
{
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brevallo-names-XXXXXX"));
    if (!m_folder->isValid())
        return QString::fromUtf8(bytes);
    // Each link in a folder of its own, so two files of the same readable name stay two.
    const QString holder = m_folder->filePath(QString::number(m_made++));
    const QString name = readable(QFileInfo(QString::fromLatin1(bytes)).fileName().toLatin1(), false);
    const QString link = holder + QLatin1Char('/') + name;
    const QByteArray target = bytes.startsWith('/') ? bytes : QFile::encodeName(QDir::currentPath()) + '/' + bytes;
    if (!QDir().mkdir(holder) || symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return QString::fromUtf8(bytes);
    m_shown.insert(link, readable(bytes, true));
    return link;
}

QString FileNameBytes::shown(const QString& path) const
{
    return m_shown.value(path, path);
}
