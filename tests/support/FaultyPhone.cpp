/*
 * Stands between the phone code and a phone backend, passing calls on while making chosen ones
 * fail and keeping a record of them. An intercepted call first goes through enter(), which may
 * answer with a fault; otherwise the inner backend runs, and record() notes its result. Faults and
 * records share one mutex, which is released around the inner calls because those may take time or
 * call back. A few calls, mainly closing and unsubscribing, go straight through and are neither
 * counted nor recorded.
 */
#include "tests/support/FaultyPhone.h"

#include "platform/mobiledevice/SimulatedPhone.h"

namespace {

// Answers as a phone gives them: AFC status codes, and lockdown-style ones (negative, a family of their own).
constexpr int kUnknownError = 1;
constexpr int kNotConnected = 11;
// The answer for a lock that somebody else holds.
constexpr int kWouldBlock = 19;
// Given when the pairing is switched off here, even if the inner phone accepts it.
constexpr int kInvalidHostId = -21;
constexpr int kServiceFailed = -27;

// A null pointer gives a null QString, which record() treats as "no argument".
QString text(const char* s)
{
    return s == nullptr ? QString() : QString::fromUtf8(s);
}

} // namespace

// The same phone is held twice: as m_simulated for its own switches, and as m_inner for the calls
// that any backend answers.
FaultyPhone::FaultyPhone(const QString& root) : m_simulated(std::make_shared<SimulatedPhone>(root))
{
    m_inner = m_simulated;
    // The raw pointer stays valid because m_simulated keeps the phone alive alongside this
    // function.
    m_pullOut = [phone = m_simulated.get()] { phone->detach(); };
}

// Wraps some other backend. m_simulated stays null, so the paths come back as null strings,
// attach(), detach() and sendEvent() do nothing, and isAttached() is false. pullOut may be empty;
// enter() checks before it calls it.
FaultyPhone::FaultyPhone(std::shared_ptr<PhoneBackend> inner, std::function<void()> pullOut)
    : m_inner(std::move(inner)), m_pullOut(std::move(pullOut))
{
}

FaultyPhone::~FaultyPhone() = default;

QString FaultyPhone::root() const
{
    return m_simulated ? m_simulated->root() : QString();
}

QString FaultyPhone::localPath(const QString& devicePath) const
{
    return m_simulated ? m_simulated->localPath(devicePath) : QString();
}

void FaultyPhone::attach()
{
    if (m_simulated)
        m_simulated->attach();
}

void FaultyPhone::detach()
{
    if (m_simulated)
        m_simulated->detach();
}

// Like attach() and detach(), this runs without m_mutex, so a callback it sets off can call back
// into this object.
void FaultyPhone::sendEvent(uint32_t kind)
{
    if (m_simulated)
        m_simulated->sendEvent(kind);
}

// Also false when the inner backend isn't the simulated phone, whatever state that phone is in.
bool FaultyPhone::isAttached() const
{
    return m_simulated && m_simulated->isAttached();
}

// Can only take the pairing away: true leaves the decision to the inner phone and doesn't make an
// unpaired one paired.
void FaultyPhone::setPaired(bool paired)
{
    std::lock_guard guard(m_mutex);
    m_paired = paired;
}

// A positive count is used up one call at a time, a negative one fails until it is cleared, and 0
// lets the calls through. With times at 1, the first call fails and the second reaches the phone.
void FaultyPhone::failCall(const QString& function, int times, int answer)
{
    std::lock_guard guard(m_mutex);
    m_failures[function] = times;
    // enter() uses 0 for "go on", so a fault can't answer 0; it becomes the unknown error.
    m_failureAnswers[function] = answer == 0 ? kUnknownError : answer;
}

// Counts work as in failCall(), but apply to one service by name, so other services can still
// start.
void FaultyPhone::failStartService(const QString& service, int times)
{
    std::lock_guard guard(m_mutex);
    m_serviceFailures[service] = times;
}

// The number of lock attempts that would have succeeded but are answered as busy.
void FaultyPhone::setLockBusy(int tries)
{
    std::lock_guard guard(m_mutex);
    m_lockBusy = tries;
}

// 0 means no cap.
void FaultyPhone::setReadCap(uint32_t bytes)
{
    std::lock_guard guard(m_mutex);
    m_readCap = bytes;
}

void FaultyPhone::setOmitSizeAttribute(bool omit)
{
    std::lock_guard guard(m_mutex);
    m_omitSize = omit;
}

