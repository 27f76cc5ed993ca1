/*
 * Checks that work handed over by a worker waits for the GUI thread's event loop, and that
 * sleeping can be replaced by a function.
 */
#include "platform/kit/MainThread.h"
#include "platform/kit/Sleep.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(MainThread, WorkFromAWorkerRunsLaterOnTheGuiThread)
{
    std::atomic<bool> ran = false;
    std::atomic<bool> onGuiThread = false;
    std::thread worker([&] {
        EXPECT_FALSE(MainThread::isMainThread());
        MainThread::perform([&] {
            onGuiThread = MainThread::isMainThread();
            ran = true;
        });
    });
    // Joining doesn't process events, so the posted work can't run until qWaitFor turns the event
    // loop.
    worker.join();
    EXPECT_FALSE(ran) << "perform never waits for the work";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, 2000));
    EXPECT_TRUE(onGuiThread);
}

TEST(Sleep, ASleeperReplacesRealWaits)
{
    double asked = 0;
    Sleep::setSleeper([&](double seconds) { asked += seconds; });
    Sleep::seconds(15);
    // The sleeper is global and refers to a local, so it is cleared before the test ends.
    Sleep::setSleeper({});
    EXPECT_EQ(asked, 15);
}
