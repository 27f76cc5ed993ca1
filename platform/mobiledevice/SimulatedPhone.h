#pragma once

#include "platform/mobiledevice/PhoneBackend.h"

#include <QFile>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class DeviceEventQueue;

// A phone kept on this computer: its AFC file area is a folder, and its services, sync lock file and notification
// proxy answer like a phone's. The sync lock is a real exclusive lock on the lock file, so two programs sharing
// one folder take turns as they would on one phone. Events reach the subscribers on the GUI thread, as a real
// phone's do. Thread-safe: the upload thread and the GUI thread may call it at once.
class SimulatedPhone : public PhoneBackend
{
public:
    explicit SimulatedPhone(const QString& root);
    ~SimulatedPhone() override;

    QString root() const;
    // The folder on this computer that holds a device path (no check that it exists).
    QString localPath(const QString& devicePath) const;

    // Plugging in gives fresh handles; pulling out makes every handle stale. Both announce to subscribers.
    void attach();
    void detach();
    // An event of any kind for the current device handle.
    void sendEvent(uint32_t kind);
    bool isAttached() const;
    // The AFC status a phone answers for a failed open(2): not found, permission denied, and so on.
    static afc_result_t afcErrorFor(int errnoValue);

#define BREVALLO_PHONE_FUNCTION_END override
#include "platform/mobiledevice/PhoneBackendFunctions.inc"
#undef BREVALLO_PHONE_FUNCTION_END

private:
    struct DeviceState {
        bool connected = false;
        bool session = false;
    };
    struct Service {
        int generation = 0;
        QString name;
    };
    struct OpenFile {
        int generation = 0;
        QString devicePath;
        uint64_t mode = 0;
        std::unique_ptr<QFile> file;
    };
    struct Info {
        std::vector<std::pair<QByteArray, QByteArray>> pairs;
        size_t next = 0;
    };

    bool deviceValid(am_device* device) const;
    bool connectionValid(afc_connection* connection) const;
    OpenFile* openFile(afc_connection* connection, afc_file_ref ref);
    bool mapPath(const char* devicePath, QString* local) const;
    void detachLocked();
    uint64_t nextToken()
    {
        return ++m_lastToken;
    }

    const QString m_root;
    std::shared_ptr<DeviceEventQueue> m_events;
    mutable std::mutex m_mutex; // guards everything below; taken by whichever thread calls in

    bool m_attached = false;
    bool m_subscribed = false; // events are only announced once someone listens, as usbmuxd's are
    int m_generation = 0;
    uint64_t m_lastToken = 0;
    am_device* m_device = nullptr;
    std::map<am_device*, DeviceState> m_devices;
    std::map<service_conn_t, Service> m_services;
    std::map<afc_connection*, int> m_connections;
    std::map<afc_file_ref, OpenFile> m_files;
    struct Listing {
        std::vector<QByteArray> names;
        size_t next = 0;
    };
    std::map<afc_directory*, Listing> m_directories;
    std::map<afc_dictionary*, Info> m_infos;
};
