/*
 * Checks that images decoded ahead on another thread come out pixel for pixel like those decoded
 * on demand, and that a decoded image is handed out once. The tests write PNG files into a
 * temporary folder that stands in as the Bundle's resource path, announce names with expect(), let
 * decodeExpected() run, and collect through take() or Image::named(). The preload list is shared
 * static state, so the order of these three steps decides who decodes an image.
 */
#include "platform/kit/ImagePreload.h"
#include "platform/kit/Bundle.h"
#include "platform/kit/Image.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A resource folder of its own, with images whose pixels say which they are and carry every kind of alpha.
class ImagePreloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The resource path is shared by the whole process, so the old one is kept for TearDown to
        // put back.
        previous = Bundle::resourcePath();
        Bundle::setResourcePath(dir.path());
    }
    void TearDown() override { Bundle::setResourcePath(previous); }

    QImage write(const QString& name, int seed)
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        // Alpha runs from 0 at (0, 0) to 255 at (19, 8), which is 19 * 13 + 8, so premultiplying
        // is tested at both ends. The seed sits in red and blue and tells the images apart.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba((x * 7 + seed) % 256, (y * 11) % 256, seed % 256, (x * 13 + y) % 256));
        EXPECT_TRUE(image.save(dir.filePath(name + ".png")));
        return image;
    }

    QTemporaryDir dir;
    QString previous;
};

} // namespace

TEST_F(ImagePreloadTest, APngIsReadPremultipliedExactlyAsQtConvertsIt)
{
    const QImage written = write("alpha", 3);
    const Image read = Image::fromFile(dir.filePath("alpha.png"));
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.qimage().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(read.qimage(), written.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(90);
    ASSERT_TRUE(grey.save(dir.filePath("grey.png")));
    EXPECT_EQ(Image::fromFile(dir.filePath("grey.png")).qimage().pixelColor(3, 3), QColor(90, 90, 90));
}

TEST_F(ImagePreloadTest, ExpectedImagesAreDecodedElsewhereAndHandedOutOnce)
{
    write("first", 1);
    write("second", 2);
    const QImage first = Image::decodeNamed("first", false).qimage();
    const QImage second = Image::decodeNamed("second", false).qimage();
    ImagePreload::expect({"first", "second"});
    std::thread decoder(&ImagePreload::decodeExpected);
    // Joining first means decoding has ended before take(), so the result doesn't depend on
    // timing.
    decoder.join();

    const std::optional<Image> taken = ImagePreload::take("second");
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->qimage(), second);
    EXPECT_FALSE(ImagePreload::take("second").has_value()) << "a second caller decodes its own";
    EXPECT_EQ(Image::named("first").qimage(), first);
    EXPECT_FALSE(ImagePreload::take("never expected").has_value());
}

TEST_F(ImagePreloadTest, AnImageAskedForBeforeItsTurnIsLeftToTheAsker)
{
    write("early", 5);
    ImagePreload::expect({"early"});
    // Nothing is decoded yet, so take() comes back empty, and it also withdraws the name: the
    // decodeExpected() below must skip it.
    EXPECT_FALSE(ImagePreload::take("early").has_value());
    ImagePreload::decodeExpected();
    EXPECT_FALSE(ImagePreload::take("early").has_value()) << "nor decoded afterwards for nobody";
    EXPECT_TRUE(Image::named("early").isValid());
}

TEST_F(ImagePreloadTest, ImagesAskedForWhileTheyAreDecodedArriveWhole)
{
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        names << QString("busy%1").arg(i);
        write(names.back(), 20 + i);
    }
    ImagePreload::expect(names);
    std::thread decoder(&ImagePreload::decodeExpected);
    // The decoder isn't joined first, on purpose: a name may be waiting, half decoded or done when
    // it is asked for, and the pixels must be complete in all three cases.
    for (const QString& name : names)
        EXPECT_EQ(Image::named(name).qimage(), Image::decodeNamed(name, false).qimage()) << name.toStdString();
    decoder.join();
}
