#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class EditRingtoneWindow;
class QLineEdit;
class RingtoneTableView;
class iphoneController;

// The ringtone manager window: the list of the phone's ringtones (the table's data source), and rename and
// remove of the selected one through the phone's ringtone library. GUI thread only; the phone operations
// block the window while they run.
class RingtoneManagerController : public QObject
{
    Q_OBJECT
public:
    // The manager's controls, made by the interface description; none may be null.
    struct Widgets {
        EditRingtoneWindow* editRingtoneWindow = nullptr;
        RingtoneTableView* ringtoneNamesTableView = nullptr;
        QLineEdit* ringtoneNameTextField = nullptr;
    };

    RingtoneManagerController(const Widgets& widgets, iphoneController& library, QObject* parent = nullptr);

    EditRingtoneWindow& editRingtoneWindow() const { return *m_widgets.editRingtoneWindow; }
    RingtoneTableView& ringtoneNamesTableView() const { return *m_widgets.ringtoneNamesTableView; }
    QLineEdit& ringtoneNameTextField() const { return *m_widgets.ringtoneNameTextField; }
    // The phone's ringtone index while the window is open; nullopt while it is closed or can't be read.
    const std::optional<QVariantMap>& editRingtoneNames() const { return m_editRingtoneNames; }

    int numberOfRows() const;
    // The row's name, whatever the column; invalid when there is no such entry.
    QVariant objectValue(int row) const;

public slots:
    // Reads the list from the phone and shows the window modally until closeEditRingtone().
    void editRingtone();
    void closeEditRingtone();
    void selectionDidChange();
    void removeRingtone();
    void renameRingtone();

private:
    // The entry shown in `row`, if there is one.
    std::optional<QVariantMap> ringtoneEntry(int row) const;
    void refreshRingtones();

    Widgets m_widgets;
    iphoneController& m_library;
    std::optional<QVariantMap> m_editRingtoneNames;
};
