/*
 * Stores a widget's geometry as four floats and restores it, by key or by position as the coder
 * allows. Encoding and decoding share the order x, y, width, height, which is the format in a
 * sequential archive.
 */
#include "platform/kit/ViewCoding.h"

#include <QWidget>

#include <array>

namespace {

// The frame's four values (x, y, width, height) and their names in keyed archives.
constexpr std::array<const char*, 4> FrameKeys = {"NSFrame.x", "NSFrame.y", "NSFrame.width", "NSFrame.height"};
using FrameValues = std::array<float, FrameKeys.size()>;

} // namespace

void ViewCoding::encodeView(const QWidget& view, Coder& coder)
{
    const QRect frame = view.geometry();
    const FrameValues values = {float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height())};
    for (std::size_t i = 0; i < values.size(); ++i) {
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
    FrameValues values = {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (coder.allowsKeyedCoding())
            values[i] = coder.decodeFloatForKey(FrameKeys[i]);
        else
            coder.decodeValueOfObjCType("f", &values[i]);
    }
    // Checked before the view is touched, so a failed read leaves its geometry as it was.
    if (coder.failed())
        return false;
    // int() drops a fraction, so 10.7 becomes 10.
    view.setGeometry(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
    return true;
}
