/*
 * Drives a modal window over the phone's ringtone index, a map from file name to the entry's own
 * map. User actions look up the selected row and send a request to the phone worker, whose answers
 * arrive through the signals connected in the constructor. A rename, removal or change of kind
 * leaves the local map alone: changed() asks for the list again, and ringtonesListed() replaces
 * the map and reloads the table. A row is a position in that map, so it holds only until the next
 * list arrives. m_open decides whether a list is still wanted.
 */
#include "app/window/RingtoneManagerController.h"

#include "app/window/RingtoneTableView.h"
#include "app/workflow/AppLog.h"
#include "app/workflow/FailureText.h"
#include "app/workflow/PhoneWorker.h"
#include "platform/kit/Panels.h"
#include "ringtones/ToneKind.h"
#include "ui/skin/EditRingtoneWindow.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

const char* const NameKey = "Name";
const char* const GuidKey = "GUID";
const char* const KindKey = "Media Kind";
const char* const TotalTimeKey = "Total Time";

// Only the exact value "tone" counts; any other kind, or none at all, is treated as a ringtone.
bool isAlertTone(const QVariantMap& entry)
{
    return entry.value(KindKey).toString() == QLatin1String("tone");
}

QString lengthText(const QVariantMap& entry)
{
    bool known = false;
    // A missing or non-numeric time leaves `known` false, which tells it apart from a real 0; both
    // end as the dash.
    const qint64 ms = entry.value(TotalTimeKey).toLongLong(&known);
    if (!known || ms <= 0)
        return QStringLiteral("\u2014");
    // Rounds to the nearest second: 29499 ms gives 29 and "0:29", 29500 ms gives 30 and "0:30".
    // Seconds are padded to two digits, so 61000 ms reads "1:01".
    const qint64 seconds = (ms + 500) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
const char* const AlertTitle = "Brevallo";

// Cancel comes first, so it is the default: nothing happens unless the user picks `action`.
bool confirmed(const QString& message, const QString& informative, const QString& action)
{
    // The result is the index of the choice, so 1 is `action` and anything else counts as a no.
    return Panels::handler().runChoice(message, informative, {RingtoneManagerController::tr("Cancel"), action}) == 1;
}

} // namespace

RingtoneManagerController::RingtoneManagerController(const Widgets& widgets, PhoneWorker& phone, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_phone(phone)
{
    Q_ASSERT(widgets.editRingtoneWindow && widgets.ringtoneNamesTableView && widgets.ringtoneNameTextField &&
             widgets.kindButton);
    // The callbacks capture `this`, so the controller must live for as long as the table may ask
    // for its rows.
    ringtoneNamesTableView().setDataSource({[this] { return numberOfRows(); },
                                            [this](int row) { return objectValue(row); },
                                            [this](int row, int column) { return detailValue(row, column); }});
    connect(widgets.kindButton, &QPushButton::clicked, this, &RingtoneManagerController::switchKind);
    connect(&ringtoneNamesTableView(), &RingtoneTableView::selectionDidChange, this,
            &RingtoneManagerController::selectionDidChange);
    connect(&ringtoneNameTextField(), &QLineEdit::returnPressed, this, &RingtoneManagerController::renameRingtone);
    auto* remove = new QShortcut(QKeySequence(Qt::Key_Delete), &editRingtoneWindow());
    connect(remove, &QShortcut::activated, this, &RingtoneManagerController::removeRingtone);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), &editRingtoneWindow());
    connect(close, &QShortcut::activated, this, &RingtoneManagerController::closeEditRingtone);
    connect(&m_phone, &PhoneWorker::listed, this, &RingtoneManagerController::ringtonesListed);
    // Renaming, removing and changing the kind share one handler, because after each the list has
    // to be read again.
    connect(&m_phone, &PhoneWorker::renamed, this, &RingtoneManagerController::changed);
    connect(&m_phone, &PhoneWorker::removed, this, &RingtoneManagerController::changed);
    connect(&m_phone, &PhoneWorker::kindSet, this, &RingtoneManagerController::changed);
    // No list has been read yet, so this starts the button off disabled.
    showKindButton();
    connect(&m_phone, &PhoneWorker::saved, this, &RingtoneManagerController::ringtoneSaved);
    connect(&m_phone, &PhoneWorker::savedAll, this, &RingtoneManagerController::allSaved);
    connect(&m_phone, &PhoneWorker::added, this, &RingtoneManagerController::tonesAdded);
    connect(&m_phone, &PhoneWorker::busyChanged, this, &RingtoneManagerController::showWaiting);
}

