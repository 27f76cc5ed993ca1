/*
 * Edits the phone's ringtone index in place on a parsed tree, so that untouched entries are
 * written back as they were read. The dictionary under "Ringtones" is found or made once, and its
 * node number in m_ringtones is where the queries and edits start. Most of them walk its pairs by
 * position and match entries by GUID through carries, since several entries may share a GUID or a
 * key. Removing a pair shifts later positions, so loops that remove run backwards.
 */
#include "ringtones/RingtoneIndex.h"

#include <QHash>

namespace {

const QString kRingtonesKey = QStringLiteral("Ringtones");
const QString kGuidKey = QStringLiteral("GUID");
const QString kNameKey = QStringLiteral("Name");
const QString kTotalTimeKey = QStringLiteral("Total Time");
const QString kPidKey = QStringLiteral("PID");
const QString kProtectedKey = QStringLiteral("Protected Content");
const QString kMediaKindKey = QStringLiteral("Media Kind");
const QString kToneKind = QStringLiteral("tone");

} // namespace

RingtoneIndex::RingtoneIndex() : m_tree(IndexTree::emptyDict())
{
    m_ringtones = m_tree.addDict();
    m_tree.set(m_tree.root(), kRingtonesKey, m_ringtones);
}

// Leaves m_ringtones at None; fromBytes has to set it before any other method runs.
RingtoneIndex::RingtoneIndex(IndexTree tree) : m_tree(std::move(tree))
{
}

std::optional<RingtoneIndex> RingtoneIndex::fromBytes(const QByteArray& bytes, bool ringtonesRequired, QString* why)
{
    QString ignored;
    why = why != nullptr ? why : &ignored;
    std::optional<IndexTree> tree = IndexTree::parse(bytes, why);
    if (!tree)
        return std::nullopt;
    if (!tree->isDict(tree->root())) {
        *why = QStringLiteral("the index's top level is not a dictionary");
        return std::nullopt;
    }
    RingtoneIndex index(std::move(*tree));
    index.m_ringtones = index.m_tree.value(index.m_tree.root(), kRingtonesKey);
    if (index.m_ringtones == IndexTree::None && ringtonesRequired) {
        *why = QStringLiteral("the index has no \"Ringtones\"");
        return std::nullopt;
    }
    if (index.m_ringtones != IndexTree::None && !index.m_tree.isDict(index.m_ringtones)) {
        *why = QStringLiteral("the index's \"Ringtones\" is not a dictionary");
        return std::nullopt;
    }
    // Reached only when the caller allows a missing "Ringtones": an empty one is added so that the
    // other methods have a dictionary to work on.
    if (index.m_ringtones == IndexTree::None) {
        index.m_ringtones = index.m_tree.addDict();
        index.m_tree.set(index.m_tree.root(), kRingtonesKey, index.m_ringtones);
    }
    index.keepOnlyRingtones();
    return index;
}

void RingtoneIndex::keepOnlyRingtones()
{
    const uint32_t root = m_tree.root();
    for (size_t i = m_tree.pairCount(root); i-- > 0;) {
        // Compares nodes rather than key text, so a second "Ringtones" pair with a dictionary of
        // its own is dropped too.
        if (m_tree.valueAt(root, i) != m_ringtones)
            m_tree.removePair(root, i);
    }
}

QByteArray RingtoneIndex::toBytes() const
{
    return m_tree.serialize();
}

QVariantMap RingtoneIndex::listing() const
{
    QVariantMap list;
    for (const RingtoneEntry& entry : entries()) {
        // insert would replace the earlier value, so this check is what keeps the first of several
        // equal names.
        if (!list.contains(entry.fileName))
            list.insert(entry.fileName, entry.values);
    }
    return list;
}

// An id is marker, raw key bytes and occurrence: two keys with marker 80 and bytes a.m4r give
// 80:a.m4r#0 and 80:a.m4r#1. The occurrence depends on order, so taking out the first turns the
// second into #0.
QList<QByteArray> RingtoneIndex::keyIds() const
{
    QList<QByteArray> ids;
    QHash<QByteArray, int> seen;
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        const uint32_t key = m_tree.keyAt(m_ringtones, i);
        QByteArray id = QByteArray::number(m_tree.node(key).marker) + ':' + m_tree.raw(key).toByteArray();
        const int occurrence = seen[id]++;
        ids.append(id + '#' + QByteArray::number(occurrence));
    }
    return ids;
}

QList<RingtoneEntry> RingtoneIndex::entries() const
{
    QList<RingtoneEntry> rows;
    const QList<QByteArray> ids = keyIds();
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        const uint32_t entry = m_tree.valueAt(m_ringtones, i);
        // A skipped pair doesn't upset the ids, because keyIds has one for each pair and both are
        // indexed by `i`.
        if (!m_tree.isDict(entry))
            continue;
        rows.append(RingtoneEntry{m_tree.text(m_tree.keyAt(m_ringtones, i)), ids[qsizetype(i)],
                                  m_tree.toVariant(entry).toMap()});
    }
    return rows;
}

QSet<QString> RingtoneIndex::guids() const
{
    QSet<QString> used;
    used.reserve(qsizetype(m_tree.pairCount(m_ringtones)));
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        const uint32_t guid = m_tree.value(m_tree.valueAt(m_ringtones, i), kGuidKey);
        if (m_tree.isString(guid))
            used.insert(m_tree.text(guid));
    }
    return used;
}

