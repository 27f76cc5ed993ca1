#pragma once

#include "app/cli/PhoneLink.h"

#include <memory>

class PhoneLibraryUploader;
class PhoneWorker;

// The phone through a phone worker of its own and the window's uploader over it. Subscribes to the phone when it
// is made.
class LibraryPhoneLink : public PhoneLink
{
public:
    LibraryPhoneLink();
    ~LibraryPhoneLink() override;

    bool waitForPhone(int timeoutMs) override;
    QString notReadyReason() const override;
    RingtoneUploader& uploader() override;
    std::optional<QVariantMap> ringtones() override;

private:
    std::unique_ptr<PhoneWorker> m_worker;
    std::unique_ptr<PhoneLibraryUploader> m_uploader;
    bool m_attached = false; // main thread only
};
