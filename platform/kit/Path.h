#pragma once

#include "platform/kit/Geometry.h"

#include <vector>

// A vector path in y-up coordinates, like the platform's bezier path with straight segments.
class Path
{
public:
    enum class Element { MoveTo, LineTo, Close };
    struct Step {
        Element element;
        Point point;
        bool operator==(const Step&) const = default;
    };

    void moveTo(Point point) { m_steps.push_back({Element::MoveTo, point}); }
    void lineTo(Point point) { m_steps.push_back({Element::LineTo, point}); }
    void closePath() { m_steps.push_back({Element::Close, {}}); }

    const std::vector<Step>& steps() const { return m_steps; }
    bool operator==(const Path&) const = default;

private:
    std::vector<Step> m_steps;
};
