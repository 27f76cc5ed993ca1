#include "platform/kit/ViewCoding.h"

#include <QWidget>

namespace {

const char* const FrameKeys[] = {"NSFrame.x", "NSFrame.y", "NSFrame.width", "NSFrame.height"};

} // namespace

void ViewCoding::encodeView(const QWidget& view, Coder& coder)
{
    const QRect frame = view.geometry();
    const float values[] = {float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height())};
    for (int i = 0; i < 4; ++i) {
        if (coder.allowsKeyedCoding())
            coder.encodeFloat(values[i], FrameKeys[i]);
        else
            coder.encodeValueOfObjCType("f", &values[i]);
    }
}

bool ViewCoding::decodeView(QWidget& view, Coder& coder)
{
    if (coder.failed())
        return false;
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (coder.allowsKeyedCoding())
            values[i] = coder.decodeFloatForKey(FrameKeys[i]);
        else
            coder.decodeValueOfObjCType("f", &values[i]);
    }
    if (coder.failed())
        return false;
    view.setGeometry(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
    return true;
}
