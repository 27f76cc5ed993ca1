/*
 * Turns XML property list text into tree nodes and back. The reader moves one cursor forward
 * through the buffer and tracks open containers on its own stack instead of recursing. Scalars and
 * keys are recorded as offset and length of their raw text, with entities left undecoded until
 * unescape() is called. The writer copies that raw text back between fresh tags, so payloads
 * survive unchanged while indentation, comments and the header are produced anew. Text for new
 * nodes therefore has to pass through escape() before it is stored.
 */
#include "ringtones/IndexXml.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using Kind = IndexTree::Kind;

// Borrows the bytes it scans, so the buffer must not be changed or moved while a cursor is in use.
// Positions count from the start of the buffer and can serve directly as node offsets.
struct Cursor {
    const char* data;
    qsizetype size;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= size; }
    bool startsWith(const char* text) const
    {
        const qsizetype n = static_cast<qsizetype>(std::strlen(text));
        // The length test comes first so that memcmp() doesn't read beyond the buffer near its
        // end.
        return size - pos >= n && std::memcmp(data + pos, text, static_cast<size_t>(n)) == 0;
    }
    // Moves past the next `text`; false when there is none.
    bool skipPast(const char* text)
    {
        // When the text isn't found the position stays where it was.
        const QByteArrayView rest(data + pos, size - pos);
        const qsizetype at = rest.indexOf(QByteArrayView(text));
        if (at < 0)
            return false;
        pos += at + static_cast<qsizetype>(std::strlen(text));
        return true;
    }
    void skipSpace()
    {
        while (pos < size && (data[pos] == ' ' || data[pos] == '\t' || data[pos] == '\n' || data[pos] == '\r'))
            ++pos;
    }
};

struct Tag {
    QByteArray name;
    bool closing = false;
    bool selfClosing = false;
};

// Whitespace, comments, processing instructions and a document type without an internal subset.
bool skipMisc(Cursor* c, QString* why)
{
    // Loops because these items may follow each other in any number. Reaching the end of the input
    // between items counts as success here; the caller then notices that the tag it needs is
    // absent. Leaving the loop by break means an item was opened but not ended.
    for (;;) {
        c->skipSpace();
        if (c->startsWith("<?")) {
            if (!c->skipPast("?>"))
                break;
        } else if (c->startsWith("<!--")) {
            if (!c->skipPast("-->"))
                break;
        } else if (c->startsWith("<!DOCTYPE")) {
            const qsizetype start = c->pos;
            if (!c->skipPast(">"))
                break;
            // In a declaration such as <!DOCTYPE plist [<!ENTITY a "b">]> the first '>' lies
            // inside the subset, but the '[' comes before it and is still seen. Refusing these
            // means unescape() needs to know only the predefined entities.
            if (QByteArrayView(c->data + start, c->pos - start).contains('[')) {
                *why = QStringLiteral("the index declares its own entities");
                return false;
            }
        } else {
            return true;
        }
    }
    *why = QStringLiteral("the index ends inside a declaration");
    return false;
}

// Reads one start or end tag and leaves the cursor just after its '>'. Attributes are stepped over
// without being looked at.
bool readTag(Cursor* c, Tag* tag, QString* why)
{
    if (!c->startsWith("<")) {
        *why = QStringLiteral("the index holds text where an element belongs");
        return false;
    }
    ++c->pos;
    tag->closing = c->startsWith("/");
    if (tag->closing)
        ++c->pos;
    const qsizetype start = c->pos;
    while (!c->atEnd() && (std::isalnum(static_cast<unsigned char>(c->data[c->pos])) != 0))
        ++c->pos;
    tag->name = QByteArray(c->data + start, c->pos - start);
    const qsizetype close = QByteArrayView(c->data + c->pos, c->size - c->pos).indexOf('>');
    if (tag->name.isEmpty() || close < 0) {
        *why = QStringLiteral("the index holds a broken element");
        return false;
    }
    c->pos += close + 1;
    // The cursor is now past the '>', so the character two back is the one before it: '/' in
    // <true/>, but a quote in <plist version="1.0">.
    tag->selfClosing = !tag->closing && c->data[c->pos - 2] == '/';
    return true;
}