bool RingtoneManagerController::isWaitingForPhone() const
{
    return m_phone.isBusy();
}

void RingtoneManagerController::editRingtone()
{
    // Set before the request, because ringtonesListed() throws away a list that arrives while this
    // is false.
    m_open = true;
    m_editRingtoneNames.reset();
    // With the map just reset the table has no rows, so nothing from an earlier opening shows
    // while the phone is read.
    ringtoneNamesTableView().reloadData();
    showWaiting(true);
    m_phone.requestList();
    // Blocks until closeEditRingtone() stops the modal run, so the list must be requested before
    // it.
    Panels::handler().runModalForWindow(&editRingtoneWindow());
    editRingtoneWindow().hide();
}

void RingtoneManagerController::closeEditRingtone()
{
    // A list still on its way is ignored from here on, along with any failure it would have
    // reported.
    m_open = false;
    m_editRingtoneNames.reset();
    Panels::handler().stopModal();
}

void RingtoneManagerController::ringtonesListed(bool ok, const QVariantMap& ringtones, const PhoneError& error)
{
    if (!m_open)
        return;
    // After a failure the old list is dropped, not kept, so no action can be taken on rows that
    // may be out of date.
    m_editRingtoneNames = ok ? std::optional<QVariantMap>(ringtones) : std::nullopt;
    ringtoneNamesTableView().reloadData();
    ringtoneNameTextField().clear();
    // The selected row may now stand for another entry, or none, so the button is worked out
    // again.
    showKindButton();
    if (!ok)
        tellFailure(tr("The iPhone's ringtones can't be listed"), error);
}

void RingtoneManagerController::changed(bool ok, const PhoneError& error)
{
    // Told even when the window has been closed since, as the user still expects the change to
    // have happened.
    if (!ok)
        tellFailure(tr("The change didn't reach the iPhone"), error);
    // The list comes from the phone again instead of being edited here, so the table shows what
    // the phone holds. A closed window would ignore the answer, so none is asked for.
    if (ok && m_open)
        m_phone.requestList();
}

void RingtoneManagerController::ringtoneSaved(bool ok, const QString& path, const PhoneError& error)
{
    if (ok)
        Panels::handler().runAlert(AlertTitle, tr("The ringtone was saved as %1.").arg(path));
    else
        tellFailure(tr("The ringtone could not be saved"), error);
}

void RingtoneManagerController::allSaved(const ToneBackup::Report& report)
{
    // Without a list there are no per-tone results to count, so the error takes the place of the
    // summary.
    if (!report.listed) {
        tellFailure(tr("The iPhone's tones could not be saved"), report.error);
        return;
    }
    const int saved = static_cast<int>(report.done.size());
    // Any written file tells the folder: the manifest if there is one, else the first saved tone.
    // With neither, value(0) gives an empty string, but the text for no saved tones doesn't use
    // the folder.
    const QString folder = QFileInfo(report.manifest.isEmpty() ? report.done.value(0) : report.manifest).absolutePath();
    // tr() fills %n from the count and picks the plural form by it; arg() then fills in the
    // folder.
    QString text = saved == 0   ? tr("No tone was saved.")
                   : saved == 1 ? tr("1 tone was saved in %1.").arg(folder)
                                : tr("%n tones were saved in %1.", nullptr, saved).arg(folder);
    // Nothing saved and nothing failed means there was nothing to save. If any tone failed, the
    // "No tone was saved." text stays and the failures follow it.
    if (report.done.isEmpty() && report.failures.isEmpty())
        text = tr("The iPhone has no tones to save.");
    if (!report.failures.isEmpty())
        text += u'\n' + tr("Not saved:") + u'\n' + report.failures.join(u'\n');
    Panels::handler().runAlert(AlertTitle, text);
}

