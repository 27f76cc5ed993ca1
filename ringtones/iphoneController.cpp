#include "ringtones/iphoneController.h"

#include "device/PhoneSession.h"
#include "platform/kit/FileClaim.h"
#include "platform/kit/Sleep.h"
#include "platform/mobiledevice/MobileDevice.h"
#include "ringtones/IndexTree.h"
#include "ringtones/Mp4Duration.h"
#include "ringtones/PhoneFileReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace {

using Cause = PhoneError::Cause;

const QString kRingtoneFolder = QStringLiteral("/iTunes_Control/Ringtones");
const QString kIndexPath = QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist");
const QString kFetchedName = QStringLiteral("Ringtones.plist");
const QString kEditedName = QStringLiteral("1.plist");
const QString kWorkingPrefix = QStringLiteral("brevallo-phone-");
const QString kExtension = QStringLiteral(".m4r");
// How device/PhoneSession.cpp names a file it is still sending: "<folder>/.brevallo-partial-<pid>-<8 hex>".
const QByteArray kPartialPrefix = ".brevallo-partial-";
const QByteArray kIndexFolder = "/iTunes_Control/iTunes";
// Beside the index while an upload runs: ".brevallo-sending-<GUID>", holding the ringtone's file name and size, so
// an upload the link cut off between the file and the index leaves a file the next upload knows to be ours.
const QByteArray kSendingPrefix = ".brevallo-sending-";
const QString kNoteName = QStringLiteral("sending");
constexpr qint64 kMaxNoteBytes = 4096;
// The phone's own lock on its index, taken when it edits the index itself.
const QByteArray kToneLibraryLock = "/iTunes_Control/iTunes/com.apple.ToneLibrary.lock";
constexpr int kToneLibraryLockTries = 15; // every 0.2 s: three seconds in all
constexpr afc_result_t kAfcObjectNotFound = 8;
constexpr afc_result_t kAfcWouldBlock = 19;
// A name on the phone is one path component.
constexpr qsizetype kMaxFileNameBytes = 255;
constexpr int kMaxNameTries = 1'000'000;
// A 64-bit random number that some entry already carries is rare enough that a few tries always find one free.
constexpr int kMaxIdTries = 64;
constexpr qint64 kMaxRingtoneBytes = 256 * 1024 * 1024;

QString guidOf(quint64 number)
{
    return QStringLiteral("%1").arg(number, 16, 16, QLatin1Char('0')).toUpper();
}

// A ringtone file name must stay one name inside the ringtone folder.
bool isSafeFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}

// Names go into the index's text: only characters an XML 1.0 document may hold, without control characters, so
// no reader refuses the whole index over one name.
bool isAcceptableName(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t ch = name[i].unicode();
        if (ch < 0x20 || ch == 0x7F || ch == 0xFFFE || ch == 0xFFFF)
            return false;
        if (QChar::isLowSurrogate(ch))
            return false;
        if (QChar::isHighSurrogate(ch)) {
            if (i + 1 >= name.size() || !name[i + 1].isLowSurrogate())
                return false;
            ++i;
        }
    }
    return true;
}

bool fitsPathBuffer(const QByteArray& path)
{
    return static_cast<size_t>(path.size()) <= kMaxDevicePathBytes;
}

QByteArray ringtonePath(const QString& fileName)
{
    return (kRingtoneFolder + QLatin1Char('/') + fileName).toUtf8();
}

// `base` cut at a character boundary so that base + suffix + ".m4r" fits one file name.
QString fitted(const QString& base, const QString& suffix)
{
    QString name = base;
    const qsizetype room = kMaxFileNameBytes - (suffix + kExtension).toUtf8().size();
    while (!name.isEmpty() && name.toUtf8().size() > room)
        name.chop(name.back().isLowSurrogate() && name.size() > 1 ? 2 : 1);
    return name + suffix;
}

quint64 systemRandom()
{
    quint64 value = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = getrandom(bytes + got, sizeof value - got, 0);
        if (n > 0)
            got += size_t(n);
        else if (errno != EINTR)
            break;
    }
    return value;
}

