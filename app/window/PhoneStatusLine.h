#pragma once

#include "device/PhoneState.h"
#include "device/loadiPhone.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <optional>
#include <thread>

class QAbstractButton;
class QLabel;

// The line by the copy box that says what the phone is doing, and the "Trust this computer…" button shown
// while the phone waits for the user to trust this computer. It follows PhoneStatus, so attach, detach and the
// attach after Trust update it without a restart. The pairing request waits for the phone on the "pairing"
// thread, owned here and joined before another starts and when the line goes: while the phone shows its Trust
// dialog it asks again every second, for up to a minute, so one press is enough; the phone going or the line
// going stops it.
class PhoneStatusLine : public QObject
{
    Q_OBJECT

public:
    PhoneStatusLine(QLabel& line, QAbstractButton& trustButton, QObject* parent = nullptr);
    ~PhoneStatusLine() override;

    // Pair requests after the first while the phone's Trust dialog waits, one a second.
    static constexpr int PairRetries = 60;

private:
    void show(PhoneState state, const QString& deviceName);
    void trust();
    void pairingAnswered(PairingAnswer answer);
    // On the pairing thread: asks until the phone answers other than "pending", the minute is over or it is
    // cancelled.
    PairingAnswer pairUntilAnswered(am_device* device);
    bool waitUnlessCancelled(double seconds);

    QLabel& m_line;
    QAbstractButton& m_trustButton;
    PhoneState m_state = PhoneState::NoPhone;
    QString m_deviceName;
    std::optional<PairingAnswer> m_answer; // cleared when the phone goes or is ready
    std::thread m_pairing;
    std::atomic<bool> m_pairingRunning{false};
    std::atomic<bool> m_pairingCancelled{false};
};
