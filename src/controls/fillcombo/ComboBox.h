#pragma once

#include <QComboBox>
#include <functional>

namespace pq::fillcombo {

// The auto-fill combo box's inner drop-down combo box. Keys reach the control's handlers before
// the box acts on them, also while the list is open (typing then goes on in the text, and the
// arrows move the selection), and items keep the order they were added in.
class ComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget *parent);

    // Key number and shift state of a key going down or up; the handler may change them, and a
    // key number set to 0 stops the key.
    std::function<void(int &keyCode, int &shift)> keyDown;
    std::function<void(int &keyCode, int &shift)> keyUp;
    // Given a typed character code, gives the code to pass on; 0 drops the character.
    std::function<int(int)> keyPress;
    // Runs each time the list is about to open.
    std::function<void()> aboutToOpen;

    // Selects an item as a program does, which the box reports as a click.
    void setListIndex(int index);
    // Writes the text exactly as given, as the program does: the rules of what the user puts in
    // do not apply.
    void setProgramText(const QString &text);
    // Runs `change` on the list or the selection and then gives back the text, caret and
    // selection that were shown before, without a change of text being reported.
    void keepingText(const std::function<void()> &change);
    // No item stays selected whose text is not exactly the text shown.
    void dropStaleSelection();

    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    void showPopup() override;

signals:
    // A selection by the user (list, arrows, wheel) or by setListIndex().
    void clicked();
    void doubleClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A typed character (or one that came by an input method or a drop) after its key went down.
    void typeCharacter(QKeyEvent *event, int ascii);
    // One character of text from an input method or a drop.
    void typeFromElsewhere(QKeyEvent &key);

    bool m_locked = false;
    bool m_programWrite = false;
    // While the text is left or ended with Enter.
    bool m_finishingText = false;
};

} // namespace pq::fillcombo
