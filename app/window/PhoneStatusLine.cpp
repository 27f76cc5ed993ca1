#include "app/window/PhoneStatusLine.h"

#include "app/workflow/PhoneStateText.h"

#include "device/PhoneStatus.h"
#include "platform/kit/Sleep.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMetaObject>

#include <pthread.h>

namespace {

constexpr double kPairInterval = 1.0;
constexpr double kCancelCheck = 0.1; // how soon a cancelled wait between requests ends

bool waitsForTrust(PhoneState state)
{
    return state == PhoneState::NeedsTrust || state == PhoneState::PairingPending ||
           state == PhoneState::PairingDeclined;
}

} // namespace

PhoneStatusLine::PhoneStatusLine(QLabel& line, QAbstractButton& trustButton, QObject* parent)
    : QObject(parent), m_line(line), m_trustButton(trustButton)
{
    m_trustButton.setText(tr("Trust this computer\u2026"));
    PhoneStatus& status = PhoneStatus::instance();
    connect(&status, &PhoneStatus::phoneStateChanged, this, &PhoneStatusLine::show);
    connect(&m_trustButton, &QAbstractButton::clicked, this, &PhoneStatusLine::trust);
    show(status.state(), status.deviceName());
}

PhoneStatusLine::~PhoneStatusLine()
{
    m_pairingCancelled = true;
    if (m_pairing.joinable())
        m_pairing.join();
}

void PhoneStatusLine::show(PhoneState state, const QString& deviceName)
{
    m_state = state;
    m_deviceName = deviceName;
    if (state == PhoneState::NoPhone || state == PhoneState::Ready)
        m_answer.reset();
    if (state == PhoneState::NoPhone)
        m_pairingCancelled = true;
    // While the requests go on, the phone's dialog waits for the user, not for another press.
    const bool asking = m_pairingRunning && state == PhoneState::PairingPending;
    m_line.setText(asking ? PhoneStateText::text(state, deviceName, std::nullopt) + u'\n' +
                                tr("Waiting for Trust on the phone\u2026")
                          : PhoneStateText::text(state, deviceName, m_answer));
    const bool offered = waitsForTrust(state) || (state == PhoneState::Locked && m_answer);
    m_trustButton.setVisible(offered);
    m_trustButton.setEnabled(offered && !m_pairingRunning);
}

// Only ever on the user's press: the attach itself never asks the phone to pair.
void PhoneStatusLine::trust()
{
    if (m_pairingRunning || user_Data == nullptr || user_Data->device == nullptr)
        return;
    if (m_pairing.joinable())
        m_pairing.join();
    am_device* device = user_Data->device;
    m_pairingRunning = true;
    m_pairingCancelled = false;
    m_trustButton.setEnabled(false);
    m_pairing = std::thread([this, device] {
        pthread_setname_np(pthread_self(), "pairing");
        const PairingAnswer answer = pairUntilAnswered(device);
        QMetaObject::invokeMethod(
            this, [this, answer] { pairingAnswered(answer); }, Qt::QueuedConnection);
    });
}

PairingAnswer PhoneStatusLine::pairUntilAnswered(am_device* device)
{
    PairingAnswer answer = requestPairing(device);
    for (int retry = 0; answer == PairingAnswer::Pending && retry < PairRetries; ++retry) {
        if (!waitUnlessCancelled(kPairInterval))
            break;
        answer = requestPairing(device);
    }
    return answer;
}

bool PhoneStatusLine::waitUnlessCancelled(double seconds)
{
    const int slices = static_cast<int>(seconds / kCancelCheck + 0.5);
    for (int slice = 0; slice < slices; ++slice) {
        if (m_pairingCancelled)
            return false;
        Sleep::seconds(kCancelCheck);
    }
    return !m_pairingCancelled;
}

void PhoneStatusLine::pairingAnswered(PairingAnswer answer)
{
    m_pairingRunning = false;
    m_answer = answer;
    show(m_state, m_deviceName);
}