// Counts intercepted calls from now on: 1 strikes at the very next one, 0 disarms it. The call
// that is struck fails, and the phone is pulled out.
void FaultyPhone::detachAtCall(int number)
{
    std::lock_guard guard(m_mutex);
    m_detachCountdown = number;
}

// Counts like detachAtCall(), but the phone stays attached and later calls go through again.
void FaultyPhone::failAtCall(int number)
{
    std::lock_guard guard(m_mutex);
    m_failCountdown = number;
}

void FaultyPhone::setClaimedSize(uint64_t bytes)
{
    std::lock_guard guard(m_mutex);
    m_claimedSize = bytes;
    // Kept as a member because keyValueRead() hands out a pointer into it. Such a pointer lasts
    // until the next call of this method.
    m_claimedText = QByteArray::number(qulonglong(bytes));
}

// Disarms the faults but leaves the records alone, and doesn't attach a phone that was already
// pulled out.
void FaultyPhone::clearFaults()
{
    std::lock_guard guard(m_mutex);
    m_paired = true;
    m_failures.clear();
    m_failureAnswers.clear();
    m_serviceFailures.clear();
    m_lockBusy = 0;
    m_readCap = 0;
    m_omitSize = false;
    m_detachCountdown = 0;
    m_failCountdown = 0;
    // Zero alone turns the claim off. The text stays, so a pointer handed out earlier remains
    // valid.
    m_claimedSize = 0;
}

// Returns a copy made under the lock, so the caller can go through it while other threads make
// calls. Failed calls are included, with their results.
std::vector<FaultyPhone::Call> FaultyPhone::calls() const
{
    std::lock_guard guard(m_mutex);
    return m_calls;
}

// Successful calls only, so a line here means that the step really happened.
QStringList FaultyPhone::journal() const
{
    std::lock_guard guard(m_mutex);
    return m_journal;
}

QStringList FaultyPhone::notifications() const
{
    std::lock_guard guard(m_mutex);
    return m_notifications;
}

// Holds failed attempts too, each with its answer: a busy lock followed by a good one reads
// "AFCFileRefLock 19", "AFCFileRefLock 0".
QStringList FaultyPhone::lockCalls() const
{
    std::lock_guard guard(m_mutex);
    return m_lockCalls;
}

// Each intercepted call leaves one record whether it fails or not, so this counts in the same
// steps as detachAtCall() and failAtCall().
int FaultyPhone::callCount() const
{
    std::lock_guard guard(m_mutex);
    return static_cast<int>(m_calls.size());
}

// Faults and running countdowns stay armed, so a test can set a fault first and clear the records
// afterwards.
void FaultyPhone::clearRecords()
{
    std::lock_guard guard(m_mutex);
    m_calls.clear();
    m_journal.clear();
    m_notifications.clear();
    m_lockCalls.clear();
}

// Decides whether a call fails before it reaches the phone. 0 means go on, and the caller must
// then record the result; anything else is the final answer and is already recorded. A detach
// comes before a numbered failure, and that before a failure by name.
int FaultyPhone::enter(const char* function, const QString& argument)
{
    bool pullOut = false;
    int result = 0;
    {
        std::lock_guard guard(m_mutex);
        auto failure = m_failures.find(QString::fromLatin1(function));
        // With detachAtCall(3) the count goes 3, 2, 1, 0, and the third call is the one struck.
        // While it is still above 0, the next branch runs as well, so both countdowns advance
        // together.
        if (m_detachCountdown > 0 && --m_detachCountdown == 0) {
            pullOut = true;
            result = record(function, argument, kNotConnected);
        } else if (m_failCountdown > 0 && --m_failCountdown == 0) {
            result = record(function, argument, kUnknownError);
        } else if (failure != m_failures.end() && failure.value() != 0) {
            // A negative count is left as it is and therefore never runs out.
            if (failure.value() > 0)
                --failure.value();
            result = record(function, argument, m_failureAnswers.value(failure.key(), kUnknownError));
        }
    }
    // Runs after the lock is released, because pulling the phone out may call back into code that
    // uses this object.
    if (pullOut && m_pullOut)
        m_pullOut();
    return result;
}

// Called with m_mutex held.
int FaultyPhone::record(const char* function, const QString& argument, int result)
{
    m_calls.push_back({QString::fromLatin1(function), argument, result});
    // The journal takes successes only, as the function name followed by a space and the argument,
    // if there is one.
    if (result == 0) {
        QString line = QString::fromLatin1(function);
        if (!argument.isEmpty())
            line += QLatin1Char(' ') + argument;
        m_journal << line;
    }
    return result;
}

