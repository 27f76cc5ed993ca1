#include "ui/skin/SkinButton.h"

#include "ui/skin/ParagraphStyle.h"
#include "ui/skin/XLDrawFunc.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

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
    setText(title.string());
    updateGeometry();
    update();
    titleChanged();
}

// Like the platform's button, the alignment is also written into a styled title's paragraph style.
void SkinButton::setAlignment(int alignment)
{
    m_alignment = alignment;
    const QVariant styleValue =
        m_attributedTitle.attributesAtIndex(0).value(AttributedString::ParagraphStyleAttributeName);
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
    return QSize(static_cast<int>(std::ceil(titleWidth())) + 10, metrics.height() + 4);
}

void SkinButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (!isFlat()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
    }
    const AttributedString::Attributes attributes = titleAttributes();
    const QVariant styleValue = attributes.value(AttributedString::ParagraphStyleAttributeName);
    const bool styled = styleValue.metaType() == QMetaType::fromType<ParagraphStyle>();
    const ParagraphStyle style = styled ? styleValue.value<ParagraphStyle>() : ParagraphStyle{m_alignment, 0};

    QFont font = attributes.value(AttributedString::FontAttributeName).value<QFont>();
    font.setUnderline(attributes.value(AttributedString::UnderlineStyleAttributeName).toInt() != 0);
    const QVariant colorValue = attributes.value(AttributedString::ForegroundColorAttributeName);
    const QColor color = colorValue.metaType() == QMetaType::fromType<QColor>() ? colorValue.value<QColor>()
                                                                                : palette().buttonText().color();

    const QRect area = rect().adjusted(2, 0, -2, 0);
    QString text = m_attributedTitle.string();
    if (style.lineBreakMode == ParagraphStyle::TruncatingTail || style.lineBreakMode == ParagraphStyle::TruncatingHead)
        text = XLDrawFunc::stringByTruncatingStringWithAttributesForWidth(
            text, AttributedString(text, attributes), static_cast<float>(area.width()), style.lineBreakMode);
    const Qt::Alignment horizontal = style.alignment == 1   ? Qt::AlignRight
                                     : style.alignment == 2 ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
    painter.setFont(font);
    painter.setPen(isEnabled() ? color : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, horizontal | Qt::AlignVCenter, text);
}
