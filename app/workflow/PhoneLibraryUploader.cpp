#include "app/workflow/PhoneLibraryUploader.h"

#include "app/workflow/PhoneWorker.h"

bool PhoneLibraryUploader::upload(const QString& path, PhoneError* error, QString* usedName,
                                  const std::function<bool()>& cancelled)
{
    const bool ok = m_phone.upload(path, error, usedName, cancelled);
    // A failure the library couldn't name still reaches the alert as a copy that broke off.
    if (!ok && error != nullptr && !*error)
        error->cause = PhoneError::Cause::TransferFailed;
    return ok;
}
