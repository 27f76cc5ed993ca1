/*
 * Checks what a slider keeps when it is encoded and decoded, copied, or given an image by file
 * path. The archive tests build a source with values that stand out, send it through a keyed or a
 * sequential coder and compare the result with those values. Solid-colour images show which
 * picture ended up in which slot. Copying follows other rules than archiving: values pass through
 * setters, which post notifications, and some images and flags stay behind.
 */
#include "platform/kit/KeyedCoder.h"
#include "platform/kit/SequentialCoder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/ui/slider/SliderTestSupport.h"
#include "ui/slider/EditClipSlider.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace slidertest;

namespace {

// Bar and disabled share a size, as do left and right, so the colour is what shows a mix-up. Keep
// the colours distinct when adding an image.
struct Images {
    Image bar = solidImage(50, 10, Qt::gray);
    Image disabled = solidImage(50, 10, Qt::darkGray);
    Image cursor = solidImage(8, 16, Qt::black);
    Image band = solidImage(320, 6, Qt::yellow);
    Image left = solidImage(14, 8, Qt::red);
    Image right = solidImage(14, 8, Qt::blue);
    Image marker = solidImage(10, 12, Qt::green);
    Image hole = solidImage(16, 16, Qt::magenta);
};

// A clip slider in a state no setter produces: an inverted selection, a cursor past the end, dragAction 3.
std::unique_ptr<EditClipSlider> unusualSlider(const Images& images)
{
    EditClipSlider made(Rect(0, 0, 264, 40));
    made.setImageBackground(images.bar);
    made.setImageBackgroundDisabled(images.disabled);
    made.setImageCursor(images.cursor);
    made.setImageForeground(images.band);
    made.setImageLeftTriangle(images.left);
    made.setImageRightTriangle(images.right);
    made.setImageUpperCursor(images.marker);
    made.setIsVolumeSlider(true);
    made.setEnableSlider(false);
    setState(made, 450, 200, 120, 400);
    KeyedCoder coder;
    made.encodeWithCoder(coder);
    // Encoding again under a key that is already there replaces its value, so the 400 written by
    // the slider becomes 600, past the duration of 450. This has to happen after the slider's own
    // encoding and before the decoder takes the data.
    coder.encodeFloat(600, "currentPosition");
    coder.encodeInt32(DragActionEnd, "dragAction");
    KeyedCoder decoder(coder.data());
    std::unique_ptr<EditClipSlider> slider = EditClipSlider::initWithCoder(decoder);
    // Set after decoding because an archive carries neither of them; set on the first slider, both
    // would be lost here. The round trip then has something in the source to leave out.
    slider->setImageHoleBackground(images.hole);
    slider->setIsProgressSlider(true);
    return slider;
}

// Compares pixels, since a decoded image is built anew from archive data. A failed ASSERT leaves
// this helper but not the calling test, so the other images are still checked.
void expectSameImage(const Image& decoded, const Image& original)
{
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(decoded.qimage(), original.qimage());
}

// The source is taken as a Slider and decoded through Slider, even when it is a clip slider. Data
// that cannot be decoded gives null, so callers test the pointer before using it.
template <typename Encoder, typename Decoder> std::unique_ptr<Slider> roundTrip(const Slider& slider)
{
    Encoder encoder;
    slider.encodeWithCoder(encoder);
    Decoder decoder(encoder.data());
    return Slider::initWithCoder(decoder);
}

TEST(SliderArchive, BothFormsRestoreTheStoredValuesAsTheyWere)
{
    const Images images;
    const std::unique_ptr<EditClipSlider> source = unusualSlider(images);
    // Confirms that the odd values reached the source. If the setup had pulled the cursor back to
    // 450, the comparisons below would test ordinary values.
    ASSERT_EQ(source->selectionRangeEndPosition(), 120.0f);
    ASSERT_EQ(source->currentPosition(), 600.0f);

    PostedNotifications anyPost(*source);
    for (bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "keyed" : "sequential");
        std::unique_ptr<Slider> decoded =
            keyed ? roundTrip<KeyedCoder, KeyedCoder>(*source) : roundTrip<SequentialCoder, SequentialCoder>(*source);
        ASSERT_NE(decoded, nullptr);
        PostedNotifications posted(*decoded);
        EXPECT_EQ(decoded->geometry(), source->geometry());
        expectSameImage(decoded->imageBackground(), images.bar);
        expectSameImage(decoded->imageBackgroundDisabled(), images.disabled);
        expectSameImage(decoded->imageCursor(), images.cursor);
        expectSameImage(decoded->imageForeground(), images.band);
        expectSameImage(decoded->imageLeftTriangle(), images.left);
        expectSameImage(decoded->imageRightTriangle(), images.right);
        expectSameImage(decoded->imageUpperCursor(), images.marker);
        EXPECT_TRUE(decoded->imageHoleBackground().isNull());
        EXPECT_FALSE(decoded->enableSlider());
        EXPECT_EQ(decoded->selectionRangeStartPosition(), 200.0f);
        EXPECT_EQ(decoded->selectionRangeEndPosition(), 120.0f);
        EXPECT_EQ(decoded->totalDuration(), 450.0f);
        EXPECT_EQ(decoded->currentPosition(), 600.0f);
        EXPECT_EQ(decoded->dragAction(), DragActionEnd);
        // The editing and cursor flags are those of the encoded clip slider, although decoding
        // went through Slider. A plain Slider starts with the opposite pair.
        EXPECT_TRUE(decoded->canEdit());
        EXPECT_FALSE(decoded->useCursor());
        EXPECT_TRUE(decoded->canDraggedSelection());
        EXPECT_TRUE(decoded->showDraggedImage());
        EXPECT_TRUE(decoded->isVolumeSlider());
        EXPECT_FALSE(decoded->bMouseDown());
        EXPECT_FALSE(decoded->bMouseDragged());
        EXPECT_TRUE(posted.names().isEmpty());

        // Without the backdrop image the backdrop is a plain fill; without progress mode the start moves.
        RecordingCanvas canvas(Size{264, 40});
        decoded->drawHoleBackground(canvas);
        EXPECT_EQ(canvas.operations(RecordingCanvas::Kind::FillRect).size(), 1u);
        decoded->setSelectionRangeStartPosition(30);
        EXPECT_EQ(decoded->selectionRangeStartPosition(), 30.0f);
    }
    EXPECT_TRUE(anyPost.names().isEmpty());
}

