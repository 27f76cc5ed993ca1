#include "app/window/Alerts.h"

#include "platform/kit/Panels.h"

#include <QDir>
#include <QFileInfo>

namespace {

void show(AlertPanel::Kind kind, const char* title, const QString& text, const QString& details)
{
    AlertPanel alert;
    alert.kind = kind;
    alert.title = title;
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

bool Alerts::ringtoneMade(const QString& path, bool onPhone, const QString& nameOnPhone)
{
    const QFileInfo file(path);
    AlertPanel alert;
    alert.title = InformationTitle;
    alert.text = QStringLiteral("The ringtone \u201c%1\u201d is ready.").arg(file.fileName());
    alert.details = QStringLiteral("It is saved in %1%2")
                        .arg(QDir::toNativeSeparators(file.absolutePath()),
                             onPhone ? QStringLiteral(" and on the iPhone.") : QStringLiteral("."));
    if (onPhone && !nameOnPhone.isEmpty())
        alert.details += QStringLiteral(" The iPhone already had a ringtone called \u201c%1\u201d, so this one is "
                                        "called \u201c%2\u201d there.")
                             .arg(file.completeBaseName(), nameOnPhone);
    alert.buttons = {QStringLiteral("Show in folder"), QStringLiteral("OK")};
    alert.defaultButton = 1;
    return Panels::handler().runAlertPanel(alert) == 0;
}

bool Alerts::confirmQuitDuringConversion()
{
    AlertPanel alert;
    alert.kind = AlertPanel::Kind::Question;
    alert.title = QStringLiteral("Brevallo");
    alert.text = QStringLiteral("Stop making the ringtone and quit?");
    alert.details = QStringLiteral("The ringtone being made is not kept.");
    alert.buttons = {QStringLiteral("Keep going"), QStringLiteral("Stop and quit")};
    alert.defaultButton = 0;
    alert.cancelButton = 0;
    return Panels::handler().runAlertPanel(alert) == 1;
}

void Alerts::couldNotOpen(const QString& what, const QString& address)
{
    error(QStringLiteral("Brevallo couldn't open %1: no application for it could be started.").arg(what),
          QStringLiteral("Open this address yourself: %1").arg(address));
}
