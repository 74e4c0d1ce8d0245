#include "forms/DataForm.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace pq::forms {

using ui::MsgAnswer;
using ui::MsgButtons;
using ui::MsgIcon;

namespace {

// Alt with a letter is a button's accelerator. One that no button of the form has must not type
// its letter into the box that has the focus (a text box takes Alt+S as an "s").
class AltTypesNothing final : public QObject
{
public:
    explicit AltTypesNothing(QWidget *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !key->text().isEmpty()
               && key->text().at(0).isPrint() && m_form->isAncestorOf(static_cast<QWidget *>(watched));
    }

private:
    QWidget *m_form;
};

const QString AddCaption = QStringLiteral("&Add");
const QString EditCaption = QStringLiteral("&Edit");
const QString UpdateCaption = QStringLiteral("&Update");
} // namespace

DataForm::DataForm(const QString &caption, double width, double height, quint32 backColor)
    : ChildForm(caption, width, height, backColor)
{
}

DataForm::Mode DataForm::mode() const
{
    if (!m_remove || m_remove->isEnabled())
        return Mode::Browse;
    return m_edit && m_edit->text() == UpdateCaption ? Mode::Editing : Mode::Adding;
}

void DataForm::setDataControls(const DataControls &controls)
{
    m_add = controls.add;
    m_edit = controls.edit;
    m_remove = controls.remove;
    m_clear = controls.clear;
    m_close = controls.close;
    m_recordControls = {controls.recordControls.begin(), controls.recordControls.end()};
    m_fieldFrames = {controls.fieldFrames.begin(), controls.fieldFrames.end()};

    connect(m_add, &QAbstractButton::clicked, this, [this] { guarded([this] { addClicked(); }); });
    connect(m_edit, &QAbstractButton::clicked, this, [this] { guarded([this] { editClicked(); }); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { guarded([this] { deleteClicked(); }); });
    connect(m_clear, &QAbstractButton::clicked, this, [this] { guarded([this] { clearClicked(); }); });
    connect(m_close, &QAbstractButton::clicked, this, [this] { guarded([this] { closeClicked(); }); });

    for (QWidget *frame : controls.fieldFrames)
        watchTyping(frame);
    qApp->installEventFilter(new AltTypesNothing(form()));
    setBrowsing(true);
}

void DataForm::watchTyping(QWidget *frame)
{
    // Signals of the user's edits only: the form's own writes into its fields raise none of them.
    const auto typed = [this] {
        if (mode() != Mode::Browse)
            m_typed = true;
    };
    for (QLineEdit *edit : frame->findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textEdited, this, typed);
    for (QAbstractButton *button : frame->findChildren<QAbstractButton *>()) {
        if (button->isCheckable())
            connect(button, &QAbstractButton::clicked, this, typed);
    }
    for (QComboBox *box : frame->findChildren<QComboBox *>())
        connect(box, &QComboBox::activated, this, typed);
    for (QCalendarWidget *calendar : frame->findChildren<QCalendarWidget *>())
        connect(calendar, &QCalendarWidget::clicked, this, typed);
}

bool DataForm::mayClose()
{
    // Esc and Clear drop an entry at the clerk's word; a close may be a slip that takes a whole
    // entry with it.
    if (mode() == Mode::Browse || !m_typed || discardQuestion().isEmpty())
        return true;
    return ui::msgBox(discardQuestion(), MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::No, form())
           == MsgAnswer::Yes;
}

void DataForm::setBrowsing(bool browsing)
{
    const QWidget *focused = QApplication::focusWidget();
    const bool fieldFocused = focused && std::any_of(m_fieldFrames.cbegin(), m_fieldFrames.cend(), [focused](const auto &frame) {
                                  return frame && frame->isAncestorOf(focused);
                              });
    for (QAbstractButton *button : {m_add.data(), m_edit.data(), m_remove.data()})
        button->setEnabled(browsing);
    for (const QPointer<QWidget> &control : std::as_const(m_recordControls))
        control->setEnabled(browsing);
    for (const QPointer<QWidget> &frame : std::as_const(m_fieldFrames))
        frame->setEnabled(!browsing);
    setCancelButton(browsing ? m_close : m_clear);
    m_typed = false;
    if (browsing)
        keepTheKeyboard(fieldFocused);
}

void DataForm::keepTheKeyboard(bool fieldFocused)
{
    // A field that had the focus lost it as its frame closed: to no control at all, where Esc and
    // the accelerators would do nothing until a click, or to the next one in the Tab order, which
    // may print or delete at a stray key. The list takes it, or, where the list stands on a page
    // not shown, the Add button, where the next entry starts.
    QWidget *shown = form();
    if (!shown)
        return;
    const auto canTake = [shown](QWidget *widget) {
        return widget && widget->isEnabled() && widget->isVisible() && shown->isAncestorOf(widget);
    };
    if (!fieldFocused && canTake(shown->window()->focusWidget()))
        return;
    QList<QWidget *> candidates;
    if (!m_recordControls.isEmpty())
        candidates << m_recordControls.first().data();
    candidates << m_add.data() << m_close.data();
    for (QWidget *control : std::as_const(candidates)) {
        if (canTake(control) && control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void DataForm::EnabledButtnons()
{
    setBrowsing(true);
}

void DataForm::DisabledButtnons()
{
    setBrowsing(false);
}

bool DataForm::hasCurrentRow() const
{
    const db::Recordset *rs = records();
    return rs && rs->isOpen() && !rs->isBOF() && !rs->isEOF();
}

void DataForm::showCurrentRow()
{
    ClearField();
    if (hasCurrentRow())
        InsertValuesIntoFields();
}

void DataForm::writeFields(bool adding)
{
    db::Recordset *rs = records();
    if (!rs)
        throw Error(QStringLiteral("The list is not open."), db::NotOpen);
    try {
        if (adding)
            rs->addNew();
        AddToDatabase();
        rs->update();
    } catch (...) {
        // A refused field must not leave the others to be written later.
        try {
            rs->cancelUpdate();
        } catch (const Error &) {
        }
        throw;
    }
}

void DataForm::beginEntry(QAbstractButton *button, const QString &caption)
{
    button->setText(caption);
    DisabledButtnons();
    button->setEnabled(true);
}

void DataForm::finishEntry(QAbstractButton *button, const QString &caption, bool adding)
{
    if (!finishTyping() || !validate())
        return;
    writeFields(adding);
    button->setText(caption);
    EnabledButtnons();
    showCurrentRow();
}

void DataForm::addClicked()
{
    if (m_add->text() != AddCaption) {
        finishEntry(m_add, AddCaption, true);
        return;
    }
    beginEntry(m_add, saveCaption());
    prepareNewRecord();
    firstField()->setFocus();
}

void DataForm::editClicked()
{
    if (!hasCurrentRow())
        return;
    if (m_edit->text() != EditCaption) {
        finishEntry(m_edit, EditCaption, false);
        return;
    }
    beginEntry(m_edit, UpdateCaption);
    firstField()->setFocus();
}

void DataForm::deleteClicked()
{
    if (!hasCurrentRow())
        return;
    if (ui::msgBox(deleteQuestion(), MsgButtons::YesNo, MsgIcon::None, form()) != MsgAnswer::Yes)
        return;
    deleteRecord();
}

void DataForm::deleteRecord()
{
    db::Recordset &rs = *records();
    if (!guarded([&] {
            rs.deleteCurrent();
            ClearField();
            if (rs.recordCount() > 0) {
                rs.moveFirst();
                InsertValuesIntoFields();
            }
        }))
        deleteFailed();
}

void DataForm::clearClicked()
{
    if (mode() == Mode::Browse)
        return;
    m_add->setText(AddCaption);
    m_edit->setText(EditCaption);
    EnabledButtnons();
    showCurrentRow();
}

void DataForm::closeClicked()
{
    if (mayClose())
        unload();
}

bool DataForm::refuse(const QString &message, QWidget *field)
{
    ui::msgBox(message, MsgButtons::Ok, MsgIcon::Critical, form());
    field->setFocus();
    return false;
}

bool DataForm::requireFilled(const QList<Required> &fields)
{
    for (const Required &required : fields) {
        if (required.text.isEmpty())
            return refuse(required.message, required.field);
    }
    return true;
}

} // namespace pq::forms
