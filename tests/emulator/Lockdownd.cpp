#include "tests/emulator/Services.h"

#include <atomic>

namespace emulator::detail {

namespace {

class LockdownSession
{
public:
    LockdownSession(Channel& channel, PhoneState& phone, ServiceHost& host)
        : m_channel(channel), m_phone(phone), m_host(host)
    {
    }

    void run()
    {
        while (Plist message = readFramedPlist(m_channel)) {
            const std::string request = stringItem(message.get(), "Request");
            {
                std::lock_guard lock(m_phone.mutex);
                m_phone.lockdownRequests.push_back(request);
            }
            if (!answer(request, message.get())) {
                return;
            }
        }
    }

private:
    Plist reply(const std::string& request)
    {
        Plist out(plist_new_dict());
        plist_dict_set_item(out.get(), "Request", plist_new_string(request.c_str()));
        return out;
    }

    bool send(const Plist& message) { return writeFramedPlist(m_channel, message.get()); }

    bool sendError(const std::string& request, const char* error)
    {
        Plist out = reply(request);
        plist_dict_set_item(out.get(), "Error", plist_new_string(error));
        return send(out);
    }

    bool hostIsPaired(const std::string& hostId)
    {
        std::lock_guard lock(m_phone.mutex);
        return m_phone.paired && hostId == pairingKeys().hostId;
    }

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
            plist_t record = plist_dict_get_item(message, "PairRecord");
            if (!hostIsPaired(stringItem(record, "HostID"))) {
                return sendError(request, "InvalidHostID");
            }
            return send(reply(request));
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
            return send(reply(request)) && m_channel.stopTls();
        }
        if (request == "Pair") {
            {
                std::lock_guard lock(m_phone.mutex);
                ++m_phone.pairRequests;
            }
            // The phone shows its Trust dialog and nobody taps it.
            return sendError(request, "PairingDialogResponsePending");
        }
        if (request == "Goodbye") {
            send(reply(request));
            return false;
        }
        return sendError(request, "InvalidRequest");
    }

    bool getValue(const std::string& request, plist_t message)
    {
        const std::string key = stringItem(message, "Key");
        const std::string domain = stringItem(message, "Domain");
        Plist values(plist_new_dict());
        {
            std::lock_guard lock(m_phone.mutex);
            plist_dict_set_item(values.get(), "ProductVersion", plist_new_string(m_phone.productVersion.c_str()));
            plist_dict_set_item(values.get(), "UniqueDeviceID", plist_new_string(m_phone.udid.c_str()));
        }
        const std::string& publicKey = pairingKeys().devicePublicKey;
        plist_dict_set_item(values.get(), "DevicePublicKey", plist_new_data(publicKey.data(), publicKey.size()));
        plist_dict_set_item(values.get(), "DeviceName", plist_new_string("Emulated iPhone"));
        plist_dict_set_item(values.get(), "DeviceClass", plist_new_string("iPhone"));
        plist_dict_set_item(values.get(), "ProductType", plist_new_string("iPhone10,4"));
        plist_dict_set_item(values.get(), "BuildVersion", plist_new_string("19A346"));

        Plist out = reply(request);
        if (!domain.empty()) {
            plist_dict_set_item(out.get(), "Domain", plist_new_string(domain.c_str()));
        }
        if (key.empty()) {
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

    bool startSession(const std::string& request, plist_t message)
    {
        if (m_channel.tlsActive()) {
            return sendError(request, "SessionActive");
        }
        if (!hostIsPaired(stringItem(message, "HostID"))) {
            return sendError(request, "InvalidHostID");
        }
        bool fail = false;
        {
            std::lock_guard lock(m_phone.mutex);
            fail = PhoneState::takeFailure(m_phone.startSessionFailures);
        }
        if (fail) {
            return sendError(request, "InternalError");
        }
        static std::atomic<unsigned> sessions{0};
        const std::string sessionId = "EMULATED-SESSION-" + std::to_string(++sessions);
        Plist out = reply(request);
        plist_dict_set_item(out.get(), "SessionID", plist_new_string(sessionId.c_str()));
        plist_dict_set_item(out.get(), "EnableSessionSSL", plist_new_bool(1));
        return send(out) && m_channel.startTls();
    }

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
            const bool named = m_phone.startServiceFaultName.empty() || m_phone.startServiceFaultName == service;
            fail = named && PhoneState::takeFailure(m_phone.startServiceFailures);
        }
        if (fail) {
            return sendError(request, "ServiceProhibited");
        }
        const uint16_t port = m_host.openServicePort(m_phone, service);
        {
            std::lock_guard lock(m_phone.mutex);
            m_phone.startedServices.push_back(service);
        }
        Plist out = reply(request);
        plist_dict_set_item(out.get(), "Service", plist_new_string(service.c_str()));
        plist_dict_set_item(out.get(), "Port", plist_new_uint(port));
        plist_dict_set_item(out.get(), "EnableServiceSSL", plist_new_bool(0));
        return send(out);
    }

    Channel& m_channel;
    PhoneState& m_phone;
    ServiceHost& m_host;
};

} // namespace

void serveLockdownd(Channel& channel, PhoneState& phone, ServiceHost& host)
{
    LockdownSession(channel, phone, host).run();
}

void serveNotificationProxy(Channel& channel, PhoneState& phone)
{
    while (Plist message = readFramedPlist(channel)) {
        const std::string command = stringItem(message.get(), "Command");
        if (command == "PostNotification") {
            std::lock_guard lock(phone.mutex);
            phone.notifications.push_back(stringItem(message.get(), "Name"));
        } else if (command == "Shutdown") {
            Plist death(plist_new_dict());
            plist_dict_set_item(death.get(), "Command", plist_new_string("ProxyDeath"));
            if (!writeFramedPlist(channel, death.get())) {
                return;
            }
        }
    }
}

} // namespace emulator::detail
