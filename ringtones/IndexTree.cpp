#include "ringtones/IndexTree.h"

#include "ringtones/IndexBinary.h"
#include "ringtones/IndexXml.h"

namespace {

void setWhy(QString* why, const QString& text)
{
    if (why != nullptr)
        *why = text;
}

} // namespace

std::optional<IndexTree> IndexTree::parse(const QByteArray& bytes, QString* why)
{
    if (bytes.isEmpty()) {
        setWhy(why, QStringLiteral("the index is empty"));
        return std::nullopt;
    }
    if (bytes.size() > MaxBytes) {
        setWhy(why, QStringLiteral("the index is larger than %1 bytes").arg(MaxBytes));
        return std::nullopt;
    }
    IndexTree tree;
    tree.m_storage = bytes;
    tree.m_form = IndexBinary::isBinary(bytes) ? Form::Binary : Form::Xml;
    const bool read = tree.m_form == Form::Binary ? IndexBinary::read(&tree, why) : IndexXml::read(&tree, why);
    if (!read || tree.m_root == None)
        return std::nullopt;
    return tree;
}

IndexTree IndexTree::emptyDict()
{
    IndexTree tree;
    tree.m_root = tree.addDict();
    return tree;
}

QByteArray IndexTree::serialize() const
{
    return m_form == Form::Binary ? IndexBinary::write(*this) : IndexXml::write(*this);
}

QByteArrayView IndexTree::raw(uint32_t id) const
{
    const Node& n = m_nodes[id];
    return QByteArrayView(m_storage.constData() + n.offset, n.length);
}

QString IndexTree::text(uint32_t id) const
{
    if (!isString(id))
        return {};
    return m_form == Form::Binary ? IndexBinary::decodeString(m_nodes[id].marker, raw(id))
                                  : IndexXml::unescape(raw(id));
}

uint32_t IndexTree::value(uint32_t dict, const QString& key) const
{
    if (!isDict(dict))
        return None;
    for (size_t i = 0; i < pairCount(dict); ++i) {
        if (text(keyAt(dict, i)) == key)
            return valueAt(dict, i);
    }
    return None;
}

uint32_t IndexTree::addNode(Kind kind, uint8_t marker, QByteArrayView bytes)
{
    Node n;
    n.kind = kind;
    n.marker = marker;
    n.offset = static_cast<uint32_t>(m_storage.size());
    n.length = static_cast<uint32_t>(bytes.size());
    m_storage.append(bytes);
    m_nodes.push_back(std::move(n));
    return static_cast<uint32_t>(m_nodes.size() - 1);
}

uint32_t IndexTree::addString(const QString& text)
{
    if (m_form == Form::Xml)
        return addNode(Kind::String, 0, IndexXml::escape(text));
    uint8_t type = 0;
    const QByteArray payload = IndexBinary::encodeString(text, &type);
    return addNode(Kind::String, type, payload);
}

uint32_t IndexTree::addDict()
{
    return addNode(Kind::Dict, 0xD0, {});
}

void IndexTree::set(uint32_t dict, const QString& key, uint32_t value)
{
    for (size_t i = 0; i < pairCount(dict); ++i) {
        if (text(keyAt(dict, i)) == key) {
            m_nodes[dict].items[2 * i + 1] = value;
            return;
        }
    }
    const uint32_t keyNode = addString(key);
    m_nodes[dict].items.push_back(keyNode);
    m_nodes[dict].items.push_back(value);
}

void IndexTree::removePair(uint32_t dict, size_t i)
{
    auto& items = m_nodes[dict].items;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(2 * i),
                items.begin() + static_cast<std::ptrdiff_t>(2 * i + 2));
}
