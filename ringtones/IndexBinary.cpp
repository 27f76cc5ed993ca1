/*
 * Converts between binary property lists and an IndexTree. Reading checks the trailer, then
 * follows object references from the top object with an explicit stack, adding a node per object;
 * scalar nodes record just an offset and length into the tree's m_storage, so that buffer must be
 * filled before read and kept unchanged afterwards. Writing numbers the nodes reachable from the
 * root, emits each one while noting its offset, and ends with the offset table and trailer.
 * Numbers in the structure are big-endian in both directions.
 */
#include "ringtones/IndexBinary.h"

#include <cstring>

namespace {

using Kind = IndexTree::Kind;

constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kTrailerSize = 32;

// The cast to unsigned char stops bytes of 0x80 and above from being sign-extended into the higher
// bits. Bytes 01 2C give 1 * 256 + 44 = 300. The count may be at most 8.
uint64_t bigEndian(const char* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

void appendBigEndian(QByteArray* out, uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        out->append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Rounds up to 1, 2, 4 or 8 bytes, since appendMarker stores the width as a power of two: 300
// needs 2 bytes and 70000 takes 4.
int bytesFor(uint64_t value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFF)
        return 4;
    return 8;
}

// The file's shape, from its trailer, with every number checked against the file's size.
struct Layout {
    const char* data = nullptr;
    uint64_t size = 0;
    int offsetSize = 0;
    int refSize = 0;
    uint64_t objects = 0;
    uint64_t top = 0;
    uint64_t table = 0; // where the offset table starts; objects lie before it

    bool offsetOf(uint64_t object, uint64_t* offset) const
    {
        // readLayout has made sure that the whole table fits, so an index below objects is enough
        // to read its entry. The offset found must point between the header and the table, which
        // lets readObject fetch the marker byte unchecked.
        if (object >= objects)
            return false;
        *offset = bigEndian(data + table + object * uint64_t(offsetSize), offsetSize);
        return *offset >= uint64_t(kHeaderSize) && *offset < table;
    }
};

bool readLayout(const QByteArray& bytes, Layout* layout, QString* why)
{
    // The fixed header and trailer plus at least one byte between them, so the trailer reads below
    // stay inside the buffer.
    if (bytes.size() < kHeaderSize + kTrailerSize + 1) {
        *why = QStringLiteral("the binary index is truncated");
        return false;
    }
    const char* trailer = bytes.constData() + bytes.size() - kTrailerSize;
    layout->data = bytes.constData();
    layout->size = uint64_t(bytes.size());
    // The trailer keeps the two widths in bytes 6 and 7, followed by three 8-byte numbers.
    layout->offsetSize = static_cast<unsigned char>(trailer[6]);
    layout->refSize = static_cast<unsigned char>(trailer[7]);
    layout->objects = bigEndian(trailer + 8, 8);
    layout->top = bigEndian(trailer + 16, 8);
    layout->table = bigEndian(trailer + 24, 8);
    const uint64_t tableRoom = layout->size - uint64_t(kTrailerSize);
    const bool sizesOk =
        layout->offsetSize >= 1 && layout->offsetSize <= 8 && layout->refSize >= 1 && layout->refSize <= 8;
    // The order matters: the widths are checked before the division by one of them, and the
    // table's position before it is subtracted. Dividing avoids the overflow that objects *
    // offsetSize could cause. In a 100-byte file the table must end by byte 68, so with a table at
    // 60 and 1-byte offsets at most 8 objects pass.
    if (!sizesOk || layout->objects == 0 || layout->top >= layout->objects || layout->table < uint64_t(kHeaderSize) ||
        layout->table > tableRoom || layout->objects > (tableRoom - layout->table) / uint64_t(layout->offsetSize)) {
        *why = QStringLiteral("the binary index's trailer does not fit the file");
        return false;
    }
    // Limits the per-object arrays that read allocates next.
    if (layout->objects > IndexTree::MaxNodes) {
        *why = QStringLiteral("the index holds more than %1 values").arg(IndexTree::MaxNodes);
        return false;
    }
    return true;
}

struct Object {
    uint8_t marker = 0;
    Kind kind = Kind::Null;
    uint64_t payload = 0; // offset of the payload (scalars) or of the references (containers)
    uint64_t count = 0;   // payload bytes (scalars) or references (containers)
};

// A count in the marker's low bits, or in the integer object that follows it.
bool readCount(const Layout& l, uint64_t* at, uint8_t info, uint64_t* count)
{
    // Values 0 to 14 are the count itself; 15 says that an integer object with the real count
    // follows.
    if (info != 0x0F) {
        *count = info;
        return true;
    }
    if (*at >= l.table)
        return false;
    const uint8_t marker = static_cast<uint8_t>(l.data[*at]);
    // The low bits hold the width as a power of two. After a marker of 5F, the bytes 11 01 2C mean
    // a 2-byte integer, so the count is 300 and *at moves on by 3.
    const int width = 1 << (marker & 0x0F);
    if ((marker & 0xF0) != 0x10 || width > 8 || *at + 1 + uint64_t(width) > l.table)
        return false;
    *count = bigEndian(l.data + *at + 1, width);
    *at += 1 + uint64_t(width);
    return true;
}

// The offset must come from offsetOf. Fills in the kind and where the payload lies, without
// following references; false means an unknown marker or contents that run into the offset table.
bool readObject(const Layout& l, uint64_t offset, Object* o)
{
    o->marker = static_cast<uint8_t>(l.data[offset]);
    const uint8_t type = o->marker >> 4;
    const uint8_t info = o->marker & 0x0F;
    uint64_t at = offset + 1;
    // Bytes taken up by one counted item, used for the size check after the switch.
    uint64_t unit = 1;
    switch (type) {
    case 0x0:
        o->kind = info == 0x08 || info == 0x09 ? Kind::Boolean : Kind::Null;
        // 0x00 and 0x0F both read as Null. The node keeps the marker, so write gives back the same
        // byte.
        if (info != 0 && info != 0x08 && info != 0x09 && info != 0x0F)
            return false;
        o->count = 0;
        break;
    case 0x1:
    case 0x2:
        // The low bits are a power of two: integers go up to 16 bytes, reals up to 8.
        if (info > (type == 0x1 ? 4 : 3))
            return false;
        o->kind = type == 0x1 ? Kind::Integer : Kind::Real;
        o->count = uint64_t(1) << info;
        break;
    case 0x3:
        if (info != 3)
            return false;
        o->kind = Kind::Date;
        o->count = 8;
        break;
    case 0x8:
        o->kind = Kind::Uid;
        // Here the low bits are the length less one, so 0x80 carries a single byte.
        o->count = uint64_t(info) + 1;
        break;
    case 0x4:
    case 0x5:
    case 0x6:
    case 0xA:
    case 0xC:
    case 0xD:
        if (!readCount(l, &at, info, &o->count))
            return false;
        o->kind = type == 0x4   ? Kind::Data
                  : type == 0xA ? Kind::Array
                  : type == 0xC ? Kind::Set
                  : type == 0xD ? Kind::Dict
                                : Kind::String;
        // UTF-16 text takes 2 bytes per unit and a container one reference per item, or two per
        // dictionary pair: with 2-byte references a pair costs 4 bytes.
        unit = type == 0x6 ? 2 : type >= 0xA ? uint64_t(l.refSize) * (type == 0xD ? 2 : 1) : 1;
        break;
    default:
        return false;
    }
    o->payload = at;
    // Everything an object holds lies before the offset table; a count can't claim more than is there.
    if (at > l.table || o->count > (l.table - at) / unit)
        return false;
    // Turns text units into bytes, so 5 UTF-16 units become 10. Containers keep their count of
    // items or pairs.
    if (type == 0x6 || type == 0x4 || type == 0x5)
        o->count *= unit;
    return true;
}

bool isContainer(Kind kind)
{
    return kind == Kind::Dict || kind == Kind::Array || kind == Kind::Set;
}

} // namespace

bool IndexBinary::isBinary(const QByteArray& bytes)
{
    return bytes.startsWith("bplist00");
}

// The tree must already hold the file in m_storage. On failure the nodes made so far remain but
// m_root is not set, so the tree should not be used.
bool IndexBinary::read(IndexTree* tree, QString* why)
{
    QString ignored;
    QString& reason = why != nullptr ? *why : ignored;
    Layout l;
    if (!readLayout(tree->m_storage, &l, &reason))
        return false;
    // Open marks a container that is still on the stack, so meeting it again means a cycle. Done
    // marks a finished object, which may be shared if it is a scalar.
    enum : uint8_t { Unseen, Open, Done };
    std::vector<uint8_t> state(l.objects, Unseen);
    std::vector<uint32_t> nodeOf(l.objects, IndexTree::None);
    struct Frame {
        uint32_t node;
        uint64_t refs;
        uint64_t count; // references to follow
        uint64_t next;
        bool dict;
        uint64_t object;
    };
    // An explicit stack keeps deeply nested input from using up the call stack.
    std::vector<Frame> stack;
    // Containers may not share one, but distinct containers may share their reference bytes: capping the
    // references followed keeps the tree's size to the file's, however those bytes are reused.
    uint64_t references = 0;
    const auto fail = [&](const QString& text) {
        reason = text;
        return false;
    };

    // Makes the node for `object`, or finds the one already made for a shared value; pushes containers.
    const auto visit = [&](uint64_t object, uint32_t* id) {
        if (object >= l.objects)
            return fail(QStringLiteral("the binary index refers to an object it does not have"));
        if (state[object] == Open)
            return fail(QStringLiteral("the binary index refers to itself"));
        uint64_t offset = 0;
        Object o;
        // Objects are decoded on their first visit only; for a Done object o keeps its defaults
        // and must not be used.
        if (state[object] == Unseen && (!l.offsetOf(object, &offset) || !readObject(l, offset, &o)))
            return fail(QStringLiteral("the binary index holds an object that does not fit the file"));
        if (state[object] == Done) {
            if (isContainer(tree->m_nodes[nodeOf[object]].kind))
                return fail(QStringLiteral("the binary index reaches one container twice"));
            *id = nodeOf[object];
            return true;
        }
        if (tree->m_nodes.size() >= IndexTree::MaxNodes)
            return fail(QStringLiteral("the index holds more than %1 values").arg(IndexTree::MaxNodes));
        IndexTree::Node n;
        n.kind = o.kind;
        n.marker = o.marker;
        if (!isContainer(o.kind)) {
            n.offset = uint32_t(o.payload);
            n.length = uint32_t(o.count);
        }
        tree->m_nodes.push_back(std::move(n));
        *id = uint32_t(tree->m_nodes.size() - 1);
        // Remembered so that later references to a scalar reuse this node instead of adding
        // another.
        nodeOf[object] = *id;
        if (!isContainer(o.kind)) {
            state[object] = Done;
            return true;
        }
        if (stack.size() >= size_t(IndexTree::MaxDepth))
            return fail(QStringLiteral("the index nests deeper than %1 levels").arg(IndexTree::MaxDepth));
        const bool dict = o.kind == Kind::Dict;
        // readObject has already held the count to what fits in the file, so doubling it cannot
        // overflow.
        references += dict ? o.count * 2 : o.count;
        if (references > IndexTree::MaxNodes)
            return fail(QStringLiteral("the index holds more than %1 values").arg(IndexTree::MaxNodes));
        state[object] = Open;
        tree->m_nodes[*id].items.reserve(size_t(dict ? o.count * 2 : o.count));
        stack.push_back({*id, o.payload, dict ? o.count * 2 : o.count, 0, dict, object});
        return true;
    };

    uint32_t root = IndexTree::None;
    // If the top object is a scalar nothing is pushed, the loop does not run and the tree is that
    // single node.
    if (!visit(l.top, &root))
        return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.count) {
            state[f.object] = Done;
            stack.pop_back();
            continue;
        }
        // A dictionary stores all its keys, then all its values; the tree keeps them in pairs.
        const uint64_t half = f.count / 2;
        // Alternates between the two halves. With 3 pairs, count is 6 and half is 3, so next
        // running from 0 to 5 reads slots 0, 3, 1, 4, 2, 5.
        const uint64_t slot = f.dict ? (f.next % 2 == 0 ? f.next / 2 : half + f.next / 2) : f.next;
        const uint64_t object = bigEndian(l.data + f.refs + slot * uint64_t(l.refSize), l.refSize);
        const bool isKey = f.dict && f.next % 2 == 0;
        // Everything needed from f is taken, and next advanced, before visit is called, because
        // its push_back can move the stack and leave f dangling.
        const uint32_t parent = f.node;
        ++f.next;
        uint32_t child = IndexTree::None;
        if (!visit(object, &child))
            return false;
        if (isKey && tree->m_nodes[child].kind != Kind::String)
            return fail(QStringLiteral("the binary index holds a key that is not a string"));
        // The parent is looked up again by index, since visit may have moved m_nodes as well.
        tree->m_nodes[parent].items.push_back(child);
    }
    tree->m_root = root;
    return true;
}

