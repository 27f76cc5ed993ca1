#pragma once

#include "app/workflow/RingtoneUploader.h"

class PhoneWorker;

// Uploads through the phone worker: the upload runs on the phone's thread while the calling (conversion)
// thread waits for its answer.
class PhoneLibraryUploader : public RingtoneUploader
{
public:
    explicit PhoneLibraryUploader(PhoneWorker& phone) : m_phone(phone) {}

    bool upload(const QString& path, ToneKind kind, PhoneError* error, Sent* sent,
                const std::function<bool()>& cancelled) override;

private:
    PhoneWorker& m_phone;
};