// The text up to the element's end tag, exactly as written.
bool readContent(Cursor* c, const Tag& tag, qsizetype* start, qsizetype* length, QString* why)
{
    *start = c->pos;
    *length = 0;
    if (tag.selfClosing)
        return true;
    // The end tag is matched literally. For <string>abc</string> at the start of the input, start
    // is 8 and length 3, and the cursor moves on by 3 + 9 to 20.
    const QByteArray end = "</" + tag.name + ">";
    const qsizetype at = QByteArrayView(c->data + c->pos, c->size - c->pos).indexOf(end);
    if (at < 0) {
        *why = QStringLiteral("the index ends inside <%1>").arg(QString::fromLatin1(tag.name));
        return false;
    }
    const QByteArrayView content(c->data + c->pos, at);
    // A '<' in the content would mean a nested element, unless it belongs to a CDATA section,
    // which unescape() resolves later.
    if (content.contains('<') && !content.contains("<![CDATA[")) {
        *why = QStringLiteral("<%1> holds an element").arg(QString::fromLatin1(tag.name));
        return false;
    }
    *length = at;
    c->pos += at + end.size();
    return true;
}

// Leaves the kind untouched when the name is unknown. Neither "key" nor the containers are listed,
// so a <key> standing where a value belongs is reported as an unknown element.
bool scalarKind(const QByteArray& name, Kind* kind)
{
    static const std::pair<const char*, Kind> kinds[] = {
        {"string", Kind::String}, {"integer", Kind::Integer}, {"real", Kind::Real},     {"date", Kind::Date},
        {"data", Kind::Data},     {"true", Kind::Boolean},    {"false", Kind::Boolean},
    };
    for (const auto& [tagName, k] : kinds) {
        if (name == tagName) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// Serves both directions: the writer takes its tag names from here, and the reader checks end tags
// against it. A set is written as an array, and kinds without a case of their own come out as
// strings.
const char* tagOf(const IndexTree::Node& n)
{
    switch (n.kind) {
    case Kind::Dict:
        return "dict";
    case Kind::Array:
    case Kind::Set:
        return "array";
    case Kind::Integer:
        return "integer";
    case Kind::Real:
        return "real";
    case Kind::Date:
        return "date";
    case Kind::Data:
        return "data";
    case Kind::Boolean:
        return n.marker != 0 ? "true" : "false";
    default:
        return "string";
    }
}

} // namespace

bool IndexXml::read(IndexTree* tree, QString* why)
{
    // Gives the helpers a target they can write to without testing for null.
    QString ignored;
    QString& reason = why != nullptr ? *why : ignored;
    Cursor c{tree->m_storage.constData(), tree->m_storage.size()};
    if (!skipMisc(&c, &reason))
        return false;
    bool inPlist = false;
    if (c.startsWith("<plist")) {
        Tag plist;
        if (!readTag(&c, &plist, &reason))
            return false;
        inPlist = !plist.selfClosing;
    }
    // A container whose end tag hasn't been reached. For a dictionary, pendingKey is the key still
    // waiting for its value, and None means that a key must come next.
    struct Open {
        uint32_t node;
        uint32_t pendingKey;
    };
    std::vector<Open> stack;
    // Hands a finished value to the innermost open container, or makes it the root when none is
    // open. In a dictionary the waiting key is stored right before the value, which keeps the
    // items in key, value order.
    const auto attach = [&](uint32_t id) {
        if (stack.empty()) {
            tree->m_root = id;
            return;
        }
        Open& parent = stack.back();
        auto& items = tree->m_nodes[parent.node].items;
        if (tree->m_nodes[parent.node].kind == Kind::Dict) {
            items.push_back(parent.pendingKey);
            parent.pendingKey = IndexTree::None;
        }
        items.push_back(id);
    };
    // Ends once a value is complete with no container open. For
    // <dict><key>a</key><integer>1</integer></dict> the dictionary is node 0, the key 1 and the
    // integer 2; its items become 1, 2, and only </dict> makes node 0 the root.
    while (tree->m_root == IndexTree::None) {
        if (!skipMisc(&c, &reason))
            return false;
        // One pass adds at most one node, so a check at the top of each pass is enough to hold the
        // cap.
        if (tree->m_nodes.size() >= IndexTree::MaxNodes) {
            reason = QStringLiteral("the index holds more than %1 values").arg(IndexTree::MaxNodes);
            return false;
        }
        Tag tag;
        if (!readTag(&c, &tag, &reason))
            return false;
        const bool inDict = !stack.empty() && tree->m_nodes[stack.back().node].kind == Kind::Dict;
        if (tag.closing) {
            const char* expected = stack.empty() ? "" : tagOf(tree->m_nodes[stack.back().node]);
            // An end tag must match the innermost open container, and a dictionary can't close
            // while a key still lacks its value.
            if (stack.empty() || tag.name != expected || (inDict && stack.back().pendingKey != IndexTree::None)) {
                reason = QStringLiteral("the index holds an unexpected </%1>").arg(QString::fromLatin1(tag.name));
                return false;
            }
            const uint32_t done = stack.back().node;
            stack.pop_back();
            // The container is popped first, so that attach() sees its parent and not the
            // container itself. The parent's pendingKey has stayed set all the while.
            attach(done);
            continue;
        }
        if (inDict && stack.back().pendingKey == IndexTree::None) {
            qsizetype start = 0;
            qsizetype length = 0;
            if (tag.name != "key") {
                reason =
                    QStringLiteral("a dictionary holds <%1> where a key belongs").arg(QString::fromLatin1(tag.name));
                return false;
            }
            if (!readContent(&c, tag, &start, &length, &reason))
                return false;
            // Keys are stored as ordinary string nodes; only their place in the dictionary's items
            // marks them as keys.
            tree->m_nodes.push_back({Kind::String, 0, uint32_t(start), uint32_t(length), {}});
            stack.back().pendingKey = uint32_t(tree->m_nodes.size() - 1);
            continue;
        }
        if (tag.name == "dict" || tag.name == "array") {
            tree->m_nodes.push_back({tag.name == "dict" ? Kind::Dict : Kind::Array, 0, 0, 0, {}});
            const uint32_t id = uint32_t(tree->m_nodes.size() - 1);
            // An empty container such as <dict/> is complete at once. It never goes on the stack
            // and doesn't count towards the depth limit.
            if (tag.selfClosing) {
                attach(id);
                continue;
            }
            // At most 128 containers can be open at once. This also bounds writeNode() and
            // toVariant(), which do recurse, on a tree as it was read.
            if (stack.size() >= size_t(IndexTree::MaxDepth)) {
                reason = QStringLiteral("the index nests deeper than %1 levels").arg(IndexTree::MaxDepth);
                return false;
            }
            stack.push_back({id, IndexTree::None});
            continue;
        }
        Kind kind = Kind::Null;
        if (!scalarKind(tag.name, &kind)) {
            reason = QStringLiteral("the index holds an unknown element <%1>").arg(QString::fromLatin1(tag.name));
            return false;
        }
        qsizetype start = 0;
        qsizetype length = 0;
        if (!readContent(&c, tag, &start, &length, &reason))
            return false;
        // Truth comes from the element's name, not its content. The writer picks <true/> or
        // <false/> by this marker.
        const uint8_t truth = tag.name == "true" ? 1 : 0;
        tree->m_nodes.push_back({kind, truth, uint32_t(start), uint32_t(length), {}});
        attach(uint32_t(tree->m_nodes.size() - 1));
    }
    if (!skipMisc(&c, &reason))
        return false;
    // With a plist element around the value, its end tag must come next. A second value fails
    // here, and so does input that stops before </plist>.
    if (inPlist && !c.startsWith("</plist>")) {
        reason = QStringLiteral("the index holds more than one value");
        return false;
    }
    return true;
}

namespace {

// Writes one node and what lies below it, indented by one tab per level. The caller must say when
// a node is a key, since its kind is String like that of a text value.
void writeNode(const IndexTree& tree, uint32_t id, int depth, bool asKey, QByteArray* out)
{
    const IndexTree::Node& n = tree.node(id);
    out->append(QByteArray(depth, '\t'));
    const char* tag = asKey ? "key" : tagOf(n);
    if (n.kind == Kind::Boolean) {
        out->append('<').append(tag).append("/>\n");
        return;
    }
    if ((n.kind == Kind::Dict || n.kind == Kind::Array || n.kind == Kind::Set) && !asKey) {
        if (n.items.empty()) {
            out->append('<').append(tag).append("/>\n");
            return;
        }
        out->append('<').append(tag).append(">\n");
        // Even positions in a dictionary's items are keys: with two pairs, items 0 and 2 are
        // written as <key> and items 1 and 3 as values.
        for (size_t i = 0; i < n.items.size(); ++i)
            writeNode(tree, n.items[i], depth + 1, n.kind == Kind::Dict && i % 2 == 0, out);
        out->append(QByteArray(depth, '\t')).append("</").append(tag).append(">\n");
        return;
    }
    out->append('<').append(tag).append('>');
    // The stored text is already escaped, so escaping it here would turn &amp; into &amp;amp;.
    out->append(tree.raw(id));
    out->append("</").append(tag).append(">\n");
}

} // namespace

QByteArray IndexXml::write(const IndexTree& tree)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n";
    // Only an estimate to save reallocations; the output may still grow beyond it.
    out.reserve(out.size() + tree.m_storage.size() + qsizetype(tree.m_nodes.size()) * 8);
    if (tree.root() != IndexTree::None)
        writeNode(tree, tree.root(), 0, false, &out);
    out.append("</plist>\n");
    return out;
}

