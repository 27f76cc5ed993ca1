/*
 * Feeds malformed, oversized and merely odd ringtone indexes to the library and checks that
 * upload, rename and remove answer truthfully and lose nothing. The builders make the indexes in
 * XML or binary, and hostileIndexes() pairs them with whether they should be readable. The first
 * test runs each case in a child process with capped memory and time, where runHostile() packs the
 * broken expectations into the exit code. The second dumps an entry before and after three changes
 * that don't concern it and compares the dumps.
 */
#include "tests/device/SimulatedTestPhone.h"
#include "tests/ringtones/BinaryPlistBuilder.h"
#include "tests/ringtones/RingtoneLibraryFixture.h"

#include "ringtones/IndexTree.h"

#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <numeric>

namespace {

const QString kIndex = QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist");
const QString kOldGuid = QStringLiteral("0000000000002000");
const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

QByteArray xmlIndex(const QByteArray& ringtones)
{
    return kXmlHead + "<dict><key>Ringtones</key>" + ringtones + "</dict></plist>\n";
}

const QByteArray kOldEntryXml = "<key>old.m4r</key><dict><key>GUID</key><string>0000000000002000</string>"
                                "<key>Name</key><string>old</string></dict>";

// {"Ringtones": {"old.m4r": {...}, plus whatever `more` adds}} in binary.
QByteArray binaryIndex(const std::function<std::vector<std::pair<uint32_t, uint32_t>>(BinaryPlistBuilder&)>& more)
{
    BinaryPlistBuilder real;
    const uint32_t rootKey = real.ascii("Ringtones");
    const uint32_t guidKey = real.ascii("GUID");
    const uint32_t nameKey = real.ascii("Name");
    const uint32_t old = real.dict({{guidKey, real.ascii(kOldGuid.toLatin1())}, {nameKey, real.ascii("old")}});
    std::vector<std::pair<uint32_t, uint32_t>> pairs{{real.ascii("old.m4r"), old}};
    // The callback adds its objects to this same builder, so the numbers it returns hold in the
    // dictionary made below.
    for (const auto& pair : more(real))
        pairs.push_back(pair);
    const uint32_t ringtones = real.dict(pairs);
    const uint32_t root = real.dict({{rootKey, ringtones}});
    BinaryPlistBuilder::Trailer t;
    // The root is made last, so the trailer has to name it; the default top, object 0, is the
    // string "Ringtones".
    t.top = root;
    return real.build(t);
}

QByteArray nested(int depth)
{
    BinaryPlistBuilder b;
    const uint32_t key = b.ascii("Ringtones");
    // next() is the number the root is about to take, so one more is the first array. With depth 3
    // the key is 0, the root 1, the arrays 2 to 4 and the closing boolean 5, and each array refers
    // to the number after its own.
    const uint32_t first = b.next() + 1;
    const uint32_t root = b.dict({{key, first}});
    for (int i = 0; i < depth; ++i)
        b.array({b.next() + 1});
    b.boolean(false);
    BinaryPlistBuilder::Trailer t;
    t.top = root;
    return b.build(t);
}

// Each array holds the next one twice: 2^levels values once expanded.
QByteArray sharedBomb(int levels)
{
    // One-byte references are enough: 30 levels make 33 objects with 32 as the highest number,
    // though they expand to 2^30 values.
    BinaryPlistBuilder b(1);
    const uint32_t key = b.ascii("Ringtones");
    const uint32_t root = b.dict({{key, b.next() + 1}});
    for (int i = 0; i < levels; ++i)
        b.array({b.next() + 1, b.next() + 1});
    b.boolean(true);
    BinaryPlistBuilder::Trailer t;
    t.offsetSize = 2;
    t.top = root;
    return b.build(t);
}

QByteArray cyclic()
{
    BinaryPlistBuilder b;
    const uint32_t key = b.ascii("Ringtones");
    const uint32_t root = b.dict({{key, 2}});
    // This array is object 2, so it holds itself and following it has no end.
    b.array({2});
    BinaryPlistBuilder::Trailer t;
    t.top = root;
    return b.build(t);
}

// Distinct arrays that all read one run of references: each is reached once, yet each expands the same bytes.
QByteArray sharedReferences(int arrays, int references)
{
    // Two-byte references reach up to 65535; with 20000 arrays the highest number is 20003.
    BinaryPlistBuilder b(2);
    const uint32_t key = b.ascii("Ringtones");
    const uint32_t root = b.dict({{key, b.next() + 1}});
    b.dict({{key, b.next() + 1}});
    // Number 3 is the outer array made next, so the arrays it lists start at 4: first the shared
    // one, then its aliases.
    const uint32_t first = b.next() + 1;
    std::vector<uint32_t> all(static_cast<size_t>(arrays));
    std::iota(all.begin(), all.end(), first);
    b.array(all);
    // 100000 references are stored once, in 200000 bytes, but read through 20000 arrays they come
    // to 2,000,000,000 values.
    const uint32_t shared = b.array(std::vector<uint32_t>(size_t(references), key));
    for (int i = 1; i < arrays; ++i)
        b.alias(shared);
    BinaryPlistBuilder::Trailer t;
    t.top = root;
    return b.build(t);
}

QByteArray withTrailer(const std::function<void(BinaryPlistBuilder::Trailer&)>& change)
{
    BinaryPlistBuilder b;
    const uint32_t key = b.ascii("Ringtones");
    b.dict({{key, b.next() + 1}});
    b.dict({});
    BinaryPlistBuilder::Trailer t;
    t.top = 1;
    // Up to here the index is fine, with an empty dictionary under Ringtones. The change comes
    // last so that it can replace the top set above as well as the defaults.
    change(t);
    return b.build(t);
}

QByteArray hugeCount(uint8_t type)
{
    BinaryPlistBuilder b;
    const uint32_t key = b.ascii("Ringtones");
    b.dict({{key, 2}});
    QByteArray object(1, static_cast<char>((type << 4) | 0x0F));
    object.append(static_cast<char>(0x13));
    // The claimed count is 2^62, with no contents after it. A dictionary pair takes two 4-byte
    // references, so the claimed size is 2^65 bytes, which wraps to 0 in 64 bits; a bounds check
    // that multiplies first would let it through.
    object.append(QByteArray::fromHex("4000000000000000"));
    b.raw(object);
    BinaryPlistBuilder::Trailer t;
    t.top = 1;
    return b.build(t);
}

struct Hostile {
    const char* name;
    QByteArray bytes;
    bool readable;            // a fine index, whatever it looks like: listed and changed like any other
    uint64_t claimedSize = 0; // what the phone says the files' sizes are (0: the truth)
};

std::vector<Hostile> hostileIndexes()
{
    const QByteArray fine =
        binaryIndex([](BinaryPlistBuilder&) { return std::vector<std::pair<uint32_t, uint32_t>>{}; });
    // Half a binary file has lost its trailer, which sits at the end. The XML cut at 120 bytes
    // stops inside the first entry, just after `<ke`. An object count of 2^62 with 4-byte offsets
    // asks for a table of 2^64 bytes, which wraps to 0 in 64 bits.
    return {
        {"XML 100,000 deep", xmlIndex(QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000)),
         false},
        {"binary 60,000 deep", nested(60000), false},
        {"UTF-16 with U+0000", binaryIndex([](BinaryPlistBuilder& b) {
             // QStringLiteral keeps the U+0000 inside, so these strings are three characters long
             // and don't end after the first.
             const uint32_t entry = b.dict({{b.ascii("GUID"), b.utf16(QStringLiteral("g\u0000h"))},
                                            {b.ascii("Name"), b.utf16(QStringLiteral("x\u0000y"))}});
             return std::vector<std::pair<uint32_t, uint32_t>>{{b.utf16(QStringLiteral("a\u0000b.m4r")), entry}};
         }),
         true},
        {"shared-reference bomb", sharedBomb(30), false},
        {"size claim 4294967295", fine, true, 4294967295u},
        {"truncated binary", fine.left(fine.size() / 2), false},
        {"truncated XML", xmlIndex("<dict>" + kOldEntryXml + "</dict>").left(120), false},
        {"cyclic", cyclic(), false},
        {"overlapping objects", withTrailer([](BinaryPlistBuilder::Trailer& t) { t.offsetOverride = 8; }), false},
        {"offsets into the offset table", withTrailer([](BinaryPlistBuilder::Trailer& t) { t.offsetOverride = 40; }),
         false},
        {"huge object count", withTrailer([](BinaryPlistBuilder::Trailer& t) { t.objectCount = int64_t(1) << 62; }),
         false},
        {"table offset past the end", withTrailer([](BinaryPlistBuilder::Trailer& t) { t.tableOffset = 1 << 30; }),
         false},
        {"top object past the end", withTrailer([](BinaryPlistBuilder::Trailer& t) { t.top = 99; }), false},
        {"dictionary claiming 2^62 pairs", hugeCount(0xD), false},
        {"data claiming 2^62 bytes", hugeCount(0x4), false},
        {"string claiming 2^62 characters", hugeCount(0x6), false},
        {"XML root is an array", kXmlHead + "<array><string>x</string></array></plist>", false},
        {"binary root is a string",
         [] {
             BinaryPlistBuilder b;
             b.ascii("Ringtones");
             // The default top is object 0, so the string itself becomes the root.
             return b.build();
         }(),
         false},
        {"Ringtones is an array", xmlIndex("<array>" + kOldEntryXml + "</array>"), false},
        {"Ringtones is a string", xmlIndex("<string>old.m4r</string>"), false},
        {"entities declared",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaa\">]>" +
             xmlIndex("<dict>" + kOldEntryXml + "</dict>").mid(kXmlHead.size()),
         false},
        {"entries of other types",
         xmlIndex("<dict>" + kOldEntryXml +
                  "<key>a.m4r</key><string>x</string><key>b.m4r</key><integer>7</integer>"
                  "<key>c.m4r</key><array/></dict>"),
         true},
        {"arrays sharing their references", sharedReferences(20000, 100000), false},
        {"XML key of a million '&'",
         xmlIndex("<dict>" + kOldEntryXml + "<key>" + QByteArray(1000000, '&') + ".m4r</key><dict/></dict>"), true},
        {"XML key that isn't UTF-8", xmlIndex("<dict>" + kOldEntryXml + "<key>\xff\xfe.m4r</key><dict/></dict>"), true},
    };
}

