/*
 * Pins down how notifications are delivered: directly within postNotification, on the poster's
 * thread, filtered by name and sender, and with observers free to unregister at any time. Each
 * test uses its own center, and the owner's address serves merely as the key for removal.
 */
#include "platform/kit/NotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

TEST(NotificationCenter, DeliversSynchronouslyOnThePostingThread)
{
    NotificationCenter center;
    std::thread::id deliveredOn;
    QVariantMap info;
    int owner = 0;
    center.addObserver(&owner, "Ping", nullptr, [&](const Notification& n) {
        deliveredOn = std::this_thread::get_id();
        info = n.userInfo;
    });
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        center.postNotification("Ping", nullptr, {{"CUR_POS", 7}});
    });
    worker.join();
    // The ids are compared after join(), which also makes the worker's writes visible to this
    // thread.
    EXPECT_EQ(deliveredOn, workerId);
    EXPECT_EQ(info.value("CUR_POS").toInt(), 7);
}

TEST(NotificationCenter, RemovedObserverGetsNothingAndObjectsFilter)
{
    NotificationCenter center;
    int owner = 0;
    int sender = 0;
    int other = 0;
    int anyCount = 0;
    int senderCount = 0;
    // A null object accepts each sender, a given one only itself. The two "N" posts therefore
    // count 2 here and 1 for `sender`; "Other" matches neither.
    center.addObserver(&owner, "N", nullptr, [&](const Notification&) { ++anyCount; });
    center.addObserver(&owner, "N", &sender, [&](const Notification&) { ++senderCount; });
    center.postNotification("N", &other);
    center.postNotification("N", &sender);
    center.postNotification("Other", &sender);
    EXPECT_EQ(anyCount, 2);
    EXPECT_EQ(senderCount, 1);
    center.removeObserver(&owner);
    center.postNotification("N", &sender);
    EXPECT_EQ(anyCount, 2);
    EXPECT_EQ(senderCount, 1);
}

TEST(NotificationCenter, AnObserverMayRemoveItselfWhileHandling)
{
    NotificationCenter center;
    int owner = 0;
    int calls = 0;
    center.addObserver(&owner, "N", nullptr, [&](const Notification&) {
        ++calls;
        // Removal happens while the center is still delivering, so delivery has to cope with its
        // observer list changing midway.
        center.removeObserver(&owner);
    });
    center.postNotification("N");
    center.postNotification("N");
    EXPECT_EQ(calls, 1);
}
