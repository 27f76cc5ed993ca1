/*
 * Finds a movie's length by walking the file's nested boxes: the top level for "moov", then inside
 * it for "mvhd". readBox checks a header against the range that encloses it, findBox hops from one
 * box's end to the next, and milliseconds turns the fields found into a time. A box that doesn't
 * fit its range ends the search with nullopt.
 */
#include "ringtones/Mp4Duration.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr int kMaxBoxes = 4096; // a real file has a handful at each level

// The caller makes sure that `at + count` stays within `bytes`. The cast stops a byte of 0x80 or
// more from being sign-extended over the higher bits.
quint64 bigEndian(const QByteArray& bytes, qsizetype at, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Box {
    QByteArray type;
    qint64 payload = 0; // where its contents start
    qint64 end = 0;
};

// The next box header at `at`, within [at, limit).
std::optional<Box> readBox(QFile& file, qint64 at, qint64 limit)
{
    if (limit - at < 8 || !file.seek(at))
        return std::nullopt;
    const QByteArray header = file.read(16);
    if (header.size() < 8)
        return std::nullopt;
    quint64 size = bigEndian(header, 0, 4);
    qint64 headerSize = 8;
    // A size of 1 means the real size follows the type as 64 bits; 0 means the box runs to the end
    // of its range.
    if (size == 1) {
        if (header.size() < 16)
            return std::nullopt;
        size = bigEndian(header, 8, 8);
        headerSize = 16;
    } else if (size == 0) {
        size = quint64(limit - at);
    }
    // The lower bound makes findBox move forward at each step; the upper one keeps `end` within
    // the limit.
    if (size < quint64(headerSize) || size > quint64(limit - at))
        return std::nullopt;
    return Box{header.mid(4, 4), at + headerSize, at + qint64(size)};
}

// The first box of `type` among the boxes in [from, limit).
std::optional<Box> findBox(QFile& file, const char* type, qint64 from, qint64 limit)
{
    qint64 at = from;
    for (int n = 0; n < kMaxBoxes && at < limit; ++n) {
        const std::optional<Box> box = readBox(file, at, limit);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        at = box->end;
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> Mp4Duration::milliseconds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const std::optional<Box> ftyp = readBox(file, 0, size);
    if (!ftyp || ftyp->type != "ftyp")
        return std::nullopt;
    const std::optional<Box> moov = findBox(file, "moov", 0, size);
    if (!moov)
        return std::nullopt;
    const std::optional<Box> mvhd = findBox(file, "mvhd", moov->payload, moov->end);
    if (!mvhd || !file.seek(mvhd->payload))
        return std::nullopt;
    // 32 bytes reach the end of the longer layout's duration: 20 + 4 + 8.
    const QByteArray body = file.read(std::min<qint64>(mvhd->end - mvhd->payload, 32));
    if (body.isEmpty())
        return std::nullopt;
    // Version 0: 32-bit times, scale and duration; version 1: 64-bit times and duration.
    const bool wide = body[0] == 1;
    const qsizetype scaleAt = wide ? 20 : 12;
    const int durationBytes = wide ? 8 : 4;
    if (body.size() < scaleAt + 4 + durationBytes)
        return std::nullopt;
    const quint64 scale = bigEndian(body, scaleAt, 4);
    const quint64 duration = bigEndian(body, scaleAt + 4, durationBytes);
    // All ones in 32 bits means an unknown duration. The 2^52 bound keeps the multiplication by
    // 1000 from overflowing.
    if (scale == 0 || duration == 0 || (!wide && duration == 0xFFFFFFFFu) || duration > (quint64(1) << 52))
        return std::nullopt;
    // Half the scale is added to round to nearest: 1000000 units at 44100 a second give 22676, not
    // 22675.
    return qint64((duration * 1000 + scale / 2) / scale);
}
