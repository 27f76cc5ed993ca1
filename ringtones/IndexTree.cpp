/*
 * Keeps a property list as a flat array of nodes that point into one byte buffer, and hands
 * reading and writing to the XML or binary codec according to the form of the input. Parsing fills
 * the buffer first, then a codec adds nodes whose offsets refer to it; the getters decode those
 * bytes only when asked. New values append their encoded bytes to the same buffer and stay
 * detached until they are linked, for example by set(). Nodes are not erased here, so ids stay
 * valid, while a view from raw() must not be kept across an added value, which may move the
 * buffer.
 */
#include "ringtones/IndexTree.h"

#include "ringtones/IndexBinary.h"
#include "ringtones/IndexXml.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstring>

namespace {

void setWhy(QString* why, const QString& text)
{
    if (why != nullptr)
        *why = text;
}

} // namespace

// The form picked here governs every later decode, add and write of the tree. Input that isn't
// recognised as binary goes to the XML reader, so its errors are worded by that reader.
std::optional<IndexTree> IndexTree::parse(const QByteArray& bytes, QString* why)
{
    if (bytes.isEmpty()) {
        setWhy(why, QStringLiteral("the index is empty"));
        return std::nullopt;
    }
    // The cap of 64 MiB also keeps each position in the input within the 32-bit offset and length
    // of a node.
    if (bytes.size() > MaxBytes) {
        setWhy(why, QStringLiteral("the index is larger than %1 bytes").arg(MaxBytes));
        return std::nullopt;
    }
    IndexTree tree;
    // Both readers get only the tree, so the bytes must be in place before either one runs.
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

// Unlike text() and integer(), this doesn't test for None: the id must belong to an existing node.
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

std::optional<qint64> IndexTree::integer(uint32_t id) const
{
    if (id == None || m_nodes[id].kind != Kind::Integer)
        return std::nullopt;
    if (m_form == Form::Xml) {
        bool ok = false;
        const qint64 value = raw(id).toByteArray().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
    // Payload bytes are big-endian: 01 2C gives 300. Four FF bytes give 4294967295, while eight
    // give -1 through the final cast.
    const QByteArrayView bytes = raw(id);
    // 1, 2 and 4 bytes are unsigned, 8 signed; a 16-byte one keeps its low half.
    quint64 value = 0;
    for (const char byte : bytes.last(std::min<qsizetype>(bytes.size(), 8)))
        value = (value << 8) | static_cast<unsigned char>(byte);
    return static_cast<qint64>(value);
}

QVariant IndexTree::scalarVariant(uint32_t id) const
{
    const Node& n = m_nodes[id];
    const QByteArrayView bytes = raw(id);
    const bool xml = m_form == Form::Xml;
    switch (n.kind) {
    case Kind::String:
        return text(id);
    case Kind::Integer: {
        const std::optional<qint64> value = integer(id);
        return value ? QVariant(*value) : QVariant();
    }
    case Kind::Boolean:
        return xml ? n.marker != 0 : n.marker == 0x09;
    case Kind::Real:
    case Kind::Date: {
        double value = 0;
        if (xml && n.kind == Kind::Date)
            return QDateTime::fromString(QString::fromUtf8(bytes).trimmed(), Qt::ISODate);
        if (xml) {
            bool ok = false;
            value = bytes.toByteArray().trimmed().toDouble(&ok);
            if (!ok)
                return {};
        } else if (bytes.size() == 4) {
            // The payload is the big-endian bit pattern of a float: 3F C0 00 00 becomes
            // 0x3FC00000, which is 1.5. Shifting the bytes in makes the result independent of the
            // host's byte order.
            quint32 bits = 0;
            for (const char byte : bytes)
                bits = (bits << 8) | static_cast<unsigned char>(byte);
            float single = 0;
            std::memcpy(&single, &bits, sizeof single);
            value = single;
        } else if (bytes.size() == 8) {
            quint64 bits = 0;
            for (const char byte : bytes)
                bits = (bits << 8) | static_cast<unsigned char>(byte);
            std::memcpy(&value, &bits, sizeof value);
        }
        if (n.kind == Kind::Real)
            return value;
        // Binary dates count seconds from 2001-01-01 UTC.
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // Qt counts in milliseconds, so 86400.5 seconds become 86400500 ms and the result is half
        // a second into 2001-01-02.
        return epoch.addMSecs(static_cast<qint64>(value * 1000.0));
    }
    case Kind::Data:
        // XML data is usually wrapped and indented. simplified() turns each run of whitespace into
        // one space, and the replace then drops those.
        return xml ? QByteArray::fromBase64(bytes.toByteArray().simplified().replace(' ', "")) : bytes.toByteArray();
    case Kind::Uid: {
        quint64 value = 0;
        for (const char byte : bytes)
            value = (value << 8) | static_cast<unsigned char>(byte);
        return value;
    }
    default:
        return {};
    }
}

// Recurses once per nesting level. A QVariantMap sorts by key, so the order of the pairs is lost
// in the result.
QVariant IndexTree::toVariant(uint32_t id) const
{
    if (id == None)
        return {};
    const Node& n = m_nodes[id];
    if (n.kind == Kind::Dict) {
        QVariantMap map;
        for (size_t i = 0; i < pairCount(id); ++i) {
            const QString key = text(keyAt(id, i));
            // The first of several equal keys wins, which matches what value() finds.
            if (!map.contains(key))
                map.insert(key, toVariant(valueAt(id, i)));
        }
        return map;
    }
    if (n.kind == Kind::Array || n.kind == Kind::Set) {
        QVariantList list;
        list.reserve(qsizetype(n.items.size()));
        for (const uint32_t item : n.items)
            list.append(toVariant(item));
        return list;
    }
    return scalarVariant(id);
}

uint32_t IndexTree::value(uint32_t dict, const QString& key) const
{
    if (!isDict(dict))
        return None;
    for (size_t i = 0; i < pairCount(dict); ++i) {
        // Keys are compared after decoding, so an XML key written as A&amp;B is found by the text
        // A&B.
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
    // The offset has to be taken before the append, while the buffer's size is still the position
    // where the new bytes will start.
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

uint32_t IndexTree::addInteger(qint64 value)
{
    // The text of an XML integer goes in without escaping, as digits and a minus sign need none.
    if (m_form == Form::Xml)
        return addNode(Kind::Integer, 0, QByteArray::number(value));
    // 1, 2 and 4 bytes hold unsigned values; anything else takes the signed 8 bytes.
    const int width = value < 0 ? 8 : value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFFLL ? 4 : 8;
    QByteArray bytes;
    for (int i = width - 1; i >= 0; --i)
        bytes.append(static_cast<char>((static_cast<quint64>(value) >> (8 * i)) & 0xFF));
    // The low bits of the marker hold the power of two of the width. For example, 300 takes two
    // bytes, 01 2C, with marker 0x11; -1 takes eight FF bytes with marker 0x13.
    const uint8_t power = width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
    return addNode(Kind::Integer, uint8_t(0x10 | power), bytes);
}

uint32_t IndexTree::addBoolean(bool value)
{
    // A boolean has no payload in either form: its value is in the marker alone, which
    // scalarVariant() tests by the same rule.
    if (m_form == Form::Xml)
        return addNode(Kind::Boolean, value ? 1 : 0, {});
    return addNode(Kind::Boolean, value ? 0x09 : 0x08, {});
}

uint32_t IndexTree::addDict()
{
    return addNode(Kind::Dict, 0xD0, {});
}

void IndexTree::set(uint32_t dict, const QString& key, uint32_t value)
{
    for (size_t i = 0; i < pairCount(dict); ++i) {
        if (text(keyAt(dict, i)) == key) {
            // Only the link changes. The old value's node and bytes remain in the tree's memory,
            // but this pair no longer leads to them.
            m_nodes[dict].items[2 * i + 1] = value;
            return;
        }
    }
    // addString() may reallocate m_nodes, so the dictionary is looked up again afterwards; a
    // reference to its items taken earlier could dangle.
    const uint32_t keyNode = addString(key);
    m_nodes[dict].items.push_back(keyNode);
    m_nodes[dict].items.push_back(value);
}

void IndexTree::removePair(uint32_t dict, size_t i)
{
    // Pair i sits at items 2i and 2i + 1, so removing pair 1 erases items 2 and 3. Later pairs
    // move down by one, which a caller looping over indexes must allow for. The index must be
    // below pairCount().
    auto& items = m_nodes[dict].items;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(2 * i),
                items.begin() + static_cast<std::ptrdiff_t>(2 * i + 2));
}
