#pragma once

#include "device/PhoneError.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

struct userDataIphone;
class RingtoneIndex;

// The phone's ringtone library: its index, upload, listing, renaming, removal and copying a ringtone back to the
// computer. Every operation holds the session lock, so callers on different threads take turns; every change to
// the phone's index is read, changed and written back inside the phone's sync lock, so other programs using the
// phone lose nothing either. The index is read with a bounded reader and written back with the values it didn't
// change untouched. Working copies sit in a private folder of this process's, removed with this object.
class iphoneController
{
public:
    // Seeds the generator with the current time and answers its next number; tests make it deterministic.
    using RandomSource = std::function<int()>;

    iphoneController();
    ~iphoneController();
    iphoneController(const iphoneController&) = delete;
    iphoneController& operator=(const iphoneController&) = delete;

    // Creates the session record, makes it user_Data and subscribes to device events; sweeps the working folders
    // that ended programs of ours left behind.
    void awakeFromNib();
    // The same without subscribing, for a caller that routes the device events itself (the phone worker); the
    // session record to hand to notification().
    userDataIphone* makeSession();
    void setRandomSource(RandomSource source);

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
    // File name to {"GUID", "Name"} of each entry; empty when the phone has no index yet; nullopt when the
    // index can't be had.
    std::optional<QVariantMap> ringtonesName(PhoneError* error = nullptr);
    bool renameRingtone(const QString& name, const QString& guid, PhoneError* error = nullptr);
    bool removeRingtone(const QString& guid, PhoneError* error = nullptr);
    // Copies the ringtone carrying `guid` into `folder` under its file name (or the next free one), through a
    // temporary file renamed into place.
    bool saveRingtone(const QString& guid, const QString& folder, QString* savedPath = nullptr,
                      PhoneError* error = nullptr);

    // The private folder holding "Ringtones.plist" and "1.plist" (made on first use); empty if it can't be made.
    QString workingFolder();

private:
    enum class Fetched { Read, Missing, Failed };

    QString ensureWorkingFolder();
    QString fetchedCopy();
    QString editedCopy();
    Fetched fetchIndex(bool ringtonesRequired, std::optional<RingtoneIndex>* index, PhoneError* error);
    bool storeIndex(const RingtoneIndex& index, PhoneError* error);
    bool takeSyncLock(PhoneError* error);
    void releaseSyncLock();
    bool removeRingtoneFile(const QByteArray& devicePath);
    void sweepOurPartials(const QByteArray& folder);
    std::optional<QString> freeName(const QString& name, const RingtoneIndex& index, PhoneError* error);
    // upSong() with the session lock held.
    bool upload(const QString& path, const QString& name, PhoneError* error, QString* usedName);
    bool verifyUpload(const QString& fileName, const QString& guid, const QString& name, qint64 size,
                      PhoneError* error);
    bool sendUpload(const QString& localPath, RingtoneIndex* index, const QString& name, QString* usedName,
                    PhoneError* error);

    // True, with the error set, once the running upload's caller has stopped it.
    bool stopped(PhoneError* error) const;

    std::unique_ptr<userDataIphone> m_record;
    Cancelled m_cancelled; // the running upload's, under the session lock
    RandomSource m_random;
    QString m_workingFolder; // made and read under the session lock
};
