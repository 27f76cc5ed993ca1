#pragma once

#include "ringtones/IndexTree.h"
#include "ringtones/RingtoneEntry.h"
#include "ringtones/ToneKind.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// The phone's ringtone index: {"Ringtones": {file name: {"GUID": text, "Name": text, ...}}}. Entries and values
// it doesn't change keep their bytes; a rewrite keeps only the top-level key "Ringtones".
class RingtoneIndex
{
public:
    // What an entry this program makes holds.
    struct NewEntry {
        QString fileName;
        QString guid;
        QString name;
        qint64 pid = 0;
        std::optional<qint64> totalTimeMs; // left out when the file's length is unknown
        ToneKind kind = ToneKind::Ringtone;
    };

    // {"Ringtones": {}}, for a phone that has no index yet.
    RingtoneIndex();
    // Refuses what isn't a property list within the reader's caps, a top level that isn't a dictionary, and a
    // "Ringtones" that is there but isn't one. `ringtonesRequired`: a missing "Ringtones" is refused as well.
    static std::optional<RingtoneIndex> fromBytes(const QByteArray& bytes, bool ringtonesRequired, QString* why);

    QByteArray toBytes() const;

    // File name to every key and value of each entry that is a dictionary (the first of entries whose keys read
    // the same).
    QVariantMap listing() const;
    // Every entry that is a dictionary, in the index's order, each its own row.
    QList<RingtoneEntry> entries() const;
    QSet<QString> guids() const;
    QSet<qint64> pids() const;
    // The file names the entries' keys read as, decoded once.
    QSet<QString> fileNames() const;
    // The file name of the first entry carrying `guid`, or nullopt.
    std::optional<QString> fileOf(const QString& guid) const;
    bool entryHas(const QString& fileName, const QString& guid, const QString& name) const;

    void add(const NewEntry& entry);
    // Every entry carrying `guid` gets the name; the number of entries changed.
    int rename(const QString& guid, const QString& name);
    // Every entry carrying `guid` becomes that kind ("Media Kind" "tone", or no "Media Kind" for a ringtone
    // that was a tone); the number of entries that carry it.
    int setKind(const QString& guid, ToneKind kind);
    // Takes out every entry carrying `guid`; the file names they had.
    QStringList remove(const QString& guid);
    // Takes out the one entry whose key is `key` (RingtoneEntry::key) if it carries `guid`; its file name.
    std::optional<QString> removeEntry(const QString& guid, const QByteArray& key);

private:
    explicit RingtoneIndex(IndexTree tree);
    bool carries(uint32_t entry, const QString& guid) const;
    // RingtoneEntry::key of every pair of "Ringtones", in order.
    QList<QByteArray> keyIds() const;
    void keepOnlyRingtones();

    IndexTree m_tree;
    uint32_t m_ringtones = IndexTree::None;
};
