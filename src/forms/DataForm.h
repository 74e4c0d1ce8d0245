#pragma once

#include "platform/ui/ChildForm.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>

namespace pq::db {
class Recordset;
}

namespace pq::forms {

// The browse / add / edit pattern of the data forms, written once. A form builds and places its
// own controls, hands the five standard buttons and its other controls to setDataControls(), and
// states only what differs: its fields (ClearField, InsertValuesIntoFields, AddToDatabase), its
// checks (validate), the row set it writes, and the texts of its save caption and delete question.
//
// Browse: Add, Edit, Delete and the form's other record controls (the list among them) enabled, the
// field frames closed, Esc presses Close. Adding or editing: those controls disabled but for the
// Save or Update button, the frames open, Esc presses Clear. The mode is read off the buttons, as
// the forms always have: browsing while Delete is enabled.
class DataForm : public ui::ChildForm
{
    Q_OBJECT

public:
    enum class Mode { Browse, Adding, Editing };
    Mode mode() const;

    // While adding or editing with anything typed, asks discardQuestion() (default No) first.
    bool mayClose() override;

protected:
    DataForm(const QString &caption, double width, double height, quint32 backColor);

    struct DataControls
    {
        QAbstractButton *add = nullptr;
        QAbstractButton *edit = nullptr;
        QAbstractButton *remove = nullptr;
        QAbstractButton *clear = nullptr;
        QAbstractButton *close = nullptr;
        // Usable only while browsing, like Add, Edit and Delete (the list first: it takes the
        // focus when an entry ends and the field that had it closes; then Save As, navigation).
        QList<QWidget *> recordControls;
        // The frames holding the fields: open only while adding or editing.
        QList<QWidget *> fieldFrames;
    };
    // Call from createControls(): wires the buttons and Esc, and starts in Browse.
    void setDataControls(const DataControls &controls);

    // What each form states.
    virtual void ClearField() = 0;
    virtual void InsertValuesIntoFields() = 0;
    // The fields into the row set's current (or new) row; writing is left to the caller.
    virtual void AddToDatabase() = 0;
    // The checks before a save or an update; a refusal goes through refuse() and returns false.
    virtual bool validate() = 0;
    // The row set that Save, Update and Delete write; nullptr while the form has none.
    virtual db::Recordset *records() const = 0;
    // The field that gets the focus when adding or editing starts.
    virtual QWidget *firstField() const = 0;
    // The question before a delete, e.g. "Delete Currency".
    virtual QString deleteQuestion() const = 0;
    // The caption of Add while a new record is entered.
    virtual QString saveCaption() const { return QStringLiteral("&Save"); }
    // The question before the form closes (not by Clear or Esc) while an entry has typing, e.g.
    // "Discard the payment being typed?"; empty: such an entry goes without a question.
    virtual QString discardQuestion() const { return QString(); }

    // Steps a form may extend.
    virtual void EnabledButtnons();
    virtual void DisabledButtnons();
    // After Add has opened the fields: empties them (a form may refill its choice lists too).
    virtual void prepareNewRecord() { ClearField(); }
    // After the clerk has confirmed a delete: deletes the current row and shows the first row left;
    // a refusal is reported, then deleteFailed() runs.
    virtual void deleteRecord();
    // After the default deleteRecord() has reported a refused delete.
    virtual void deleteFailed() {}
    // Before the checks of a save or an update: what leaving the focused field does (fitting a
    // text, reading a typed date) is done now, since a key that presses the button leaves the
    // focus where it is. False, after the field's own message, stops the save.
    virtual bool finishTyping() { return true; }

    // The handlers of the five buttons. Delete asks deleteQuestion() here, for every form; what a
    // form does once the clerk says Yes is its deleteRecord().
    virtual void addClicked();
    virtual void editClicked();
    void deleteClicked();
    virtual void clearClicked();
    virtual void closeClicked();

    // Shows a check's message (critical icon, OK), puts the focus into field and returns false.
    bool refuse(const QString &message, QWidget *field);
    struct Required
    {
        QString text;
        QString message;
        QWidget *field;
    };
    // The first field whose text is empty is refused; a text of spaces is not empty.
    bool requireFilled(const QList<Required> &fields);

    // Into adding or editing: the button gets its second caption and stays the only one enabled
    // of Add, Edit and Delete (a Save As button starts adding this way too).
    void beginEntry(QAbstractButton *button, const QString &caption);
    // The second click: checks, writes, gives the button back its caption and returns to Browse.
    void finishEntry(QAbstractButton *button, const QString &caption, bool adding);

    // True when the row set is on a row (not before the first or after the last).
    bool hasCurrentRow() const;
    // ClearField, then InsertValuesIntoFields when there is a current row.
    void showCurrentRow();

private:
    // Writes the fields into the current row (or a new one when adding); nothing stays pending
    // when any assignment or the write is refused.
    void writeFields(bool adding);
    // Browse: the record controls on, the field frames off, Esc on Close; else the other way.
    void setBrowsing(bool browsing);
    // Notes each edit of the user's in the fields of frame: a typed text, a ticked box, a choice.
    void watchTyping(QWidget *frame);
    // Back in Browse with no enabled control focused, or with the focus gone from a field: the
    // first record control (the list) takes the focus, or else Add.
    void keepTheKeyboard(bool fieldFocused);

    QPointer<QAbstractButton> m_add;
    QPointer<QAbstractButton> m_edit;
    QPointer<QAbstractButton> m_remove;
    QPointer<QAbstractButton> m_clear;
    QPointer<QAbstractButton> m_close;
    QList<QPointer<QWidget>> m_recordControls;
    QList<QPointer<QWidget>> m_fieldFrames;
    // Something was typed since the entry began.
    bool m_typed = false;
};

} // namespace pq::forms