QByteArray IndexXml::escape(const QString& text)
{
    QByteArray out;
    // Works byte by byte, which is sound because every byte of a multi-byte UTF-8 character is
    // 0x80 or above and can't equal one of the three. Quotes stay as they are, since the result is
    // element content and not an attribute.
    for (const char ch : text.toUtf8()) {
        if (ch == '&')
            out.append("&amp;");
        else if (ch == '<')
            out.append("&lt;");
        else if (ch == '>')
            out.append("&gt;");
        else
            out.append(ch);
    }
    return out;
}

// Collects UTF-8 bytes and converts them once at the end, so a character isn't split between
// pieces.
QString IndexXml::unescape(QByteArrayView raw)
{
    QByteArray out;
    out.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        if (raw.sliced(i).startsWith("<![CDATA[")) {
            const qsizetype end = raw.indexOf("]]>", i);
            const qsizetype stop = end < 0 ? raw.size() : end;
            // The opening mark is 9 bytes long and the closing one 3. For <![CDATA[a&b]]> the end
            // is found at 12, the bytes 9 to 11 are copied as they stand, and i moves to 15.
            // Without a closing mark the rest of the text is taken.
            out.append(raw.sliced(i + 9, stop - i - 9));
            i = end < 0 ? raw.size() : end + 3;
            continue;
        }
        const char ch = raw[i];
        // A reference is short: looking further for its ';' would make a run of '&' quadratic.
        const qsizetype semi = ch == '&' ? raw.sliced(i, std::min<qsizetype>(11, raw.size() - i)).indexOf(';') : -1;
        // Covers ordinary characters as well as an '&' with no ';' close behind it, which is kept
        // literally.
        if (semi < 0) {
            out.append(ch);
            ++i;
            continue;
        }
        // semi counts from the '&', so for &amp; it is 4 and the name is the 3 bytes between.
        const QByteArrayView name = raw.sliced(i + 1, semi - 1);
        if (name == "amp")
            out.append('&');
        else if (name == "lt")
            out.append('<');
        else if (name == "gt")
            out.append('>');
        else if (name == "quot")
            out.append('"');
        else if (name == "apos")
            out.append('\'');
        else if (name.startsWith('#')) {
            bool ok = false;
            const uint code = name.startsWith("#x") ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
            const char32_t character = char32_t(code);
            // Both &#65; and &#x41; give A. A number that can't be read or lies beyond the Unicode
            // range adds nothing, whereas an unknown name is copied through with its '&' and ';'.
            if (ok && code <= 0x10FFFF)
                out.append(QString::fromUcs4(&character, 1).toUtf8());
        } else
            out.append(raw.sliced(i, semi + 1));
        i += semi + 1;
    }
    return QString::fromUtf8(out);
}
