/*
 * Keeps the user's choices in an INI file through QSettings. Folders and numbers are checked when
 * stored and again when read, because the file can be edited by hand and a folder can vanish in
 * between. An output folder has to pass outputFolderProblem() before setOutputFolder() stores it,
 * while reading falls back to a default where the stored value is of no use.
 */
#include "app/workflow/Settings.h"

#include "app/workflow/ClipSuggestions.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* OutputFolderKey = "output/folder";
// Present only while the folder's own bytes differ from the UTF-8 of the text under
// OutputFolderKey.
constexpr const char* OutputFolderBytesKey = "output/folderBytes";
constexpr const char* CopyToPhoneKey = "output/copyToPhone";
constexpr const char* AsAlertToneKey = "output/asAlertTone";
constexpr const char* LastOpenFolderKey = "open/lastFolder";
constexpr const char* FadeInKey = "clip/fadeIn";
constexpr const char* FadeOutKey = "clip/fadeOut";
constexpr const char* EvenLoudnessKey = "clip/evenLoudness";
constexpr const char* RingtoneLengthKey = "clip/ringtoneLength";

QString quoted(const QString& path)
{
    return QStringLiteral("\u201c%1\u201d").arg(path);
}

// Tried, not read off the permission bits: those say yes to root in a read-only mount or /proc.
bool canWriteIn(const QString& folder)
{
    // Qt replaces the X's with a name not yet taken, so no file of the user's is touched, and the
    // probe is deleted when it goes out of scope.
    QTemporaryFile probe(folder + "/.brevallo-probe-XXXXXX");
    return probe.open();
}

} // namespace

Settings::Settings() : Settings(userFilePath())
{
}

Settings::Settings(const QString& filePath) : m_store(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

// Defined here, where QSettings is a complete type, as deleting m_store requires.
Settings::~Settings() = default;

QString Settings::userFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/brevallo/brevallo.conf";
}

QString Settings::defaultOutputFolder()
{
    // Qt reads user-dirs.dirs here; without an entry it answers ~/Desktop whether or not that exists.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return QDir::cleanPath(desktop);
    return QDir::homePath();
}

// Expands only a lone ~ or a leading ~/: "~/Tones" becomes the home path plus "/Tones", since
// mid(1) keeps the slash. A form such as "~other/Tones" comes back unchanged and then counts as a
// relative path.
QString Settings::expandHome(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed == "~")
        return QDir::homePath();
    if (trimmed.startsWith("~/"))
        return QDir::homePath() + trimmed.mid(1);
    return trimmed;
}

// Returns the reason a folder can't be used, or an empty text when it can. Nothing is created here
// except the short-lived probe file.
QString Settings::outputFolderProblem(const QString& path)
{
    const QString folder = expandHome(path);
    if (folder.isEmpty())
        return tr("Choose a folder to save ringtones in.");
    if (QDir::isRelativePath(folder))
        return tr("%1 is not a full path. Choose a folder, or type a path that starts with /.")
            .arg(quoted(path.trimmed()));
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return tr("%1 is a file, not a folder.").arg(quoted(folder));
    if (!info.exists()) {
        // A folder that doesn't exist yet is accepted if its parent can take it: for a missing
        // /a/b, /a must be a folder that can be written in. If /a is missing too, the path is
        // refused.
        const QFileInfo parent(info.absolutePath());
        if (!parent.isDir())
            return tr("%1 doesn't exist.").arg(quoted(folder));
        if (!canWriteIn(parent.filePath()))
            return tr("%1 doesn't exist, and Brevallo can't make it in %2.")
                .arg(quoted(folder), quoted(parent.filePath()));
        return QString();
    }
    if (!canWriteIn(folder))
        return tr("Brevallo can't write in %1.").arg(quoted(folder));
    return QString();
}

QString Settings::outputFolder() const
{
    const QString remembered = m_store->value(OutputFolderKey).toString();
    // A remembered folder on a drive that is gone is still shown: the user chose it and is told at conversion.
    if (remembered.isEmpty() || QDir::isRelativePath(remembered))
        return defaultOutputFolder();
    return remembered;
}

// Empty when nothing is stored or the entry isn't an absolute path; outputFolder() then has the
// only record of the choice.
QByteArray Settings::outputFolderBytes() const
{
    const QByteArray bytes = m_store->value(OutputFolderBytesKey).toByteArray();
    return bytes.startsWith('/') ? bytes : QByteArray();
}

