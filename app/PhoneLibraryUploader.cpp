#include "app/PhoneLibraryUploader.h"

#include "app/PhoneWorker.h"

bool PhoneLibraryUploader::upload(const QString& path, const QString& title, PhoneError* error)
{
    QString used;
    const bool ok = m_phone.upload(path, title, error, &used);
    if (ok) {
        std::lock_guard guard(m_mutex);
        m_lastUsedName = used;
    }
    // A failure without a named cause still reaches the alert as one.
    if (!ok && error != nullptr && !*error)
        error->cause = PhoneError::Cause::TransferFailed;
    return ok;
}

QString PhoneLibraryUploader::lastUsedName() const
{
    std::lock_guard guard(m_mutex);
    return m_lastUsedName;
}
