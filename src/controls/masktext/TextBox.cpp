#include "controls/masktext/TextBox.h"

#include "platform/activex/Keys.h"
#include "platform/activex/Strings.h"

#include <QScopedValueRollback>
#include <QStyle>
#include <QValidator>
#include <limits>

namespace pq::masktext {

// What the user puts in (typed or pasted) stays one line, and an edit that would make the text
// longer than the limit is refused. A text the program sets stays as it is: a refusal does not
// undo it, and it is not made one line.
class TextBox::LengthValidator : public QValidator
{
public:
    explicit LengthValidator(TextBox *box) : QValidator(box), m_box(box) {}
    int limit = 0;

    State validate(QString &input, int &pos) const override
    {
        if (!m_box->m_programWrite)
            activex::strings::toOneLine(input, pos);
        return limit > 0 && input.size() > limit ? Invalid : Acceptable;
    }

private:
    const TextBox *m_box;
};

TextBox::TextBox(QWidget *parent) : QLineEdit(parent), m_limit(new LengthValidator(this))
{
    setObjectName(QStringLiteral("TextBox"));
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(m_limit);
    updateMinimumHeight();
}

int TextBox::lengthLimit() const
{
    return m_limit->limit;
}

void TextBox::setLengthLimit(int limit)
{
    m_limit->limit = limit;
}

void TextBox::setProgramText(const QString &text)
{
    const QScopedValueRollback writing(m_programWrite, true);
    setText(text);
}

int TextBox::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextBox::setSelLength(int length)
{
    setSelection(selStart(), length);
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    const int code = activex::keys::asciiOf(*event);
    if (code == 0 || !keyFilter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int passed = keyFilter(code);
    if (passed == 0) {
        event->accept();
    } else if (passed == code) {
        QLineEdit::keyPressEvent(event);
    } else {
        const auto replaced = activex::keys::eventForAscii(passed, *event);
        QLineEdit::keyPressEvent(replaced.get());
        event->setAccepted(replaced->isAccepted());
    }
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A context menu closing gives the focus back; that is not entering the box.
    if (event->reason() != Qt::PopupFocusReason)
        setSelection(0, int(text().size()));
    // The click that brings the focus keeps the whole text selected: typing then replaces it.
    m_clickedIn = event->reason() == Qt::MouseFocusReason;
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    if (m_clickedIn && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    m_clickedIn = false;
    QLineEdit::mousePressEvent(event);
}

void TextBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_clickedIn)
        QLineEdit::mouseMoveEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickedIn) {
        m_clickedIn = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TextBox::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMinimumHeight();
        if (fontChanged)
            fontChanged();
    }
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    activex::keys::typeInputMethodText(*event, [this](QKeyEvent &key) { typeCharacter(key); },
                                       [this](QInputMethodEvent &rest) { QLineEdit::inputMethodEvent(&rest); });
}

void TextBox::dropEvent(QDropEvent *event)
{
    if (!activex::keys::typeDroppedText(*this, *event, [this](QKeyEvent &key) { typeCharacter(key); }))
        QLineEdit::dropEvent(event);
}

void TextBox::updateMinimumHeight()
{
    // One line of the font inside the frame; a box may be as low as that, never lower.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    setMinimumHeight(fontMetrics().height() + 2 * frame);
}

} // namespace pq::masktext
