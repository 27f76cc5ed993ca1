/*
 * Turns each position passed to the C callbacks into one notification on the default center.
 */
#include "media/MediaCallbacks.h"

#include "platform/kit/NotificationCenter.h"

extern "C" void getPos(float position)
{
    NotificationCenter::defaultCenter().postNotification(MediaCallbacks::CallbackNotification, nullptr,
                                                         {{MediaCallbacks::CurPosKey, position}});
}

extern "C" void ripProgressfu(float position)
{
    // Uses the same key as getPos, so only the notification name tells the two positions apart.
    NotificationCenter::defaultCenter().postNotification(MediaCallbacks::RipProgressCallbackNotification, nullptr,
                                                         {{MediaCallbacks::CurPosKey, position}});
}
