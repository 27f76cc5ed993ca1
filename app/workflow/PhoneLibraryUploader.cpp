#include "app/workflow/PhoneLibraryUploader.h"

#include "app/workflow/PhoneWorker.h"

bool PhoneLibraryUploader::upload(const QString& path, ToneKind kind, PhoneError* error, Sent* sent,
                                  const std::function<bool()>& cancelled)
{
    bool reloadHeard = false;
    QString usedName;
    const bool ok = m_phone.upload(path, kind, error, &usedName, &reloadHeard, cancelled);
    if (ok && sent != nullptr)
        *sent = {usedName, reloadHeard};
    // A failure the library couldn't name still reaches the alert as a copy that broke off.
    if (!ok && error != nullptr && !*error)
        error->cause = PhoneError::Cause::TransferFailed;
    return ok;
}
