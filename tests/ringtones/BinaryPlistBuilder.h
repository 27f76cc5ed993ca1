#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// Binary property lists laid out object by object, so tests can make any shape, broken ones included.
// References are object numbers of `refSize` bytes.
class BinaryPlistBuilder
{
public:
    explicit BinaryPlistBuilder(int refSize = 4) : m_refSize(refSize) {}

    // Each returns the new object's number.
    uint32_t ascii(const QByteArray& bytes);
    uint32_t utf16(const QString& text);
    uint32_t integer(int power, const QByteArray& bigEndian);
    uint32_t date(double secondsSince2001);
    uint32_t boolean(bool value);
    uint32_t array(const std::vector<uint32_t>& refs);
    uint32_t dict(const std::vector<std::pair<uint32_t, uint32_t>>& pairs);
    // An object's bytes as given.
    uint32_t raw(const QByteArray& bytes);
    // A new object number for the bytes of an earlier `object`.
    uint32_t alias(uint32_t object);
    // The next object's number, for references ahead.
    uint32_t next() const { return uint32_t(m_objects.size()); }

    struct Trailer {
        int offsetSize = 4;
        uint64_t top = 0;
        int64_t objectCount = -1;    // -1: the real count
        int64_t tableOffset = -1;    // -1: the real offset
        int64_t offsetOverride = -1; // >= 0: every object but the first claims this offset
    };
    QByteArray build(const Trailer& trailer) const;
    QByteArray build() const { return build(Trailer{}); }

private:
    QByteArray marker(uint8_t type, uint64_t count) const;
    QByteArray refs(const std::vector<uint32_t>& numbers) const;
    uint32_t add(QByteArray bytes);

    int m_refSize;
    std::vector<QByteArray> m_objects;
    std::vector<int64_t> m_aliasOf; // per object: the object whose bytes it shares, or -1
};
