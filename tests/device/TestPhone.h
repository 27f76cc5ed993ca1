#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A phone for the device tests, with its file area on disk and its fault switches, reached through whichever
// backend it installs (the simulated phone, or libimobiledevice against the emulated phone). The same test code
// runs on both.
class TestPhone
{
public:
    virtual ~TestPhone() = default;

    // The file on this computer that holds a device path.
    virtual QString localPath(const QString& devicePath) const = 0;
    virtual void plugIn() = 0;
    virtual void pullOut() = 0;

    virtual void setPaired(bool paired) = 0;
    virtual void failStartSession(int times) = 0;
    virtual void failStartService(const QString& service, int times) = 0;
    virtual void setLockBusy(int tries) = 0;
    // The link breaks at the call-th request to the phone from now, as a pulled cable would: the phone is gone
    // from there until plugIn(); 0 disarms it.
    virtual void breakLinkAt(int call) = 0;
    virtual bool pluggedIn() const = 0;

    // Names the phone received through its notification proxy, in order.
    virtual QStringList notifications() const = 0;
    // Exclusive lock attempts and unlocks, as "lock <answer>" / "unlock <answer>" (answer 0 or non-zero "busy").
    virtual QStringList lockCalls() const = 0;
    // Times the phone was asked to pair.
    virtual int pairRequests() const = 0;
};

using TestPhoneFactory = std::function<std::unique_ptr<TestPhone>()>;

struct TestPhoneKind {
    const char* name;
    TestPhoneFactory make;
};

// Pumps the GUI thread's events until `done` holds; false after a deadline that only stops a broken test.
bool pumpUntil(const std::function<bool()>& done);
