/*
 * Translates between Qt key events and the controls' key vocabulary in both directions. asciiOf
 * and keyCodeOf read a code from an event; eventForAscii and eventForKeyCode build a replacement
 * that keeps the original's type, auto-repeat and count. The type* functions turn text that came
 * without key presses into one KeyPress per character for the caller's `press`. postTab queues a
 * Tab press and release.
 */
#include "platform/activex/Keys.h"

#include "platform/activex/Strings.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QWidget>
#include <utility>

namespace pq::activex::keys {

namespace {

// Key numbers of the keys that are not letters or digits (US layout for the punctuation).
constexpr std::pair<int, int> keyNumbers[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}, {Qt::Key_Backtab, 9}, {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Shift, 16}, {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18}, {Qt::Key_Pause, 19}, {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36}, {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
    {Qt::Key_Print, 44}, {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46}, {Qt::Key_Help, 47},
    {Qt::Key_Menu, 93}, {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188}, {Qt::Key_Less, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190}, {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222}, {Qt::Key_ParenRight, 48}, {Qt::Key_Exclam, 49}, {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52}, {Qt::Key_Percent, 53}, {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55}, {Qt::Key_Asterisk, 56}, {Qt::Key_ParenLeft, 57},
};

// The keypad's own keys carry numbers of their own.
int keypadNumber(int key)
{
    // Keypad digits map to 96 plus the digit, so keypad 7 gives 103. The result is 0 for a key the
    // keypad lacks, and keyCodeOf then falls back to the ordinary number.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period: case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;
    }
}

std::unique_ptr<QKeyEvent> makeEvent(const QKeyEvent &original, int key, Qt::KeyboardModifiers modifiers,
                                     const QString &text)
{
    return std::make_unique<QKeyEvent>(original.type(), key, modifiers, text, original.isAutoRepeat(),
                                       ushort(original.count()));
}

} // namespace

int asciiOf(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl without Alt gives a control code only for letters (Ctrl+C gives 3) and 0 for everything
    // else, even when the event carries text; Ctrl with Alt falls through to the text.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return event.key() - Qt::Key_A + 1;
        return 0;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    const char16_t c = text.at(0).unicode();
    return c < 32 || c == 127 ? 0 : int(c);
}

bool isEditCommand(const QKeyEvent &event)
{
    for (const QKeySequence::StandardKey command : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                    QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(command))
            return true;
    }
    return false;
}

std::unique_ptr<QKeyEvent> eventForAscii(int ascii, const QKeyEvent &original)
{
    // Ctrl, Alt and Meta are dropped so the new event types a plain character; Shift and Keypad
    // are kept.
    const Qt::KeyboardModifiers plain =
        original.modifiers() & ~(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (ascii) {
    case 8: return makeEvent(original, Qt::Key_Backspace, plain, QStringLiteral("\b"));
    case 9: return makeEvent(original, Qt::Key_Tab, plain, QStringLiteral("\t"));
    case 13: return makeEvent(original, Qt::Key_Return, plain, QStringLiteral("\r"));
    case 27: return makeEvent(original, Qt::Key_Escape, plain, QString(QChar(27)));
    default: break;
    }
    // After the four named codes, 1 to 26 become Ctrl plus a letter again, so 22 gives Ctrl+V
    // carrying the character U+0016 as text.
    if (ascii >= 1 && ascii <= 26)
        return makeEvent(original, Qt::Key_A + ascii - 1, plain | Qt::ControlModifier, QString(QChar(ascii)));
    const QChar c(char16_t(ascii & 0xFFFF));
    // For Latin-1 characters the key is the upper-case character code (a gives Qt::Key_A); any
    // other character gets Key_unknown and travels only as text.
    const int key = c.unicode() < 0x100 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    return makeEvent(original, key, plain, QString(c));
}

int keyCodeOf(const QKeyEvent &event)
{
    const int key = event.key();
    // The keypad numbers are tried only when the event is marked as coming from the keypad;
    // otherwise the same Qt key gets its main-keyboard number.
    if (event.modifiers() & Qt::KeypadModifier) {
        if (const int n = keypadNumber(key))
            return n;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    for (const auto &[qtKey, number] : keyNumbers) {
        if (qtKey == key)
            return number;
    }
    return 0;
}

std::unique_ptr<QKeyEvent> eventForKeyCode(int keyCode, const QKeyEvent &original)
{
    int key = 0;
    // Letters, digits and F1 to F24 are mapped by arithmetic; anything else is looked up by
    // number, and where several Qt keys share one (Tab and Backtab are both 9) the first listed
    // wins.
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
        key = keyCode;
    else if (keyCode >= 112 && keyCode <= 135)
        key = Qt::Key_F1 + (keyCode - 112);
    for (const auto &[qtKey, number] : keyNumbers) {
        if (!key && number == keyCode)
            key = qtKey;
    }
    if (!key)
        return nullptr;
    // The shift state is copied unchanged and the text left empty, so the new event names a key
    // but types nothing.
    return makeEvent(original, key, original.modifiers(), QString());
}

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
           | (modifiers & Qt::AltModifier ? 4 : 0);
}

void typeText(const QString &text, const std::function<void(QKeyEvent &)> &press)
{
    for (qsizetype i = 0; i < text.size();) {
        // Steps by whole characters so a surrogate pair is never split across two events; each
        // event has Key_unknown and no modifiers, only the text.
        const qsizetype n = strings::characterLength(text, i);
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
        press(event);
        i += n;
    }
}

void typeInputMethodText(QInputMethodEvent &event, const std::function<void(QKeyEvent &)> &press,
                         const std::function<void(QInputMethodEvent &)> &pass)
{
    // With nothing committed there is nothing to type, so the whole event goes to `pass` as it is.
    if (event.commitString().isEmpty()) {
        pass(event);
        return;
    }
    // The composing text goes away (and any text the input method replaces) before the committed
    // text is typed; a new composing text comes back after it.
    QInputMethodEvent cleared;
    cleared.setCommitString(QString(), event.replacementStart(), event.replacementLength());
    pass(cleared);
    typeText(event.commitString(), press);
    if (!event.preeditString().isEmpty() || !event.attributes().isEmpty()) {
        QInputMethodEvent composing(event.preeditString(), event.attributes());
        pass(composing);
    }
    // The original event is marked handled, since its parts have already been delivered as
    // separate events.
    event.accept();
}

bool typeDroppedText(QLineEdit &edit, QDropEvent &event, const std::function<void(QKeyEvent &)> &press)
{
    const QString text = event.mimeData()->text();
    if (text.isEmpty() || edit.isReadOnly() || event.source() == &edit)
        return false;
    // The cursor moves to the character under the drop point before typing, so the synthetic
    // presses insert the text there.
    edit.setCursorPosition(edit.cursorPositionAt(event.position().toPoint()));
    event.acceptProposedAction();
    typeText(text, press);
    return true;
}

void postTab()
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    // postEvent takes ownership of both events and delivers them later from the event loop; with
    // no focused widget nothing is sent.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier,
                                                      QStringLiteral("\t")));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier,
                                                      QStringLiteral("\t")));
}

} // namespace pq::activex::keys