TEST(SliderArchive, KeyedArchiveWithoutAKeyDecodesItAsNo)
{
    Slider source(Rect(0, 0, 100, 40));
    source.setIsVolumeSlider(true);
    KeyedCoder full;
    source.encodeWithCoder(full);
    // The same archive short of "isVolumeSlider", rebuilt key by key from the full one.
    KeyedCoder reader(full.data());
    // Nothing is written for editing or for images either, which is why the checks below also
    // expect canEdit to be false and the background to be null. An absent key must not make the
    // decoding fail.
    KeyedCoder partial;
    for (const char* key : {"NSFrame.x", "NSFrame.y", "NSFrame.width", "NSFrame.height", "selectionRange[0]",
                            "selectionRange[1]", "totalDuration", "currentPosition"})
        partial.encodeFloat(reader.decodeFloatForKey(key), key);
    partial.encodeBool(true, "enableSlider");
    partial.encodeBool(true, "useCursor");
    KeyedCoder decoder(partial.data());
    std::unique_ptr<Slider> decoded = Slider::initWithCoder(decoder);
    ASSERT_NE(decoded, nullptr);
    EXPECT_FALSE(decoded->isVolumeSlider());
    EXPECT_FALSE(decoded->canEdit());
    EXPECT_TRUE(decoded->useCursor());
    EXPECT_TRUE(decoded->imageBackground().isNull());
    // The source sets neither value, so 300 and 500 are what a new slider starts with, carried
    // over by the partial archive.
    EXPECT_EQ(decoded->selectionRangeEndPosition(), 300.0f);
    EXPECT_EQ(decoded->totalDuration(), 500.0f);
    EXPECT_EQ(decoded->width(), 100);
}

