#pragma once

// The two position callbacks handed to the media libraries; they post on the calling thread.
namespace MediaCallbacks {

inline constexpr const char* CallbackNotification = "CallbackNotification";
inline constexpr const char* RipProgressCallbackNotification = "ripProgressCallbackNotification";
inline constexpr const char* CurPosKey = "CUR_POS";

} // namespace MediaCallbacks

// Player position: posted as the float itself, so the cursor and the clip's end stop follow it closely.
extern "C" void getPos(float position);
// Conversion progress: posted as the float itself.
extern "C" void ripProgressfu(float position);
