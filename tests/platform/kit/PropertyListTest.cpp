/*
 * Checks that property lists survive writing and reading in XML, binary and file form, and that
 * bad input yields an empty optional. A single sample tree is compared whole, so one lost or
 * retyped value fails the test.
 */
#include "platform/kit/PropertyList.h"
#include "tests/support/Fixtures.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Mixes the kinds a plist can hold: nested dictionaries, an array, strings, a negative integer, a
// real, a boolean, raw bytes and a UTC date.
QVariantMap sampleTree()
{
    return {
        {"Ringtones", QVariantMap{{"a.m4r", QVariantMap{{"Name", "a"},
                                                        {"GUID", "0000000000001"},
                                                        {"Total Time", qint64(30000)},
                                                        {"Protected Content", false},
                                                        {"Gain", 0.5},
                                                        {"Art", QByteArray("\x01\x02", 2)},
                                                        {"Added", QDateTime(QDate(2020, 5, 1), QTime(12, 0), Qt::UTC)},
                                                        {"Tags", QVariantList{"x", qint64(-3)}}}}}},
        {"Other", "kept by the reader"}};
}

} // namespace

TEST(PropertyList, XmlAndBinaryFormsReadToTheSameTree)
{
    const QByteArray xml = PropertyList::toXml(sampleTree());
    ASSERT_TRUE(xml.startsWith("<?xml"));
    const auto fromXml = PropertyList::fromData(xml);
    // The binary form is made from the same XML, so any difference between the trees comes from
    // reading.
    const auto fromBinary = PropertyList::fromData(fixtures::binaryPlist(xml));
    ASSERT_TRUE(fromXml && fromBinary);
    EXPECT_EQ(*fromXml, QVariant(sampleTree()));
    EXPECT_EQ(*fromBinary, QVariant(sampleTree()));
}

TEST(PropertyList, DamagedOrMissingInputIsNoTree)
{
    EXPECT_FALSE(PropertyList::fromData(QByteArray()));
    EXPECT_FALSE(PropertyList::fromData("not a plist at all"));
    // Starts like a valid file but breaks off inside a dictionary; the part already read must not
    // come back as a tree.
    EXPECT_FALSE(PropertyList::fromData("<?xml version=\"1.0\"?><plist><dict><key>a</key>"));
    EXPECT_FALSE(PropertyList::readFile("/nonexistent/Ringtones.plist"));
}

TEST(PropertyList, WritesAFileThatReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("index.plist");
    ASSERT_TRUE(PropertyList::writeXmlFile(sampleTree(), path));
    // A failed read becomes an empty QVariant, which fails the comparison without dereferencing an
    // empty optional.
    EXPECT_EQ(PropertyList::readFile(path).value_or(QVariant()), QVariant(sampleTree()));
    // Missing parent folders aren't created; the write reports false.
    EXPECT_FALSE(PropertyList::writeXmlFile(sampleTree(), dir.filePath("missing/dir/index.plist")));
}
