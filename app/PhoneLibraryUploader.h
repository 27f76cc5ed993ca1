#pragma once

#include "app/RingtoneUploader.h"

class iphoneController;

// Uploads through the phone's ringtone library, on the calling thread; the library serialises its own work.
class PhoneLibraryUploader : public RingtoneUploader
{
public:
    explicit PhoneLibraryUploader(iphoneController& library) : m_library(library) {}

    bool upload(const QString& path, const QString& title, PhoneError* error) override;

private:
    iphoneController& m_library;
};
