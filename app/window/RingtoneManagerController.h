#pragma once

#include "app/workflow/ToneBackup.h"
#include "device/PhoneError.h"

#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class EditRingtoneWindow;
class PhoneWorker;
class QLineEdit;
class QPushButton;
class RingtoneTableView;

// The ringtone manager window: the list of the phone's ringtones (the table's data source), rename, remove and
// save to the computer of the selected one, saving them all and adding tone files from the computer. GUI thread only;
// the phone work runs on the phone worker's thread and its answers come back as queued signals, so the window never
// waits on the phone.
class RingtoneManagerController : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* WaitingText =
        QT_TRANSLATE_NOOP("RingtoneManagerController", "waiting for the iPhone\u2026");

    // The manager's controls, made by the interface description; none may be null.
    struct Widgets {
        EditRingtoneWindow* editRingtoneWindow = nullptr;
        RingtoneTableView* ringtoneNamesTableView = nullptr;
        QLineEdit* ringtoneNameTextField = nullptr;
        QPushButton* kindButton = nullptr; // switches the selected tone between ringtone and alert tone
    };

    RingtoneManagerController(const Widgets& widgets, PhoneWorker& phone, QObject* parent = nullptr);

    EditRingtoneWindow& editRingtoneWindow() const { return *m_widgets.editRingtoneWindow; }
    RingtoneTableView& ringtoneNamesTableView() const { return *m_widgets.ringtoneNamesTableView; }
    QLineEdit& ringtoneNameTextField() const { return *m_widgets.ringtoneNameTextField; }
    // The phone's ringtone index while the window is open; nullopt while it is closed or can't be read.
    const std::optional<QVariantMap>& editRingtoneNames() const { return m_editRingtoneNames; }
    // True while the phone is still working on something (its own or another program's sync holds it).
    bool isWaitingForPhone() const;

    int numberOfRows() const;
    // The row's name, whatever the column; invalid when there is no such entry.
    QVariant objectValue(int row) const;
    // The row's kind ("Ringtone" or "Alert tone") or length ("0:29"; "\u2014" when the entry doesn't say).
    QVariant detailValue(int row, int column) const;

public slots:
    // Shows the window modally until closeEditRingtone(); the list arrives from the phone meanwhile.
    void editRingtone();
    void closeEditRingtone();
    void selectionDidChange();
    // Asks first, naming the ringtone.
    void removeRingtone();
    // An empty name is refused; a name another ringtone has is used only after asking.
    void renameRingtone();
    // Copies the selected ringtone from the phone into a folder the user picks.
    void saveRingtoneToComputer();
    // Copies every tone into a folder the user picks, with a manifest of their names and kinds.
    void saveAllToComputer();
    // Installs .m4r and .m4a files the user picks; a saved folder's manifest gives them their names and kinds.
    void addFromComputer();
    // Makes the selected ringtone an alert tone, or the selected alert tone a ringtone.
    void switchKind();

private:
    // The entry shown in `row`, if there is one.
    std::optional<QVariantMap> ringtoneEntry(int row) const;
    // The folder the user picks, or nothing when the panel is cancelled.
    static std::optional<QString> chooseFolder();
    bool nameTakenByAnother(const QString& name, const QString& guid) const;
    void ringtonesListed(bool ok, const QVariantMap& ringtones, const PhoneError& error);
    void changed(bool ok, const PhoneError& error);
    void ringtoneSaved(bool ok, const QString& path, const PhoneError& error);
    void allSaved(const ToneBackup::Report& report);
    void tonesAdded(const ToneBackup::Report& report);
    void showWaiting(bool waiting);
    void showKindButton();
    // An alert: `what` failed, and the phone's reason.
    void tellFailure(const QString& what, const PhoneError& error);

    Widgets m_widgets;
    PhoneWorker& m_phone;
    std::optional<QVariantMap> m_editRingtoneNames;
    bool m_open = false;
};
