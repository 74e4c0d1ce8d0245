#pragma once

#include <QKeyEvent>
#include <functional>
#include <memory>

class QDropEvent;
class QInputMethodEvent;
class QLineEdit;

// Keys as the controls and their hosts see them: a typed character as its character code
// (8 Backspace, 9 Tab, 13 Enter, 27 Escape, 1 to 26 for Ctrl+A to Ctrl+Z, so 3 copy, 22 paste,
// 24 cut), and a pressed key as its key number (65 "A", 13 Enter, 37 to 40 the arrows, 46 Delete,
// 112 F1, ...) with a shift state (1 Shift, 2 Ctrl, 4 Alt).
namespace pq::activex::keys {

// The character code the key types, or 0 for a key that types no character.
int asciiOf(const QKeyEvent &event);
// Whether the key is one of the editing commands every text box takes as a person expects
// (select all, copy, cut, paste, undo, redo): a command, not a typed character for a key rule.
bool isEditCommand(const QKeyEvent &event);
// A key event that types `ascii` in place of `original`.
std::unique_ptr<QKeyEvent> eventForAscii(int ascii, const QKeyEvent &original);

// The key number of a key event, 0 when it has none.
int keyCodeOf(const QKeyEvent &event);
// A key event for another key number with the same shift state; nullptr when the number has no key.
std::unique_ptr<QKeyEvent> eventForKeyCode(int keyCode, const QKeyEvent &original);
int shiftOf(Qt::KeyboardModifiers modifiers);

// Gives `press` one key event per character of `text` (a surrogate pair is one character), so
// that text arriving by an input method or a drop meets the rules of typed characters.
void typeText(const QString &text, const std::function<void(QKeyEvent &)> &press);
// Splits an input method's event: the committed text is typed through `press`, character by
// character; the rest (the text being composed, the text it replaces) goes to `pass`.
void typeInputMethodText(QInputMethodEvent &event, const std::function<void(QKeyEvent &)> &press,
                         const std::function<void(QInputMethodEvent &)> &pass);

// Types the text dropped on `edit` at the drop point through `press`. False, with nothing done,
// for a drop that brings no new characters (no text, a read-only box, a move inside the box).
bool typeDroppedText(QLineEdit &edit, QDropEvent &event, const std::function<void(QKeyEvent &)> &press);

// Sends the keystroke Tab to the focused widget without waiting for it to be handled, so the
// focus moves on to the next control once the current key is done.
void postTab();

} // namespace pq::activex::keys