void RingtoneManagerController::tonesAdded(const ToneBackup::Report& report)
{
    const int added = static_cast<int>(report.done.size());
    QString text = added == 0   ? tr("No tone was added to the iPhone.")
                   : added == 1 ? tr("1 tone was added to the iPhone.")
                                : tr("%n tones were added to the iPhone.", nullptr, added);
    // With no tone added there is nothing to look for in Settings, so the hint is left out.
    if (!report.done.isEmpty() && !report.reloadHeard)
        text += u' ' + tr("Restart the phone if they aren't listed in Settings \u203a Sounds yet.");
    if (!report.failures.isEmpty())
        text += u'\n' + tr("Not added:") + u'\n' + report.failures.join(u'\n');
    Panels::handler().runAlert(AlertTitle, text);
    // Decided by what was added, not by the absence of failures: two tones added and one refused
    // still change the list.
    if (m_open && !report.done.isEmpty())
        m_phone.requestList();
}

void RingtoneManagerController::tellFailure(const QString& what, const PhoneError& error)
{
    // The phone's own reason when it gave one, else the words of whatever failed.
    const QString reason = error.cause == PhoneError::Cause::Detached
                               ? tr("the iPhone was disconnected. Connect it again and try once more.")
                               : FailureText::phoneProblem(error);
    // A reason is used as it stands and so must bring its own full stop, while error.text gets one
    // here: "disk full" becomes "The ringtone could not be saved: disk full." With neither, `what`
    // stands alone.
    const QString text = !reason.isEmpty()      ? QStringLiteral("%1: %2").arg(what, reason)
                         : error.text.isEmpty() ? what + QLatin1Char('.')
                                                : QStringLiteral("%1: %2.").arg(what, error.text);
    // The log keeps error.text even when the alert shows a friendlier reason in its place.
    qCWarning(brevalloApp).noquote() << what << "-" << error.text;
    Panels::handler().runAlert(AlertTitle, text);
}

void RingtoneManagerController::showWaiting(bool waiting)
{
    // A placeholder shows only while the field is empty, so a name being typed is never
    // overwritten.
    ringtoneNameTextField().setPlaceholderText(waiting ? tr(WaitingText) : QString());
}

int RingtoneManagerController::numberOfRows() const
{
    return m_editRingtoneNames ? static_cast<int>(m_editRingtoneNames->size()) : 0;
}

std::optional<QVariantMap> RingtoneManagerController::ringtoneEntry(int row) const
{
    // A selection of -1 ends here too, so callers can pass selectedRow() without testing it.
    if (!m_editRingtoneNames || row < 0 || row >= m_editRingtoneNames->size())
        return std::nullopt;
    // QMap iterates in key order, so rows are sorted by file name. Whoever needs the row's key
    // must step through the same map the same way.
    const QVariant entry = std::next(m_editRingtoneNames->cbegin(), row).value();
    // An entry that isn't a map still counts in numberOfRows(); its row stays blank and can't be
    // acted on.
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return entry.toMap();
}

QVariant RingtoneManagerController::objectValue(int row) const
{
    const std::optional<QVariantMap> entry = ringtoneEntry(row);
    return entry ? entry->value(NameKey) : QVariant();
}

QVariant RingtoneManagerController::detailValue(int row, int column) const
{
    const std::optional<QVariantMap> entry = ringtoneEntry(row);
    if (!entry)
        return {};
    if (column == RingtoneTableView::KindColumn)
        return isAlertTone(*entry) ? tr("Alert tone") : tr("Ringtone");
    if (column == RingtoneTableView::LengthColumn)
        return lengthText(*entry);
    return {};
}

void RingtoneManagerController::showKindButton()
{
    const std::optional<QVariantMap> entry = ringtoneEntry(ringtoneNamesTableView().selectedRow());
    QPushButton& button = *m_widgets.kindButton;
    // Requests name a ringtone by its GUID, so an entry without one can't be switched.
    button.setEnabled(entry && entry->contains(GuidKey));
    // The label names what a press will do, not what the tone is now: an alert tone reads "Use as
    // ringtone".
    button.setText(entry && isAlertTone(*entry) ? tr("Use as ringtone") : tr("Use as alert tone"));
}

void RingtoneManagerController::switchKind()
{
    const std::optional<QVariantMap> entry = ringtoneEntry(ringtoneNamesTableView().selectedRow());
    // Tested again here because this is a public slot, which can be called without the button.
    if (!entry || !entry->contains(GuidKey))
        return;
    m_phone.requestSetKind(entry->value(GuidKey).toString(),
                           isAlertTone(*entry) ? ToneKind::Ringtone : ToneKind::AlertTone);
}

