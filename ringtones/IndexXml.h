#pragma once

#include "ringtones/IndexTree.h"

// The XML form of an index: read without recursion and within the tree's caps; written back with each value's
// text exactly as it was read.
class IndexXml
{
public:
    static bool read(IndexTree* tree, QString* why);
    static QByteArray write(const IndexTree& tree);
    // Text for a <string> or <key>: the characters XML reserves are escaped.
    static QByteArray escape(const QString& text);
    static QString unescape(QByteArrayView raw);
};
