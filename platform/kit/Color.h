#pragma once

#include "platform/kit/Image.h"

#include <QColor>

#include <memory>

class Color;
// Colours are shared objects: identity is observable (the shared black is told from a decoded black).
using ColorRef = std::shared_ptr<const Color>;

class Color
{
public:
    static ColorRef blackColor();
    static ColorRef whiteColor();
    static ColorRef clearColor();
    static ColorRef controlColor();
    static ColorRef colorWithCalibratedRGBA(float red, float green, float blue, float alpha);
    static ColorRef colorWithPatternImage(const Image& image);
    static ColorRef fromQColor(const QColor& color);

    // A pattern colour reports its image; its rgba() is then transparent.
    bool isPattern() const { return m_pattern.isValid(); }
    const Image& patternImage() const { return m_pattern; }
    QColor rgba() const { return m_rgba; }

    explicit Color(QColor rgba, Image pattern = Image()) : m_rgba(rgba), m_pattern(std::move(pattern)) {}

private:
    QColor m_rgba;
    Image m_pattern;
};
