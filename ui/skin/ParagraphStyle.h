#pragma once

#include <QMetaType>

// Where a title sits across its button.
enum class TextAlignment : int { Left = 0, Right = 1, Centred = 2 };

// How a title that does not fit is shortened. The truncating modes keep the numbers that
// XLDrawFunc::stringByTruncatingStringWithAttributesForWidth takes.
enum class LineBreakMode : qint32 { WordWrap = 0, TruncateHead = 3, TruncateTail = 4, TruncateMiddle = 5 };

// The paragraph style a title carries under AttributedString::ParagraphStyleAttributeName.
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;

    static ParagraphStyle defaultParagraphStyle() { return {}; }
    bool operator==(const ParagraphStyle&) const = default;
};
Q_DECLARE_METATYPE(ParagraphStyle)
