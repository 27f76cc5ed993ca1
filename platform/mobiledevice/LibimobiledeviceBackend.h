#pragma once

#include "platform/mobiledevice/PhoneBackend.h"
#include "platform/mobiledevice/UsbmuxEventFilter.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class DeviceEventQueue;
class PhoneLibrary;

// Real phones through usbmuxd and libimobiledevice. usbmuxd's events arrive on libusbmuxd's monitor thread and
// are copied and handed to the GUI thread; every handle is a token into the tables below, so a phone that went
// away leaves handles that fail cleanly. A replugged phone gets fresh handles; the old ones' clients are freed
// before their device. libimobiledevice is opened by the first deviceConnect(), which every other call that
// talks to the phone follows.
class LibimobiledeviceBackend : public PhoneBackend
{
public:
    explicit LibimobiledeviceBackend(std::shared_ptr<PhoneLibrary> library);
    LibimobiledeviceBackend();
    ~LibimobiledeviceBackend() override;

#define BREVALLO_PHONE_FUNCTION_END override
#include "platform/mobiledevice/PhoneBackendFunctions.inc"
#undef BREVALLO_PHONE_FUNCTION_END

private:
    struct Device;
    struct Service;
    struct Afc;
    struct List;
    struct UsbmuxEvent {
        int event;
        uint32_t handle;
        std::string udid;
    };

    static void onUsbmuxEvent(const void* event, void* self);
    void handleEvent(UsbmuxEvent event); // GUI thread
    void releaseDevice(uint64_t token);
    std::shared_ptr<Device> device(am_device* handle);
    std::shared_ptr<Service> service(service_conn_t handle);
    std::shared_ptr<Afc> afc(afc_connection* handle);
    uint64_t nextToken()
    {
        return ++m_lastToken;
    }

    const std::shared_ptr<PhoneLibrary> m_library;
    std::shared_ptr<DeviceEventQueue> m_events;
    void* m_subscription = nullptr; // the usbmuxd subscription; made and ended on the GUI thread
    UsbmuxEventFilter m_filter;     // GUI thread only

    std::mutex m_mutex; // guards the tables; the upload thread and the GUI thread both look handles up
    uint64_t m_lastToken = 0;
    std::map<std::string, uint64_t> m_tokenByUdid;
    std::map<uint64_t, std::shared_ptr<Device>> m_devices;
    std::map<uint64_t, std::shared_ptr<Service>> m_services;
    std::map<uint64_t, std::shared_ptr<Afc>> m_afcs;
    std::map<uint64_t, std::shared_ptr<List>> m_lists;
};