// On refusal nothing is stored, so the earlier folder stays in force. `problem` is written on
// success too, which clears an old message.
bool Settings::setOutputFolder(const QString& path, QString* problem, const QByteArray& bytes)
{
    const QString reason = outputFolderProblem(path);
    if (problem != nullptr)
        *problem = reason;
    if (!reason.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(expandHome(path));
    m_store->setValue(OutputFolderKey, folder);
    // The bytes are compared with both the cleaned and the typed path, as cleaning alone can make
    // them differ: "/a/b/" is stored as "/a/b". When they add nothing, the entry is removed, or
    // bytes of an earlier folder would stay beside the new one.
    if (bytes.isEmpty() || bytes == folder.toUtf8() || bytes == expandHome(path).toUtf8())
        m_store->remove(OutputFolderBytesKey);
    else
        m_store->setValue(OutputFolderBytesKey, bytes);
    return true;
}

QString Settings::lastOpenFolder() const
{
    const QString folder = m_store->value(LastOpenFolderKey).toString();
    // A folder that has since gone reads as empty, which sends openPanelFolder() on to Music and
    // then home.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString Settings::openPanelFolder() const
{
    if (const QString last = lastOpenFolder(); !last.isEmpty())
        return last;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return !music.isEmpty() && QFileInfo(music).isDir() ? QDir::cleanPath(music) : QDir::homePath();
}

void Settings::setLastOpenFolder(const QString& folder)
{
    // Ignored without a word, keeping the folder remembered before.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return;
    m_store->setValue(LastOpenFolderKey, QDir::cleanPath(folder));
}

bool Settings::copyToPhone() const
{
    return m_store->value(CopyToPhoneKey, true).toBool();
}

void Settings::setCopyToPhone(bool copy)
{
    m_store->setValue(CopyToPhoneKey, copy);
}

bool Settings::asAlertTone() const
{
    return m_store->value(AsAlertToneKey, false).toBool();
}

void Settings::setAsAlertTone(bool alertTone)
{
    m_store->setValue(AsAlertToneKey, alertTone);
}

// A missing key or text that isn't a number leaves `ok` false and gives 0, as does a stored -2.
double Settings::seconds(const char* key) const
{
    bool ok = false;
    const double value = m_store->value(key).toDouble(&ok);
    // A hand-edited file may say anything: only a real, non-negative length counts.
    return ok && std::isfinite(value) && value >= 0.0 ? value : 0.0;
}

void Settings::setSeconds(const char* key, double value)
{
    // Anything not finite or not above 0 is stored as 0, the same value seconds() falls back to.
    m_store->setValue(key, std::isfinite(value) && value > 0.0 ? value : 0.0);
}

double Settings::fadeInSeconds() const
{
    return seconds(FadeInKey);
}

void Settings::setFadeInSeconds(double value)
{
    setSeconds(FadeInKey, value);
}

double Settings::fadeOutSeconds() const
{
    return seconds(FadeOutKey);
}

void Settings::setFadeOutSeconds(double value)
{
    setSeconds(FadeOutKey, value);
}

bool Settings::evenLoudness() const
{
    return m_store->value(EvenLoudnessKey, false).toBool();
}

void Settings::setEvenLoudness(bool even)
{
    m_store->setValue(EvenLoudnessKey, even);
}

double Settings::ringtoneLength() const
{
    bool ok = false;
    const double value = m_store->value(RingtoneLengthKey).toDouble(&ok);
    // Only a missing or unreadable length gets the default; a number out of range moves to the
    // nearer limit instead.
    if (!ok || !std::isfinite(value))
        return ClipSuggestions::kDefaultLength;
    return std::clamp(value, ClipSuggestions::kShortest, ClipSuggestions::kLongest);
}

void Settings::setRingtoneLength(double seconds)
{
    // Tested first because clamp() would let a NaN through: its comparisons with both limits are
    // false.
    if (std::isfinite(seconds))
        m_store->setValue(RingtoneLengthKey,
                          std::clamp(seconds, ClipSuggestions::kShortest, ClipSuggestions::kLongest));
}

void Settings::sync()
{
    // Writes changes out now instead of when Qt next gets to it, and takes in what another process
    // has written to the file.
    m_store->sync();
}
