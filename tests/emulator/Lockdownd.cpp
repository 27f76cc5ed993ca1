/*
 * Answers lockdownd requests and notification-proxy messages for an emulated phone, one framed
 * plist at a time. The lockdownd loop waits for data, reads a message, logs its Request and passes
 * it to a handler, whose bool result says whether the connection goes on. Handlers use the shared
 * PhoneState under its mutex and release it before they write to the channel. The order of
 * requests counts: StartSession switches the channel to TLS, and StartService and StopSession
 * answer SessionInactive while TLS is off.
 */
#include "tests/emulator/Services.h"

#include <atomic>
#include <optional>

namespace emulator::detail {

namespace {

// One connection's conversation. It holds references only, so the channel, phone and host must
// outlive it, and what carries over between requests lives in the channel's TLS state and in
// PhoneState.
class LockdownSession
{
public:
    LockdownSession(Channel& channel, PhoneState& phone, ServiceHost& host)
        : m_channel(channel), m_phone(phone), m_host(host)
    {
    }

    void run()
    {
        while (waitForRequest()) {
            Plist message = readFramedPlist(m_channel);
            // Without a message there is no Request to echo, so the session ends with no reply.
            if (!message) {
                return;
            }
            const std::string request = stringItem(message.get(), "Request");
            {
                std::lock_guard lock(m_phone.mutex);
                // Logged before the dispatch, so refused and unknown requests are in the list too.
                m_phone.lockdownRequests.push_back(request);
            }
            if (!answer(request, message.get())) {
                return;
            }
        }
    }

private:
    // Like a phone's lockdownd, a connection that stays silent too long is closed.
    bool waitForRequest()
    {
        // Copied out so that the mutex is not held during the wait, which would block the test's
        // thread. A changed timeout applies from the next wait on.
        std::chrono::milliseconds idle;
        {
            std::lock_guard lock(m_phone.mutex);
            idle = m_phone.lockdownIdle;
        }
        if (m_channel.waitForData(idle)) {
            return true;
        }
        std::lock_guard lock(m_phone.mutex);
        // Counts waits that failed; a message that arrives but can't be read ends run() without
        // touching this.
        ++m_phone.droppedIdleConnections;
        return false;
    }

    // Starts an answer by echoing the request name; callers add their own keys. The dictionary
    // takes ownership of each node set in it, so new nodes are not freed here.
    Plist reply(const std::string& request)
    {
        Plist out(plist_new_dict());
        plist_dict_set_item(out.get(), "Request", plist_new_string(request.c_str()));
        return out;
    }

    bool send(const Plist& message) { return writeFramedPlist(m_channel, message.get()); }

    // Returns whether the write worked, not whether the request did: a client that was refused
    // keeps its connection and may ask again.
    bool sendError(const std::string& request, const char* error)
    {
        Plist out = reply(request);
        plist_dict_set_item(out.get(), "Error", plist_new_string(error));
        return send(out);
    }

    // Takes the mutex itself, so validatePair calls it after its own locked block has closed.
    bool hostIsPaired(const std::string& hostId)
    {
        std::lock_guard lock(m_phone.mutex);
        return m_phone.acceptsHostLocked(hostId);
    }

    // True keeps the connection, false ends it. Names must match exactly, and an unmatched one
    // gets InvalidRequest.
    bool answer(const std::string& request, plist_t message)
    {
        if (request == "QueryType") {
            Plist out = reply(request);
            plist_dict_set_item(out.get(), "Type", plist_new_string("com.apple.mobile.lockdown"));
            return send(out);
        }
        if (request == "GetValue") {
            return getValue(request, message);
        }
        if (request == "ValidatePair") {
            return validatePair(request, message);
        }
        if (request == "StartSession") {
            return startSession(request, message);
        }
        if (request == "StartService") {
            return startService(request, message);
        }
        if (request == "StopSession") {
            if (!m_channel.tlsActive()) {
                return sendError(request, "SessionInactive");
            }
            // The reply must leave while TLS is still up, because the client reads it inside the
            // session. If the write fails, stopTls is skipped and the connection ends.
            return send(reply(request)) && m_channel.stopTls();
        }
        if (request == "Pair") {
            return pair(request, message);
        }
        if (request == "Goodbye") {
            // The result doesn't matter here, as the connection ends either way.
            send(reply(request));
            return false;
        }
        return sendError(request, "InvalidRequest");
    }

    bool validatePair(const std::string& request, plist_t message)
    {
        bool known = false;
        {
            std::lock_guard lock(m_phone.mutex);
            // Counted before the model is asked, so requests to a phone that no longer knows
            // ValidatePair count as well.
            ++m_phone.validatePairRequests;
            known = m_phone.model.knowsValidatePair();
        }
        // Our reading of a modern lockdownd: the request is gone, and answered as one it does not know.
        if (!known) {
            return sendError(request, "InvalidRequest");
        }
        // Borrowed from message, which still owns it, so it must not be freed.
        plist_t record = plist_dict_get_item(message, "PairRecord");
        if (!hostIsPaired(stringItem(record, "HostID"))) {
            return sendError(request, "InvalidHostID");
        }
        return send(reply(request));
    }

