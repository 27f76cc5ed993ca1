/*
 * Turns the phone's state and the last pairing answer into one line of text and a button. Status
 * changes and pairing answers both end in show(), which redraws from the state passed to it,
 * m_answer and m_pairingRunning. trust() raises m_pairingRunning before it asks for pairing, and
 * pairingAnswered() lowers it before redrawing, so a second press in between does nothing.
 */
#include "app/window/PhoneStatusLine.h"

#include "app/workflow/PhoneStateText.h"
#include "app/workflow/PhoneWorker.h"
#include "device/PhoneStatus.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

bool waitsForTrust(PhoneState state)
{
    return state == PhoneState::NeedsTrust || state == PhoneState::PairingPending ||
           state == PhoneState::PairingDeclined;
}

} // namespace

PhoneStatusLine::PhoneStatusLine(QLabel& line, QAbstractButton& trustButton, PhoneWorker& phone, QObject* parent)
    : QObject(parent), m_line(line), m_trustButton(trustButton), m_phone(phone)
{
    m_trustButton.setText(tr("Trust this computer\u2026"));
    const PhoneStatus& status = phone.status();
    connect(&status, &PhoneStatus::phoneStateChanged, this, &PhoneStatusLine::show);
    connect(&phone, &PhoneWorker::pairingAnswered, this, &PhoneStatusLine::pairingAnswered);
    connect(&m_trustButton, &QAbstractButton::clicked, this, &PhoneStatusLine::trust);
    // The signal tells only of later changes, so the state at construction is shown by hand.
    show(status.state(), status.deviceName());
}

void PhoneStatusLine::show(PhoneState state, const QString& deviceName)
{
    m_state = state;
    m_deviceName = deviceName;
    // Done before the text and the button are worked out, since both read m_answer.
    if (state == PhoneState::NoPhone || state == PhoneState::Ready)
        m_answer.reset();
    // While the requests go on, the phone's dialog waits for the user, not for another press.
    const bool asking = m_pairingRunning && state == PhoneState::PairingPending;
    m_line.setText(asking ? PhoneStateText::text(state, deviceName, std::nullopt) + u'\n' +
                                tr("Waiting for Trust on the phone\u2026")
                          : PhoneStateText::text(state, deviceName, m_answer));
    // A locked phone gets the button only while a pairing answer is held; during a request the
    // button stays visible but can't be pressed.
    const bool offered = waitsForTrust(state) || (state == PhoneState::Locked && m_answer);
    m_trustButton.setVisible(offered);
    m_trustButton.setEnabled(offered && !m_pairingRunning);
}

// Only ever on the user's press: the attach itself never asks the phone to pair.
void PhoneStatusLine::trust()
{
    if (m_pairingRunning || m_state == PhoneState::NoPhone)
        return;
    m_pairingRunning = true;
    m_trustButton.setEnabled(false);
    m_phone.requestPairing();
}

void PhoneStatusLine::pairingAnswered(PairingAnswer answer)
{
    m_pairingRunning = false;
    m_answer = answer;
    show(m_state, m_deviceName);
}