namespace {

// The inverse of readCount. A count of 14 fits in the marker; 15 is the escape value, so it is
// written as F followed by 10 0F, and 300 as F followed by 11 01 2C.
void appendMarker(QByteArray* out, uint8_t type, uint64_t count)
{
    if (count < 0x0F) {
        out->append(static_cast<char>((type << 4) | count));
        return;
    }
    out->append(static_cast<char>((type << 4) | 0x0F));
    const int width = bytesFor(count);
    const int power = width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
    out->append(static_cast<char>(0x10 | power));
    appendBigEndian(out, count, width);
}

} // namespace

QByteArray IndexBinary::write(const IndexTree& tree)
{
    // Objects numbered in the order they are first reached; a shared value keeps one number.
    std::vector<uint32_t> objectOf(tree.m_nodes.size(), IndexTree::None);
    std::vector<uint32_t> order;
    if (tree.root() == IndexTree::None)
        return {};
    objectOf[tree.root()] = 0;
    order.push_back(tree.root());
    // Goes by index because order grows during the loop, which makes this a breadth-first walk.
    // Nodes not reachable from the root get no number and are not written.
    for (size_t i = 0; i < order.size(); ++i) {
        for (const uint32_t child : tree.node(order[i]).items) {
            if (objectOf[child] != IndexTree::None)
                continue;
            objectOf[child] = uint32_t(order.size());
            order.push_back(child);
        }
    }
    // Sized from the number of objects, so 255 objects use 1-byte references and 256 use 2-byte
    // ones.
    const int refSize = bytesFor(order.size());
    QByteArray out = "bplist00";
    out.reserve(tree.m_storage.size() + qsizetype(order.size()) * (refSize + 8));
    std::vector<uint64_t> offsets;
    offsets.reserve(order.size());
    for (const uint32_t id : order) {
        offsets.push_back(uint64_t(out.size()));
        const IndexTree::Node& n = tree.node(id);
        const uint8_t type = n.marker >> 4;
        switch (n.kind) {
        case Kind::Dict:
        case Kind::Array:
        case Kind::Set: {
            const bool dict = n.kind == Kind::Dict;
            const uint64_t count = dict ? n.items.size() / 2 : n.items.size();
            appendMarker(&out, dict ? 0xD : n.kind == Kind::Set ? 0xC : 0xA, count);
            // Items alternate key and value; the file wants all keys first, so two passes undo the
            // pairing that read made.
            if (dict) {
                for (size_t i = 0; i < n.items.size(); i += 2)
                    appendBigEndian(&out, objectOf[n.items[i]], refSize);
                for (size_t i = 1; i < n.items.size(); i += 2)
                    appendBigEndian(&out, objectOf[n.items[i]], refSize);
            } else {
                for (const uint32_t child : n.items)
                    appendBigEndian(&out, objectOf[child], refSize);
            }
            break;
        }
        case Kind::String:
            // The count is in text units, so a UTF-16 payload of 10 bytes is announced as 5.
            appendMarker(&out, type, type == 0x6 ? n.length / 2 : n.length);
            out.append(tree.raw(id));
            break;
        case Kind::Data:
            appendMarker(&out, 0x4, n.length);
            out.append(tree.raw(id));
            break;
        default:
            // The kinds left carry their length in the marker itself, so the marker and raw bytes
            // must agree in size.
            out.append(static_cast<char>(n.marker));
            out.append(tree.raw(id));
            break;
        }
    }
    const uint64_t table = uint64_t(out.size());
    // Objects lie before the table, so a width that holds the table's position holds every offset.
    const int offsetSize = bytesFor(table);
    for (const uint64_t offset : offsets)
        appendBigEndian(&out, offset, offsetSize);
    // The trailer: 6 zero bytes, the two widths and three 8-byte numbers make 32. The top object
    // is 0 because the root was numbered first.
    out.append(QByteArray(6, '\0'));
    out.append(static_cast<char>(offsetSize));
    out.append(static_cast<char>(refSize));
    appendBigEndian(&out, order.size(), 8);
    appendBigEndian(&out, 0, 8);
    appendBigEndian(&out, table, 8);
    return out;
}

// One character of 0x80 or above switches the whole string to UTF-16. The type has its low bits
// clear; appendMarker later adds the count.
QByteArray IndexBinary::encodeString(const QString& text, uint8_t* type)
{
    bool ascii = true;
    // Looks at UTF-16 units, so a character outside the basic plane is stored as its two
    // surrogates.
    for (const QChar ch : text)
        ascii = ascii && ch.unicode() < 0x80;
    *type = ascii ? 0x50 : 0x60;
    if (ascii)
        return text.toLatin1();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar ch : text)
        appendBigEndian(&out, ch.unicode(), 2);
    return out;
}

// Undoes encodeString, using only the marker's high bits. An odd last byte in UTF-16 data is
// ignored.
QString IndexBinary::decodeString(uint8_t marker, QByteArrayView raw)
{
    if ((marker >> 4) == 0x5)
        return QString::fromLatin1(raw);
    QString text;
    text.reserve(raw.size() / 2);
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        text.append(QChar(char16_t(bigEndian(raw.data() + i, 2))));
    return text;
}
