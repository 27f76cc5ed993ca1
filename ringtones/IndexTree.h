#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

// A property list as the phone's ringtone index holds it, kept in its own form (XML or binary) so that every value
// we don't touch goes back with the same bytes: keys that aren't UTF-8 or hold NUL, dates of any year, integers
// over the whole 64-bit range. Reading is bounded: size, nesting depth and node count are capped, binary offsets,
// counts and references are checked, and a container may be reached only once, so no input can make it crash,
// recurse without end or grow past its caps. Not thread-safe; one owner at a time.
class IndexTree
{
public:
    enum class Form : uint8_t { Xml, Binary };
    enum class Kind : uint8_t { Dict, Array, Set, String, Integer, Real, Boolean, Date, Data, Uid, Null };

    static constexpr uint32_t None = UINT32_MAX;
    static constexpr qsizetype MaxBytes = 64 * 1024 * 1024;
    static constexpr int MaxDepth = 128;
    static constexpr uint32_t MaxNodes = 2'000'000;

    struct Node {
        Kind kind = Kind::Null;
        uint8_t marker = 0;  // binary: the object's marker byte; XML: 1 for true, 0 otherwise
        uint32_t offset = 0; // the value's bytes in storage(): XML text as written, binary payload
        uint32_t length = 0;
        std::vector<uint32_t> items; // array/set: values; dict: key, value, key, value ...
    };

    // Either form; nullopt with the reason when the bytes are not a property list within the caps.
    static std::optional<IndexTree> parse(const QByteArray& bytes, QString* why = nullptr);
    // A new XML property list holding an empty dictionary.
    static IndexTree emptyDict();

    QByteArray serialize() const;

    Form form() const { return m_form; }
    uint32_t root() const { return m_root; }
    const Node& node(uint32_t id) const { return m_nodes[id]; }
    Kind kind(uint32_t id) const { return m_nodes[id].kind; }
    QByteArrayView raw(uint32_t id) const;
    // A string's text; strings that are not Unicode come out with replacement characters (compare raw() for
    // identity).
    QString text(uint32_t id) const;
    bool isString(uint32_t id) const { return id != None && m_nodes[id].kind == Kind::String; }
    // An integer's value (the low 64 bits of a 128-bit one); nullopt for anything else or an unreadable one.
    std::optional<qint64> integer(uint32_t id) const;
    // A value as Qt holds it: texts, numbers, booleans, dates, data, and containers of them; null for a value
    // that can't be read.
    QVariant toVariant(uint32_t id) const;
    bool isDict(uint32_t id) const { return id != None && m_nodes[id].kind == Kind::Dict; }

    // Pairs of a dictionary: the key and value of pair `i`.
    size_t pairCount(uint32_t dict) const { return m_nodes[dict].items.size() / 2; }
    uint32_t keyAt(uint32_t dict, size_t i) const { return m_nodes[dict].items[2 * i]; }
    uint32_t valueAt(uint32_t dict, size_t i) const { return m_nodes[dict].items[2 * i + 1]; }
    // The value under the first key whose text is `key`; None when there is none.
    uint32_t value(uint32_t dict, const QString& key) const;

    uint32_t addString(const QString& text);
    uint32_t addInteger(qint64 value);
    uint32_t addBoolean(bool value);
    uint32_t addDict();
    // Replaces the value of the first pair with this key text, or appends a pair.
    void set(uint32_t dict, const QString& key, uint32_t value);
    void removePair(uint32_t dict, size_t i);

private:
    friend class IndexXml;
    friend class IndexBinary;

    uint32_t addNode(Kind kind, uint8_t marker, QByteArrayView bytes);
    QVariant scalarVariant(uint32_t id) const;

    Form m_form = Form::Xml;
    QByteArray m_storage; // the bytes read, then the bytes of values made since
    std::vector<Node> m_nodes;
    uint32_t m_root = None;
};
