/*
 * Encodes values as binary property list objects, one call at a time, then joins them into a whole
 * file. An adder stores its bytes at the end of the object list and returns their position, which
 * is the number arrays and dictionaries refer to. build() writes the header, the object bytes, the
 * offset table and the 32-byte trailer. References, sizes and trailer values go out unchecked, so
 * a malformed file is as easy to make as a good one.
 */
#include "tests/ringtones/BinaryPlistBuilder.h"

#include <cstring>

namespace {

// Keeps just the low `count` bytes: 0x1234 with count 2 gives 12 34, with count 1 only 34.
void appendBigEndian(QByteArray* out, uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        out->append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

uint32_t BinaryPlistBuilder::add(QByteArray bytes)
{
    m_objects.push_back(std::move(bytes));
    m_aliasOf.push_back(-1);
    return uint32_t(m_objects.size() - 1);
}

// A count up to 14 fits in the low half of the marker byte, so nine ASCII characters start with
// 0x59. From 15 on that half is 0xF and the count follows as an 8-byte integer object, whose
// marker is 0x13.
QByteArray BinaryPlistBuilder::marker(uint8_t type, uint64_t count) const
{
    QByteArray out;
    if (count < 15) {
        out.append(static_cast<char>((type << 4) | count));
        return out;
    }
    out.append(static_cast<char>((type << 4) | 0x0F));
    out.append(static_cast<char>(0x13));
    appendBigEndian(&out, count, 8);
    return out;
}

QByteArray BinaryPlistBuilder::refs(const std::vector<uint32_t>& numbers) const
{
    QByteArray out;
    for (const uint32_t n : numbers)
        appendBigEndian(&out, n, m_refSize);
    return out;
}

uint32_t BinaryPlistBuilder::ascii(const QByteArray& bytes)
{
    return add(marker(0x5, uint64_t(bytes.size())) + bytes);
}

uint32_t BinaryPlistBuilder::utf16(const QString& text)
{
    QByteArray out = marker(0x6, uint64_t(text.size()));
    for (const QChar ch : text)
        appendBigEndian(&out, ch.unicode(), 2);
    return add(out);
}

// `bigEndian` has to hold 2^power bytes for a well-formed object: power 3 goes with 8 bytes.
uint32_t BinaryPlistBuilder::integer(int power, const QByteArray& bigEndian)
{
    return add(QByteArray(1, static_cast<char>(0x10 | power)) + bigEndian);
}

uint32_t BinaryPlistBuilder::date(double secondsSince2001)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &secondsSince2001, sizeof bits);
    QByteArray out(1, static_cast<char>(0x33));
    appendBigEndian(&out, bits, 8);
    return add(out);
}

uint32_t BinaryPlistBuilder::boolean(bool value)
{
    return add(QByteArray(1, static_cast<char>(value ? 0x09 : 0x08)));
}

uint32_t BinaryPlistBuilder::array(const std::vector<uint32_t>& numbers)
{
    return add(marker(0xA, numbers.size()) + refs(numbers));
}

uint32_t BinaryPlistBuilder::dict(const std::vector<std::pair<uint32_t, uint32_t>>& pairs)
{
    std::vector<uint32_t> keys;
    std::vector<uint32_t> values;
    for (const auto& [key, value] : pairs) {
        keys.push_back(key);
        values.push_back(value);
    }
    // The format wants the key references in one run and the value references after it, not pair
    // by pair.
    return add(marker(0xD, pairs.size()) + refs(keys) + refs(values));
}

uint32_t BinaryPlistBuilder::raw(const QByteArray& bytes)
{
    return add(bytes);
}

uint32_t BinaryPlistBuilder::alias(uint32_t object)
{
    // The empty bytes keep both lists the same length; build() skips them.
    const uint32_t number = add({});
    m_aliasOf[number] = object;
    return number;
}

QByteArray BinaryPlistBuilder::build(const Trailer& t) const
{
    QByteArray out = "bplist00";
    std::vector<uint64_t> offsets;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_aliasOf[i] >= 0) {
            // Works only if the shared object has a lower number, as its offset must be in the
            // list already.
            offsets.push_back(offsets[size_t(m_aliasOf[i])]);
            continue;
        }
        offsets.push_back(offsets.empty() || t.offsetOverride < 0 ? uint64_t(out.size()) : uint64_t(t.offsetOverride));
        out.append(m_objects[i]);
    }
    const uint64_t table = uint64_t(out.size());
    for (const uint64_t offset : offsets)
        appendBigEndian(&out, offset, t.offsetSize);
    out.append(QByteArray(6, '\0'));
    out.append(static_cast<char>(t.offsetSize));
    out.append(static_cast<char>(m_refSize));
    appendBigEndian(&out, t.objectCount < 0 ? m_objects.size() : uint64_t(t.objectCount), 8);
    appendBigEndian(&out, t.top, 8);
    appendBigEndian(&out, t.tableOffset < 0 ? table : uint64_t(t.tableOffset), 8);
    return out;
}
