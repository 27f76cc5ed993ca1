#pragma once

#include "ringtones/IndexTree.h"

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
    // {"Ringtones": {}}, for a phone that has no index yet.
    RingtoneIndex();
    // Refuses what isn't a property list within the reader's caps, a top level that isn't a dictionary, and a
    // "Ringtones" that is there but isn't one. `ringtonesRequired`: a missing "Ringtones" is refused as well.
    static std::optional<RingtoneIndex> fromBytes(const QByteArray& bytes, bool ringtonesRequired, QString* why);

    QByteArray toBytes() const;

    // File name to {"GUID", "Name"} for every entry that is a dictionary; the texts that are present.
    QVariantMap listing() const;
    QSet<QString> guids() const;
    bool hasFile(const QString& fileName) const;
    // The file name of the first entry carrying `guid`, or nullopt.
    std::optional<QString> fileOf(const QString& guid) const;
    bool entryHas(const QString& fileName, const QString& guid, const QString& name) const;

    void add(const QString& fileName, const QString& guid, const QString& name);
    // Every entry carrying `guid` gets the name; the number of entries changed.
    int rename(const QString& guid, const QString& name);
    // Takes out every entry carrying `guid`; the file names they had.
    QStringList remove(const QString& guid);

private:
    explicit RingtoneIndex(IndexTree tree);
    bool carries(uint32_t entry, const QString& guid) const;
    void keepOnlyRingtones();

    IndexTree m_tree;
    uint32_t m_ringtones = IndexTree::None;
};
