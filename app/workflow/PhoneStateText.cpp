/*
 * Words the phone's state, the latest pairing answer and the place of an installed tone for the
 * user. States that pairing can't change return their text at once; the Trust states and the
 * locked one go on, so that the answer can add a second line.
 */
#include "app/workflow/PhoneStateText.h"

#include "ringtones/ToneKind.h"

#include <QCoreApplication>

namespace {

QString answerLine(PairingAnswer answer)
{
    switch (answer) {
    case PairingAnswer::Pending:
        return PhoneStateText::tr("Tap Trust on the phone, then press \u201cTrust this computer\u2026\u201d again.");
    case PairingAnswer::Declined:
        return PhoneStateText::tr("Trust was declined on the phone. Press the button to ask again.");
    case PairingAnswer::PasscodeLocked:
        return PhoneStateText::tr("Enter the passcode on the phone, then press the button again.");
    case PairingAnswer::Failed:
        return PhoneStateText::tr("The phone did not answer. Press the button to try again.");
    case PairingAnswer::Paired:
        break;
    }
    // Reached for Paired, which has nothing to add; text() then leaves out the line break too.
    return {};
}

} // namespace

QString PhoneStateText::text(PhoneState state, const QString& deviceName, std::optional<PairingAnswer> answer)
{
    QString first;
    switch (state) {
    case PhoneState::NoPhone:
        return tr("No iPhone connected");
    case PhoneState::NeedsTrust:
    case PhoneState::PairingPending:
    case PhoneState::PairingDeclined:
        first = tr("%1 \u2014 unlock it and tap Trust on the phone").arg(deviceName);
        break;
    case PhoneState::Locked:
        first = tr("%1 is locked \u2014 unlock it to continue").arg(deviceName);
        break;
    case PhoneState::Ready:
        return tr("%1 is ready").arg(deviceName);
    case PhoneState::LibraryMissing:
        return tr("%1 \u2014 Brevallo can't open its phone libraries; please reinstall Brevallo").arg(deviceName);
    }
    // Only the Trust states and Locked get here, so an old answer never trails "is ready" or "No
    // iPhone connected".
    if (!answer)
        return first;
    const QString second = answerLine(*answer);
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

QString PhoneStateText::whereListed(ToneKind kind, bool reloadHeard)
{
    // Asked before the kind, which matters only once the list was reloaded.
    if (!reloadHeard)
        return tr("restart the phone if it isn't listed yet");
    return kind == ToneKind::AlertTone ? tr("in Settings \u203a Sounds \u203a Text Tone")
                                       : tr("in Settings \u203a Sounds \u203a Ringtone");
}