// Takes m_mutex itself, so it must not be called with the mutex held. A ref that isn't open gives
// a null string.
QString FaultyPhone::pathOf(afc_file_ref ref) const
{
    std::lock_guard guard(m_mutex);
    auto it = m_openPaths.find(ref);
    return it == m_openPaths.end() ? QString() : it->second;
}

mach_error_t FaultyPhone::notificationSubscribe(am_device_notification_callback callback, void* context,
                                                am_device_notification** subscription)
{
    return m_inner->notificationSubscribe(callback, context, subscription);
}

mach_error_t FaultyPhone::notificationUnsubscribe(am_device_notification* subscription)
{
    return m_inner->notificationUnsubscribe(subscription);
}

mach_error_t FaultyPhone::deviceConnect(am_device* device)
{
    // enter() has already recorded this failure, so it is just passed on; recording it again would
    // upset the counts.
    if (int failure = enter("AMDeviceConnect", {}))
        return failure;
    const int result = m_inner->deviceConnect(device);
    std::lock_guard guard(m_mutex);
    return record("AMDeviceConnect", {}, result);
}

// Answers 1 or 0 and not an error code, so a fault of any kind becomes 0, "not paired". In the
// record it is the other way round: paired is stored as 0 for success, and unpaired as an error,
// which keeps it out of the journal.
int FaultyPhone::deviceIsPaired(am_device* device)
{
    if (enter("AMDeviceIsPaired", {}) != 0)
        return 0;
    const bool pairedInside = m_inner->deviceIsPaired(device) != 0;
    std::lock_guard guard(m_mutex);
    const bool paired = pairedInside && m_paired;
    record("AMDeviceIsPaired", {}, paired ? 0 : kInvalidHostId);
    return paired ? 1 : 0;
}

mach_error_t FaultyPhone::deviceValidatePairing(am_device* device)
{
    if (int failure = enter("AMDeviceValidatePairing", {}))
        return failure;
    int result = m_inner->deviceValidatePairing(device);
    std::lock_guard guard(m_mutex);
    // A failure from the inner phone keeps its own code; only a success is turned into the pairing
    // error.
    if (result == 0 && !m_paired)
        result = kInvalidHostId;
    return record("AMDeviceValidatePairing", {}, result);
}

mach_error_t FaultyPhone::deviceStartSession(am_device* device)
{
    if (int failure = enter("AMDeviceStartSession", {}))
        return failure;
    int result = m_inner->deviceStartSession(device);
    std::lock_guard guard(m_mutex);
    if (result == 0 && !m_paired)
        result = kInvalidHostId;
    return record("AMDeviceStartSession", {}, result);
}

// Not counted, so a countdown never strikes here.
mach_error_t FaultyPhone::deviceDisconnect(am_device* device)
{
    return m_inner->deviceDisconnect(device);
}

QString FaultyPhone::deviceCopyValue(am_device* device, const char* key)
{
    return m_inner->deviceCopyValue(device, key);
}

// A successful pairing doesn't change m_paired. After setPaired(false) the validation keeps
// failing until the switch is set back or the faults are cleared.
mach_error_t FaultyPhone::devicePair(am_device* device)
{
    if (int failure = enter("AMDevicePair", {}))
        return failure;
    const int result = m_inner->devicePair(device);
    std::lock_guard guard(m_mutex);
    return record("AMDevicePair", {}, result);
}

// Can fail in two ways: enter() fails it by function, for whichever service is asked for, and the
// table below by service name. In both cases the inner phone isn't asked and the handle isn't set.
mach_error_t FaultyPhone::deviceStartService(am_device* device, const char* serviceName, service_conn_t* handle)
{
    const QString name = text(serviceName);
    if (int failure = enter("AMDeviceStartService", name))
        return failure;
    {
        std::lock_guard guard(m_mutex);
        auto failure = m_serviceFailures.find(name);
        if (failure != m_serviceFailures.end() && failure.value() != 0) {
            if (failure.value() > 0)
                --failure.value();
            return record("AMDeviceStartService", name, kServiceFailed);
        }
    }
    const int result = m_inner->deviceStartService(device, serviceName, handle);
    std::lock_guard guard(m_mutex);
    return record("AMDeviceStartService", name, result);
}

afc_result_t FaultyPhone::connectionOpen(service_conn_t handle, afc_connection** connection)
{
    if (int failure = enter("AFCConnectionOpen", {}))
        return failure;
    const int result = m_inner->connectionOpen(handle, connection);
    std::lock_guard guard(m_mutex);
    return record("AFCConnectionOpen", {}, result);
}

