/*
 * Checks the application-wide style by reading colours back from three places: the palette that
 * widgets resolve, single pixels of the skin's own images, and widgets drawn into an image. The
 * fixture applies the style to the running QApplication once, before its first test, and the tests
 * share that state. The expected background and accent are sampled from the skin, so a changed
 * skin image moves the expectation with it.
 */
#include "app/window/AppStyle.h"
#include "platform/kit/Bundle.h"
#include "ui/skin/LinkButton.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

double luminance(const QColor& c)
{
    // Takes a channel out of sRGB gamma, as WCAG's relative luminance needs before the weighting;
    // black then gives 0 and white 1.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    // The lighter colour goes on top whichever argument it is, so equal colours give 1 and black
    // on white gives 1.05 / 0.05 = 21.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor skinPixel(const char* resource, int x, int y)
{
    // An image that can't be loaded gives an invalid QColor, whose rgb() reads as black; only
    // isValid() tells it from a dark pixel.
    const QImage image(Bundle::pathForResource(resource, "png"));
    return image.isNull() ? QColor() : image.pixelColor(x, y);
}

// The share of a widget's pixels that are dark, as the user would see it drawn.
double darkShare(QWidget& widget)
{
    // The widget is never shown, so its style and palette are settled here before it is drawn.
    widget.ensurePolished();
    const QImage image = widget.grab().toImage();
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixelColor(x, y).lightnessF() < 0.3;
    // A null image has no pixels to divide by; its 0.0 fails a caller's lower bound.
    return image.isNull() ? 0.0 : static_cast<double>(dark) / (image.width() * image.height());
}

class Style : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { AppStyle::apply(*qApp); }
};

TEST_F(Style, AMessageBoxTakesTheSkinsColours)
{
    QMessageBox box;
    box.setText("Information");
    box.setInformativeText("A ringtone was made.");
    const QColor body = skinPixel("main_bg", 320, 200);
    ASSERT_TRUE(body.isValid()) << "the skin's main background can't be read";
    EXPECT_EQ(box.palette().color(QPalette::Window).rgb(), body.rgb());
    // 7:1 is WCAG's enhanced level for normal text.
    EXPECT_GE(contrast(box.palette().color(QPalette::WindowText), body), 7.0);
    EXPECT_GT(darkShare(box), 0.8);
}

TEST_F(Style, EveryKindOfWindowTheSkinDoesntDrawIsDark)
{
    struct Case {
        const char* name;
        // A factory, so each window is built in its own round and destroyed before the next.
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Case cases[] = {
        {"about box",
         [] {
             auto box = std::make_unique<QDialog>();
             auto* layout = new QVBoxLayout(box.get());
             layout->addWidget(new QLabel("Brevallo\nCopyright \u00a9 2026 Velmora."));
             box->resize(300, 160);
             return std::unique_ptr<QWidget>(std::move(box));
         }},
        {"menu",
         [] {
             auto menu = std::make_unique<QMenu>();
             menu->addAction("Open\u2026");
             menu->addSeparator();
             menu->addAction("Quit");
             return std::unique_ptr<QWidget>(std::move(menu));
         }},
        {"file dialog",
         [] {
             auto dialog = std::make_unique<QFileDialog>();
             dialog->resize(600, 400);
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
    };
    const QColor body = skinPixel("main_bg", 320, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> widget = c.make();
        EXPECT_EQ(widget->palette().color(QPalette::Window).rgb(), body.rgb());
        EXPECT_GT(darkShare(*widget), 0.6);
    }
}

TEST_F(Style, FileDialogsAreQtsOwnSoTheyFollowThePalette)
{
    EXPECT_TRUE(QApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}

TEST_F(Style, LinksAreTheSkinsAmberAndReadable)
{
    LinkButton words;
    words.setwordstype("Help");
    LinkButton address;
    address.setLinkAttribute("https://brevallo.example.org/");
    for (LinkButton* button : {&words, &address})
        EXPECT_EQ(button->attributedTitle()
                      .attributesAtIndex(0)
                      .value(AttributedString::ForegroundColorAttributeName)
                      .value<QColor>(),
                  QApplication::palette().color(QPalette::Link));
    const QColor link = QApplication::palette().color(QPalette::Link);
    const QColor fill = skinPixel("Progress Bar", 5, 5);
    ASSERT_TRUE(fill.isValid());
    // Compared in degrees of hue, so the link may be lighter or darker than the progress bar's
    // fill.
    EXPECT_NEAR(link.hslHueF() * 360.0, fill.hslHueF() * 360.0, 10.0) << "not the skin's accent";
    // 4.5:1 is WCAG's minimum for normal text.
    EXPECT_GE(contrast(link, QApplication::palette().color(QPalette::Window)), 4.5);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), link);
}

} // namespace
