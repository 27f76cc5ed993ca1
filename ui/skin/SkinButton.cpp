/*
 * Draws a push button's title from an attributed string instead of leaving the text to the style.
 * A new title is stored, mirrored as plain text into QPushButton and then announced through
 * titleChanged(), the hook for subclasses. Measuring and painting both go through
 * titleAttributes(), which reads the attributes at index 0 only, so one set of them applies to the
 * whole title.
 */
#include "ui/skin/SkinButton.h"

#include "platform/kit/FocusRing.h"
#include "ui/skin/XLDrawFunc.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

namespace {

// The title keeps this far from the button's left and right edges.
constexpr int TitleInset = 2;
// A flat button asks for its title's size plus this much room.
constexpr int FlatExtraWidth = 10;
constexpr int FlatExtraHeight = 4;

Qt::Alignment horizontalAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Centred:
        return Qt::AlignHCenter;
    case TextAlignment::Left:
        break;
    }
    // Left and a value outside the enum both end here.
    return Qt::AlignLeft;
}

} // namespace

SkinButton::SkinButton(QWidget* parent) : QPushButton(parent)
{
}

void SkinButton::setTitle(const QString& title)
{
    setAttributedTitle(AttributedString(title));
}

void SkinButton::setAttributedTitle(const AttributedString& title)
{
    m_attributedTitle = title;
    // The plain copy serves text(), accessibility and the QPushButton::sizeHint() of a button that
    // is not flat; painting uses the attributed title.
    setText(title.string());
    updateGeometry();
    update();
    // Comes last because an override may measure the title, as LinkButton's does to resize itself.
    titleChanged();
}

// A styled title carries its own alignment; it follows the button's, so the two never disagree when drawn.
void SkinButton::setAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    const QVariant styleValue =
        m_attributedTitle.attributesAtIndex(0).value(AttributedString::ParagraphStyleAttributeName);
    // A missing attribute gives an invalid QVariant, which fails this type check; the title then
    // stays unstyled and paintEvent() uses m_alignment instead.
    if (styleValue.metaType() == QMetaType::fromType<ParagraphStyle>()) {
        ParagraphStyle style = styleValue.value<ParagraphStyle>();
        style.alignment = alignment;
        m_attributedTitle.addAttribute(AttributedString::ParagraphStyleAttributeName, QVariant::fromValue(style), 0,
                                       m_attributedTitle.length());
    }
    update();
}

AttributedString::Attributes SkinButton::titleAttributes() const
{
    AttributedString::Attributes attributes = m_attributedTitle.attributesAtIndex(0);
    // The button's own font fills in only when the title names none, which keeps the measured
    // width and the painted text on the same font.
    if (!attributes.contains(AttributedString::FontAttributeName))
        attributes.insert(AttributedString::FontAttributeName, font());
    return attributes;
}

float SkinButton::titleWidth() const
{
    return XLDrawFunc::measureText(m_attributedTitle.string(), titleAttributes());
}

QSize SkinButton::sizeHint() const
{
    if (!isFlat())
        return QPushButton::sizeHint();
    const QFontMetrics metrics(titleAttributes().value(AttributedString::FontAttributeName).value<QFont>());
    // A title 51.2 wide in a font 15 high asks for 52 + 10 = 62 by 15 + 4 = 19.
    return QSize(static_cast<int>(std::ceil(titleWidth())) + FlatExtraWidth, metrics.height() + FlatExtraHeight);
}

void SkinButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (!isFlat()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        // Text and icon are cleared so that the style draws the bevel alone; otherwise the plain
        // title would appear under the attributed one.
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
    }
    const AttributedString::Attributes attributes = titleAttributes();
    const QVariant styleValue = attributes.value(AttributedString::ParagraphStyleAttributeName);
    const bool styled = styleValue.metaType() == QMetaType::fromType<ParagraphStyle>();
    // A title's own style decides both alignment and shortening; m_alignment counts only when
    // there is none.
    const ParagraphStyle style =
        styled ? styleValue.value<ParagraphStyle>() : ParagraphStyle{m_alignment, LineBreakMode::WordWrap};

    QFont font = attributes.value(AttributedString::FontAttributeName).value<QFont>();
    // The attribute alone decides the underline, replacing any flag the font already carries.
    font.setUnderline(attributes.value(AttributedString::UnderlineStyleAttributeName).toInt() !=
                      AttributedString::UnderlineNone);
    const QVariant colorValue = attributes.value(AttributedString::ForegroundColorAttributeName);
    // A colour that is missing or not stored as a QColor falls back on the palette's button text.
    const QColor color = colorValue.metaType() == QMetaType::fromType<QColor>() ? colorValue.value<QColor>()
                                                                                : palette().buttonText().color();

    // A button 100 wide leaves 96 for the title, and the truncation below measures against that
    // same width.
    const QRect area = rect().adjusted(TitleInset, 0, -TitleInset, 0);
    QString text = m_attributedTitle.string();
    if (style.lineBreakMode == LineBreakMode::TruncateTail || style.lineBreakMode == LineBreakMode::TruncateHead)
        text = XLDrawFunc::stringByTruncatingStringWithAttributesForWidth(text, AttributedString(text, attributes),
                                                                          static_cast<float>(area.width()),
                                                                          static_cast<qint32>(style.lineBreakMode));
    painter.setFont(font);
    // A disabled button ignores the title's own colour, so a coloured link greys out too.
    painter.setPen(isEnabled() ? color : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, horizontalAlignment(style.alignment) | Qt::AlignVCenter, text);
    FocusRing::drawIfFocused(painter, *this);
}
