#pragma once

#include "platform/kit/Coder.h"

class QWidget;

// The platform view's own part of an archive (its frame), written before a subclass's values.
class ViewCoding
{
public:
    static void encodeView(const QWidget& view, Coder& coder);
    // False when the archive holds no usable view state; the caller then returns nothing.
    static bool decodeView(QWidget& view, Coder& coder);
};
