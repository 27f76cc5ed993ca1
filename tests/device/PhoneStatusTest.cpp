/*
 * Checks that a state published from a worker thread reaches a receiver on the GUI thread, and
 * only when it differs from the one before. The worker publishes, the test joins it, and pumpUntil
 * then runs the event loop that delivers the queued signals into one vector.
 */
#include "tests/device/TestPhone.h"

#include "device/PhoneStatus.h"
#include "platform/kit/MainThread.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

struct Seen {
    PhoneState state;
    QString name;
    bool onGuiThread;
    bool operator==(const Seen&) const = default;
};

} // namespace

TEST(PhoneStatus, ChangesReachTheGuiThreadQueuedOncePerChange)
{
    PhoneStatus status;
    std::vector<Seen> seen;
    QObject receiver;
    // The receiver lives in the test's thread, so an emission from the worker is queued to that
    // thread and the vector needs no lock.
    QObject::connect(&status, &PhoneStatus::phoneStateChanged, &receiver, [&](PhoneState state, QString name) {
        seen.push_back({state, name, MainThread::isMainThread()});
    });
    const std::pair<PhoneState, QString> published[] = {
        {PhoneState::NeedsTrust, QStringLiteral("Kim's iPhone")},
        {PhoneState::NeedsTrust, QStringLiteral("Kim's iPhone")}, // no change: not announced again
        {PhoneState::PairingPending, QStringLiteral("Kim's iPhone")},
        {PhoneState::Ready, QStringLiteral("Kim's iPhone")},
    };
    std::thread worker([&] {
        for (const auto& [state, name] : published)
            status.publish(state, name);
    });
    // No events are processed before this point, so after the join the deliveries are still
    // waiting.
    worker.join();
    EXPECT_TRUE(seen.empty()); // never emitted inside publish
    EXPECT_EQ(status.state(), PhoneState::Ready);
    EXPECT_TRUE(pumpUntil([&] { return seen.size() == 3; }));
    const std::vector<Seen> expected = {
        {PhoneState::NeedsTrust, QStringLiteral("Kim's iPhone"), true},
        {PhoneState::PairingPending, QStringLiteral("Kim's iPhone"), true},
        {PhoneState::Ready, QStringLiteral("Kim's iPhone"), true},
    };
    EXPECT_EQ(seen, expected);
    // A change published from the GUI thread itself must be announced too.
    status.publish(PhoneState::NoPhone, {});
    EXPECT_TRUE(pumpUntil([&] { return seen.size() == 4; }));
}
