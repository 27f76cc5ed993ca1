#include "app/PhoneLibraryUploader.h"

#include "app/PhoneWorker.h"

#include <utility>

bool PhoneLibraryUploader::upload(const QString& path, const QString& title, PhoneError* error,
                                  const std::function<bool()>& cancelled)
{
    QString used;
    const bool ok = m_phone.upload(path, title, error, &used, cancelled);
    {
        std::lock_guard guard(m_mutex);
        m_lastUsedName = ok ? used : QString();
    }
    // A failure the library couldn't name still reaches the alert as a copy that broke off.
    if (!ok && error != nullptr && !*error)
        error->cause = PhoneError::Cause::TransferFailed;
    return ok;
}

QString PhoneLibraryUploader::takeUsedName()
{
    std::lock_guard guard(m_mutex);
    return std::exchange(m_lastUsedName, QString());
}
