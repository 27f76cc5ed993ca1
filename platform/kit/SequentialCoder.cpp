/*
 * Writes a magic number and then tagged values to a byte array, and reads them back by position. A
 * one-byte tag goes before each value, so a reader asking for another kind is noticed at the tag.
 * m_failed then stays set, and later decodes give an empty object or a zeroed value without
 * touching the stream.
 */
#include "platform/kit/SequentialCoder.h"

#include "platform/kit/ArchiveFormat.h"

#include <QIODevice>

#include <cstring>

namespace {

constexpr quint32 Magic = 0x42525341; // "BRSA"
enum Kind : quint8 { ObjectKind = 1, CharKind = 'c', IntKind = 'i', FloatKind = 'f' };

bool knownType(const char* type)
{
    return type != nullptr &&
           (std::strcmp(type, "c") == 0 || std::strcmp(type, "i") == 0 || std::strcmp(type, "f") == 0);
}

void zeroValue(const char* type, void* address)
{
    if (!knownType(type) || address == nullptr)
        return;
    if (type[0] == 'c')
        *static_cast<char*>(address) = 0;
    else if (type[0] == 'i')
        *static_cast<qint32*>(address) = 0;
    else
        *static_cast<float*>(address) = 0;
}

} // namespace

SequentialCoder::SequentialCoder() : m_stream(&m_data, QIODevice::WriteOnly)
{
    // Both constructors must set this: by default QDataStream stores a float in eight bytes, not
    // four.
    m_stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    m_stream << Magic;
}

SequentialCoder::SequentialCoder(const QByteArray& data) : m_data(data), m_stream(m_data)
{
    m_stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    // Data shorter than four bytes leaves this at 0, which is no match.
    quint32 magic = 0;
    m_stream >> magic;
    m_failed = magic != Magic;
}

void SequentialCoder::encodeObject(const ArchiveObject& object)
{
    m_stream << quint8(ObjectKind);
    ArchiveFormat::writeObject(m_stream, object);
}

void SequentialCoder::encodeValueOfObjCType(const char* type, const void* address)
{
    // An unknown type writes nothing, and decoding one reads nothing, so the positions still
    // agree.
    if (!knownType(type) || address == nullptr)
        return;
    // The type letter is the tag: an int of 5 becomes the byte 'i' followed by 00 00 00 05.
    m_stream << quint8(type[0]);
    if (type[0] == 'c')
        m_stream << qint8(*static_cast<const char*>(address));
    else if (type[0] == 'i')
        m_stream << *static_cast<const qint32*>(address);
    else
        m_stream << *static_cast<const float*>(address);
}

ArchiveObject SequentialCoder::decodeObject()
{
    if (m_failed)
        return {};
    quint8 kind = 0;
    m_stream >> kind;
    if (kind != ObjectKind || m_stream.status() != QDataStream::Ok) {
        m_failed = true;
        return {};
    }
    return ArchiveFormat::readObject(m_stream);
}

void SequentialCoder::decodeValueOfObjCType(const char* type, void* address)
{
    // Zeroing comes first so that a decode refused below leaves 0 and not an old value.
    zeroValue(type, address);
    if (m_failed || !knownType(type) || address == nullptr)
        return;
    quint8 kind = 0;
    m_stream >> kind;
    if (kind != quint8(type[0]) || m_stream.status() != QDataStream::Ok) {
        m_failed = true;
        return;
    }
    if (type[0] == 'c') {
        qint8 value = 0;
        m_stream >> value;
        *static_cast<char*>(address) = value;
    } else if (type[0] == 'i') {
        m_stream >> *static_cast<qint32*>(address);
    } else {
        m_stream >> *static_cast<float*>(address);
    }
    // Catches a stream that ended after the tag.
    m_failed = m_stream.status() != QDataStream::Ok;
}
