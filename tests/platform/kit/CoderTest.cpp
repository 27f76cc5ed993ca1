/*
 * Round-trips values through the two archive forms, each time with a writer whose data() feeds a
 * separate reader. KeyedCoder finds values by name, so order doesn't matter and absent names read
 * as zero or empty. SequentialCoder has no names, so the reader must ask for the same types in the
 * order they were written. ViewCoding works on top of either one.
 */
#include "platform/kit/Color.h"
#include "platform/kit/KeyedCoder.h"
#include "platform/kit/SequentialCoder.h"
#include "platform/kit/ViewCoding.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One transparent corner in an otherwise opaque image shows whether alpha survives archiving.
Image smallImage()
{
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 20, 30, 255));
    image.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    return Image(image);
}

} // namespace

TEST(KeyedCoder, RoundTripsEveryTypeAndMissingKeysReadAsZero)
{
    KeyedCoder writer;
    writer.encodeBool(true, "b");
    writer.encodeInt32(-42, "i");
    writer.encodeFloat(3.25f, "f");
    writer.encodeObject(smallImage(), "image");
    writer.encodeObject(Color::colorWithCalibratedRGBA(1, 0, 0, 0.5f), "color");
    writer.encodeObject(QString("text"), "text");
    // An empty object may be stored, yet it reads back just like a missing key, as the last two
    // decodeObjectForKey checks show.
    writer.encodeObject(ArchiveObject(), "none");

    KeyedCoder reader(writer.data());
    // A reader reports bad data through failed() and not by throwing, so it is asked before the
    // values are trusted.
    ASSERT_FALSE(reader.failed());
    EXPECT_TRUE(reader.decodeBoolForKey("b"));
    EXPECT_EQ(reader.decodeInt32ForKey("i"), -42);
    EXPECT_FLOAT_EQ(reader.decodeFloatForKey("f"), 3.25f);
    const Image image = archivedAs<Image>(reader.decodeObjectForKey("image"));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.size(), (Size{3, 2}));
    EXPECT_EQ(image.qimage().pixelColor(0, 0).alpha(), 0);
    const ColorRef color = archivedAs<ColorRef>(reader.decodeObjectForKey("color"));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->rgba().red(), 255);
    // 0.5 of 255 is 127.5, stored as 128 in eight bits.
    EXPECT_EQ(color->rgba().alpha(), 128);
    EXPECT_EQ(archivedAs<QString>(reader.decodeObjectForKey("text")), "text");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(reader.decodeObjectForKey("none")));

    // Zero is also the answer for an absent key, so a caller can't tell a stored 0 or false from a
    // missing one.
    EXPECT_FALSE(reader.decodeBoolForKey("missing"));
    EXPECT_EQ(reader.decodeInt32ForKey("missing"), 0);
    EXPECT_EQ(reader.decodeFloatForKey("missing"), 0.0f);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(reader.decodeObjectForKey("missing")));
    EXPECT_EQ(reader.decodeInt32ForKey("f"), 0) << "a value of another kind reads as missing";
}

// Comparing ColorRefs compares the objects they point to, not their colors. A decoded black is a
// new object, so code that tests for the shared black by reference won't match it; rgba() has to
// be compared instead.
TEST(KeyedCoder, DecodedBlackIsNotTheSharedBlack)
{
    KeyedCoder writer;
    writer.encodeObject(Color::blackColor(), "c");
    KeyedCoder reader(writer.data());
    const ColorRef decoded = archivedAs<ColorRef>(reader.decodeObjectForKey("c"));
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded, Color::blackColor());
    EXPECT_EQ(decoded->rgba(), Color::blackColor()->rgba());
}

// 6x4 pixels at ratio 2 measure 3x2 points. Were the ratio lost in the archive, the size would
// read back as 6x4.
TEST(KeyedCoder, SharpImageReadsBackAtItsSizeInPoints)
{
    QImage pixels(6, 4, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(10, 20, 30, 255));
    pixels.setDevicePixelRatio(2.0);
    KeyedCoder writer;
    writer.encodeObject(Image(pixels), "image");

    KeyedCoder reader(writer.data());
    const Image image = archivedAs<Image>(reader.decodeObjectForKey("image"));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.size(), (Size{3, 2}));
    EXPECT_EQ(image.qimage().width(), 6);
}

// The type code tells the coder how many bytes stand behind the untyped pointer, so each
// variable's type must fit its code: char for "c", qint32 for "i" and float for "f".
TEST(SequentialCoder, RoundTripsInOrderWithTypeCodes)
{
    SequentialCoder writer;
    const char flag = 1;
    const qint32 number = 123456;
    const float value = -0.5f;
    writer.encodeObject(smallImage());
    writer.encodeValueOfObjCType("c", &flag);
    writer.encodeValueOfObjCType("i", &number);
    writer.encodeValueOfObjCType("f", &value);
    // An empty object takes a place in the stream too, and the reader has to decode it in turn.
    writer.encodeObject(ArchiveObject());

    SequentialCoder reader(writer.data());
    char flagBack = 0;
    qint32 numberBack = 0;
    float valueBack = 0;
    EXPECT_TRUE(archivedAs<Image>(reader.decodeObject()).isValid());
    reader.decodeValueOfObjCType("c", &flagBack);
    reader.decodeValueOfObjCType("i", &numberBack);
    reader.decodeValueOfObjCType("f", &valueBack);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(reader.decodeObject()));
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(flagBack, 1);
    EXPECT_EQ(numberBack, 123456);
    EXPECT_EQ(valueBack, -0.5f);
}

TEST(SequentialCoder, ReadingPastTheEndOrOutOfOrderFailsWithZeros)
{
    SequentialCoder writer;
    const float value = 2.0f;
    writer.encodeValueOfObjCType("f", &value);
    SequentialCoder reader(writer.data());
    // Starts at 99 so the check proves that a failed read overwrites the variable with zero and
    // doesn't leave it untouched.
    qint32 wrongType = 99;
    reader.decodeValueOfObjCType("i", &wrongType);
    EXPECT_EQ(wrongType, 0);
    EXPECT_TRUE(reader.failed());
    // Data without a valid archive fails at construction, before anything is decoded.
    EXPECT_TRUE(SequentialCoder(QByteArray("garbage")).failed());
    EXPECT_TRUE(KeyedCoder(QByteArray("garbage")).failed());
}

// Encodes one view into both forms and decodes into fresh widgets, so a geometry that matches can
// only have come from the archive.
TEST(ViewCoding, FrameRoundTripsInBothForms)
{
    QWidget view;
    view.setGeometry(5, 6, 70, 80);
    KeyedCoder keyed;
    SequentialCoder sequential;
    ViewCoding::encodeView(view, keyed);
    ViewCoding::encodeView(view, sequential);
    QWidget fromKeyed;
    QWidget fromSequential;
    KeyedCoder keyedReader(keyed.data());
    SequentialCoder sequentialReader(sequential.data());
    ASSERT_TRUE(ViewCoding::decodeView(fromKeyed, keyedReader));
    ASSERT_TRUE(ViewCoding::decodeView(fromSequential, sequentialReader));
    EXPECT_EQ(fromKeyed.geometry(), QRect(5, 6, 70, 80));
    EXPECT_EQ(fromSequential.geometry(), QRect(5, 6, 70, 80));
}
