#pragma once

#include <QCoreApplication>
#include <QString>

// The window's alerts, each titled for what it is: "Information" for news, "Error" when something failed.
// GUI thread only; they run through Panels, so tests answer them.
class Alerts
{
    Q_DECLARE_TR_FUNCTIONS(Alerts)

public:
    static constexpr const char* InformationTitle = QT_TRANSLATE_NOOP("Alerts", "Information");
    static constexpr const char* ErrorTitle = QT_TRANSLATE_NOOP("Alerts", "Error");

    static void information(const QString& text, const QString& details = QString());
    static void error(const QString& text, const QString& details = QString());

    // What became of the finished ringtone's copy to the phone.
    struct OnPhone {
        bool copied = false;
        QString name; // the name the phone gave it when not the file's own
        bool alertTone = false;
        bool reloadHeard = false; // the phone was told to reload its list
    };
    // The finished ringtone: its name, its folder and whether it is on the iPhone too, and where the phone lists
    // it. True when the user asked to see it in its folder.
    static bool ringtoneMade(const QString& path, const OnPhone& onPhone);
    // True when the user chose to stop the conversion and quit; false keeps it going.
    static bool confirmQuitDuringConversion();
    // An address no application would open: said so, with the address to copy.
    static void couldNotOpen(const QString& what, const QString& address);
};
