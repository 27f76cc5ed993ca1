#include "platform/kit/CurrentEvent.h"

namespace {

// Only the GUI thread handles events.
int g_keyCode = 0;

} // namespace

int CurrentEvent::keyCode()
{
    return g_keyCode;
}

void CurrentEvent::setKeyCode(int code)
{
    g_keyCode = code;
}
