#pragma once

#include "platform/kit/Coder.h"

class QWidget;

// Every view archive starts with the view's frame, written and read here before the subclass's own values.
class ViewCoding
{
public:
    static void encodeView(const QWidget& view, Coder& coder);
    // False when the archive is damaged or ends before the frame; the caller then makes no view.
    static bool decodeView(QWidget& view, Coder& coder);
};
