/*
 * Paints a panel's border and background, archives its settings and takes in child widgets.
 * paintEvent wraps the widget in a canvas and calls drawRect, which paints the background and then
 * the foreground. The background is either the skin image, drawn through XLDrawFunc, or a colour
 * found by resolvedColor, which turns to the window when the view has none of its own. Reading and
 * writing an archive must visit the values in the same order, because the unkeyed form has nothing
 * else to tell them apart.
 */
#include "ui/skin/XLView.h"

#include "platform/kit/PainterCanvas.h"
#include "platform/kit/ViewCoding.h"
#include "ui/skin/ParagraphStyle.h"
#include "ui/skin/ParameterAssertionFailure.h"
#include "ui/skin/SkinButton.h"
#include "ui/skin/WindowBackground.h"
#include "ui/skin/XLDrawFunc.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtDebug>

namespace {

const QString TitleKeyAttribute = QStringLiteral("key");

// A pattern is anchored at the window's bottom-left corner; a view inside the window repaints the part of it
// that lies under the view, so the skin continues seamlessly across the view.
ColorRef patternUnderView(const ColorRef& color, const QWidget& view, const QWidget& window)
{
    const Image& pattern = color->patternImage();
    const QPoint offset = view.mapTo(&window, QPoint(0, 0));
    QImage part(view.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    QPainter painter(&part);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The first tile's top is placed so that its bottom rests on the window's bottom, then shifted
    // into the view's coordinates. With a window 400 high, a pattern 100 high and the view at (20,
    // 50), the origin is (-20, 400 - 100 - 50) = (-20, 250).
    painter.setBrushOrigin(-offset.x(), window.height() - static_cast<int>(pattern.size().height) - offset.y());
    painter.fillRect(part.rect(), QBrush(pattern.qimage()));
    painter.end();
    return Color::colorWithPatternImage(Image(part));
}

// The view's window: its top-level ancestor. A view without a parent is in no window.
const QWidget* windowOf(const QWidget& view)
{
    // window() returns the widget itself when it has no parent, so that case must be caught first.
    if (view.parentWidget() == nullptr)
        return nullptr;
    return view.window();
}

void encodeObject(Coder& coder, const ArchiveObject& object, const QString& key)
{
    if (coder.allowsKeyedCoding())
        coder.encodeObject(object, key);
    else
        coder.encodeObject(object);
}

// A missing colour is still written, as an empty object, so that the values after it keep their
// places in an unkeyed archive.
ArchiveObject colorObject(const ColorRef& color)
{
    return color ? ArchiveObject(color) : ArchiveObject();
}

ArchiveObject imageObject(const Image& image)
{
    return image.isNull() ? ArchiveObject() : ArchiveObject(image);
}

} // namespace

// Black serves as "not set" for the background, see resolvedColor, but is an ordinary colour for
// the border.
XLView::XLView(QWidget* parent)
    : QWidget(parent), m_colorBackground(Color::blackColor()), m_colorBorder(Color::blackColor())
{
}

std::unique_ptr<XLView> XLView::initWithCoder(Coder& coder, QWidget* parent)
{
    auto view = std::make_unique<XLView>(parent);
    // encodeWithCoder writes the base view state first, so it has to be read first. On failure the
    // half-built view is destroyed.
    if (!ViewCoding::decodeView(*view, coder))
        return nullptr;
    if (coder.allowsKeyedCoding()) {
        view->m_splitterHorizontal = coder.decodeInt32ForKey(QStringLiteral("splitterHorizontal"));
        view->m_splitterVertical = coder.decodeInt32ForKey(QStringLiteral("splitterVertical"));
        view->m_imageBackground = archivedAs<Image>(coder.decodeObjectForKey(QStringLiteral("imageBackground")));
        view->m_colorBackground = archivedAs<ColorRef>(coder.decodeObjectForKey(QStringLiteral("colorBackground")));
        view->m_colorBorder = archivedAs<ColorRef>(coder.decodeObjectForKey(QStringLiteral("colorBorder")));
        // The number is not checked against the known modes; with one that drawBackground does not
        // handle, the image is not painted.
        view->m_fillMode = FillMode{coder.decodeInt32ForKey(QStringLiteral("fillMode"))};
        view->m_useBackgroundColor = coder.decodeBoolForKey(QStringLiteral("useBackgroundColor"));
        view->m_drawBorder = coder.decodeBoolForKey(QStringLiteral("drawBorder"));
        return view;
    }
    // Unkeyed values are read through pointers, so each local must match its type code: "i" a
    // 32-bit integer, "c" a char. The flags therefore pass through chars rather than bools.
    qint32 splitterHorizontal = 0;
    qint32 splitterVertical = 0;
    qint32 fillMode = 0;
    char useBackgroundColor = 0;
    char drawBorder = 0;
    coder.decodeValueOfObjCType("i", &splitterHorizontal);
    coder.decodeValueOfObjCType("i", &splitterVertical);
    view->m_imageBackground = archivedAs<Image>(coder.decodeObject());
    view->m_colorBackground = archivedAs<ColorRef>(coder.decodeObject());
    view->m_colorBorder = archivedAs<ColorRef>(coder.decodeObject());
    coder.decodeValueOfObjCType("i", &fillMode);
    coder.decodeValueOfObjCType("c", &useBackgroundColor);
    coder.decodeValueOfObjCType("c", &drawBorder);
    view->m_splitterHorizontal = splitterHorizontal;
    view->m_splitterVertical = splitterVertical;
    view->m_fillMode = FillMode{fillMode};
    view->m_useBackgroundColor = useBackgroundColor != 0;
    view->m_drawBorder = drawBorder != 0;
    return view;
}

// The unkeyed order is view state, both splitters, image, background colour, border colour, fill
// mode, then the two flags. A new value must take the same position here and in initWithCoder.
void XLView::encodeWithCoder(Coder& coder) const
{
    ViewCoding::encodeView(*this, coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeInt32(m_splitterHorizontal, QStringLiteral("splitterHorizontal"));
        coder.encodeInt32(m_splitterVertical, QStringLiteral("splitterVertical"));
    } else {
        coder.encodeValueOfObjCType("i", &m_splitterHorizontal);
        coder.encodeValueOfObjCType("i", &m_splitterVertical);
    }
    encodeObject(coder, imageObject(m_imageBackground), QStringLiteral("imageBackground"));
    encodeObject(coder, colorObject(m_colorBackground), QStringLiteral("colorBackground"));
    encodeObject(coder, colorObject(m_colorBorder), QStringLiteral("colorBorder"));
    if (coder.allowsKeyedCoding()) {
        coder.encodeInt32(static_cast<qint32>(m_fillMode), QStringLiteral("fillMode"));
        coder.encodeBool(m_useBackgroundColor, QStringLiteral("useBackgroundColor"));
        coder.encodeBool(m_drawBorder, QStringLiteral("drawBorder"));
        return;
    }
    const char useBackgroundColor = m_useBackgroundColor ? 1 : 0;
    const char drawBorder = m_drawBorder ? 1 : 0;
    const qint32 fillMode = static_cast<qint32>(m_fillMode);
    coder.encodeValueOfObjCType("i", &fillMode);
    coder.encodeValueOfObjCType("c", &useBackgroundColor);
    coder.encodeValueOfObjCType("c", &drawBorder);
}

// Carries over the eight fields of this class one by one; a field added later is lost in copies
// until it is set here too.
std::unique_ptr<XLView> XLView::copy() const
{
    auto view = std::make_unique<XLView>();
    view->setSplitterHorizontal(m_splitterHorizontal);
    view->setSplitterVertical(m_splitterVertical);
    view->setImageBackgroundByImage(m_imageBackground);
    view->setColorBackground(m_colorBackground);
    view->setColorBorder(m_colorBorder);
    view->setFillMode(m_fillMode);
    view->setUseBackgroundColor(m_useBackgroundColor);
    view->setDrawBorder(m_drawBorder);
    return view;
}

// Schedules a repaint, which the setters for the splitters, fill mode and border colour do not.
// Set those first, so that the repaint requested here uses them.
void XLView::setImageBackgroundByImage(const Image& image)
{
    m_imageBackground = image;
    update();
}

void XLView::setImageBackgroundByPath(const QString& path)
{
    const Image loaded = Image::fromFile(path);
    if (!loaded.isValid())
        return;
    setImageBackgroundByImage(loaded);
}

void XLView::setColorBackground(const ColorRef& color)
{
    m_colorBackground = color;
    update();
}

void XLView::setUseBackgroundColor(bool use)
{
    m_useBackgroundColor = use;
    update();
}

void XLView::setDrawBorder(bool draw)
{
    m_drawBorder = draw;
    update();
}

void XLView::drawRect(Canvas& canvas, const Rect&)
{
    drawBackground(canvas);
    drawForeground(canvas);
}

void XLView::drawBackground(Canvas& canvas)
{
    Rect r = bounds();
    if (m_drawBorder) {
        if (m_colorBorder)
            canvas.frameRect(r, *m_colorBorder);
        // The inset applies even when there is no border colour. A 100 x 50 view leaves a 98 x 48
        // area starting at (1, 1).
        r = insetRect(r, 1, 1);
    }
    // The flag wins over an image that is also set. Copy replaces what is on the canvas, so a
    // translucent colour does not mix with it.
    if (m_useBackgroundColor) {
        canvas.fillRect(r, *resolvedColor("drawBackground"), CompositeOp::Copy);
        return;
    }
    if (m_imageBackground.isNull()) {
        canvas.fillRect(r, *resolvedColor("drawBackground"), CompositeOp::Copy);
        return;
    }
    // No colour is resolved on this path, so a view with an image can paint without a window.
    switch (m_fillMode) {
    case FillMode::Tile:
        XLDrawFunc::drawBltImage(canvas, m_imageBackground, r);
        break;
    case FillMode::Stretch:
        XLDrawFunc::drawStretchImage(canvas, m_imageBackground, r);
        break;
    case FillMode::CornerPreserving:
        XLDrawFunc::drawBltCornerThenStretchImage(canvas, m_imageBackground, r, m_splitterHorizontal,
                                                  m_splitterVertical);
        break;
    }
}

void XLView::drawForeground(Canvas&)
{
}

void XLView::loadSkin(QObject*)
{
}

// Reaches direct children only; a child XLView passes the call on to its own. A child that is not
// LanguageRefreshing ends the chain for everything below it.
void XLView::refreshLanguage()
{
    for (QObject* child : children()) {
        if (auto* refreshing = dynamic_cast<LanguageRefreshing*>(child))
            refreshing->refreshLanguage();
    }
}

void XLView::addSubview(QWidget* child)
{
    // Must be read before setParent, which itself hides the widget. A new widget that was never
    // shown also counts as hidden, so the attribute is needed to recognise one hidden on purpose.
    const bool explicitlyHidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
    child->setParent(this);
    if (!explicitlyHidden)
        child->show();

    auto* button = qobject_cast<SkinButton*>(child);
    if (button == nullptr || button->title().isEmpty())
        return;
    // The marker shows that the title was prepared by an earlier call, so adding the button again
    // leaves it as it is.
    if (button->attributedTitle().attributesAtIndex(0).contains(TitleKeyAttribute))
        return;
    ParagraphStyle style = ParagraphStyle::defaultParagraphStyle();
    style.lineBreakMode = LineBreakMode::TruncateTail;
    // Takes the button's alignment before the calls below change it to centred.
    style.alignment = button->alignment();
    const AttributedString::Attributes attributes{
        {AttributedString::ParagraphStyleAttributeName, QVariant::fromValue(style)},
        {TitleKeyAttribute, button->title()},
    };
    button->setAlignment(TextAlignment::Centred);
    button->setAttributedTitle(AttributedString(button->title(), attributes));
    button->setAlignment(TextAlignment::Centred);
}

void XLView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    PainterCanvas canvas(painter, Size{static_cast<float>(width()), static_cast<float>(height())});
    // Qt does not support exceptions leaving an event handler, so the failure ends here as a
    // warning. The foreground is then skipped, though a border may already be drawn.
    try {
        drawRect(canvas, fromQtRect(QRectF(event->rect()), static_cast<float>(height())));
    } catch (const ParameterAssertionFailure& failure) {
        qWarning("%s: %s", failure.method().toUtf8().constData(), failure.what());
    }
}

ColorRef XLView::resolvedColor(const char* method) const
{
    // The order is the view's own colour, a skinned window's background, then the palette of any
    // other window. A skinned window without a colour does not fall back to its palette; like a
    // view in no window, it leads to the exception.
    if (m_colorBackground && m_colorBackground != Color::blackColor())
        return m_colorBackground;
    const QWidget* window = windowOf(*this);
    ColorRef color;
    if (const auto* skinned = dynamic_cast<const WindowBackground*>(window))
        color = skinned->backgroundColor();
    else if (window != nullptr)
        color = Color::fromQColor(window->palette().color(QPalette::Window));
    if (!color)
        throw ParameterAssertionFailure(QString::fromLatin1(method), this, QStringLiteral("XLView"), __LINE__,
                                        QStringLiteral("color"));
    // Only a pattern taken from the window is cut to the view's position; the view's own pattern
    // was returned above unchanged. A colour found here implies a window, so the dereference
    // holds.
    if (color->isPattern())
        return patternUnderView(color, *this, *window);
    return color;
}

Rect XLView::bounds() const
{
    return Rect(0, 0, static_cast<float>(width()), static_cast<float>(height()));
}
