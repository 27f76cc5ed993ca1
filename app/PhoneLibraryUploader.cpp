#include "app/PhoneLibraryUploader.h"

#include "ringtones/iphoneController.h"

bool PhoneLibraryUploader::upload(const QString& path, const QString& title, PhoneError* error)
{
    if (m_library.upSong(path, title))
        return true;
    // The library doesn't say why yet; an unnamed failure still reaches the alert as one.
    if (error != nullptr && !*error)
        error->cause = PhoneError::Cause::TransferFailed;
    return false;
}
