#pragma once

#include "app/cli/PhoneLink.h"

#include <memory>

class PhoneWorker;

// The phone through the window's own phone worker. Subscribes to the phone when it is made.
class LibraryPhoneLink : public PhoneLink
{
public:
    LibraryPhoneLink();
    ~LibraryPhoneLink() override;

    bool waitForPhone(int timeoutMs) override;
    QString notReadyReason() const override;
    bool upload(const QString& path, ToneKind kind, QString* reason, Sent* sent,
                const std::function<bool()>& cancelled = {}) override;
    std::optional<QVariantMap> ringtones() override;

private:
    std::unique_ptr<PhoneWorker> m_worker;
    bool m_attached = false; // main thread only
};
