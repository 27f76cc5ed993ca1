#pragma once

#include "platform/mobiledevice/MobileDevice.h"

// The one table the phone functions dispatch through: libimobiledevice for real phones, or a simulated phone.
// Every method may be called from any thread.
class PhoneBackend
{
public:
    virtual ~PhoneBackend() = default;

    virtual mach_error_t notificationSubscribe(am_device_notification_callback callback, void* context,
                                               am_device_notification** subscription) = 0;
    virtual mach_error_t deviceConnect(am_device* device) = 0;
    virtual int deviceIsPaired(am_device* device) = 0;
    virtual mach_error_t deviceValidatePairing(am_device* device) = 0;
    virtual mach_error_t deviceStartSession(am_device* device) = 0;
    virtual mach_error_t deviceStartService(am_device* device, const char* serviceName, service_conn_t* handle) = 0;
    virtual mach_error_t deviceDisconnect(am_device* device) = 0;
    virtual QString deviceCopyValue(am_device* device, const char* key) = 0;
    virtual mach_error_t devicePair(am_device* device) = 0;
    virtual afc_result_t connectionOpen(service_conn_t handle, afc_connection** connection) = 0;

    virtual afc_result_t directoryOpen(afc_connection* connection, const char* path, afc_directory** directory) = 0;
    virtual afc_result_t directoryRead(afc_connection* connection, afc_directory* directory, const char** name) = 0;
    virtual afc_result_t directoryClose(afc_connection* connection, afc_directory* directory) = 0;
    virtual afc_result_t directoryCreate(afc_connection* connection, const char* path) = 0;
    virtual afc_result_t removePath(afc_connection* connection, const char* path) = 0;
    virtual afc_result_t renamePath(afc_connection* connection, const char* from, const char* to) = 0;
    virtual afc_result_t fileRefOpen(afc_connection* connection, const char* path, uint64_t mode,
                                     afc_file_ref* ref) = 0;
    virtual afc_result_t fileRefRead(afc_connection* connection, afc_file_ref ref, void* buffer, uint32_t* length) = 0;
    virtual afc_result_t fileRefWrite(afc_connection* connection, afc_file_ref ref, const void* buffer,
                                      uint32_t length) = 0;
    virtual afc_result_t fileRefClose(afc_connection* connection, afc_file_ref ref) = 0;
    virtual afc_result_t fileRefLock(afc_connection* connection, afc_file_ref ref) = 0;
    virtual afc_result_t fileRefUnlock(afc_connection* connection, afc_file_ref ref) = 0;
    virtual afc_result_t fileInfoOpen(afc_connection* connection, const char* path, afc_dictionary** info) = 0;
    virtual afc_result_t keyValueRead(afc_dictionary* info, const char** key, const char** value) = 0;
    virtual afc_result_t keyValueClose(afc_dictionary* info) = 0;
    virtual mach_error_t postNotification(service_conn_t notifyService, const char* name) = 0;
};
