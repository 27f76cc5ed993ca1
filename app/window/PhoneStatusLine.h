#pragma once

#include "device/PhoneSession.h"
#include "device/PhoneState.h"

#include <QObject>
#include <QString>

#include <optional>

class PhoneWorker;
class QAbstractButton;
class QLabel;

// The line by the copy box that says what the phone is doing, and the "Trust this computer…" button shown
// while the phone waits for the user to trust this computer. It follows the phone's status, so attach, detach
// and the attach after Trust update it without a restart. A press asks the phone worker to pair, which asks
// again every second while the phone shows its Trust dialog, so one press is enough. GUI thread only.
class PhoneStatusLine : public QObject
{
    Q_OBJECT

public:
    PhoneStatusLine(QLabel& line, QAbstractButton& trustButton, PhoneWorker& phone, QObject* parent = nullptr);

private:
    void show(PhoneState state, const QString& deviceName);
    void trust();
    void pairingAnswered(PairingAnswer answer);

    QLabel& m_line;
    QAbstractButton& m_trustButton;
    PhoneWorker& m_phone;
    PhoneState m_state = PhoneState::NoPhone;
    QString m_deviceName;
    std::optional<PairingAnswer> m_answer; // cleared when the phone goes or is ready
    bool m_pairingRunning = false;
};
