/*
 * Implements the TestPhone controls on an emulated phone and a fake usbmuxd. The constructor
 * builds the phone's file area in a temporary directory and points the libimobiledevice backend at
 * the fake socket; the destructor undoes this in reverse. Plugging in and pulling out go through
 * the usbmuxd, while faults and records of calls are passed on to the FakePhone.
 */
#include "tests/device/EmulatedTestPhone.h"

#include "platform/mobiledevice/MobileDevice.h"

#include <filesystem>

EmulatedTestPhone::EmulatedTestPhone(const emulator::PhoneModel& model) : m_usbmuxd(m_dir.file("usbmuxd"))
{
    // The socket path is set and the server started before the backend is chosen at the end, so
    // the backend finds a listening usbmuxd.
    emulator::useEmulatorSocket(m_usbmuxd.socketPath());
    m_usbmuxd.start();
    std::filesystem::create_directories(m_dir.file("afc"));
    emulator::makeFileArea(m_dir.file("afc"), model);
    m_phone = std::make_shared<emulator::FakePhone>(Udid, m_dir.file("afc"));
    m_phone->setModel(model);
    MobileDevice::useLibimobiledevice();
}

EmulatedTestPhone::~EmulatedTestPhone()
{
    // Our subscription ends before the fake usbmuxd goes.
    MobileDevice::setBackend(nullptr);
    m_usbmuxd.stop();
}

std::unique_ptr<TestPhone> EmulatedTestPhone::make()
{
    return std::make_unique<EmulatedTestPhone>();
}

const std::vector<TestPhoneKind>& EmulatedTestPhone::kinds()
{
    // Static because the kinds below are built from c_str() pointers into these strings, which
    // must neither move nor be freed while the kinds are in use.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        // The name takes the part of the version before the first dot, so 10.3 would give iOS10.
        // Two models with the same major version would get the same test name.
        for (const emulator::PhoneModel& model : emulator::phoneModels())
            made.push_back("iOS" + model.productVersion.substr(0, model.productVersion.find('.')));
        return made;
    }();
    static const std::vector<TestPhoneKind> all = [] {
        std::vector<TestPhoneKind> made;
        for (size_t i = 0; i < names.size(); ++i) {
            const emulator::PhoneModel model = emulator::phoneModels()[i];
            made.push_back({names[i].c_str(), [model] { return std::make_unique<EmulatedTestPhone>(model); }});
        }
        return made;
    }();
    return all;
}

QString EmulatedTestPhone::localPath(const QString& devicePath) const
{
    // Device paths start with a slash, so joining is enough: /tone.m4r becomes the file tone.m4r
    // directly under the AFC root.
    return QString::fromStdString(m_phone->afcRoot()) + devicePath;
}

void EmulatedTestPhone::plugIn()
{
    // The same phone object is attached again after a detach, so its settings, files and recorded
    // calls carry over a replug.
    m_usbmuxd.attach(m_phone);
}

void EmulatedTestPhone::pullOut()
{
    m_usbmuxd.detach(Udid);
}

void EmulatedTestPhone::setPaired(bool paired)
{
    m_phone->setPaired(paired);
}

void EmulatedTestPhone::failStartSession(int times)
{
    m_phone->failStartSession(times);
}

void EmulatedTestPhone::failStartService(const QString& service, int times)
{
    m_phone->failStartService(times, service.toStdString());
}

void EmulatedTestPhone::setLockBusy(int tries)
{
    m_phone->setLockBusy(tries);
}

// Counted in AFC requests: the emulated phone breaks the link on receiving the chosen one, before it acts on it.
void EmulatedTestPhone::breakLinkAt(int call)
{
    m_phone->detachAtAfcOperation(call);
}

bool EmulatedTestPhone::pluggedIn() const
{
    // Asks the usbmuxd, so a phone counts as plugged in from attach() on, whether or not a session
    // has managed to attach to it.
    return !m_usbmuxd.attachedUdids().empty();
}

QStringList EmulatedTestPhone::notifications() const
{
    QStringList names;
    for (const std::string& name : m_phone->notifications())
        names << QString::fromStdString(name);
    return names;
}

QStringList EmulatedTestPhone::lockCalls() const
{
    constexpr uint64_t LockUnlock = 12;
    QStringList calls;
    for (const emulator::LockCall& call : m_phone->lockCalls()) {
        // An operation other than LockUnlock is written as lock, and a nonzero status as busy. A
        // refused try followed by a successful one thus reads "lock busy", "lock 0".
        const QString verb = call.operation == LockUnlock ? QStringLiteral("unlock") : QStringLiteral("lock");
        calls << verb + (call.status == 0 ? QStringLiteral(" 0") : QStringLiteral(" busy"));
    }
    return calls;
}

int EmulatedTestPhone::pairRequests() const
{
    return m_phone->pairRequests();
}
