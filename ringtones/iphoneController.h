#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

struct userDataIphone;

// The phone's ringtone library: its index, upload, listing, renaming and removal. Every phone operation holds
// the session lock, so an upload on the conversion thread and the manager on the GUI thread take turns, and
// the working copies of the index sit in a private folder of this object's.
class iphoneController
{
public:
    // Seeds the generator with the current time and answers its next number; tests make it deterministic.
    using RandomSource = std::function<int()>;

    iphoneController();
    ~iphoneController();
    iphoneController(const iphoneController&) = delete;
    iphoneController& operator=(const iphoneController&) = delete;

    // Creates the session record, makes it user_Data and subscribes to device events.
    void awakeFromNib();
    void setRandomSource(RandomSource source);

    QString randValue(const QStringList& inUse);
    static bool isSameValue(const QStringList& values, const QString& value);

    // True only when both the ringtone file and the index that lists it reached the phone.
    bool upSong(const QString& path, const QString& musicTitle);
    // A copy of the index's "Ringtones" dictionary; nullopt when the index can't be had.
    std::optional<QVariantMap> ringtonesName();
    bool renameRingtone(const QString& name, const QString& guid);
    bool removeRingtone(const QString& guid);

    // The private folder holding "Ringtones.plist" and "1.plist" (made on first use); empty if it can't be made.
    QString workingFolder();

private:
    QString ensureWorkingFolder();
    bool fetchIndex(QVariantMap* top);
    bool storeIndex(const QVariantMap& ringtones);
    std::optional<QVariantMap> ringtonesForUpload();
    bool indexIsPresent() const;
    bool sendUpload(const QVariantMap& ringtones, const QByteArray& localPath, const QByteArray& devicePath);
    QString fetchedCopy();
    QString editedCopy();

    std::unique_ptr<userDataIphone> m_record;
    RandomSource m_random;
    QString m_workingFolder; // made and read under the session lock
};
