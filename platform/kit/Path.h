#pragma once

#include "platform/kit/Geometry.h"

#include <vector>

// An outline of straight segments in y-up coordinates, for a Canvas to stroke or fill.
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
