#pragma once

#include "platform/kit/Color.h"

// A skinned window's background colour, which views without a colour of their own paint with.
class WindowBackground
{
public:
    virtual ~WindowBackground() = default;
    virtual ColorRef backgroundColor() const = 0;
};
