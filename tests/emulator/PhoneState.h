#pragma once

#include "tests/emulator/PhoneEmulator.h"
#include "tests/emulator/ToneLibrary.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace emulator::detail {

// What one fake phone is and has seen. Written by the test thread (faults) and by the usbmuxd's connection
// threads (records); every field is guarded by `mutex`.
struct PhoneState {
    PhoneState(std::string udidIn, std::string afcRootIn)
        : udid(std::move(udidIn)), afcRoot(std::move(afcRootIn)),
          toneLibrary(afcRoot, [this](const std::string& afcPath) {
              std::lock_guard lock(mutex);
              return lockOwners.count(afcPath) != 0;
          })
    {
    }

    const std::string udid;
    const std::string afcRoot;
    ToneLibrary toneLibrary; // thread-safe on its own; never called with `mutex` held

    mutable std::mutex mutex;
    uint32_t deviceId = 0;
    bool paired = true;
    bool forgotten = false;
    bool locked = false;
    PairAnswer pairAnswer = PairAnswer::Pending;
    std::deque<PairAnswer> pairAnswers; // answered first, one per Pair request
    HostRecord hostRecord = HostRecord::Sha256;
    struct TrustedHost {
        std::string rootCertificate; // PEM, as the host's pair record gave them
        std::string hostCertificate;
    };
    std::map<std::string, TrustedHost> acceptedHosts; // hosts paired through an accepted Pair request, by HostID
    std::string savedPairRecord;                      // the record a host saved through usbmuxd; empty when none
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
    int refusedCertificates = 0;
    int afcOperations = 0;
    int openAfcConnections = 0;
    struct LockOwner {
        const void* connection;
        uint64_t handle;
        bool operator==(const LockOwner&) const = default;
    };
    std::map<std::string, LockOwner> lockOwners; // AFC path -> the file handle holding its exclusive lock

    // Whether lockdownd takes this HostID for a paired host.
    bool acceptsHostLocked(const std::string& hostId) const { return trustedHostLocked(hostId).has_value(); }

    // The certificates the phone keeps for a paired host: the ones its Pair request brought, or, for the host
    // the phone was paired with before the test, ours (the foreign record's HostID is ours too, its
    // certificates are not).
    std::optional<TrustedHost> trustedHostLocked(const std::string& hostId) const
    {
        if (auto it = acceptedHosts.find(hostId); it != acceptedHosts.end()) {
            return it->second;
        }
        if (!paired || forgotten || hostId != pairingKeys().hostId) {
            return std::nullopt;
        }
        const PairingKeys& keys = pairingKeys(hostRecord == HostRecord::Foreign ? HostRecord::Sha256 : hostRecord);
        return TrustedHost{keys.rootCertificate, keys.hostCertificate};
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