bool writeLocal(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool refuse(PhoneError* error, Cause cause, const QString& text)
{
    PhoneFileReader::fail(error, cause, text);
    return false;
}

// A device function failed: its own account of why (the device layer keeps one per thread), else `fallback`.
bool deviceRefuse(const PhoneError& device, PhoneError* error, Cause fallback, const QString& text)
{
    if (!device)
        return refuse(error, fallback, text);
    if (error != nullptr) {
        *error = device;
        error->text = text + QStringLiteral(": ") + device.text;
    }
    return false;
}

bool detached(PhoneError* error)
{
    return refuse(error, Cause::Detached, QStringLiteral("no phone is attached"));
}

// The index that lists the ringtone was sent, but the phone's answer is missing: it may list the ringtone, so
// trying again could make a second one, and the user is told to look on the phone instead.
bool unconfirmed(PhoneError* error)
{
    if (error != nullptr) {
        error->cause = Cause::Unconfirmed;
        error->text = QStringLiteral("the upload couldn't be read back: %1").arg(error->text);
    }
    return false;
}

// A link that broke while the index was being sent may have broken after the phone took it.
bool unconfirmedIfDetached(PhoneError* error)
{
    return error != nullptr && error->cause == Cause::Detached ? unconfirmed(error) : false;
}

// `fileName`, while the index still lists it with `guid`.
std::optional<QString> listedFile(const RingtoneIndex& index, const QString& guid, const QString& fileName)
{
    for (const RingtoneEntry& entry : index.entries()) {
        if (entry.fileName == fileName && entry.guid() == guid)
            return fileName;
    }
    return std::nullopt;
}

} // namespace

iphoneController::iphoneController(PhoneSession& session) : m_session(session), m_random(systemRandom)
{
}

iphoneController::~iphoneController()
{
    if (!m_workingFolder.isEmpty())
        QDir(m_workingFolder).removeRecursively();
}

void iphoneController::awakeFromNib()
{
    m_subscription = m_session.initDevice();
}

void iphoneController::setRandomSource(RandomSource source)
{
    m_random = source ? std::move(source) : RandomSource(systemRandom);
}

QString iphoneController::randValue(const QStringList& inUse)
{
    return randValue(QSet<QString>(inUse.begin(), inUse.end()));
}

// A GUID that differs from one in use only in its letters' case is taken as in use too.
QString iphoneController::randValue(const QSet<QString>& inUse)
{
    QSet<QString> used;
    used.reserve(inUse.size());
    for (const QString& guid : inUse)
        used.insert(guid.toUpper());
    for (int tries = 0; tries < kMaxIdTries; ++tries) {
        const QString candidate = guidOf(m_random());
        if (!used.contains(candidate))
            return candidate;
    }
    return {};
}

