/*
 * Keeps an archive as a map from key to a small record: a kind byte, then the value. Encoding puts
 * a record into m_values, data() writes the magic number and the whole map, and the constructor
 * reads them back. Decoding checks the kind byte before it reads the value, so a mismatch gives
 * the default and not misread bytes.
 */
#include "platform/kit/KeyedCoder.h"

#include "platform/kit/ArchiveFormat.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 Magic = 0x42524b41; // "BRKA"
// Stored in the records; after a change of number, older records decode as missing.
enum Kind : quint8 { ObjectKind = 1, BoolKind = 2, IntKind = 3, FloatKind = 4 };

template <typename Write> QByteArray encoded(Kind kind, Write write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Qt streams write a float as an eight-byte double by default. decodeAs sets the same
    // precision, and the two must match.
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << quint8(kind);
    write(stream);
    return bytes;
}

} // namespace

KeyedCoder::KeyedCoder(const QByteArray& data)
{
    QDataStream stream(data);
    quint32 magic = 0;
    stream >> magic;
    // Empty or foreign data leaves the map empty, so decoding gives defaults.
    if (magic != Magic) {
        m_failed = true;
        return;
    }
    stream >> m_values;
    m_failed = stream.status() != QDataStream::Ok;
}

QByteArray KeyedCoder::data() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << Magic << m_values;
    return bytes;
}

void KeyedCoder::encodeObject(const ArchiveObject& object, const QString& key)
{
    // insert() replaces, so a key encoded twice keeps the last value, even one of another kind.
    m_values.insert(key, encoded(ObjectKind, [&](QDataStream& s) { ArchiveFormat::writeObject(s, object); }));
}

void KeyedCoder::encodeBool(bool value, const QString& key)
{
    m_values.insert(key, encoded(BoolKind, [&](QDataStream& s) { s << value; }));
}

void KeyedCoder::encodeInt32(qint32 value, const QString& key)
{
    m_values.insert(key, encoded(IntKind, [&](QDataStream& s) { s << value; }));
}

void KeyedCoder::encodeFloat(float value, const QString& key)
{
    m_values.insert(key, encoded(FloatKind, [&](QDataStream& s) { s << value; }));
}

bool KeyedCoder::containsValueForKey(const QString& key) const
{
    return m_values.contains(key);
}

namespace {

// A value of another kind than asked decodes as missing.
template <typename T> T decodeAs(const QMap<QString, QByteArray>& values, const QString& key, Kind kind)
{
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return T();
    QDataStream stream(*it);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    quint8 stored = 0;
    stream >> stored;
    if (stored != kind)
        return T();
    T value{};
    stream >> value;
    // Catches a record that ends inside its value, such as an integer with two of its four bytes.
    return stream.status() == QDataStream::Ok ? value : T();
}

} // namespace

ArchiveObject KeyedCoder::decodeObjectForKey(const QString& key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return {};
    // The precision isn't set here because ArchiveFormat streams no float or double of its own.
    QDataStream stream(*it);
    quint8 stored = 0;
    stream >> stored;
    return stored == ObjectKind ? ArchiveFormat::readObject(stream) : ArchiveObject();
}

bool KeyedCoder::decodeBoolForKey(const QString& key)
{
    return decodeAs<bool>(m_values, key, BoolKind);
}

qint32 KeyedCoder::decodeInt32ForKey(const QString& key)
{
    return decodeAs<qint32>(m_values, key, IntKind);
}

float KeyedCoder::decodeFloatForKey(const QString& key)
{
    return decodeAs<float>(m_values, key, FloatKind);
}
