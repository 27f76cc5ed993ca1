/*
 * Makes colours as shared, immutable objects. The black, white, clear and control colours are each
 * built once, on first use, and later calls return the same pointer. The other factories allocate
 * a new object per call, so equal colours made by them still differ by pointer.
 */
#include "platform/kit/Color.h"

ColorRef Color::blackColor()
{
    static const ColorRef black = std::make_shared<const Color>(QColor(0, 0, 0));
    return black;
}

ColorRef Color::whiteColor()
{
    static const ColorRef white = std::make_shared<const Color>(QColor(255, 255, 255));
    return white;
}

ColorRef Color::clearColor()
{
    static const ColorRef clear = std::make_shared<const Color>(QColor(0, 0, 0, 0));
    return clear;
}

ColorRef Color::controlColor()
{
    static const ColorRef control = std::make_shared<const Color>(QColor(232, 232, 232));
    return control;
}

ColorRef Color::colorWithCalibratedRGBA(float red, float green, float blue, float alpha)
{
    return std::make_shared<const Color>(QColor::fromRgbF(red, green, blue, alpha));
}

ColorRef Color::colorWithPatternImage(const Image& image)
{
    return std::make_shared<const Color>(QColor(0, 0, 0, 0), image);
}

ColorRef Color::fromQColor(const QColor& color)
{
    return std::make_shared<const Color>(color);
}