QSet<qint64> RingtoneIndex::pids() const
{
    QSet<qint64> used;
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        const std::optional<qint64> pid = m_tree.integer(m_tree.value(m_tree.valueAt(m_ringtones, i), kPidKey));
        if (pid)
            used.insert(*pid);
    }
    return used;
}

// Keys count even when their value isn't a dictionary, so this can hold names that entries()
// leaves out.
QSet<QString> RingtoneIndex::fileNames() const
{
    QSet<QString> names;
    names.reserve(qsizetype(m_tree.pairCount(m_ringtones)));
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i)
        names.insert(m_tree.text(m_tree.keyAt(m_ringtones, i)));
    return names;
}

// The comparison is exact, case included. The string test keeps an entry without a GUID from
// matching an empty `guid`.
bool RingtoneIndex::carries(uint32_t entry, const QString& guid) const
{
    const uint32_t held = m_tree.value(entry, kGuidKey);
    return m_tree.isString(held) && m_tree.text(held) == guid;
}

std::optional<QString> RingtoneIndex::fileOf(const QString& guid) const
{
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        if (carries(m_tree.valueAt(m_ringtones, i), guid))
            return m_tree.text(m_tree.keyAt(m_ringtones, i));
    }
    return std::nullopt;
}

bool RingtoneIndex::entryHas(const QString& fileName, const QString& guid, const QString& name) const
{
    const uint32_t entry = m_tree.value(m_ringtones, fileName);
    const uint32_t held = m_tree.value(entry, kNameKey);
    return carries(entry, guid) && m_tree.isString(held) && m_tree.text(held) == name;
}

// Nothing here checks that the file name, GUID and PID are free; the caller picks them with
// fileNames(), guids() and pids() first.
void RingtoneIndex::add(const NewEntry& e)
{
    const uint32_t entry = m_tree.addDict();
    m_tree.set(entry, kGuidKey, m_tree.addString(e.guid));
    m_tree.set(entry, kNameKey, m_tree.addString(e.name));
    if (e.totalTimeMs)
        m_tree.set(entry, kTotalTimeKey, m_tree.addInteger(*e.totalTimeMs));
    m_tree.set(entry, kPidKey, m_tree.addInteger(e.pid));
    m_tree.set(entry, kProtectedKey, m_tree.addBoolean(false));
    // A ringtone gets no "Media Kind" at all, which RingtoneEntry::kind() reads as a ringtone.
    if (e.kind == ToneKind::AlertTone)
        m_tree.set(entry, kMediaKindKey, m_tree.addString(kToneKind));
    m_tree.set(m_ringtones, e.fileName, entry);
}

int RingtoneIndex::rename(const QString& guid, const QString& name)
{
    int renamed = 0;
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        const uint32_t entry = m_tree.valueAt(m_ringtones, i);
        if (!carries(entry, guid))
            continue;
        m_tree.set(entry, kNameKey, m_tree.addString(name));
        ++renamed;
    }
    return renamed;
}

// Entries already of the wanted kind are counted but left alone, so 0 means that none carries the
// GUID, not that nothing changed.
int RingtoneIndex::setKind(const QString& guid, ToneKind kind)
{
    int carrying = 0;
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        const uint32_t entry = m_tree.valueAt(m_ringtones, i);
        if (!carries(entry, guid))
            continue;
        ++carrying;
        const uint32_t held = m_tree.value(entry, kMediaKindKey);
        const bool isTone = m_tree.isString(held) && m_tree.text(held) == kToneKind;
        if (kind == ToneKind::AlertTone && !isTone) {
            m_tree.set(entry, kMediaKindKey, m_tree.addString(kToneKind));
            continue;
        }
        // Only "tone" is taken out; an entry with some other "Media Kind" already counts as a
        // ringtone and keeps it.
        if (kind == ToneKind::Ringtone && isTone) {
            for (size_t k = m_tree.pairCount(entry); k-- > 0;) {
                if (m_tree.valueAt(entry, k) == held)
                    m_tree.removePair(entry, k);
            }
        }
    }
    return carrying;
}

std::optional<QString> RingtoneIndex::removeEntry(const QString& guid, const QByteArray& key)
{
    const QList<QByteArray> ids = keyIds();
    const qsizetype at = ids.indexOf(key);
    // The position in `ids` is also the pair's position. The GUID is checked as well because an id
    // from an older listing may now name a different entry.
    if (at < 0 || !carries(m_tree.valueAt(m_ringtones, size_t(at)), guid))
        return std::nullopt;
    // The name is read before the removal, after which this position no longer belongs to the
    // entry.
    const QString fileName = m_tree.text(m_tree.keyAt(m_ringtones, size_t(at)));
    m_tree.removePair(m_ringtones, size_t(at));
    return fileName;
}

QStringList RingtoneIndex::remove(const QString& guid)
{
    QStringList removed;
    for (size_t i = m_tree.pairCount(m_ringtones); i-- > 0;) {
        if (!carries(m_tree.valueAt(m_ringtones, i), guid))
            continue;
        // Prepending undoes the backward walk: matches at 0 and 2 are met as 2, 0 and returned as
        // 0, 2.
        removed.prepend(m_tree.text(m_tree.keyAt(m_ringtones, i)));
        m_tree.removePair(m_ringtones, i);
    }
    return removed;
}
