#pragma once

#include "platform/mobiledevice/PhoneBackend.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class SimulatedPhone;

// A phone backend for tests that wraps another one (the simulated phone, or libimobiledevice talking to the
// emulated phone): switches make any step fail, and every call is recorded with its answer. Thread-safe; the
// wrapped backend is called without this object's lock held, so a slow phone never blocks a detach.
class FaultyPhone : public PhoneBackend
{
public:
    static constexpr int Always = -1;

    struct Call {
        QString function;
        QString argument;
        int result = 0;
    };

    // Over a simulated phone whose file area is `root`.
    explicit FaultyPhone(const QString& root);
    // Over any backend; `pullOut` detaches the phone behind it (used by detachAtCall).
    FaultyPhone(std::shared_ptr<PhoneBackend> inner, std::function<void()> pullOut);
    ~FaultyPhone() override;

    // Only over a simulated phone.
    QString root() const;
    QString localPath(const QString& devicePath) const;
    void attach();
    void detach();
    void sendEvent(uint32_t kind);
    bool isAttached() const;

    // Faults. `function` is a framework function's name ("AFCFileRefWrite"); it fails `times` more calls, each
    // answering `answer` (an unknown error unless given).
    void setPaired(bool paired);
    void failCall(const QString& function, int times = Always, int answer = 0);
    void failStartService(const QString& service, int times = Always);
    void setLockBusy(int tries);
    // Each read answers at most this many bytes (0: no cap), as a file that shrank would.
    void setReadCap(uint32_t bytes);
    void setOmitSizeAttribute(bool omit);
    // The number-th device call from now detaches the phone and fails.
    void detachAtCall(int number);
    // The number-th device call from now fails once, as a transient error would; the phone stays.
    void failAtCall(int number);
    // "st_size" answers this instead of the file's size (0: the real size).
    void setClaimedSize(uint64_t bytes);
    void clearFaults();

    // Records: every device call with its result; what the phone accepted, in order.
    std::vector<Call> calls() const;
    // "AMDPostNotification <name>", "AFCFileRefOpen <path>", "AFCFileRefLock", "AFCFileRefUnlock",
    // "AFCFileRefClose <path>", "AFCFileRefWrite <path>", "AFCRenamePath <to>", ... for calls that succeeded.
    QStringList journal() const;
    QStringList notifications() const;
    // "AFCFileRefLock <result>" and "AFCFileRefUnlock <result>" for every call, in order.
    QStringList lockCalls() const;
    int callCount() const;
    void clearRecords();

// Every call is recorded and may be failed, except deviceDisconnect and deviceCopyValue, which pass through
// unrecorded (no fault switch needs them); devicePair is recorded as "AMDevicePair".
#define BREVALLO_PHONE_FUNCTION_END override
#include "platform/mobiledevice/PhoneBackendFunctions.inc"
#undef BREVALLO_PHONE_FUNCTION_END

private:
    // Counts the call and applies the switches; non-zero is the failure to answer, already recorded.
    int enter(const char* function, const QString& argument);
    int record(const char* function, const QString& argument, int result);
    QString pathOf(afc_file_ref ref) const;

    std::shared_ptr<SimulatedPhone> m_simulated; // null over another backend
    std::shared_ptr<PhoneBackend> m_inner;
    std::function<void()> m_pullOut;
    mutable std::mutex m_mutex; // guards everything below

    bool m_paired = true;
    QHash<QString, int> m_failures;
    QHash<QString, int> m_failureAnswers;
    QHash<QString, int> m_serviceFailures;
    int m_lockBusy = 0;
    uint32_t m_readCap = 0;
    bool m_omitSize = false;
    int m_detachCountdown = 0;
    int m_failCountdown = 0;
    uint64_t m_claimedSize = 0;
    QByteArray m_claimedText;

    std::map<afc_file_ref, QString> m_openPaths;
    std::vector<Call> m_calls;
    QStringList m_journal;
    QStringList m_notifications;
    QStringList m_lockCalls;
};