    // The phone shows its Trust dialog; what the user does there is the test's choice.
    bool pair(const std::string& request, plist_t message)
    {
        // Later steps override earlier ones: the standing answer, then the queue, then the lock.
        // With Declined and Accept queued and Pending standing, three Pair requests get
        // UserDeniedPairing, success and PairingDialogResponsePending. A locked phone still uses
        // up a queued answer.
        PairAnswer answer = PairAnswer::Pending;
        {
            std::lock_guard lock(m_phone.mutex);
            ++m_phone.pairRequests;
            answer = m_phone.pairAnswer;
            if (!m_phone.pairAnswers.empty()) {
                answer = m_phone.pairAnswers.front();
                m_phone.pairAnswers.pop_front();
            }
            if (m_phone.locked) {
                answer = PairAnswer::PasscodeLocked;
            }
        }
        switch (answer) {
        case PairAnswer::Pending:
            return sendError(request, "PairingDialogResponsePending");
        case PairAnswer::Declined:
            return sendError(request, "UserDeniedPairing");
        case PairAnswer::PasscodeLocked:
            return sendError(request, "PasswordProtected");
        case PairAnswer::Accept:
            break;
        }
        plist_t record = plist_dict_get_item(message, "PairRecord");
        const std::string hostId = stringItem(record, "HostID");
        // The HostID is the key the certificates are stored under, so nothing is kept without one.
        if (hostId.empty()) {
            return sendError(request, "InvalidPairRecord");
        }
        {
            // The phone keeps the host's certificates: its sessions must present them from now on.
            std::lock_guard lock(m_phone.mutex);
            m_phone.acceptedHosts[hostId] = {dataItem(record, "RootCertificate"), dataItem(record, "HostCertificate")};
        }
        Plist out = reply(request);
        const std::string escrow = "emulated escrow bag";
        plist_dict_set_item(out.get(), "EscrowBag", plist_new_data(escrow.data(), escrow.size()));
        return send(out);
    }

    // Collects every value first, then picks: no Key returns the whole dictionary, while a Key is
    // looked up only when no Domain is given. "ProductType" alone returns the model's type; the
    // same key with any Domain gets MissingValue.
    bool getValue(const std::string& request, plist_t message)
    {
        const std::string key = stringItem(message, "Key");
        const std::string domain = stringItem(message, "Domain");
        Plist values(plist_new_dict());
        {
            std::lock_guard lock(m_phone.mutex);
            const PhoneModel& model = m_phone.model;
            plist_dict_set_item(values.get(), "ProductVersion", plist_new_string(model.productVersion.c_str()));
            plist_dict_set_item(values.get(), "BuildVersion", plist_new_string(model.buildVersion.c_str()));
            plist_dict_set_item(values.get(), "ProductType", plist_new_string(model.productType.c_str()));
            plist_dict_set_item(values.get(), "DeviceName", plist_new_string(model.deviceName.c_str()));
            plist_dict_set_item(values.get(), "UniqueDeviceID", plist_new_string(m_phone.udid.c_str()));
        }
        // From the default key set whatever host record is served, so it matches the
        // DeviceCertificate that pairRecordPlist writes.
        const std::string& publicKey = pairingKeys().devicePublicKey;
        plist_dict_set_item(values.get(), "DevicePublicKey", plist_new_data(publicKey.data(), publicKey.size()));
        plist_dict_set_item(values.get(), "DeviceClass", plist_new_string("iPhone"));
        plist_dict_set_item(values.get(), "WiFiAddress", plist_new_string("f0:99:b6:00:00:01"));

        Plist out = reply(request);
        if (!domain.empty()) {
            plist_dict_set_item(out.get(), "Domain", plist_new_string(domain.c_str()));
        }
        if (key.empty()) {
            // A copy, because the reply takes ownership of the node while values still frees its
            // own tree.
            plist_dict_set_item(out.get(), "Value", plist_copy(values.get()));
            return send(out);
        }
        plist_t value = domain.empty() ? plist_dict_get_item(values.get(), key.c_str()) : nullptr;
        if (!value) {
            return sendError(request, "MissingValue");
        }
        plist_dict_set_item(out.get(), "Key", plist_new_string(key.c_str()));
        plist_dict_set_item(out.get(), "Value", plist_copy(value));
        return send(out);
    }

