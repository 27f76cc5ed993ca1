#include "app/PhoneLibraryUploader.h"

#include "ringtones/iphoneController.h"

bool PhoneLibraryUploader::upload(const QString& path, const QString& title, PhoneError* error)
{
    if (m_library.upSong(path, title, error))
        return true;
    // A failure the library couldn't name still reaches the alert as a copy that broke off.
    if (error != nullptr && !*error)
        error->cause = PhoneError::Cause::TransferFailed;
    return false;
}
