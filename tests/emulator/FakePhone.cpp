#include "tests/emulator/PhoneEmulator.h"
#include "tests/emulator/PhoneState.h"

namespace emulator {

FakePhone::FakePhone(std::string udid, std::string afcRoot)
    : m_state(std::make_shared<detail::PhoneState>(std::move(udid), std::move(afcRoot)))
{
}

FakePhone::~FakePhone() = default;

const std::string& FakePhone::udid() const
{
    return m_state->udid;
}

const std::string& FakePhone::afcRoot() const
{
    return m_state->afcRoot;
}

uint32_t FakePhone::deviceId() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->deviceId;
}

void FakePhone::setPaired(bool paired)
{
    std::lock_guard lock(m_state->mutex);
    m_state->paired = paired;
}

bool FakePhone::paired() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->paired;
}

std::string FakePhone::productVersion() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->productVersion;
}

void FakePhone::setProductVersion(const std::string& version)
{
    std::lock_guard lock(m_state->mutex);
    m_state->productVersion = version;
}

void FakePhone::failStartSession(int times)
{
    std::lock_guard lock(m_state->mutex);
    m_state->startSessionFailures = times;
}

void FakePhone::failStartService(int times, const std::string& service)
{
    std::lock_guard lock(m_state->mutex);
    m_state->startServiceFailures = times;
    m_state->startServiceFaultName = service;
}

void FakePhone::setLockBusy(int times)
{
    std::lock_guard lock(m_state->mutex);
    m_state->lockBusy = times;
}

void FakePhone::setReadCap(uint32_t maxBytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->readCap = maxBytes;
}

void FakePhone::dropWriteAfter(uint64_t bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->dropWriteAfter = bytes;
}

void FakePhone::detachAtAfcOperation(int number)
{
    std::lock_guard lock(m_state->mutex);
    m_state->detachCountdown = number > 0 ? number : 0;
    m_state->detachKind.reset();
}

void FakePhone::detachAtAfcOperation(AfcOperation kind, int nth)
{
    std::lock_guard lock(m_state->mutex);
    m_state->detachCountdown = nth > 0 ? nth : 0;
    m_state->detachKind = static_cast<uint64_t>(kind);
}

void FakePhone::clearFaults()
{
    std::lock_guard lock(m_state->mutex);
    m_state->startSessionFailures = 0;
    m_state->startServiceFailures = 0;
    m_state->startServiceFaultName.clear();
    m_state->lockBusy = 0;
    m_state->readCap = 0;
    m_state->dropWriteAfter.reset();
    m_state->detachCountdown = 0;
    m_state->detachKind.reset();
}

std::vector<std::string> FakePhone::notifications() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->notifications;
}

std::vector<std::string> FakePhone::lockdownRequests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lockdownRequests;
}

std::vector<std::string> FakePhone::startedServices() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->startedServices;
}

std::vector<LockCall> FakePhone::lockCalls() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lockCalls;
}

int FakePhone::pairRequests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->pairRequests;
}

int FakePhone::afcOperationCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->afcOperations;
}

int FakePhone::openAfcConnections() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->openAfcConnections;
}

} // namespace emulator
