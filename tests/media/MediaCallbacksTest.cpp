/*
 * Calls the player and rip progress callbacks directly and checks that each posts its position, as
 * a float, under its own notification name.
 */
#include "media/MediaCallbacks.h"

#include "platform/kit/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(MediaCallbacks, PostPositionsUnderTheirNames)
{
    QVariant playerPos;
    QVariant ripPos;
    int owner = 0;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(&owner, "CallbackNotification", nullptr,
                       [&](const Notification& n) { playerPos = n.userInfo.value("CUR_POS"); });
    center.addObserver(&owner, "ripProgressCallbackNotification", nullptr,
                       [&](const Notification& n) { ripPos = n.userInfo.value("CUR_POS"); });
    getPos(12.9f);
    ripProgressfu(12.9f);
    // The default center outlives this test and the handlers refer to its locals, so they must be
    // gone before it returns.
    center.removeObserver(&owner);
    EXPECT_EQ(playerPos.typeId(), QMetaType::Float);
    EXPECT_FLOAT_EQ(playerPos.toFloat(), 12.9f) << "the player's position keeps its fraction";
    EXPECT_FLOAT_EQ(ripPos.toFloat(), 12.9f);
}
