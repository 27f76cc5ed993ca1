#pragma once

#include "platform/kit/NotificationCenter.h"
#include "ui/timefield/XLTimeFormatter.h"

#include <QLineEdit>

#include <memory>

// A one-line time field that puts every edit to its formatter before showing it: the formatter accepts the edit,
// refuses it (text and selection stay) or replaces it with its own text and selection. Set the text from the program
// with setStringValue(), never setText(), so the formatter sees it. GUI thread only.
class TimeTextField : public QLineEdit
{
    Q_OBJECT
public:
    static const QString ControlTextDidEndEditingNotification;

    explicit TimeTextField(QWidget* parent = nullptr);

    // Without a formatter every edit is accepted.
    void setFormatter(std::shared_ptr<XLTimeFormatter> formatter) { m_formatter = std::move(formatter); }
    XLTimeFormatter* formatter() const { return m_formatter.get(); }

    // The text passes the formatter's end-of-editing conversion, so its curTime() follows; the text is
    // shown even when the conversion fails, and the selection is kept where it fits.
    void setStringValue(const QString& value);
    QString stringValue() const { return text(); }

    // Room for the widest time the field shows, whatever its font.
    QSize minimumSizeHint() const override;

    // Times typed as people type them (TypedTimeEditing), judged only when the editing ends; without it, the
    // formatter judges each edit.
    void setTypedTimes(bool typed) { m_typedTimes = typed; }
    bool typedTimes() const { return m_typedTimes; }
    // Marks the text as turned down, and why, until the program sets a text or Escape gives back the last one.
    void setRefusal(const QString& reason);
    const QString& refusal() const { return m_refusal; }

    // Cut and paste through the formatter; the context menu and the standard shortcuts use these.
    void cutSelection();
    void pasteClipboard();

signals:
    // Return, Enter, Tab or the focus moving away, once the text converts; the object is this field.
    void controlTextDidEndEditing(const Notification& notification);
    // The formatter turned down an edit; `proposed` is the text it would have made.
    void editRefused(const QString& proposed);
    // An edit the formatter took; the text is what the field shows now.
    void editAccepted(const QString& text);
    // Escape gave back the text the program last set.
    void editCancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    XLTimeFormatter::Range selectedRange() const;
    bool textConverts();
    bool endEditing();
    // False when the formatter refused the edit.
    bool proposeEdit(QString proposed, XLTimeFormatter::Range proposedSelection, int keyCode);
    bool replaceSelection(const QString& replacement, int keyCode);
    void deleteBackward();
    void deleteForward();
    void showEdit(const QString& value, XLTimeFormatter::Range selection);

    bool typeTime(const QString& typed);
    void eraseTime(bool backward);
    void cancelEditing();

    std::shared_ptr<XLTimeFormatter> m_formatter;
    bool m_typedTimes = false;
    QString m_lastSet; // the text the program last set: what Escape gives back
    QString m_refusal;
};
