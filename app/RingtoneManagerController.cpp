/*
 * Shows the phone's ringtones in a modal window and renames or removes the selected one. Opening
 * takes a snapshot of the library's index, the table draws its rows from that snapshot through
 * callbacks, and closing drops it. Rename and remove find the selected row's GUID in the snapshot,
 * ask the library to act and, when it succeeds, take a new snapshot.
 */
#include "app/RingtoneManagerController.h"

#include "app/RingtoneTableView.h"
#include "platform/kit/Panels.h"
#include "ringtones/iphoneController.h"
#include "ui/skin/EditRingtoneWindow.h"

#include <QLineEdit>

namespace {

const char* const NameKey = "Name";
const char* const GuidKey = "GUID";

} // namespace

RingtoneManagerController::RingtoneManagerController(const Widgets& widgets, iphoneController& library, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_library(library)
{
    Q_ASSERT(widgets.editRingtoneWindow && widgets.ringtoneNamesTableView && widgets.ringtoneNameTextField);
    // The callbacks capture this, so the table must not ask for rows once the controller is gone.
    ringtoneNamesTableView().setDataSource(
        {[this] { return numberOfRows(); }, [this](int row) { return objectValue(row); }});
    connect(&ringtoneNamesTableView(), &RingtoneTableView::selectionDidChange, this,
            &RingtoneManagerController::selectionDidChange);
}

void RingtoneManagerController::editRingtone()
{
    m_editRingtoneNames = m_library.ringtonesName();
    ringtoneNamesTableView().reloadData();
    // Returns only once closeEditRingtone() has stopped the modal session, so the hide below comes
    // after the user is done.
    Panels::handler().runModalForWindow(&editRingtoneWindow());
    editRingtoneWindow().hide();
}

void RingtoneManagerController::closeEditRingtone()
{
    m_editRingtoneNames.reset();
    Panels::handler().stopModal();
}

int RingtoneManagerController::numberOfRows() const
{
    return m_editRingtoneNames ? static_cast<int>(m_editRingtoneNames->size()) : 0;
}

std::optional<QVariantMap> RingtoneManagerController::ringtoneEntry(int row) const
{
    // Row numbers count through the map in key order. The range check also turns away -1, the row
    // of an empty selection, before std::next() could leave the map.
    if (!m_editRingtoneNames || row < 0 || row >= m_editRingtoneNames->size())
        return std::nullopt;
    const QVariant entry = std::next(m_editRingtoneNames->cbegin(), row).value();
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return entry.toMap();
}

QVariant RingtoneManagerController::objectValue(int row) const
{
    const std::optional<QVariantMap> entry = ringtoneEntry(row);
    return entry ? entry->value(NameKey) : QVariant();
}

void RingtoneManagerController::selectionDidChange()
{
    if (!m_editRingtoneNames)
        return;
    const int row = ringtoneNamesTableView().selectedRow();
    if (row == -1) {
        ringtoneNameTextField().clear();
        return;
    }
    const std::optional<QVariantMap> entry = ringtoneEntry(row);
    if (entry && entry->contains(NameKey))
        ringtoneNameTextField().setText(entry->value(NameKey).toString());
}

void RingtoneManagerController::removeRingtone()
{
    const std::optional<QVariantMap> entry = ringtoneEntry(ringtoneNamesTableView().selectedRow());
    if (!entry || !entry->contains(GuidKey))
        return;
    // A refused removal leaves the list and the selection as they were.
    if (!m_library.removeRingtone(entry->value(GuidKey).toString()))
        return;
    refreshRingtones();
}

void RingtoneManagerController::renameRingtone()
{
    const std::optional<QVariantMap> entry = ringtoneEntry(ringtoneNamesTableView().selectedRow());
    if (!entry || !entry->contains(GuidKey))
        return;
    if (!m_library.renameRingtone(ringtoneNameTextField().text(), entry->value(GuidKey).toString()))
        return;
    refreshRingtones();
}

void RingtoneManagerController::refreshRingtones()
{
    m_editRingtoneNames = m_library.ringtonesName();
    ringtoneNamesTableView().reloadData();
    // Resetting the table drops the selection without a selection signal, so selectionDidChange()
    // won't empty the field.
    ringtoneNameTextField().clear();
}
