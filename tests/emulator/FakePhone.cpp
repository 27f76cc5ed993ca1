/*
 * Gives a test its controls over an emulated phone: a table of models to imitate, plus setters,
 * fault switches and counters over one shared PhoneState. FakeUsbmuxd and the services it runs
 * work on that same state from their own threads, so the settings and counters are reached under
 * its mutex. Pairing keys are made early, in the constructor and in setHostRecord, before a client
 * can be waiting for them. clearFaults disarms the faults in one step and leaves the pairing, lock
 * and model settings alone.
 */
#include "tests/emulator/PhoneEmulator.h"
#include "tests/emulator/PhoneState.h"

#include <cstdlib>
#include <filesystem>

namespace emulator {

bool PhoneModel::knowsValidatePair() const
{
    // atoi stops at the first dot, so "10.3.4" gives 10 and true, while "12.5.7" gives 12 and
    // false. Text without a leading number gives 0, hence true.
    return std::atoi(productVersion.c_str()) < 11;
}

const std::vector<PhoneModel>& phoneModels()
{
    // Keep the oldest first: newestPhoneModel takes the last entry. The table is built once and
    // lives until the program ends, so references and pointers into it stay valid.
    static const std::vector<PhoneModel> models = {
        {"10.3.4", "14G61", "iPhone5,2", "Kim's iPhone 5"},
        {"12.5.7", "16H81", "iPhone7,2", "Kim's iPhone 6"},
        {"15.8", "19H370", "iPhone9,3", "Kim's iPhone 7"},
        {"16.7.8", "20H343", "iPhone12,8", "Sam's iPhone SE", false},
        {"17.5.1", "21F90", "iPhone15,2", "Kim's iPhone 14 Pro"},
    };
    return models;
}

const PhoneModel& newestPhoneModel()
{
    return phoneModels().back();
}

const PhoneModel* findPhoneModel(const std::string& version)
{
    // Accepts the full version or the major number alone: "15" and "15.8" both find 15.8, but
    // "16.7" equals neither "16.7.8" nor "16" and ends in nullptr.
    for (const PhoneModel& model : phoneModels()) {
        const std::string major = model.productVersion.substr(0, model.productVersion.find('.'));
        if (version == model.productVersion || version == major) {
            return &model;
        }
    }
    return nullptr;
}

void makeFileArea(const std::string& afcRoot, const PhoneModel& model)
{
    // A folder that already exists is no error; a real failure goes unreported and shows only as a
    // missing folder.
    std::error_code ignored;
    std::filesystem::create_directories(afcRoot + "/iTunes_Control", ignored);
    if (model.hasITunesFolder) {
        std::filesystem::create_directories(afcRoot + "/iTunes_Control/iTunes", ignored);
    }
}

FakePhone::FakePhone(std::string udid, std::string afcRoot)
    : m_state(std::make_shared<detail::PhoneState>(std::move(udid), std::move(afcRoot)))
{
    pairingKeys(); // slow once: made before any client waits for it
}

// The state is shared, so it can outlive this object: FakeUsbmuxd keeps a reference for every
// phone it ever attached.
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
    // Unpairing must also drop the saved record, since readPairRecord serves a non-empty one even
    // when paired is false. Either value clears forgotten, so call setForgotten after this, not
    // before.
    std::lock_guard lock(m_state->mutex);
    m_state->paired = paired;
    m_state->forgotten = false;
    if (!paired) {
        m_state->acceptedHosts.clear();
        m_state->savedPairRecord.clear();
    }
}

void FakePhone::setForgotten(bool forgotten)
{
    std::lock_guard lock(m_state->mutex);
    m_state->forgotten = forgotten;
}

void FakePhone::setPairAnswer(PairAnswer answer)
{
    std::lock_guard lock(m_state->mutex);
    m_state->pairAnswer = answer;
}

void FakePhone::queuePairAnswers(const std::vector<PairAnswer>& answers)
{
    std::lock_guard lock(m_state->mutex);
    m_state->pairAnswers.insert(m_state->pairAnswers.end(), answers.begin(), answers.end());
}

void FakePhone::setLocked(bool locked)
{
    std::lock_guard lock(m_state->mutex);
    m_state->locked = locked;
}

void FakePhone::setHostRecord(HostRecord record)
{
    // Made here, not while usbmuxd answers: a client gives up on a slow ReadPairRecord and pairs instead.
    pairingKeys(record);
    // Taken once the keys exist, so threads that need this mutex do not wait while they are made.
    std::lock_guard lock(m_state->mutex);
    m_state->hostRecord = record;
}

void FakePhone::setModel(const PhoneModel& model)
{
    std::lock_guard lock(m_state->mutex);
    m_state->model = model;
}

PhoneModel FakePhone::model() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->model;
}

void FakePhone::setLockdownIdleTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard lock(m_state->mutex);
    m_state->lockdownIdle = timeout;
}

void FakePhone::setRenameReplaces(bool replaces)
{
    std::lock_guard lock(m_state->mutex);
    m_state->renameReplaces = replaces;
}

bool FakePhone::paired() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->paired;
}

std::string FakePhone::productVersion() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->model.productVersion;
}

void FakePhone::setProductVersion(const std::string& version)
{
    std::lock_guard lock(m_state->mutex);
    // Changes the version alone; the build and device name of the current model stay.
    m_state->model.productVersion = version;
}

void FakePhone::failStartSession(int times, const std::string& error)
{
    std::lock_guard lock(m_state->mutex);
    m_state->startSessionFailures = times;
    m_state->startSessionError = error;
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
    // Zero or a negative number disarms the countdown. The kind is cleared as well, or one set by
    // the other overload would still apply to this count.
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
    // Emptied rather than set to zero, because zero is itself a byte count that a test can ask
    // for.
    m_state->dropWriteAfter.reset();
    m_state->detachCountdown = 0;
    m_state->detachKind.reset();
}

std::vector<std::string> FakePhone::notifications() const
{
    // This getter and those below that return lists hand out copies, so a test can compare them
    // while service threads go on appending.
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

int FakePhone::validatePairRequests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->validatePairRequests;
}

int FakePhone::droppedIdleConnections() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->droppedIdleConnections;
}

int FakePhone::refusedCertificates() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->refusedCertificates;
}

ToneLibrary& FakePhone::toneLibrary()
{
    return m_state->toneLibrary;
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