std::optional<qint64> iphoneController::freePid(const QSet<qint64>& inUse)
{
    for (int tries = 0; tries < kMaxIdTries; ++tries) {
        const qint64 candidate = qint64(m_random() >> 1);
        if (candidate != 0 && !inUse.contains(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool iphoneController::isSameValue(const QStringList& values, const QString& value)
{
    return values.contains(value, Qt::CaseSensitive);
}

QString iphoneController::workingFolder()
{
    std::lock_guard guard(m_mutex);
    return ensureWorkingFolder();
}

QString iphoneController::ensureWorkingFolder()
{
    if (!m_workingFolder.isEmpty())
        return m_workingFolder;
    // Those of runs that ended go first, here on the phone's thread rather than while a window is being built.
    FileClaim::removeStaleWorkFolders(kWorkingPrefix);
    // mkdtemp makes the folder with mode 0700, so no other user can plant or read the working copies; the pid
    // in its name lets a later start remove it if this program ends without doing so.
    const QString pattern = QStringLiteral("%1/%2%3-XXXXXX").arg(QDir::tempPath(), kWorkingPrefix).arg(getpid());
    QByteArray path = QFile::encodeName(pattern);
    if (mkdtemp(path.data()) != nullptr)
        m_workingFolder = QFile::decodeName(path);
    return m_workingFolder;
}

QString iphoneController::fetchedCopy()
{
    return ensureWorkingFolder() + QLatin1Char('/') + kFetchedName;
}

QString iphoneController::editedCopy()
{
    return ensureWorkingFolder() + QLatin1Char('/') + kEditedName;
}

// The phone's index, read in pieces and parsed with the bounded reader. Only "object not found" is Missing: any
// other failure is Failed, so no caller ever takes an index it couldn't read for an absent one.
iphoneController::Fetched iphoneController::fetchIndex(bool ringtonesRequired, std::optional<RingtoneIndex>* index,
                                                       PhoneError* error)
{
    if (ensureWorkingFolder().isEmpty()) {
        refuse(error, Cause::TransferFailed, QStringLiteral("no working folder can be made"));
        return Fetched::Failed;
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    const PhoneFileReader::Result read = PhoneFileReader::read(
        &m_session.record(), kIndexPath.toUtf8(), IndexTree::MaxBytes, &bytes, Cause::IndexUnreadable, error);
    if (read == PhoneFileReader::Result::Missing)
        return Fetched::Missing;
    if (read == PhoneFileReader::Result::Failed)
        return Fetched::Failed;
    writeLocal(fetchedCopy(), bytes.data());
    QString why;
    *index = RingtoneIndex::fromBytes(bytes.data(), ringtonesRequired, &why);
    if (!*index) {
        refuse(error, Cause::IndexUnreadable, QStringLiteral("the phone's ringtone index can't be read: %1").arg(why));
        return Fetched::Failed;
    }
    return Fetched::Read;
}

bool iphoneController::storeIndex(const RingtoneIndex& index, PhoneError* error)
{
    if (!writeLocal(editedCopy(), index.toBytes()))
        return refuse(error, Cause::TransferFailed, QStringLiteral("the index can't be written here"));
    afc_file_ref lock = 0;
    if (!lockToneLibrary(&lock, error))
        return false;
    const QByteArray edited = QFile::encodeName(editedCopy());
    const bool sent = m_session.put_file(edited.constData(), kIndexPath.toUtf8().constData()) == 0;
    // The raw AFC calls leave the device layer's account of the failure as it was.
    AFCFileRefUnlock(m_session.record().afcConnection, lock);
    AFCFileRefClose(m_session.record().afcConnection, lock);
    if (!sent)
        return deviceRefuse(m_session.lastPhoneError(), error, Cause::TransferFailed,
                            QStringLiteral("the index can't be sent to the phone"));
    return true;
}

bool iphoneController::stopped(PhoneError* error) const
{
    if (!m_cancelled || !m_cancelled())
        return false;
    return !refuse(error, Cause::Cancelled, QStringLiteral("stopped"));
}

// The phone's own index lock, so the phone never reads the index while it is replaced nor edits it meanwhile; a
// phone that holds it for longer than a few seconds fails the change. The lock file is made when missing.
bool iphoneController::lockToneLibrary(afc_file_ref* lock, PhoneError* error)
{
    afc_connection* afc = m_session.record().afcConnection;
    afc_result_t opened = AFCFileRefOpen(afc, kToneLibraryLock.constData(), 2, lock);
    if (opened == kAfcObjectNotFound)
        opened = AFCFileRefOpen(afc, kToneLibraryLock.constData(), 3, lock);
    if (opened != 0) {
        PhoneFileReader::fail(error, Cause::TransferFailed, QStringLiteral("the phone's index lock can't be opened"),
                              opened);
        return false;
    }
    afc_result_t locked = 0;
    for (int attempt = 0; attempt < kToneLibraryLockTries; ++attempt) {
        locked = AFCFileRefLock(afc, *lock);
        if (locked != kAfcWouldBlock)
            break;
        Sleep::seconds(0.2);
    }
    if (locked == 0)
        return true;
    AFCFileRefClose(afc, *lock);
    *lock = 0;
    if (locked == kAfcWouldBlock)
        return refuse(error, Cause::Busy, QStringLiteral("the phone is editing its ringtone index"));
    PhoneFileReader::fail(error, Cause::TransferFailed, QStringLiteral("the phone's index lock can't be taken"),
                          locked);
    return false;
}

bool iphoneController::takeSyncLock(PhoneError* error)
{
    if (m_session.startToSync(m_cancelled) == 0)
        return true;
    // A lock file left open by a failed attempt is closed, so the next attempt starts afresh.
    if (m_session.record().syncLockFile != 0) {
        AFCFileRefClose(m_session.record().afcConnection, m_session.record().syncLockFile);
        m_session.record().syncLockFile = 0;
    }
    return deviceRefuse(m_session.lastPhoneError(), error, Cause::Busy,
                        QStringLiteral("the phone's sync lock can't be taken"));
}

// A lock that endsync couldn't release (the phone answered an error) is closed all the same: closing the lock
// file lets the lock go, so the next operation doesn't wait on our own stale lock.
void iphoneController::releaseSyncLock()
{
    m_session.endsync();
    if (m_session.record().syncLockFile != 0) {
        AFCFileRefClose(m_session.record().afcConnection, m_session.record().syncLockFile);
        m_session.record().syncLockFile = 0;
    }
}

// The names in a phone folder that start with `prefix`; none when it can't be read.
QByteArrayList iphoneController::namesIn(const QByteArray& folder, const QByteArray& prefix)
{
    afc_connection* afc = m_session.record().afcConnection;
    afc_directory* directory = nullptr;
    if (AFCDirectoryOpen(afc, folder.constData(), &directory) != 0)
        return {};
    QByteArrayList names;
    const char* name = nullptr;
    while (AFCDirectoryRead(afc, directory, &name) == 0 && name != nullptr) {
        if (QByteArrayView(name).startsWith(prefix))
            names << QByteArray(name);
    }
    AFCDirectoryClose(afc, directory);
    return names;
}

// Under the sync lock no program of ours is sending, so a partial file of ours in `folder` is left over from one
// that was cut short: it goes.
void iphoneController::sweepOurPartials(const QByteArray& folder)
{
    for (const QByteArray& partial : namesIn(folder, kPartialPrefix))
        AFCRemovePath(m_session.record().afcConnection, (folder + '/' + partial).constData());
}

// Likewise a sending note of ours is left over from an upload that was cut short. The file it names goes when no
// entry lists it and it still has the size that was sent: another program's entry, or a file of another size, is
// left as it is. The note stays while its file can't be removed, so a later upload tries again.
void iphoneController::sweepOurOrphans(const RingtoneIndex& index)
{
    const QByteArrayList notes = namesIn(kIndexFolder, kSendingPrefix);
    if (notes.isEmpty())
        return;
    afc_connection* afc = m_session.record().afcConnection;
    const QSet<QString> listed = index.fileNames();
    for (const QByteArray& note : notes) {
        const QByteArray notePath = kIndexFolder + '/' + note;
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        if (PhoneFileReader::read(&m_session.record(), notePath, kMaxNoteBytes, &bytes, Cause::TransferFailed,
                                  nullptr) == PhoneFileReader::Result::Failed)
            continue;
        const QStringList lines = QString::fromUtf8(bytes.data()).split(QLatin1Char('\n'));
        const QString file = lines.value(0);
        bool sized = false;
        const qint64 size = lines.value(1).toLongLong(&sized);
        const QByteArray path = ringtonePath(file);
        const bool orphan = sized && size > 0 && isSafeFileName(file) && file.endsWith(kExtension) &&
                            fitsPathBuffer(path) && !listed.contains(file) &&
                            qint64(m_session.get_file_size(path.constData())) == size;
        if (orphan && AFCRemovePath(afc, path.constData()) != 0)
            continue;
        AFCRemovePath(afc, notePath.constData());
    }
}

QByteArray iphoneController::notePathFor(const RingtoneIndex::NewEntry& entry)
{
    return kIndexFolder + '/' + kSendingPrefix + entry.guid.toLatin1();
}

bool iphoneController::writeNote(const RingtoneIndex::NewEntry& entry, qint64 size, PhoneError* error)
{
    const QString local = ensureWorkingFolder() + QLatin1Char('/') + kNoteName;
    const QByteArray text = (entry.fileName + QLatin1Char('\n') + QString::number(size) + QLatin1Char('\n')).toUtf8();
    if (!writeLocal(local, text))
        return refuse(error, Cause::TransferFailed, QStringLiteral("the upload's note can't be written here"));
    const bool sent = m_session.put_file(QFile::encodeName(local).constData(), notePathFor(entry).constData()) == 0;
    QFile::remove(local);
    if (!sent)
        return deviceRefuse(m_session.lastPhoneError(), error, Cause::TransferFailed,
                            QStringLiteral("the upload's note can't be sent"));
    return true;
}

void iphoneController::removeNote(const RingtoneIndex::NewEntry& entry)
{
    AFCRemovePath(m_session.record().afcConnection, notePathFor(entry).constData());
}

// `name`, or name_0, name_1 ... : the first that neither the index nor the ringtone folder has. The index's
// names are decoded once, so a name taken many times over costs one set lookup a candidate.
std::optional<QString> iphoneController::freeName(const QString& name, const RingtoneIndex& index, PhoneError* error)
{
    const QSet<QString> listed = index.fileNames();
    for (int n = -1; n < kMaxNameTries; ++n) {
        const QString candidate = fitted(name, n < 0 ? QString() : QStringLiteral("_%1").arg(n));
        const QString fileName = candidate + kExtension;
        if (listed.contains(fileName))
            continue;
        if (stopped(error))
            return std::nullopt;
        const PhoneFileReader::Result found =
            PhoneFileReader::probe(&m_session.record(), ringtonePath(fileName), error);
        if (found == PhoneFileReader::Result::Failed)
            return std::nullopt;
        if (found == PhoneFileReader::Result::Missing)
            return candidate;
    }
    refuse(error, Cause::NameRefused, QStringLiteral("no free name is left for %1").arg(name));
    return std::nullopt;
}

// The new index read back by the phone's own rules: an entry counts only with "GUID" and "Name" strings, its kind
// is its "Media Kind", and its file must be in the media folder, whole.
bool iphoneController::verifyUpload(const RingtoneIndex::NewEntry& sent, qint64 size, PhoneError* error)
{
    std::optional<RingtoneIndex> after;
    if (fetchIndex(true, &after, error) != Fetched::Read || !after)
        return unconfirmed(error);
    bool listed = false;
    for (const RingtoneEntry& row : after->entries()) {
        listed = listed || (row.fileName == sent.fileName && row.phoneLists() && row.guid() == sent.guid &&
                            row.name() == sent.name && row.kind() == sent.kind);
    }
    if (!listed)
        return refuse(error, Cause::TransferFailed, QStringLiteral("the phone's index doesn't list %1").arg(sent.name));
    const QByteArray path = ringtonePath(sent.fileName);
    if (qint64(m_session.get_file_size(path.constData())) == size)
        return true;
    // No size can also mean no answer: then nothing is known of the file.
    if (PhoneFileReader::probe(&m_session.record(), path, error) == PhoneFileReader::Result::Failed)
        return unconfirmed(error);
    return refuse(error, Cause::TransferFailed, QStringLiteral("the phone holds %1 incomplete").arg(sent.fileName));
}

bool iphoneController::upSong(const QString& path, const QString& musicTitle, PhoneError* error, QString* usedName,
                              const Cancelled& cancelled)
{
    Installed installed;
    const bool ok = upSong(path, musicTitle, ToneKind::Ringtone, error, &installed, cancelled);
    if (ok && usedName != nullptr)
        *usedName = installed.name;
    return ok;
}

bool iphoneController::upSong(const QString& path, const QString&, ToneKind kind, PhoneError* error,
                              Installed* installed, const Cancelled& cancelled)
{
    const QString name = QFileInfo(path).completeBaseName();
    if (!isSafeFileName(name) || !isAcceptableName(name))
        return refuse(error, Cause::NameRefused, QStringLiteral("%1 can't be a ringtone's name").arg(name));
    if (!fitsPathBuffer(QFile::encodeName(path)))
        return refuse(error, Cause::NameRefused, QStringLiteral("the converted file's path is too long"));
    if (!QFileInfo(path).isFile())
        return refuse(error, Cause::TransferFailed, QStringLiteral("%1 is not there to send").arg(path));

    // The cause decides what a broken link means, so it is kept even for a caller that doesn't ask.
    PhoneError ignored;
    std::lock_guard guard(m_mutex);
    m_cancelled = cancelled;
    const bool sent = upload(path, name, kind, error != nullptr ? error : &ignored, installed);
    m_cancelled = nullptr;
    return sent;
}

bool iphoneController::upload(const QString& path, const QString& name, ToneKind kind, PhoneError* error,
                              Installed* installed)
{
    if (stopped(error))
        return false;
    if (m_session.record().afcConnection == nullptr)
        return detached(error);
    if (ensureWorkingFolder().isEmpty())
        return refuse(error, Cause::TransferFailed, QStringLiteral("no working folder can be made"));
    for (const QByteArray& folder : {kRingtoneFolder.toUtf8(), kIndexFolder}) {
        if (m_session.dirExists(folder.constData()) != 0 && m_session.n_mkdir(folder.constData()) != 0)
            return deviceRefuse(m_session.lastPhoneError(), error, Cause::TransferFailed,
                                QStringLiteral("the phone's folder %1 can't be made").arg(QString::fromUtf8(folder)));
    }
    if (stopped(error) || !takeSyncLock(error))
        return false;
    std::optional<RingtoneIndex> index;
    bool sent = false;
    Installed made;
    const Fetched fetched = stopped(error) ? Fetched::Failed : fetchIndex(true, &index, error);
    if (fetched == Fetched::Missing)
        index.emplace();
    if (fetched != Fetched::Failed)
        sent = sendUpload(path, &*index, name, kind, &made, error);
    if (sent)
        made.reloadPosted = postReload();
    releaseSyncLock();
    QFile::remove(fetchedCopy());
    QFile::remove(editedCopy());
    if (sent && installed != nullptr)
        *installed = made;
    return sent;
}

// With the sync lock held: the ringtone file first, then the index that lists it, so however the upload is cut
// short the index never lists a file that isn't on the phone; then both are read back. A note beside the index
// names the file from before it is sent until the index lists it or it is gone again.
bool iphoneController::sendUpload(const QString& localPath, RingtoneIndex* index, const QString& name, ToneKind kind,
                                  Installed* installed, PhoneError* error)
{
    if (stopped(error))
        return false;
    sweepOurPartials(kIndexFolder);
    sweepOurPartials(kRingtoneFolder.toUtf8());
    sweepOurOrphans(*index);
    const std::optional<QString> chosen = freeName(name, *index, error);
    if (!chosen)
        return false;
    RingtoneIndex::NewEntry entry;
    entry.fileName = *chosen + kExtension;
    entry.name = *chosen;
    entry.kind = kind;
    entry.guid = randValue(index->guids());
    const std::optional<qint64> pid = freePid(index->pids());
    if (entry.guid.isEmpty() || !pid)
        return refuse(error, Cause::TransferFailed, QStringLiteral("no free identifier was found"));
    entry.pid = *pid;
    entry.totalTimeMs = Mp4Duration::milliseconds(localPath);
    index->add(entry);
    const QByteArray devicePath = ringtonePath(entry.fileName);
    const QByteArray local = QFile::encodeName(localPath);
    const qint64 size = QFileInfo(localPath).size();
    if (stopped(error) || !writeNote(entry, size, error))
        return false;
    if (stopped(error)) {
        removeNote(entry);
        return false;
    }
    if (m_session.put_file(local.constData(), devicePath.constData()) != 0) {
        deviceRefuse(m_session.lastPhoneError(), error, Cause::TransferFailed,
                     QStringLiteral("%1 can't be sent to the phone").arg(entry.fileName));
        removeNote(entry);
        return false;
    }
    // The last moment to stop: once the index lists the ringtone, the upload is done.
    if (stopped(error) || !storeIndex(*index, error)) {
        // The file has a name nothing else used, and no index lists it: it goes again, and its note with it.
        if (AFCRemovePath(m_session.record().afcConnection, devicePath.constData()) == 0)
            removeNote(entry);
        return unconfirmedIfDetached(error);
    }
    removeNote(entry);
    if (!verifyUpload(entry, size, error))
        return false;
    installed->name = entry.name;
    installed->guid = entry.guid;
    installed->kind = kind;
    return true;
}

// The phone reloads its tone list when it hears this; one that doesn't lists the change after a restart.
bool iphoneController::postReload()
{
    return m_session.n_postNotification("com.apple.itunesstored.RingtoneAdded") == 0;
}

std::optional<RingtoneIndex> iphoneController::listedIndex(PhoneError* error)
{
    std::lock_guard guard(m_mutex);
    if (m_session.record().afcConnection == nullptr) {
        detached(error);
        return std::nullopt;
    }
    // Without a ringtone folder the phone has no ringtones to list.
    const QByteArray folder = kRingtoneFolder.toUtf8();
    if (m_session.dirExists(folder.constData()) != 0) {
        const PhoneError why = m_session.lastPhoneError();
        if (why.cause == Cause::Detached || why.code != 8) {
            deviceRefuse(m_session.lastPhoneError(), error, Cause::TransferFailed,
                         QStringLiteral("the phone's ringtone folder can't be read"));
            return std::nullopt;
        }
        return RingtoneIndex();
    }
    std::optional<RingtoneIndex> index;
    const Fetched fetched = fetchIndex(true, &index, error);
    QFile::remove(fetchedCopy());
    if (fetched == Fetched::Missing)
        return RingtoneIndex();
    if (fetched == Fetched::Failed)
        return std::nullopt;
    return index;
}

std::optional<QVariantMap> iphoneController::ringtonesName(PhoneError* error)
{
    const std::optional<RingtoneIndex> index = listedIndex(error);
    if (!index)
        return std::nullopt;
    return index->listing();
}

std::optional<QList<RingtoneEntry>> iphoneController::ringtoneEntries(PhoneError* error)
{
    const std::optional<RingtoneIndex> index = listedIndex(error);
    if (!index)
        return std::nullopt;
    return index->entries();
}

bool iphoneController::editIndex(bool ringtonesRequired, const std::function<bool(RingtoneIndex*, PhoneError*)>& change,
                                 PhoneError* error)
{
    std::lock_guard guard(m_mutex);
    if (m_session.record().afcConnection == nullptr)
        return detached(error);
    if (!takeSyncLock(error))
        return false;
    std::optional<RingtoneIndex> index;
    const Fetched fetched = fetchIndex(ringtonesRequired, &index, error);
    if (fetched == Fetched::Missing)
        refuse(error, Cause::IndexUnreadable, QStringLiteral("the phone has no ringtone index"));
    const bool stored = fetched == Fetched::Read && change(&*index, error) && storeIndex(*index, error);
    if (stored)
        postReload();
    releaseSyncLock();
    return stored;
}

bool iphoneController::renameRingtone(const QString& name, const QString& guid, PhoneError* error)
{
    if (!isAcceptableName(name))
        return refuse(error, Cause::NameRefused,
                      QStringLiteral("a ringtone's name can't hold control or non-text characters"));
    return editIndex(
        false,
        [&](RingtoneIndex* index, PhoneError* why) {
            return index->rename(guid, name) > 0 ||
                   refuse(why, Cause::NotFound, QStringLiteral("no ringtone carries %1").arg(guid));
        },
        error);
}

bool iphoneController::setToneKind(const QString& guid, ToneKind kind, PhoneError* error)
{
    return editIndex(
        true,
        [&](RingtoneIndex* index, PhoneError* why) {
            return index->setKind(guid, kind) > 0 ||
                   refuse(why, Cause::NotFound, QStringLiteral("no ringtone carries %1").arg(guid));
        },
        error);
}

bool iphoneController::removeRingtone(const QString& guid, PhoneError* error)
{
    return removeEntries([&](RingtoneIndex* index) { return index->remove(guid); }, guid, error);
}

bool iphoneController::removeRingtone(const QString& guid, const QByteArray& key, PhoneError* error)
{
    return removeEntries(
        [&](RingtoneIndex* index) {
            const std::optional<QString> file = index->removeEntry(guid, key);
            return file ? QStringList{*file} : QStringList();
        },
        guid, error);
}

bool iphoneController::removeEntries(const std::function<QStringList(RingtoneIndex*)>& take, const QString& guid,
                                     PhoneError* error)
{
    std::lock_guard guard(m_mutex);
    if (m_session.record().afcConnection == nullptr)
        return detached(error);
    const QByteArray folder = kRingtoneFolder.toUtf8();
    if (m_session.dirExists(folder.constData()) != 0)
        return refuse(error, Cause::TransferFailed, QStringLiteral("the phone has no ringtone folder"));
    if (!takeSyncLock(error))
        return false;
    std::optional<RingtoneIndex> index;
    const Fetched fetched = fetchIndex(true, &index, error);
    if (fetched == Fetched::Missing)
        refuse(error, Cause::IndexUnreadable, QStringLiteral("the phone has no ringtone index"));
    bool removed = false;
    if (fetched == Fetched::Read) {
        const RingtoneIndex original = *index;
        const QStringList files = take(&*index);
        // The keys come from the phone's index: each must name one file inside the ringtone folder.
        bool safe = !files.isEmpty();
        for (const QString& file : files)
            safe = safe && isSafeFileName(file) && fitsPathBuffer(ringtonePath(file));
        if (files.isEmpty())
            refuse(error, Cause::NotFound, QStringLiteral("no ringtone carries %1").arg(guid));
        else if (!safe)
            refuse(error, Cause::NameRefused, QStringLiteral("the ringtone's file name leaves its folder"));
        if (safe && storeIndex(*index, error)) {
            removed = true;
            for (const QString& file : files)
                removed = removeRingtoneFile(ringtonePath(file)) && removed;
            // A file that stays gets its entry back, so the list still shows what the phone holds.
            if (!removed) {
                storeIndex(original, nullptr);
                refuse(error, Cause::TransferFailed, QStringLiteral("the ringtone's file can't be removed"));
            }
        }
    }
    if (removed)
        postReload();
    releaseSyncLock();
    return removed;
}

// Gone counts: a file the phone no longer has is as removed as one it just deleted.
bool iphoneController::removeRingtoneFile(const QByteArray& devicePath)
{
    if (m_session.n_rmdir(devicePath.constData()) == 0)
        return true;
    return PhoneFileReader::probe(&m_session.record(), devicePath, nullptr) == PhoneFileReader::Result::Missing;
}

bool iphoneController::saveRingtone(const QString& guid, const QString& folder, QString* savedPath, PhoneError* error)
{
    return saveRingtoneFile(guid, QString(), folder, savedPath, error);
}

bool iphoneController::saveRingtoneFile(const QString& guid, const QString& fileName, const QString& folder,
                                        QString* savedPath, PhoneError* error)
{
    std::lock_guard guard(m_mutex);
    if (m_session.record().afcConnection == nullptr)
        return detached(error);
    std::optional<RingtoneIndex> index;
    if (fetchIndex(true, &index, error) != Fetched::Read)
        return false;
    QFile::remove(fetchedCopy());
    const std::optional<QString> file = fileName.isEmpty() ? index->fileOf(guid) : listedFile(*index, guid, fileName);
    if (!file)
        return refuse(error, Cause::NotFound, QStringLiteral("no ringtone on the phone carries %1").arg(guid));
    if (!isSafeFileName(*file))
        return refuse(error, Cause::NameRefused, QStringLiteral("the ringtone's file name leaves its folder"));
    const QFileInfo info(*file);
    const auto candidate = [&](int attempt) {
        return QDir(folder).filePath(
            attempt == 0
                ? *file
                : QStringLiteral("%1_%2.%3").arg(info.completeBaseName(), QString::number(attempt - 1), info.suffix()));
    };
    // Copied into a new part file of ours, then moved to the first name free at that moment without replacing:
    // a file, or a link planted at the name, stays as it is and is never written through.
    QString part;
    const int fd = FileClaim::createPart(folder, QStringLiteral(".m4r"), &part);
    QFile local;
    if (fd < 0 || !local.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return refuse(error, Cause::TransferFailed, QStringLiteral("%1 can't be written").arg(candidate(0)));
    }
    const PhoneFileReader::Result read = PhoneFileReader::read(&m_session.record(), ringtonePath(*file),
                                                               kMaxRingtoneBytes, &local, Cause::TransferFailed, error);
    if (read == PhoneFileReader::Result::Missing)
        refuse(error, Cause::NotFound, QStringLiteral("the phone has no file %1").arg(*file));
    const bool written = read == PhoneFileReader::Result::Done && local.flush() && fsync(local.handle()) == 0;
    local.close();
    const QString target = written ? FileClaim::moveToFreeName(part, candidate) : QString();
    if (target.isEmpty()) {
        QFile::remove(part);
        return read == PhoneFileReader::Result::Done
                   ? refuse(error, Cause::TransferFailed, QStringLiteral("%1 can't be written").arg(candidate(0)))
                   : false;
    }
    if (savedPath != nullptr)
        *savedPath = target;
    return true;
}