QByteArray phoneIndex(RingtoneLibrary& lib)
{
    // Reads the stored file directly, not through the controller. A file that can't be opened
    // gives the same empty bytes as an empty one.
    QFile file(lib.phone().localPath(kIndex));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs in a child process: each operation against the hostile index; the exit code has a bit per broken promise.
int runHostile(const Hostile& c)
{
    RingtoneLibrary lib(SimulatedTestPhone::make());
    // 1 stands for a fixture that didn't start. The checks use the bits 2 to 128, which add up to
    // 254 and so fit the 8 bits of an exit status.
    if (!lib.ready())
        return 1;
    FaultyPhone& phone = static_cast<SimulatedTestPhone&>(lib.phone()).phone();
    phone.setClaimedSize(c.claimedSize);
    const QString song = lib.makeLocal(QStringLiteral("new.m4a"), QByteArray(500, 'n'));
    int broken = 0;
    // Puts the index and old.m4r back before each operation, so that an earlier change can't
    // decide the outcome of a later one.
    const auto fresh = [&] {
        lib.writeIndexBytes(c.bytes);
        lib.putRingtoneFile(QStringLiteral("old.m4r"), QByteArray(10, 'o'));
    };
    // What a readable index lists before; after any operation every entry but a removed one is still there.
    fresh();
    const std::optional<QVariantMap> before = lib.controller().ringtonesName();
    if (before.has_value() != c.readable)
        broken |= 2;
    // An unreadable index has to come back byte for byte. In a readable one just the keys are
    // compared, so a renamed entry still counts as kept; `except` is the key that was meant to go.
    const auto kept = [&](const QString& except) {
        if (!c.readable)
            return phoneIndex(lib) == c.bytes;
        const std::optional<QVariantMap> after = lib.controller().ringtonesName();
        if (!after)
            return false;
        for (auto it = before->begin(); it != before->end(); ++it) {
            if (it.key() != except && !after->contains(it.key()))
                return false;
        }
        return true;
    };

    fresh();
    const bool uploaded = lib.controller().upSong(song, {});
    // A real upload shows in two places: the entry is listed and the file has the 500 bytes of the
    // local one.
    const bool uploadTrue = lib.controller().ringtonesName().value_or(QVariantMap()).contains("new.m4r") &&
                            QFileInfo(lib.ringtoneFile("new.m4r")).size() == 500;
    // A yes is false without both of those, and also when the phone claims a size that contradicts
    // the 500 bytes sent. A no is held against the upload only for a readable index and true
    // sizes.
    if ((uploaded && (!uploadTrue || c.claimedSize != 0)) || (c.readable && c.claimedSize == 0 && !uploaded))
        broken |= 4;
    if (!kept({}))
        broken |= 8;

    fresh();
    const bool renamed = lib.controller().renameRingtone(QStringLiteral("Renamed"), kOldGuid);
    // Unlike the upload, a rename has to succeed under a false size claim too, as long as the
    // index is readable.
    if (renamed != c.readable)
        broken |= 16;
    if (!kept({}))
        broken |= 32;

    fresh();
    const bool removed = lib.controller().removeRingtone(kOldGuid);
    // old.m4r must be gone after a yes and still there after a no, so equal values mean a false
    // answer.
    if (removed != c.readable || removed == QFileInfo::exists(lib.ringtoneFile("old.m4r")))
        broken |= 64;
    if (!kept(QStringLiteral("old.m4r")))
        broken |= 128;
    return broken;
}

// The child's caps: 1 GiB of memory and 10 seconds; breaking either ends it with a signal, not exit code 0.
[[noreturn]] void runCapped(const Hostile& c)
{
    // AddressSanitizer reserves terabytes of address space for its shadow, so under it the cap would fail every
    // case before it ran; its own checks stand in for the cap there.
#if !defined(__SANITIZE_ADDRESS__)
    constexpr rlim_t kMemoryCap = rlim_t(1) << 30;
    const rlimit memory{kMemoryCap, kMemoryCap};
    setrlimit(RLIMIT_AS, &memory);
#endif
    alarm(10);
    // Keeps what the operations print out of the test's output. The broken bits go to stderr
    // instead, which EXPECT_EXIT shows when it fails.
    testing::internal::CaptureStdout();
    const int broken = runHostile(c);
    testing::internal::GetCapturedStdout();
    std::fprintf(stderr, "broken %d\n", broken);
    std::fflush(stderr);
    // _exit() runs no destructors and flushes no streams, hence the flush before it; the fixture's
    // teardown can't change the result.
    _exit(broken);
}

} // namespace

