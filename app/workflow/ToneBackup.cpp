/*
 * Saves the tones a phone lists into a folder together with a JSON list of their names and kinds,
 * and sends such files back to a phone. saveAll() gathers a Tone for each file it wrote and passes
 * them to writeManifest(). add() goes the other way: it looks each file up in what readManifests()
 * found in its folder, checks it with refusal() and installs it. A tone that fails becomes a line
 * in the Report and the others go on. No state is kept between calls, so the files on disk are the
 * one link from a save to a later add.
 */
#include "app/workflow/ToneBackup.h"

#include "app/workflow/FailureText.h"
#include "app/workflow/SourceProbe.h"
#include "platform/kit/ClockTime.h"
#include "platform/kit/FileClaim.h"
#include "ringtones/ToneKind.h"
#include "ringtones/iphoneController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <unistd.h>

namespace {

// Far more than any phone's tones take; a bigger file isn't one of our manifests.
constexpr qint64 kMaxManifestBytes = 4 << 20;
constexpr int kMaxManifests = 100;
// An AAC file's container may say a few milliseconds more than the clip it was made of.
constexpr double kLengthSlackSeconds = 0.05;

const char* const kAlertToneKind = "alert tone";
const char* const kRingtoneKind = "ringtone";

QString phoneReason(const PhoneError& error)
{
    const QString problem = FailureText::phoneProblem(error);
    return !problem.isEmpty() ? problem : error.text;
}

// A name the phone can take from a file's: one file name, not a path.
bool isPlainName(const QString& name)
{
    // The limit counts encoded bytes, not characters: 150 letters that take two bytes each make
    // 300 and are turned down.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && QFile::encodeName(name).size() <= 200;
}

// Attempt 0 gives tones.json, attempt 1 tones_0.json, attempt 3 tones_2.json.
QString manifestCandidate(const QString& folder, int attempt)
{
    return QDir(folder).filePath(attempt == 0 ? QString::fromLatin1(ToneBackup::ManifestName)
                                              : QStringLiteral("tones_%1.json").arg(attempt - 1));
}

QByteArray manifestBytes(const QList<ToneBackup::Tone>& tones)
{
    QJsonArray list;
    for (const ToneBackup::Tone& tone : tones) {
        QJsonObject entry{{"file", tone.file},
                          {"name", tone.name},
                          {"kind", tone.kind == ToneKind::AlertTone ? kAlertToneKind : kRingtoneKind}};
        if (tone.lengthMs)
            entry.insert("length", static_cast<double>(*tone.lengthMs) / 1000.0);
        list.append(entry);
    }
    return QJsonDocument(QJsonObject{{"tones", list}}).toJson();
}

// Adds to `tones` what one manifest says. Text that doesn't parse, or has no "tones" array, ends
// up as an empty list and adds nothing; a bad entry is skipped without losing the others.
void readManifest(const QString& path, QMap<QString, ToneBackup::Tone>* tones)
{
    QFile file(path);
    if (file.size() > kMaxManifestBytes || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray list = QJsonDocument::fromJson(file.read(kMaxManifestBytes)).object().value("tones").toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject entry = value.toObject();
        ToneBackup::Tone tone;
        tone.file = entry.value("file").toString();
        tone.name = entry.value("name").toString();
        if (!isPlainName(tone.file) || tone.name.isEmpty())
            continue;
        // Any kind other than the exact alert tone text, a missing one included, counts as a
        // ringtone.
        tone.kind =
            entry.value("kind").toString() == QLatin1String(kAlertToneKind) ? ToneKind::AlertTone : ToneKind::Ringtone;
        // A missing or non-numeric length becomes -1 and fails the range check, so lengthMs stays
        // unset. 12.345 is read back as 12345 ms.
        const double seconds = entry.value("length").toDouble(-1.0);
        if (std::isfinite(seconds) && seconds >= 0.0 && seconds < ClockTime::LongestSeconds)
            tone.lengthMs = std::llround(seconds * 1000.0);
        // Replaces an entry for the same file from a manifest read earlier.
        tones->insert(tone.file, tone);
    }
}

} // namespace

ToneBackup::Report ToneBackup::saveAll(iphoneController& library, const QString& folder)
{
    Report report;
    const std::optional<QList<RingtoneEntry>> entries = library.ringtoneEntries(&report.error);
    if (!entries) {
        report.listed = false;
        return report;
    }
    QList<Tone> saved;
    for (const RingtoneEntry& entry : *entries) {
        if (!entry.phoneLists())
            continue;
        QString path;
        PhoneError error;
        if (!library.saveRingtoneFile(entry.guid(), entry.fileName, folder, &path, &error)) {
            report.failures << tr("%1: %2").arg(entry.name(), phoneReason(error));
            continue;
        }
        report.done << path;
        // The file name comes from the path written, not from entry.fileName: the save may have
        // picked another free name, and add() looks tones up by the name in the folder.
        saved << Tone{QFileInfo(path).fileName(), entry.name(), entry.kind(), entry.totalTimeMs()};
    }
    if (saved.isEmpty())
        return report;
    QString why;
    // A manifest that can't be written is one more failure line; the tones already saved stay in
    // `done`.
    report.manifest = writeManifest(folder, saved, &why);
    if (report.manifest.isEmpty())
        report.failures << tr("the list of names and kinds (%1): %2").arg(QString::fromLatin1(ManifestName), why);
    return report;
}