// Needs a list to be present, as the optional is dereferenced unchecked; renameRingtone() has
// found its entry by then. Comparing GUIDs leaves out the ringtone itself, so keeping its own name
// raises no question. Names must match exactly: "Bell" and "bell" differ.
bool RingtoneManagerController::nameTakenByAnother(const QString& name, const QString& guid) const
{
    for (const QVariant& entry : *m_editRingtoneNames) {
        const QVariantMap map = entry.toMap();
        if (map.value(NameKey).toString() == name && map.value(GuidKey).toString() != guid)
            return true;
    }
    return false;
}

void RingtoneManagerController::selectionDidChange()
{
    // Comes before the early returns, so the button is right even with no list or no selection.
    showKindButton();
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
    const int row = ringtoneNamesTableView().selectedRow();
    // An entry found here also proves that the row lies within the map, which std::next() below
    // relies on.
    const std::optional<QVariantMap> entry = ringtoneEntry(row);
    if (!entry || !entry->contains(GuidKey))
        return;
    // The row's own file, taken before the question: the list may be read again while it is asked.
    const QString fileName = std::next(m_editRingtoneNames->cbegin(), row).key();
    const QString name = entry->value(NameKey).toString();
    if (!confirmed(tr("Remove \u201c%1\u201d from the iPhone?").arg(name),
                   tr("The ringtone's file is deleted from the phone."), tr("Remove")))
        return;
    m_phone.requestRemove(entry->value(GuidKey).toString(), fileName);
}

void RingtoneManagerController::renameRingtone()
{
    const std::optional<QVariantMap> entry = ringtoneEntry(ringtoneNamesTableView().selectedRow());
    if (!entry || !entry->contains(GuidKey))
        return;
    const QString name = ringtoneNameTextField().text();
    const QString guid = entry->value(GuidKey).toString();
    // Trimming serves this test only: a name of blanks is refused, while other names are sent as
    // typed.
    if (name.trimmed().isEmpty()) {
        Panels::handler().runAlert(AlertTitle, tr("A ringtone needs a name."));
        return;
    }
    // The question is asked only when the name is taken, since && stops at the first false.
    if (nameTakenByAnother(name, guid) && !confirmed(tr("Another ringtone is already called \u201c%1\u201d.").arg(name),
                                                     tr("Give this one the same name?"), tr("Use Name")))
        return;
    // The table keeps the old name until changed() has had the list read again.
    m_phone.requestRename(name, guid);
}

std::optional<QString> RingtoneManagerController::chooseFolder()
{
    OpenPanelOptions options;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    const std::optional<QStringList> folder = Panels::handler().runOpenPanel(options);
    if (!folder || folder->isEmpty())
        return std::nullopt;
    return folder->first();
}

void RingtoneManagerController::saveRingtoneToComputer()
{
    const int row = ringtoneNamesTableView().selectedRow();
    const std::optional<QVariantMap> entry = ringtoneEntry(row);
    // Tested before the folder panel opens, so the user isn't asked for a folder when there is
    // nothing to save.
    if (!entry || !entry->contains(GuidKey))
        return;
    // The row's own file, taken before the folder is chosen: the list may be read again meanwhile.
    const QString fileName = std::next(m_editRingtoneNames->cbegin(), row).key();
    if (const std::optional<QString> folder = chooseFolder())
        m_phone.requestSave(entry->value(GuidKey).toString(), fileName, *folder);
}

void RingtoneManagerController::saveAllToComputer()
{
    // Uses neither the selection nor the list held here, so it doesn't need the window to be open;
    // allSaved() reports the outcome.
    if (const std::optional<QString> folder = chooseFolder())
        m_phone.requestSaveAll(*folder);
}

void RingtoneManagerController::addFromComputer()
{
    OpenPanelOptions options;
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = true;
    options.allowedFileTypes = {QStringLiteral("m4r"), QStringLiteral("m4a")};
    const std::optional<QStringList> files = Panels::handler().runOpenPanel(options);
    if (!files || files->isEmpty())
        return;
    // The outcome comes back to tonesAdded(), which also refreshes an open window's list.
    m_phone.requestAdd(*files);
}
