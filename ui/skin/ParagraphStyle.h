#pragma once

#include <QMetaType>

// The platform's paragraph style, as far as titles use it. Alignment numbers: 0 left, 1 right, 2 centred;
// line-break modes: 3 truncate the head, 4 the tail, 5 the middle.
struct ParagraphStyle {
    static constexpr int TruncatingHead = 3;
    static constexpr int TruncatingTail = 4;

    int alignment = 0;
    int lineBreakMode = 0;

    static ParagraphStyle defaultParagraphStyle() { return {}; }
    bool operator==(const ParagraphStyle&) const = default;
};
Q_DECLARE_METATYPE(ParagraphStyle)
