#pragma once

#include <QtGlobal>

// How a skin image covers a rectangle. The numbers are the ones view and window archives carry; a value
// outside the three (an archive may hold any) draws nothing.
enum class FillMode : qint32 {
    Tile = 0,             // repeated at its own size from the top-left corner
    Stretch = 1,          // scaled to the rectangle
    CornerPreserving = 2, // corners at their own size, edges repeated, the middle one colour
};
