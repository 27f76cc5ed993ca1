#pragma once

// The key code of the event being processed, in the platform's numbering (backspace 51, forward delete
// 117); 0 when no key made the edit (a paste, a cut, the program).
class CurrentEvent
{
public:
    static constexpr int BackspaceKeyCode = 51;
    static constexpr int ForwardDeleteKeyCode = 117;

    static int keyCode();
    static void setKeyCode(int code);
};
