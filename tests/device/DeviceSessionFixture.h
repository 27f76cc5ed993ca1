#pragma once

#include "tests/device/TestPhone.h"

#include "device/PhoneSession.h"
#include "platform/kit/MainThread.h"
#include "platform/kit/Sleep.h"
#include "platform/mobiledevice/MobileDevice.h"
#include "tests/support/PrintTo.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

// A session subscribed to one test phone, its two announcements counted, and sleeping recorded instead of done.
class DeviceSession
{
public:
    explicit DeviceSession(std::unique_ptr<TestPhone> phone) : m_phone(std::move(phone))
    {
        Sleep::setSleeper([this](double seconds) {
            std::lock_guard guard(m_sleepMutex);
            m_sleeps.push_back(seconds);
        });
        QObject::connect(&record, &PhoneSession::deviceMounted, [this] {
            ++mounts;
            offMainThread += MainThread::isMainThread() ? 0 : 1;
        });
        QObject::connect(&record, &PhoneSession::deviceUnMounted, [this] {
            ++unmounts;
            offMainThread += MainThread::isMainThread() ? 0 : 1;
        });
    }

    ~DeviceSession()
    {
        m_subscription.reset();
        m_phone.reset();
        Sleep::setSleeper({});
    }

    TestPhone& phone() { return *m_phone; }
    PhoneSession* data() { return &record; }

    bool subscribe()
    {
        m_subscription = record.initDevice();
        return m_subscription.isActive();
    }

    // Runs `change` and waits until the GUI thread has handed `events` more device events to the callback.
    bool deliver(const std::function<void()>& change, int events = 1)
    {
        const uint64_t target = MobileDevice::deliveredEventCount() + static_cast<uint64_t>(events);
        change();
        return pumpUntil([target] { return MobileDevice::deliveredEventCount() >= target; });
    }
    bool plugIn()
    {
        return deliver([this] { m_phone->plugIn(); });
    }
    bool pullOut()
    {
        return deliver([this] { m_phone->pullOut(); });
    }
    // Subscribed and attached, with the attach announced.
    bool ready() { return subscribe() && plugIn() && mounts == 1; }

    std::vector<double> sleeps()
    {
        std::lock_guard guard(m_sleepMutex);
        return m_sleeps;
    }

    PhoneSession record;
    std::atomic<int> mounts{0};
    std::atomic<int> unmounts{0};
    std::atomic<int> offMainThread{0};

private:
    std::unique_ptr<TestPhone> m_phone;
    DeviceSubscription m_subscription;
    std::mutex m_sleepMutex;
    std::vector<double> m_sleeps;
};

// Runs `body`, which must print nothing (standard output is the command line's result stream; the device layer
// logs), and returns the failure it left in the session.
template <typename Body> PhoneError failureOf(const PhoneSession* session, Body body)
{
    testing::internal::CaptureStdout();
    body();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "printed on standard output";
    return session->lastPhoneError();
}

QByteArray patternBytes(qsizetype size);
bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