afc_result_t FaultyPhone::directoryOpen(afc_connection* connection, const char* path, afc_directory** directory)
{
    const QString argument = text(path);
    if (int failure = enter("AFCDirectoryOpen", argument))
        return failure;
    const int result = m_inner->directoryOpen(connection, path, directory);
    std::lock_guard guard(m_mutex);
    return record("AFCDirectoryOpen", argument, result);
}

// Each entry read is a call of its own, so a countdown can strike in the middle of a listing.
afc_result_t FaultyPhone::directoryRead(afc_connection* connection, afc_directory* directory, const char** name)
{
    if (int failure = enter("AFCDirectoryRead", {}))
        return failure;
    const int result = m_inner->directoryRead(connection, directory, name);
    std::lock_guard guard(m_mutex);
    return record("AFCDirectoryRead", {}, result);
}

// Passed straight on, so a directory can still be closed on the inner phone while faults are
// armed.
afc_result_t FaultyPhone::directoryClose(afc_connection* connection, afc_directory* directory)
{
    return m_inner->directoryClose(connection, directory);
}

afc_result_t FaultyPhone::directoryCreate(afc_connection* connection, const char* path)
{
    const QString argument = text(path);
    if (int failure = enter("AFCDirectoryCreate", argument))
        return failure;
    const int result = m_inner->directoryCreate(connection, path);
    std::lock_guard guard(m_mutex);
    return record("AFCDirectoryCreate", argument, result);
}

afc_result_t FaultyPhone::removePath(afc_connection* connection, const char* path)
{
    const QString argument = text(path);
    if (int failure = enter("AFCRemovePath", argument))
        return failure;
    const int result = m_inner->removePath(connection, path);
    std::lock_guard guard(m_mutex);
    return record("AFCRemovePath", argument, result);
}

afc_result_t FaultyPhone::renamePath(afc_connection* connection, const char* from, const char* to)
{
    // Only the destination is recorded. A file written under a temporary name and then moved shows
    // up under its final name.
    const QString argument = text(to);
    if (int failure = enter("AFCRenamePath", argument))
        return failure;
    const int result = m_inner->renamePath(connection, from, to);
    std::lock_guard guard(m_mutex);
    return record("AFCRenamePath", argument, result);
}

afc_result_t FaultyPhone::fileRefOpen(afc_connection* connection, const char* path, uint64_t mode, afc_file_ref* ref)
{
    const QString argument = text(path);
    if (int failure = enter("AFCFileRefOpen", argument))
        return failure;
    const int result = m_inner->fileRefOpen(connection, path, mode, ref);
    std::lock_guard guard(m_mutex);
    if (result == 0)
        m_openPaths[*ref] = argument;
    return record("AFCFileRefOpen", argument, result);
}

afc_result_t FaultyPhone::fileRefRead(afc_connection* connection, afc_file_ref ref, void* buffer, uint32_t* length)
{
    const QString argument = pathOf(ref);
    if (int failure = enter("AFCFileRefRead", argument))
        return failure;
    uint32_t wanted = *length;
    {
        std::lock_guard guard(m_mutex);
        // Forces short reads: with a cap of 1000, a request for 4096 bytes gets at most 1000, and
        // the caller has to read on for the rest.
        if (m_readCap > 0 && wanted > m_readCap)
            wanted = m_readCap;
    }
    const int result = m_inner->fileRefRead(connection, ref, buffer, &wanted);
    // On failure the caller's length stays as it was.
    if (result == 0)
        *length = wanted;
    std::lock_guard guard(m_mutex);
    return record("AFCFileRefRead", argument, result);
}

// A fault answers before the inner write, so none of these bytes reach the file.
afc_result_t FaultyPhone::fileRefWrite(afc_connection* connection, afc_file_ref ref, const void* buffer,
                                       uint32_t length)
{
    const QString argument = pathOf(ref);
    if (int failure = enter("AFCFileRefWrite", argument))
        return failure;
    const int result = m_inner->fileRefWrite(connection, ref, buffer, length);
    std::lock_guard guard(m_mutex);
    return record("AFCFileRefWrite", argument, result);
}

