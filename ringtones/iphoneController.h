#pragma once

#include "device/DeviceSubscription.h"
#include "device/PhoneError.h"
#include "ringtones/RingtoneEntry.h"
#include "ringtones/RingtoneIndex.h"
#include "ringtones/ToneKind.h"

#include <QByteArrayList>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <optional>

class PhoneSession;

// The phone's ringtone library: its index, upload, listing, renaming, removal and copying a ringtone back to the
// computer, over the session it is given. Every operation holds the library's lock, so callers on different
// threads take turns (in the program they all come from the phone worker's thread); every change to the phone's
// index is read, changed and written back inside the phone's sync lock, so other programs using the phone lose
// nothing either. The index is read with a bounded reader and
// written back with the values it didn't change untouched. Working copies sit in a private folder of this process's,
// removed with this object.
class iphoneController
{
public:
    // 64 random bits from the system's generator; tests make it deterministic.
    using RandomSource = std::function<quint64()>;

    // What an upload made: the name the tone got (the next free one when the phone had one like it), and
    // whether the phone was told to reload its list (when it wasn't, it lists the tone after a restart).
    struct Installed {
        QString name;
        QString guid;
        ToneKind kind = ToneKind::Ringtone;
        bool reloadPosted = false;
    };

    // Sweeps the working folders that ended programs of ours left behind.
    explicit iphoneController(PhoneSession& session);
    ~iphoneController();
    iphoneController(const iphoneController&) = delete;
    iphoneController& operator=(const iphoneController&) = delete;

    // Subscribes the session to device events, for as long as this object lives; a caller that routes the
    // events itself (the phone worker) doesn't.
    void awakeFromNib();
    void setRandomSource(RandomSource source);

    // 16 uppercase hexadecimal digits of a random 64-bit number that no entry carries; empty if none was found.
    QString randValue(const QStringList& inUse);
    QString randValue(const QSet<QString>& inUse);
    static bool isSameValue(const QStringList& values, const QString& value);

    // Asked before each call to the phone; true stops the work there.
    using Cancelled = std::function<bool()>;

    // True only when the ringtone file and the index entry that lists it were read back from the phone as sent.
    // A name the phone already uses gets the next free one (name_0, name_1 ...); `usedName` is the name given.
    // `cancelled` stops the upload at its next call to the phone (cause Cancelled) until the index that lists the
    // new ringtone is sent: a ringtone already sent is taken away again, and the index stays as it was.
    bool upSong(const QString& path, const QString& musicTitle, PhoneError* error = nullptr,
                QString* usedName = nullptr, const Cancelled& cancelled = {});
    // The same as a ringtone or an alert tone; the entry holds the file's length ("Total Time") when the file
    // tells it.
    bool upSong(const QString& path, const QString& musicTitle, ToneKind kind, PhoneError* error, Installed* installed,
                const Cancelled& cancelled = {});
    // File name to every key of each entry; empty when the phone has no index yet (or no ringtone folder);
    // nullopt when the index can't be had.
    std::optional<QVariantMap> ringtonesName(PhoneError* error = nullptr);
    // Every entry as its own row, in the index's order; the same empty and nullopt cases.
    std::optional<QList<RingtoneEntry>> ringtoneEntries(PhoneError* error = nullptr);
    // NO, and the index left as it was, when no entry carries `guid`.
    bool renameRingtone(const QString& name, const QString& guid, PhoneError* error = nullptr);
    bool setToneKind(const QString& guid, ToneKind kind, PhoneError* error = nullptr);
    bool removeRingtone(const QString& guid, PhoneError* error = nullptr);
    // Removes only the row `key` (RingtoneEntry::key) and its file, when it still carries `guid`.
    bool removeRingtone(const QString& guid, const QByteArray& key, PhoneError* error = nullptr);
    // Copies the ringtone carrying `guid` into `folder` under its file name (or the next free one), through a
    // temporary file renamed into place.
    bool saveRingtone(const QString& guid, const QString& folder, QString* savedPath = nullptr,
                      PhoneError* error = nullptr);
    // The same for the one row whose file is `fileName`, when it still carries `guid`: rows may share a GUID.
    bool saveRingtoneFile(const QString& guid, const QString& fileName, const QString& folder,
                          QString* savedPath = nullptr, PhoneError* error = nullptr);

    // The private folder holding "Ringtones.plist" and "1.plist" (made on first use); empty if it can't be made.
    QString workingFolder();

private:
    enum class Fetched { Read, Missing, Failed };

    QString ensureWorkingFolder();
    QString fetchedCopy();
    QString editedCopy();
    Fetched fetchIndex(bool ringtonesRequired, std::optional<RingtoneIndex>* index, PhoneError* error);
    bool storeIndex(const RingtoneIndex& index, PhoneError* error);
    bool lockToneLibrary(uint64_t* lock, PhoneError* error);
    bool takeSyncLock(PhoneError* error);
    void releaseSyncLock();
    bool removeRingtoneFile(const QByteArray& devicePath);
    QByteArrayList namesIn(const QByteArray& folder, const QByteArray& prefix);
    void sweepOurPartials(const QByteArray& folder);
    void sweepOurOrphans(const RingtoneIndex& index);
    static QByteArray notePathFor(const RingtoneIndex::NewEntry& entry);
    bool writeNote(const RingtoneIndex::NewEntry& entry, qint64 size, PhoneError* error);
    void removeNote(const RingtoneIndex::NewEntry& entry);
    std::optional<QString> freeName(const QString& name, const RingtoneIndex& index, PhoneError* error);
    std::optional<qint64> freePid(const QSet<qint64>& inUse);
    // upSong() once the cancel predicate is in place.
    bool upload(const QString& path, const QString& name, ToneKind kind, PhoneError* error, Installed* installed);
    // True, with the error set, once the running upload's caller has stopped it.
    bool stopped(PhoneError* error) const;
    bool verifyUpload(const RingtoneIndex::NewEntry& sent, qint64 size, PhoneError* error);
    bool sendUpload(const QString& localPath, RingtoneIndex* index, const QString& name, ToneKind kind,
                    Installed* installed, PhoneError* error);
    // Reads, changes and stores the index under the sync lock; `change` answers whether there is anything to
    // store.
    bool postReload();
    std::optional<RingtoneIndex> listedIndex(PhoneError* error);
    bool removeEntries(const std::function<QStringList(RingtoneIndex*)>& take, const QString& guid, PhoneError* error);
    bool editIndex(bool ringtonesRequired, const std::function<bool(RingtoneIndex*, PhoneError*)>& change,
                   PhoneError* error);

    std::mutex m_mutex; // held by every operation
    PhoneSession& m_session;
    DeviceSubscription m_subscription;
    Cancelled m_cancelled; // the running upload's, under m_mutex
    RandomSource m_random;
    QString m_workingFolder; // made and read under m_mutex
};
