/*
 * Puts a FaultyPhone behind the TestPhone interface and keeps it installed as the MobileDevice
 * backend from construction to destruction. The switches pass straight through to that phone,
 * while lockCalls rewrites its records into the common wording. pumpUntil, which tests use to wait
 * for queued events, is defined here as well.
 */
#include "tests/device/SimulatedTestPhone.h"

#include "platform/mobiledevice/MobileDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

bool pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The condition is tested before the clock, so one that already holds returns true without
        // processing an event.
        if (timer.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

SimulatedTestPhone::SimulatedTestPhone() : m_phone(std::make_shared<FaultyPhone>(m_dir.path()))
{
    // A phone synced with iTunes: its file area holds the folder of its index.
    QDir().mkpath(localPath(QStringLiteral("/iTunes_Control/iTunes")));
    // The backend is set for the whole process: a phone made later takes this one's place, and the
    // destructor clears whichever is set.
    MobileDevice::setBackend(m_phone);
}

SimulatedTestPhone::~SimulatedTestPhone()
{
    MobileDevice::setBackend(nullptr);
}

std::unique_ptr<TestPhone> SimulatedTestPhone::make()
{
    return std::make_unique<SimulatedTestPhone>();
}

QString SimulatedTestPhone::localPath(const QString& devicePath) const
{
    return m_phone->localPath(devicePath);
}

void SimulatedTestPhone::plugIn()
{
    m_phone->attach();
}

void SimulatedTestPhone::pullOut()
{
    m_phone->detach();
}

void SimulatedTestPhone::setPaired(bool paired)
{
    m_phone->setPaired(paired);
}

void SimulatedTestPhone::failStartSession(int times)
{
    m_phone->failCall(QStringLiteral("AMDeviceStartSession"), times);
}

void SimulatedTestPhone::failStartService(const QString& service, int times)
{
    m_phone->failStartService(service, times);
}

void SimulatedTestPhone::setLockBusy(int tries)
{
    m_phone->setLockBusy(tries);
}

QStringList SimulatedTestPhone::notifications() const
{
    return m_phone->notifications();
}

QStringList SimulatedTestPhone::lockCalls() const
{
    QStringList calls;
    for (const QString& call : m_phone->lockCalls()) {
        // An entry is a call name and its answer, so "AFCFileRefLock 0" becomes "lock 0" and a
        // non-zero answer to the same call becomes "lock busy".
        const QStringList parts = call.split(QLatin1Char(' '));
        const QString verb =
            parts[0] == QStringLiteral("AFCFileRefLock") ? QStringLiteral("lock") : QStringLiteral("unlock");
        calls << verb + (parts[1] == QStringLiteral("0") ? QStringLiteral(" 0") : QStringLiteral(" busy"));
    }
    return calls;
}

void SimulatedTestPhone::breakLinkAt(int call)
{
    m_phone->detachAtCall(call);
}

bool SimulatedTestPhone::pluggedIn() const
{
    return m_phone->isAttached();
}