    // Checks the request, answers in clear, then runs the TLS handshake on the same channel. A
    // refusal before the reply keeps the connection; a failed handshake ends it.
    bool startSession(const std::string& request, plist_t message)
    {
        if (m_channel.tlsActive()) {
            return sendError(request, "SessionActive");
        }
        // Holds its own copy of the host's certificates, since the handshake reads them after the
        // mutex is released.
        std::optional<PhoneState::TrustedHost> host;
        std::string failure;
        {
            std::lock_guard lock(m_phone.mutex);
            host = m_phone.trustedHostLocked(stringItem(message, "HostID"));
            if (host && m_phone.locked) {
                failure = "PasswordProtected";
            } else if (host && PhoneState::takeFailure(m_phone.startSessionFailures)) {
                failure = m_phone.startSessionError.empty() ? "InternalError" : m_phone.startSessionError;
            }
        }
        if (!host) {
            return sendError(request, "InvalidHostID");
        }
        if (!failure.empty()) {
            return sendError(request, failure.c_str());
        }
        // Shared by all connections in the process and atomic, so no two sessions get the same
        // number; the first is EMULATED-SESSION-1.
        static std::atomic<unsigned> sessions{0};
        const std::string sessionId = "EMULATED-SESSION-" + std::to_string(++sessions);
        Plist out = reply(request);
        plist_dict_set_item(out.get(), "SessionID", plist_new_string(sessionId.c_str()));
        // Tells the client to begin its handshake after this reply, which is why the reply is sent
        // before startTls.
        plist_dict_set_item(out.get(), "EnableSessionSSL", plist_new_bool(1));
        if (!send(out)) {
            return false;
        }
        // Set only by the callback, so a handshake that fails for another reason is not counted as
        // a refused certificate.
        bool refused = false;
        const auto presentsPairedHost = [&](X509* presented) {
            refused = !isHostCertificate(presented, host->rootCertificate, host->hostCertificate);
            return !refused;
        };
        if (m_channel.startTls(presentsPairedHost)) {
            return true;
        }
        std::lock_guard lock(m_phone.mutex);
        m_phone.refusedCertificates += refused ? 1 : 0;
        return false;
    }

    // The checks run from session to service name to planned failure, so a request turned down
    // early leaves the failure count alone.
    bool startService(const std::string& request, plist_t message)
    {
        const std::string service = stringItem(message, "Service");
        if (!m_channel.tlsActive()) {
            return sendError(request, "SessionInactive");
        }
        if (service != AfcServiceName && service != NotificationProxyName) {
            return sendError(request, "InvalidService");
        }
        bool fail = false;
        {
            std::lock_guard lock(m_phone.mutex);
            // An empty fault name matches either service. With two failures planned for
            // AfcServiceName, starting the notification proxy succeeds and leaves both in place.
            const bool named = m_phone.startServiceFaultName.empty() || m_phone.startServiceFaultName == service;
            fail = named && PhoneState::takeFailure(m_phone.startServiceFailures);
        }
        if (fail) {
            return sendError(request, "ServiceProhibited");
        }
        // Called with the mutex free, since the host is handed the phone that this mutex guards.
        const uint16_t port = m_host.openServicePort(m_phone, service);
        {
            std::lock_guard lock(m_phone.mutex);
            m_phone.startedServices.push_back(service);
        }
        Plist out = reply(request);
        plist_dict_set_item(out.get(), "Service", plist_new_string(service.c_str()));
        plist_dict_set_item(out.get(), "Port", plist_new_uint(port));
        // Tells the client to speak to the service port without TLS, although this lockdownd
        // session uses it.
        plist_dict_set_item(out.get(), "EnableServiceSSL", plist_new_bool(0));
        return send(out);
    }

    Channel& m_channel;
    PhoneState& m_phone;
    ServiceHost& m_host;
};

} // namespace

// Blocks the calling thread until the session is over.
void serveLockdownd(Channel& channel, PhoneState& phone, ServiceHost& host)
{
    LockdownSession(channel, phone, host).run();
}

// After ProxyDeath the proxy is gone: the connection ends and nothing more is taken.
void serveNotificationProxy(Channel& channel, PhoneState& phone)
{
    // Ends when no further message can be read; there is no idle limit as in lockdownd. Commands
    // other than the two below are skipped without a reply.
    while (Plist message = readFramedPlist(channel)) {
        const std::string command = stringItem(message.get(), "Command");
        if (command == "PostNotification") {
            const std::string name = stringItem(message.get(), "Name");
            {
                // Recorded before the tone library hears of it, so a test that sees the library
                // react finds the name already listed. The block frees the mutex before notify
                // runs.
                std::lock_guard lock(phone.mutex);
                phone.notifications.push_back(name);
            }
            phone.toneLibrary.notify(name);
        } else if (command == "Shutdown") {
            Plist death(plist_new_dict());
            plist_dict_set_item(death.get(), "Command", plist_new_string("ProxyDeath"));
            writeFramedPlist(channel, death.get());
            return;
        }
    }
}

} // namespace emulator::detail