ToneBackup::Report ToneBackup::add(iphoneController& library, const QStringList& files)
{
    Report report;
    QMap<QString, QMap<QString, Tone>> manifests; // by folder, each read once
    // Copies under the names the manifest gives: the phone names a tone after its file.
    const QTemporaryDir renamed;
    for (const QString& file : files) {
        const QFileInfo info(file);
        const QString folder = info.absolutePath();
        if (!manifests.contains(folder))
            manifests.insert(folder, readManifests(folder));
        // A file no manifest mentions keeps its own name up to the last dot, so "Bell.v2.m4r" goes
        // as "Bell.v2".
        const Tone tone = manifests[folder].value(
            info.fileName(), Tone{info.fileName(), info.completeBaseName(), ToneKind::Ringtone, std::nullopt});
        if (const QString why = refusal(info.absoluteFilePath(), tone.kind); !why.isEmpty()) {
            report.failures << tr("%1: %2").arg(info.fileName(), why);
            continue;
        }
        QString sent = info.absoluteFilePath();
        // A copy is made just when the wanted name differs from the file's and can be a file name.
        // A tone named "A/B" can't, so it is sent under its file's name, as is one whose copy
        // fails.
        if (tone.name != info.completeBaseName() && isPlainName(tone.name) && renamed.isValid()) {
            const QString copy = QDir(renamed.path()).filePath(tone.name + QLatin1Char('.') + info.suffix());
            if (QFile::copy(sent, copy))
                sent = copy;
        }
        PhoneError error;
        iphoneController::Installed installed;
        const bool ok = library.upSong(sent, QString(), tone.kind, &error, &installed);
        // Removing the copy at once frees its name: QFile::copy() doesn't overwrite, so a second
        // tone with the same name would otherwise go out under its file's name.
        if (sent != info.absoluteFilePath())
            QFile::remove(sent);
        if (!ok) {
            report.failures << tr("%1: %2").arg(info.fileName(), phoneReason(error));
            continue;
        }
        report.done << installed.name;
        // One install without a reload makes this false for the whole report.
        report.reloadHeard = report.reloadHeard && installed.reloadPosted;
    }
    return report;
}

QString ToneBackup::writeManifest(const QString& folder, const QList<Tone>& tones, QString* why)
{
    const QByteArray bytes = manifestBytes(tones);
    QString part;
    const int fd = FileClaim::createPart(folder, QStringLiteral(".json"), &part);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        *why = tr("%1 can't be written").arg(manifestCandidate(folder, 0));
        return QString();
    }
    // flush() hands Qt's buffer to the system before fsync() puts it on the disk. Both come before
    // the move, so the manifest's final name appears only once its contents are complete.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && fsync(file.handle()) == 0;
    file.close();
    const QString target =
        written ? FileClaim::moveToFreeName(part, [&](int attempt) { return manifestCandidate(folder, attempt); })
                : QString();
    if (target.isEmpty()) {
        QFile::remove(part);
        *why = tr("%1 can't be written").arg(manifestCandidate(folder, 0));
    }
    return target;
}

QMap<QString, ToneBackup::Tone> ToneBackup::readManifests(const QString& folder)
{
    QMap<QString, Tone> tones;
    const QStringList names = QDir(folder).entryList(
        {QString::fromLatin1(ManifestName), QStringLiteral("tones_*.json")}, QDir::Files, QDir::Name);
    // Manifests are read in name order, and those past the first kMaxManifests are left out.
    for (const QString& name : names.mid(0, kMaxManifests))
        readManifest(QDir(folder).filePath(name), &tones);
    return tones;
}

// Checks from the general to the particular: readable media first, then the format, then the
// length for `kind`. The probe runs an event loop in the calling thread, so events queued for that
// thread can be delivered in the middle of add().
QString ToneBackup::refusal(const QString& path, ToneKind kind)
{
    const SourceProbe::Result probed = SourceProbe::probe(path);
    if (const QString refused = SourceProbe::refusal(probed, path); !refused.isEmpty())
        return refused;
    if (!probed.aacInMp4)
        return tr("not AAC sound in an MP4 file, so the iPhone can't play it as a tone.");
    const double seconds = static_cast<double>(probed.durationUs) / 1e6;
    const int longest = longestPlayedSeconds(kind);
    // With a limit of 30 seconds, a file of 30.04 passes and one of 30.06 is refused.
    if (seconds <= longest + kLengthSlackSeconds)
        return QString();
    // Milliseconds are shown so that a tone just past the limit doesn't read as if it were exactly
    // at it.
    const QString length = ClockTime::withMilliseconds(seconds);
    return kind == ToneKind::AlertTone
               ? tr("%1 long; the iPhone plays alert tones of up to %n seconds.", nullptr, longest).arg(length)
               : tr("%1 long; the iPhone plays ringtones of up to %n seconds.", nullptr, longest).arg(length);
}
