#pragma once

// The key that made the edit being processed, so the time formatter can tell a deletion from typing. The two
// deleting keys keep the fixed numbers below; 0 means no key made the edit (a paste, a cut, the program).
class CurrentEvent
{
public:
    static constexpr int BackspaceKeyCode = 51;
    static constexpr int ForwardDeleteKeyCode = 117;

    static int keyCode();
    static void setKeyCode(int code);
};