TEST(SliderArchive, DamagedArchivesGiveNoSlider)
{
    Slider source;
    SequentialCoder encoder;
    source.encodeWithCoder(encoder);
    const QByteArray data = encoder.data();
    // The cases are an archive short of its last byte, one cut to 8 bytes, and data that was no
    // archive at all. Even a single lost byte has to give null, not a partly filled slider.
    for (const QByteArray& damaged : {data.left(data.size() - 1), data.left(8), QByteArray("not an archive")}) {
        SequentialCoder decoder(damaged);
        EXPECT_EQ(Slider::initWithCoder(decoder), nullptr);
        SequentialCoder clipDecoder(damaged);
        EXPECT_EQ(EditClipSlider::initWithCoder(clipDecoder), nullptr);
    }
}

TEST(SliderArchive, ClipSliderDecodesAsItsOwnClass)
{
    const Images images;
    EditClipSlider source(Rect(0, 0, 264, 40));
    source.setImageBackground(images.bar);
    source.setImageLeftTriangle(images.left);
    source.setImageRightTriangle(images.right);
    source.setImageUpperCursor(images.marker);
    KeyedCoder encoder;
    source.encodeWithCoder(encoder);
    KeyedCoder decoder(encoder.data());
    std::unique_ptr<EditClipSlider> decoded = EditClipSlider::initWithCoder(decoder);
    ASSERT_NE(decoded, nullptr);
    RecordingCanvas canvas(Size{264, 40});
    decoded->drawItem(canvas);
    // A plain Slider draws no handles, so three operations, two handles and the marker, show that
    // the decoded object draws as a clip slider.
    EXPECT_EQ(canvas.operations().size(), 3u);
}

TEST(SliderCopy, CopyTakesOverTheTimelineThroughItsSetters)
{
    const Images images;
    EditClipSlider source(Rect(0, 0, 264, 40));
    source.setImageBackground(images.bar);
    source.setImageBackgroundDisabled(images.disabled);
    source.setImageForeground(images.band);
    source.setImageCursor(images.cursor);
    source.setImageLeftTriangle(images.left);
    source.setImageRightTriangle(images.right);
    source.setImageUpperCursor(images.marker);
    source.setImageHoleBackground(images.hole);
    source.setIsVolumeSlider(true);
    // End 550 and cursor 520 both lie past the 500 seconds of a new slider. The copy has to take
    // the duration first, as setters held to 500 would cut both values short.
    setState(source, 600, 100, 550, 520);

    const std::unique_ptr<Slider> copy = source.copyWithZone();
    ASSERT_NE(copy, nullptr);
    // Copying a clip slider gives a plain Slider with no parent and no size, which is why the
    // drawing check below has to resize it first.
    EXPECT_EQ(dynamic_cast<EditClipSlider*>(copy.get()), nullptr);
    EXPECT_EQ(copy->parentWidget(), nullptr);
    EXPECT_EQ(copy->size(), QSize(0, 0));
    EXPECT_EQ(copy->totalDuration(), 600.0f);
    EXPECT_EQ(copy->selectionRangeStartPosition(), 100.0f);
    EXPECT_EQ(copy->selectionRangeEndPosition(), 550.0f);
    EXPECT_EQ(copy->currentPosition(), 520.0f);
    EXPECT_TRUE(copy->imageBackground().isSameImage(images.bar));
    EXPECT_TRUE(copy->imageForeground().isSameImage(images.band));
    EXPECT_TRUE(copy->imageCursor().isSameImage(images.cursor));
    EXPECT_TRUE(copy->imageLeftTriangle().isSameImage(images.left));
    EXPECT_TRUE(copy->imageRightTriangle().isSameImage(images.right));
    EXPECT_TRUE(copy->imageUpperCursor().isSameImage(images.marker));
    EXPECT_TRUE(copy->imageBackgroundDisabled().isNull());
    EXPECT_TRUE(copy->imageHoleBackground().isNull());
    // The useCursor flag comes from the source, as a new Slider has it on, while canEdit is not
    // taken over and stays off.
    EXPECT_FALSE(copy->canEdit());
    EXPECT_FALSE(copy->useCursor());
    EXPECT_TRUE(copy->canDraggedSelection());
    EXPECT_TRUE(copy->showDraggedImage());
    EXPECT_TRUE(copy->isVolumeSlider());
    EXPECT_EQ(copy->dragAction(), DragActionNone);

    // A plain Slider draws no handles.
    copy->resize(264, 40);
    RecordingCanvas canvas(Size{264, 40});
    copy->drawRect(canvas, Rect(0, 0, 264, 40));
    for (const RecordingCanvas::Operation& op : canvas.operations(RecordingCanvas::Kind::DrawImage)) {
        EXPECT_FALSE(op.image.isSameImage(images.left));
        EXPECT_FALSE(op.image.isSameImage(images.marker));
    }
}