afc_result_t FaultyPhone::fileRefClose(afc_connection* connection, afc_file_ref ref)
{
    // Looked up before the entry is erased below, so that the record can still name the file.
    const QString argument = pathOf(ref);
    const int failure = enter("AFCFileRefClose", argument);
    // A failed close still lets the file go, as the phone does.
    const int result = m_inner->fileRefClose(connection, ref);
    std::lock_guard guard(m_mutex);
    // A later open may get the same ref, which must not still carry this path.
    m_openPaths.erase(ref);
    // A fault was recorded by enter(), so only the inner result is recorded here.
    return failure != 0 ? failure : record("AFCFileRefClose", argument, result);
}

afc_result_t FaultyPhone::fileRefLock(afc_connection* connection, afc_file_ref ref)
{
    int result = enter("AFCFileRefLock", {});
    if (result == 0) {
        // The real lock is tried first, so an attempt that fails by itself doesn't use up one of
        // the busy answers. With setLockBusy(2) and a free lock, the answers are 19, 19 and 0.
        result = m_inner->fileRefLock(connection, ref);
        bool busy = false;
        {
            std::lock_guard guard(m_mutex);
            busy = result == 0 && m_lockBusy > 0;
            if (busy)
                --m_lockBusy;
        }
        if (busy) {
            // The lock was really taken, so it is given back; the caller has been told that it
            // doesn't hold it and won't release it.
            m_inner->fileRefUnlock(connection, ref);
            result = kWouldBlock;
        }
        std::lock_guard guard(m_mutex);
        record("AFCFileRefLock", {}, result);
    }
    std::lock_guard guard(m_mutex);
    // Faults from enter() are listed here too, so the list shows each attempt with the answer the
    // caller got.
    m_lockCalls << QStringLiteral("AFCFileRefLock %1").arg(result);
    return result;
}

// When a fault is answered, the inner unlock isn't called, so the inner phone still holds the
// lock.
afc_result_t FaultyPhone::fileRefUnlock(afc_connection* connection, afc_file_ref ref)
{
    int result = enter("AFCFileRefUnlock", {});
    if (result == 0) {
        result = m_inner->fileRefUnlock(connection, ref);
        std::lock_guard guard(m_mutex);
        record("AFCFileRefUnlock", {}, result);
    }
    std::lock_guard guard(m_mutex);
    m_lockCalls << QStringLiteral("AFCFileRefUnlock %1").arg(result);
    return result;
}

afc_result_t FaultyPhone::fileInfoOpen(afc_connection* connection, const char* path, afc_dictionary** info)
{
    const QString argument = text(path);
    if (int failure = enter("AFCFileInfoOpen", argument))
        return failure;
    const int result = m_inner->fileInfoOpen(connection, path, info);
    std::lock_guard guard(m_mutex);
    return record("AFCFileInfoOpen", argument, result);
}

// Passes on a file's attributes one pair at a time and tampers with the size alone. A claimed size
// replaces the value; an omitted one is skipped by reading the next pair, so the caller sees a
// list without it. If both are set, omitting wins.
afc_result_t FaultyPhone::keyValueRead(afc_dictionary* info, const char** key, const char** value)
{
    bool omitSize = false;
    const char* claimed = nullptr;
    {
        std::lock_guard guard(m_mutex);
        omitSize = m_omitSize;
        claimed = m_claimedSize != 0 ? m_claimedText.constData() : nullptr;
    }
    for (;;) {
        const int result = m_inner->keyValueRead(info, key, value);
        // The end of the list comes as a null key, which must be checked before the comparison and
        // must leave the loop.
        if (result != 0 || *key == nullptr || qstrcmp(*key, "st_size") != 0)
            return result;
        if (claimed != nullptr)
            *value = claimed;
        if (!omitSize)
            return result;
    }
}

afc_result_t FaultyPhone::keyValueClose(afc_dictionary* info)
{
    return m_inner->keyValueClose(info);
}

mach_error_t FaultyPhone::postNotification(service_conn_t notifyService, const char* name)
{
    const QString argument = text(name);
    if (int failure = enter("AMDPostNotification", argument))
        return failure;
    const int result = m_inner->postNotification(notifyService, name);
    std::lock_guard guard(m_mutex);
    // Only notifications that the inner phone accepted count as said.
    if (result == 0)
        m_notifications << argument;
    return record("AMDPostNotification", argument, result);
}

// Counted and recorded, unlike the other closing calls that go straight through. After a fault the
// inner service stays open.
mach_error_t FaultyPhone::serviceInvalidate(service_conn_t service)
{
    if (int failure = enter("AMDServiceConnectionInvalidate", {}))
        return failure;
    const int result = m_inner->serviceInvalidate(service);
    std::lock_guard guard(m_mutex);
    return record("AMDServiceConnectionInvalidate", {}, result);
}
