#pragma once

#include "tests/emulator/PhoneEmulator.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace emulator::detail {

// What one fake phone is and has seen. Written by the test thread (faults) and by the usbmuxd's connection
// threads (records); every field is guarded by `mutex`.
struct PhoneState {
    PhoneState(std::string udidIn, std::string afcRootIn) : udid(std::move(udidIn)), afcRoot(std::move(afcRootIn)) {}

    const std::string udid;
    const std::string afcRoot;

    mutable std::mutex mutex;
    uint32_t deviceId = 0;
    bool paired = true;
    bool forgotten = false;
    PairAnswer pairAnswer = PairAnswer::Pending;
    std::set<std::string> acceptedHostIds; // hosts paired through an accepted Pair request
    std::string savedPairRecord;           // the record a host saved through usbmuxd; empty when none
    PhoneModel model = newestPhoneModel();
    std::chrono::milliseconds lockdownIdle = LockdownIdleTimeout;
    bool renameReplaces = true;

    int startSessionFailures = 0;
    std::string startSessionError;
    int startServiceFailures = 0;
    std::string startServiceFaultName;
    int lockBusy = 0;
    uint32_t readCap = 0;
    std::optional<uint64_t> dropWriteAfter;
    int detachCountdown = 0; // requests left until the detach; 0 when none is armed
    std::optional<uint64_t> detachKind;

    std::vector<std::string> notifications;
    std::vector<std::string> lockdownRequests;
    std::vector<std::string> startedServices;
    std::vector<LockCall> lockCalls;
    int pairRequests = 0;
    int validatePairRequests = 0;
    int droppedIdleConnections = 0;
    int afcOperations = 0;
    int openAfcConnections = 0;
    struct LockOwner {
        const void* connection;
        uint64_t handle;
        bool operator==(const LockOwner&) const = default;
    };
    std::map<std::string, LockOwner> lockOwners; // AFC path -> the file handle holding its exclusive lock

    // Whether lockdownd takes this HostID for a paired host.
    bool acceptsHostLocked(const std::string& hostId) const
    {
        if (acceptedHostIds.count(hostId) != 0) {
            return true;
        }
        return paired && !forgotten && hostId == pairingKeys().hostId;
    }

    // A fault counter: true while it still fails; positive counts run down, Always never does.
    static bool takeFailure(int& counter)
    {
        if (counter == 0) {
            return false;
        }
        if (counter > 0) {
            --counter;
        }
        return true;
    }
};

} // namespace emulator::detail
