#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

namespace pq::masktext {

// The formatted text box's inner single-line box. Every typed character passes the control's
// filter before the box acts on it, every edit of the user's (typed, pasted, cut, dropped) is
// offered whole to the control before it stands, and receiving the focus selects the whole text.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent);

    // Given a typed character code, gives the code to pass on; 0 drops the character.
    std::function<int(int)> keyFilter;
    // Given the text an edit of the user's would leave, whether the box takes it.
    std::function<bool(const QString &)> acceptsEdit;
    // Told the text of a refused edit once the key, paste or drop is done.
    std::function<void(const QString &)> editRefused;
    // A box for a number: a click beside its text selects the text, so digits typed next
    // replace it instead of being put before or after it.
    std::function<bool()> holdsNumber;
    // Runs after the font changed (the least height may have changed with it).
    std::function<void()> fontChanged;

    // Sets the text exactly as given, as the program writes it: the rules of what the user puts
    // in do not apply.
    void setProgramText(const QString &text);

    // The start of the selection, or the caret when nothing is selected (from 0).
    int selStart() const;
    // Selects `length` characters from selStart(), as far as the text goes.
    void setSelLength(int length);

    // The most characters the user may enter (0: no limit). Unlike QLineEdit's maxLength it
    // leaves a text the program sets whole.
    int lengthLimit() const;
    void setLengthLimit(int limit);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void updateMinimumHeight();
    void typeCharacter(QKeyEvent &event) { keyPressEvent(&event); }
    bool isBesideText(const QPoint &point) const;

    class EditValidator;
    EditValidator *m_validator = nullptr;
    // The click that selected the whole text: its moves and release place no caret.
    bool m_clickedIn = false;
    bool m_programWrite = false;
    // The text as the last edit or write left it.
    QString m_lastText;
    std::optional<QString> m_refused;
};

} // namespace pq::masktext