TEST(SliderCopy, ShortTimelineMovesTheCopysDefaultCursor)
{
    Slider source;
    setState(source, 50, 10, 40, 30);
    // The copy posts from its own setters only; capture them by watching every sender.
    QStringList names;
    const int owner = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, SliderSetCursorCurrentPosition, nullptr,
                                                    [&names](const Notification& note) { names << note.name; });
    const std::unique_ptr<Slider> copy = source.copyWithZone();
    // The callback holds names by reference, so the registration has to end before this function
    // does.
    NotificationCenter::defaultCenter().removeObserver(&owner);
    // The first post comes from fitting the copy's default cursor into a duration of 50, the
    // second from setting it to 30. The source got its state before the observer was added, so its
    // posts are not counted.
    EXPECT_EQ(names, QStringList({Cursor, Cursor}));
    EXPECT_EQ(copy->currentPosition(), 30.0f);
    EXPECT_EQ(copy->selectionRangeStartPosition(), 10.0f);
    EXPECT_EQ(copy->selectionRangeEndPosition(), 40.0f);
}

TEST(SliderImages, LoadersKeepTheOldImageWhenTheFileIsNoImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath("notes.txt");
    const QString png = dir.filePath("band.png");
    ASSERT_TRUE(fixtures::writeFile(text, "not a picture"));
    QImage picture(12, 3, QImage::Format_ARGB32);
    picture.fill(Qt::cyan);
    ASSERT_TRUE(picture.save(png));

    const Image band = solidImage(320, 6, Qt::yellow);
    Slider slider;
    slider.setImageForeground(band);
    slider.setImageForegroundByPath(text);
    EXPECT_TRUE(slider.imageForeground().isSameImage(band));
    slider.setImageForegroundByPath(dir.filePath("missing.png"));
    EXPECT_TRUE(slider.imageForeground().isSameImage(band));
    slider.setImageForegroundByPath(png);
    // The size tells the new picture from the old 320 x 6 band, so a loader that kept the old
    // image in every case would fail here.
    EXPECT_EQ(slider.imageForeground().size(), (Size{12, 3}));

    slider.setImageCursor(band);
    // Hands the slider its own stored image. A setter that dropped the old image before taking the
    // new one could lose it here.
    slider.setImageCursor(slider.imageCursor());
    EXPECT_TRUE(slider.imageCursor().isValid());
    EXPECT_TRUE(slider.imageCursor().isSameImage(band));
}

} // namespace