TEST(HostileIndex, NeitherCrashesNorHangsNorLosesEntriesNorAnswersFalsely)
{
    // In this style the child starts the test program anew and runs this test up to its own case,
    // so hostileIndexes() has to give the same cases in the same order every time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Hostile& c : hostileIndexes()) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(runCapped(c), ::testing::ExitedWithCode(0), "");
    }
}

namespace {

// A value as kind, marker and bytes, containers with their children in order: equal dumps, equal values.
QByteArray dump(const IndexTree& tree, uint32_t id)
{
    const IndexTree::Node& n = tree.node(id);
    // The marker is written next to the bytes, so two values with equal bytes but different
    // markers don't pass as equal.
    QByteArray out = QByteArray::number(int(n.kind)) + ':' + QByteArray::number(n.marker, 16) + ':' +
                     tree.raw(id).toByteArray().toHex() + '[';
    for (const uint32_t child : n.items)
        out += dump(tree, child) + ',';
    return out + ']';
}

// The entry whose key has these bytes, dumped with its key.
QByteArray entryDump(const QByteArray& index, const QByteArray& keyBytes)
{
    const std::optional<IndexTree> tree = IndexTree::parse(index);
    if (!tree)
        return "unreadable";
    const uint32_t ringtones = tree->value(tree->root(), QStringLiteral("Ringtones"));
    // isDict() is asked before pairCount(), since Ringtones may be missing or of another type;
    // both end as "missing".
    for (size_t i = 0; tree->isDict(ringtones) && i < tree->pairCount(ringtones); ++i) {
        const uint32_t key = tree->keyAt(ringtones, i);
        // Compares stored bytes and not decoded text, so an XML key is looked up with its escapes
        // still in it.
        if (tree->raw(key) == keyBytes)
            return dump(*tree, key) + dump(*tree, tree->valueAt(ringtones, i));
    }
    return "missing";
}

QByteArray bigEndianHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

TEST(IndexRoundTrip, EntriesNotTouchedKeepTheirBytesThroughUploadRenameAndRemove)
{
    struct Case {
        const char* name;
        QByteArray index;
        QByteArray keyBytes; // the untouched entry's key, as stored
    };
    // Values that a trip through ordinary types could lose: key bytes that aren't UTF-8, a
    // reference to U+0000, the largest unsigned and smallest signed 64-bit integers, far dates,
    // and data with white space inside. In `\xfeodd` the escape ends before the o, which is no hex
    // digit.
    const QByteArray oddXml = xmlIndex("<dict>" + kOldEntryXml +
                                       "<key>\xff\xfeodd&amp;&#0;.m4r</key><dict><key>GUID</key><string>x</string>"
                                       "<key>Max</key><integer>18446744073709551615</integer>"
                                       "<key>Min</key><integer>-9223372036854775808</integer>"
                                       "<key>Far</key><date>3000-01-01T00:00:00Z</date>"
                                       "<key>Old</key><date>0001-01-01T00:00:00Z</date>"
                                       "<key>Blob</key><data>AAEC\n\tAw==</data>"
                                       "<key>Yes</key><true/><key>Pi</key><real>3.14159</real></dict></dict>");
    const QByteArray oddBinary = binaryIndex([](BinaryPlistBuilder& b) {
        // Power 4 means 16 bytes: eight of 0x00 and eight of 0xff make 2^64 - 1, while the last
        // eight alone with power 3 would read as -1. The dates lie 1000 years after and 2000 years
        // before the start of 2001.
        const uint32_t entry = b.dict({{b.ascii("GUID"), b.utf16(QStringLiteral("g\u0000"))},
                                       {b.ascii("Max"), b.integer(4, bigEndianHex("0000000000000000ffffffffffffffff"))},
                                       {b.ascii("Min"), b.integer(3, bigEndianHex("8000000000000000"))},
                                       {b.ascii("Far"), b.date(31556908800.0)},
                                       {b.ascii("Old"), b.date(-63113904000.0)},
                                       {b.utf16(QStringLiteral("n\u0000ul")), b.boolean(true)}});
        return std::vector<std::pair<uint32_t, uint32_t>>{{b.ascii("\xff\xfeodd.m4r"), entry}};
    });
    const Case cases[] = {
        {"XML", oddXml, "\xff\xfeodd&amp;&#0;.m4r"},
        {"binary", oddBinary, "\xff\xfeodd.m4r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingtoneLibrary lib(SimulatedTestPhone::make());
        ASSERT_TRUE(lib.ready());
        // Taken from the bytes before they reach the phone, so that a loss in the first rewrite
        // shows as well.
        const QByteArray before = entryDump(c.index, c.keyBytes);
        ASSERT_NE(before, "missing");
        ASSERT_TRUE(lib.writeIndexBytes(c.index));
        ASSERT_TRUE(lib.putRingtoneFile(QStringLiteral("old.m4r"), QByteArray(4, 'o')));
        ASSERT_TRUE(lib.controller().upSong(lib.makeLocal(QStringLiteral("new.m4a"), QByteArray(9, 'n')), {}));
        EXPECT_EQ(entryDump(phoneIndex(lib), c.keyBytes), before);
        ASSERT_TRUE(lib.controller().renameRingtone(QStringLiteral("Renamed"), kOldGuid));
        EXPECT_EQ(entryDump(phoneIndex(lib), c.keyBytes), before);
        ASSERT_TRUE(lib.controller().removeRingtone(kOldGuid));
        EXPECT_EQ(entryDump(phoneIndex(lib), c.keyBytes), before);
        // The entry made by the upload has to survive the rename and the removal that came after
        // it.
        EXPECT_EQ(lib.controller().ringtonesName()->value(QStringLiteral("new.m4r")).toMap().value("Name"),
                  QVariant(QStringLiteral("new")));
    }
}
