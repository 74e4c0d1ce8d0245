#include "controls/fillcombo/ComboBox.h"

#include "controls/fillcombo/ComboMessages.h"
#include "platform/activex/Keys.h"
#include "platform/activex/Strings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QValidator>

namespace pq::fillcombo {

namespace keys = activex::keys;
namespace strings = activex::strings;

namespace {
// What the user puts in the text (a paste above all) stays one line; a text the program writes
// stays as it is.
class OneLineValidator final : public QValidator
{
public:
    OneLineValidator(const bool &programWrite, QObject *parent) : QValidator(parent), m_programWrite(programWrite) {}

    State validate(QString &input, int &pos) const override
    {
        if (!m_programWrite)
            strings::toOneLine(input, pos);
        return Acceptable;
    }

private:
    const bool &m_programWrite;
};

// Keys that belong to the open list itself: choosing, closing.
bool isListKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: case Qt::Key_F4: case Qt::Key_Return: case Qt::Key_Enter:
        return true;
    case Qt::Key_Up: case Qt::Key_Down:
        return event->modifiers() & Qt::AltModifier;
    default:
        return false;
    }
}
} // namespace

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setValidator(new OneLineValidator(m_programWrite, this));
    // Adding the first item to an empty list must not select it: only a placeholder stops the
    // box from doing so. An editable box never shows it.
    setPlaceholderText(QStringLiteral(" "));
    setCurrentIndex(-1);
    lineEdit()->installEventFilter(this);
    view()->installEventFilter(this);

    // The box also "activates" the item equal to its text when the text is left or Enter ends
    // it: that is no one's choice, and the host hears nothing of it.
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_finishingText)
            emit clicked();
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An open list shows the selection as it moves.
        if (combo::droppedState(this))
            view()->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()));
    });
}

void ComboBox::setListIndex(int index)
{
    {
        const QScopedValueRollback writing(m_programWrite, true);
        setCurrentIndex(index);
    }
    emit clicked();
}

void ComboBox::setProgramText(const QString &text)
{
    const QScopedValueRollback writing(m_programWrite, true);
    setEditText(text);
}

void ComboBox::keepingText(const std::function<void()> &change)
{
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : cursor;
    const int length = int(edit->selectedText().size());
    const QSignalBlocker blocker(edit);
    const QScopedValueRollback writing(m_programWrite, true);
    change();
    if (edit->text() != text)
        edit->setText(text);
    if (length == 0)
        edit->setCursorPosition(cursor);
    else if (cursor == start)
        edit->setSelection(start + length, -length);
    else
        edit->setSelection(start, length);
}

void ComboBox::dropStaleSelection()
{
    const int index = currentIndex();
    if (index >= 0 && itemText(index) != lineEdit()->text())
        keepingText([this] { setCurrentIndex(-1); });
}

void ComboBox::setLocked(bool locked)
{
    m_locked = locked;
    lineEdit()->setReadOnly(locked);
}

void ComboBox::showPopup()
{
    if (m_locked)
        return;
    if (aboutToOpen)
        aboutToOpen();
    QComboBox::showPopup();
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    const int original = keys::keyCodeOf(*event);
    int keyCode = original;
    int shift = keys::shiftOf(event->modifiers());
    if (original && keyDown)
        keyDown(keyCode, shift);

    // Select all, copy, cut, paste and undo work in the box as in every text box, its list open
    // or not.
    if (keyCode == original && keys::isEditCommand(*event)) {
        QCoreApplication::sendEvent(lineEdit(), event);
        return;
    }
    if (const int ascii = keys::asciiOf(*event)) {
        // A typed character goes on whatever the key handler did with the key going down.
        typeCharacter(event, ascii);
        return;
    }

    if (original && keyCode == 0) {
        event->accept();
        return;
    }
    if (m_locked && (original == 33 || original == 34 || original == 38 || original == 40)) {
        event->accept();
        return;
    }
    if (keyCode != original) {
        if (const auto replaced = keys::eventForKeyCode(keyCode, *event)) {
            QComboBox::keyPressEvent(replaced.get());
            event->setAccepted(replaced->isAccepted());
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ComboBox::typeCharacter(QKeyEvent *event, int ascii)
{
    const int passed = keyPress ? keyPress(ascii) : ascii;
    QScopedValueRollback finishing(m_finishingText, m_finishingText || passed == 13);
    // A locked box hears every character but takes none.
    if (passed == 0 || m_locked) {
        event->accept();
    } else if (passed == ascii) {
        QComboBox::keyPressEvent(event);
    } else {
        const auto replaced = keys::eventForAscii(passed, *event);
        QComboBox::keyPressEvent(replaced.get());
        event->setAccepted(replaced->isAccepted());
    }
}

void ComboBox::typeFromElsewhere(QKeyEvent &key)
{
    if (const int ascii = keys::asciiOf(key))
        typeCharacter(&key, ascii);
}

void ComboBox::inputMethodEvent(QInputMethodEvent *event)
{
    keys::typeInputMethodText(*event, [this](QKeyEvent &key) { typeFromElsewhere(key); },
                              [this](QInputMethodEvent &rest) { QComboBox::inputMethodEvent(&rest); });
}

void ComboBox::keyReleaseEvent(QKeyEvent *event)
{
    const int original = keys::keyCodeOf(*event);
    int keyCode = original;
    int shift = keys::shiftOf(event->modifiers());
    if (original && keyUp)
        keyUp(keyCode, shift);
    if (original && keyCode == 0) {
        event->accept();
        return;
    }
    QComboBox::keyReleaseEvent(event);
}

void ComboBox::focusOutEvent(QFocusEvent *event)
{
    // The list taking the keyboard when it first opens is not leaving the box: the text keeps
    // its selection, which the next typed character works from.
    const QWidget *now = QApplication::focusWidget();
    if (now && now->window() == view()->window()) {
        event->accept();
        return;
    }
    // Leaving the box closes its list.
    if (event->reason() != Qt::PopupFocusReason && combo::droppedState(this))
        hidePopup();
    QScopedValueRollback finishing(m_finishingText, true);
    QComboBox::focusOutEvent(event);
}

void ComboBox::wheelEvent(QWheelEvent *event)
{
    if (m_locked)
        event->ignore();
    else
        QComboBox::wheelEvent(event);
}

bool ComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        emit doubleClicked();
        return false;
    }
    if (watched == lineEdit() && event->type() == QEvent::Drop) {
        return keys::typeDroppedText(*lineEdit(), *static_cast<QDropEvent *>(event),
                                     [this](QKeyEvent &key) { typeFromElsewhere(key); });
    }
    if (watched == view() && event->type() == QEvent::InputMethod) {
        // The open list has the keyboard; text from an input method is typed into the box.
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    if (watched == view() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // While the list is open it has the keyboard; all but its own keys go to the box.
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress && isListKey(key))
            return false;
        if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
            hidePopup();
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace pq::fillcombo
