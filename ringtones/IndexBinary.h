#pragma once

#include "ringtones/IndexTree.h"

// The binary form of an index ("bplist00"): every offset, count and reference is checked against the file
// before it is followed, cycles are refused, and a container may be reached only once. Written back with each
// value's payload bytes as they were read.
class IndexBinary
{
public:
    static bool read(IndexTree* tree, QString* why);
    static QByteArray write(const IndexTree& tree);
    static bool isBinary(const QByteArray& bytes);
    // A string payload and its marker's type: ASCII when it is, UTF-16 (big-endian) otherwise.
    static QByteArray encodeString(const QString& text, uint8_t* type);
    static QString decodeString(uint8_t marker, QByteArrayView raw);
};
