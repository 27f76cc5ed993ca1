#pragma once

#include "app/RingtoneUploader.h"

#include <functional>
#include <mutex>

class PhoneWorker;
class iphoneController;

// Uploads through the phone worker (the upload runs on the phone's thread while the calling, conversion, thread
// waits for its answer), or straight through the library on the calling thread where there is no window.
class PhoneLibraryUploader : public RingtoneUploader
{
public:
    explicit PhoneLibraryUploader(PhoneWorker& phone);
    explicit PhoneLibraryUploader(iphoneController& library);

    bool upload(const QString& path, const QString& title, PhoneError* error) override;
    // The name the last upload got on the phone (the next free one when the file's name was taken), once;
    // empty when it failed or was already taken.
    QString takeUsedName();

private:
    std::function<bool(const QString&, const QString&, PhoneError*, QString*)> m_send;
    std::mutex m_mutex;
    QString m_lastUsedName;
};
