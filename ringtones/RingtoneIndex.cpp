#include "ringtones/RingtoneIndex.h"

namespace {

const QString kRingtonesKey = QStringLiteral("Ringtones");
const QString kGuidKey = QStringLiteral("GUID");
const QString kNameKey = QStringLiteral("Name");

} // namespace

RingtoneIndex::RingtoneIndex() : m_tree(IndexTree::emptyDict())
{
    m_ringtones = m_tree.addDict();
    m_tree.set(m_tree.root(), kRingtonesKey, m_ringtones);
}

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
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        const uint32_t entry = m_tree.valueAt(m_ringtones, i);
        if (!m_tree.isDict(entry))
            continue;
        QVariantMap shown;
        for (const QString& key : {kGuidKey, kNameKey}) {
            const uint32_t value = m_tree.value(entry, key);
            if (m_tree.isString(value))
                shown.insert(key, m_tree.text(value));
        }
        list.insert(m_tree.text(m_tree.keyAt(m_ringtones, i)), shown);
    }
    return list;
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

bool RingtoneIndex::hasFile(const QString& fileName) const
{
    for (size_t i = 0; i < m_tree.pairCount(m_ringtones); ++i) {
        if (m_tree.text(m_tree.keyAt(m_ringtones, i)) == fileName)
            return true;
    }
    return false;
}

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

void RingtoneIndex::add(const QString& fileName, const QString& guid, const QString& name)
{
    const uint32_t entry = m_tree.addDict();
    m_tree.set(entry, kGuidKey, m_tree.addString(guid));
    m_tree.set(entry, kNameKey, m_tree.addString(name));
    m_tree.set(m_ringtones, fileName, entry);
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

QStringList RingtoneIndex::remove(const QString& guid)
{
    QStringList removed;
    for (size_t i = m_tree.pairCount(m_ringtones); i-- > 0;) {
        if (!carries(m_tree.valueAt(m_ringtones, i), guid))
            continue;
        removed.prepend(m_tree.text(m_tree.keyAt(m_ringtones, i)));
        m_tree.removePair(m_ringtones, i);
    }
    return removed;
}
