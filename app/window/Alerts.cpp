/*
 * Builds the window's message panels and turns the index of the pressed button into an answer.
 * Each function fills an AlertPanel and passes it to Panels, which returns once the user has
 * chosen; the order of the buttons list therefore decides what the returned numbers mean.
 */
#include "app/window/Alerts.h"

#include "app/workflow/PhoneStateText.h"
#include "platform/kit/Panels.h"
#include "ringtones/ToneKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The title arrives as the untranslated literal marked in the header and is looked up here, at
// display time, in the Alerts context.
void show(AlertPanel::Kind kind, const char* title, const QString& text, const QString& details)
{
    AlertPanel alert;
    alert.kind = kind;
    alert.title = Alerts::tr(title);
    alert.text = text;
    alert.details = details;
    Panels::handler().runAlertPanel(alert);
}

} // namespace

void Alerts::information(const QString& text, const QString& details)
{
    show(AlertPanel::Kind::Information, InformationTitle, text, details);
}

void Alerts::error(const QString& text, const QString& details)
{
    show(AlertPanel::Kind::Error, ErrorTitle, text, details);
}

bool Alerts::ringtoneMade(const QString& path, const OnPhone& onPhone)
{
    const QFileInfo file(path);
    AlertPanel alert;
    alert.title = tr(InformationTitle);
    alert.text = tr("The ringtone \u201c%1\u201d is ready.").arg(file.fileName());
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const QString where =
        PhoneStateText::whereListed(onPhone.alertTone ? ToneKind::AlertTone : ToneKind::Ringtone, onPhone.reloadHeard);
    // A phone that was told to reload gets the place as part of the sentence, any other gets it in
    // brackets; without a copy the place is not mentioned.
    if (!onPhone.copied)
        alert.details = tr("It is saved in %1.").arg(folder);
    else if (onPhone.reloadHeard)
        alert.details = tr("It is saved in %1 and on the iPhone, %2.").arg(folder, where);
    else
        alert.details = tr("It is saved in %1 and on the iPhone (%2).").arg(folder, where);
    // completeBaseName() drops just the last suffix: for "My.Song.m4r" the text names "My.Song" as
    // taken and onPhone.name as the name used instead.
    if (onPhone.copied && !onPhone.name.isEmpty())
        alert.details += u' ' + tr("The iPhone already had a ringtone called \u201c%1\u201d, so this one is called "
                                   "\u201c%2\u201d there.")
                                    .arg(file.completeBaseName(), onPhone.name);
    alert.buttons = {tr("Show in folder"), tr("OK")};
    // Index 1 is OK, so the default button merely closes the panel; index 0, "Show in folder", is
    // what makes the function return true.
    alert.defaultButton = 1;
    return Panels::handler().runAlertPanel(alert) == 0;
}

bool Alerts::confirmQuitDuringConversion()
{
    AlertPanel alert;
    alert.kind = AlertPanel::Kind::Question;
    alert.title = QStringLiteral("Brevallo");
    alert.text = tr("Stop making the ringtone and quit?");
    alert.details = tr("The ringtone being made is not kept.");
    alert.buttons = {tr("Keep going"), tr("Stop and quit")};
    // Both the default and the cancel button are "Keep going", so a stray Enter or Escape doesn't
    // lose the conversion; quitting takes an explicit choice of button 1.
    alert.defaultButton = 0;
    alert.cancelButton = 0;
    return Panels::handler().runAlertPanel(alert) == 1;
}

void Alerts::couldNotOpen(const QString& what, const QString& address)
{
    error(tr("Brevallo couldn't open %1: no application for it could be started.").arg(what),
          tr("Open this address yourself: %1").arg(address));
}
