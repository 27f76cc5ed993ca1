#pragma once

#include "app/RingtoneUploader.h"

#include <mutex>

class PhoneWorker;

// Uploads through the phone worker: the upload runs on the phone's thread while the calling (conversion)
// thread waits for its answer.
class PhoneLibraryUploader : public RingtoneUploader
{
public:
    explicit PhoneLibraryUploader(PhoneWorker& phone) : m_phone(phone) {}

    bool upload(const QString& path, const QString& title, PhoneError* error,
                const std::function<bool()>& cancelled) override;
    // The name the last upload got on the phone (the next free one when the file's name was taken), once;
    // empty when it failed or was already taken.
    QString takeUsedName();

private:
    PhoneWorker& m_phone;
    mutable std::mutex m_mutex;
    QString m_lastUsedName;
};
