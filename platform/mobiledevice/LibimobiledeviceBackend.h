#pragma once

#include "platform/mobiledevice/PhoneBackend.h"
#include "platform/mobiledevice/UsbmuxEventFilter.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class DeviceEventQueue;

// Real phones through usbmuxd and libimobiledevice. usbmuxd's events arrive on libusbmuxd's monitor thread and
// are copied and handed to the GUI thread; every handle is a token into the tables below, so a phone that went
// away leaves handles that fail cleanly. A replugged phone gets fresh handles; the old ones' clients are freed
// before their device.
class LibimobiledeviceBackend : public PhoneBackend
{
public:
    LibimobiledeviceBackend();
    ~LibimobiledeviceBackend() override;

    mach_error_t notificationSubscribe(am_device_notification_callback callback, void* context,
                                       am_device_notification** subscription) override;
    mach_error_t deviceConnect(am_device* device) override;
    int deviceIsPaired(am_device* device) override;
    mach_error_t deviceValidatePairing(am_device* device) override;
    mach_error_t deviceStartSession(am_device* device) override;
    mach_error_t deviceStartService(am_device* device, const char* serviceName, service_conn_t* handle) override;
    mach_error_t deviceDisconnect(am_device* device) override;
    QString deviceCopyValue(am_device* device, const char* key) override;
    mach_error_t devicePair(am_device* device) override;
    afc_result_t connectionOpen(service_conn_t handle, afc_connection** connection) override;
    afc_result_t directoryOpen(afc_connection* connection, const char* path, afc_directory** directory) override;
    afc_result_t directoryRead(afc_connection* connection, afc_directory* directory, const char** name) override;
    afc_result_t directoryClose(afc_connection* connection, afc_directory* directory) override;
    afc_result_t directoryCreate(afc_connection* connection, const char* path) override;
    afc_result_t removePath(afc_connection* connection, const char* path) override;
    afc_result_t renamePath(afc_connection* connection, const char* from, const char* to) override;
    afc_result_t fileRefOpen(afc_connection* connection, const char* path, uint64_t mode, afc_file_ref* ref) override;
    afc_result_t fileRefRead(afc_connection* connection, afc_file_ref ref, void* buffer, uint32_t* length) override;
    afc_result_t fileRefWrite(afc_connection* connection, afc_file_ref ref, const void* buffer,
                              uint32_t length) override;
    afc_result_t fileRefClose(afc_connection* connection, afc_file_ref ref) override;
    afc_result_t fileRefLock(afc_connection* connection, afc_file_ref ref) override;
    afc_result_t fileRefUnlock(afc_connection* connection, afc_file_ref ref) override;
    afc_result_t fileInfoOpen(afc_connection* connection, const char* path, afc_dictionary** info) override;
    afc_result_t keyValueRead(afc_dictionary* info, const char** key, const char** value) override;
    afc_result_t keyValueClose(afc_dictionary* info) override;
    mach_error_t postNotification(service_conn_t notifyService, const char* name) override;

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
    uint64_t nextToken() { return ++m_lastToken; }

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
