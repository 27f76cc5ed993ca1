/*
 * Declares a TestPhone whose plugging, faults and records are played by an emulator, so the device
 * contract can run without hardware, once per phone model.
 */
#pragma once

#include "tests/device/TestPhone.h"

#include "tests/emulator/PhoneEmulator.h"

#include <vector>

// The emulated phone behind a fake usbmuxd, reached through the libimobiledevice backend.
class EmulatedTestPhone : public TestPhone
{
public:
    // Shared by all instances: pullOut() detaches by this id, and saved pair records are looked up
    // under it.
    static constexpr const char* Udid = "00008030-0000BREVALLO01";

    explicit EmulatedTestPhone(const emulator::PhoneModel& model = emulator::newestPhoneModel());
    ~EmulatedTestPhone() override;

    // Gives tests the emulator's own controls, such as read caps, that TestPhone doesn't offer.
    emulator::FakePhone& phone() { return *m_phone; }
    emulator::FakeUsbmuxd& usbmuxd() { return m_usbmuxd; }

    QString localPath(const QString& devicePath) const override;
    void plugIn() override;
    void pullOut() override;
    void setPaired(bool paired) override;
    void failStartSession(int times) override;
    void failStartService(const QString& service, int times) override;
    void setLockBusy(int tries) override;
    void breakLinkAt(int call) override;
    bool pluggedIn() const override;
    QStringList notifications() const override;
    QStringList lockCalls() const override;
    int pairRequests() const override;

    static std::unique_ptr<TestPhone> make();
    // One kind per phone model ("iOS10" ... "iOS17"), for the contract suites.
    static const std::vector<TestPhoneKind>& kinds();

private:
    // Declared first and so destroyed last: the socket and the phone's files lie inside this
    // directory.
    emulator::TempDir m_dir;
    emulator::FakeUsbmuxd m_usbmuxd;
    std::shared_ptr<emulator::FakePhone> m_phone;
};
