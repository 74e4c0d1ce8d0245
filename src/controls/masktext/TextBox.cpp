#include "controls/masktext/TextBox.h"

#include "platform/activex/Keys.h"
#include "platform/activex/Strings.h"

#include <QScopedValueRollback>
#include <QStyle>
#include <QValidator>
#include <cstdlib>
#include <limits>
#include <utility>

namespace pq::masktext {

// What the user puts in (typed or pasted) stays one line, and an edit that would make the text
// longer than the limit, or that the control does not take, is refused. A text the program sets
// stays as it is: a refusal does not undo it, and it is not made one line.
class TextBox::EditValidator : public QValidator
{
public:
    explicit EditValidator(TextBox *box) : QValidator(box), m_box(box) {}
    int limit = 0;

    State validate(QString &input, int &pos) const override
    {
        if (!m_box->m_programWrite)
            activex::strings::toOneLine(input, pos);
        if (limit > 0 && input.size() > limit)
            return Invalid;
        // The text unchanged (the box asks again on Enter and on leaving it) is no edit.
        if (m_box->m_programWrite || input == m_box->m_lastText || !m_box->acceptsEdit || m_box->acceptsEdit(input))
            return Acceptable;
        // One message for one key, paste or drop, however many characters it brought.
        if (!m_box->m_refused)
            m_box->m_refused = input;
        return Invalid;
    }

private:
    TextBox *m_box;
};

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    // Made once every member is: giving it this box as parent already sends the box an event.
    m_validator = new EditValidator(this);
    setObjectName(QStringLiteral("TextBox"));
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(m_validator);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_lastText = text; });
    updateMinimumHeight();
}

int TextBox::lengthLimit() const
{
    return m_validator->limit;
}

void TextBox::setLengthLimit(int limit)
{
    m_validator->limit = limit;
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

bool TextBox::event(QEvent *event)
{
    const bool done = QLineEdit::event(event);
    // Told once the edit is over, never from inside it.
    if (std::optional<QString> refused = std::exchange(m_refused, std::nullopt); refused && editRefused)
        editRefused(*refused);
    return done;
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // Select all, copy, cut, paste and undo work in every box; what they put in is offered whole.
    if (activex::keys::isEditCommand(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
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
    // A context menu closing, or the window coming back (after a message, say), gives the focus
    // back; that is not entering the box, and the caret stays where the user left it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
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
    if (event->button() == Qt::LeftButton && holdsNumber && holdsNumber() && isBesideText(event->position().toPoint())) {
        selectAll();
        m_clickedIn = true;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

bool TextBox::isBesideText(const QPoint &point) const
{
    // "0" is the empty number box: a click anywhere on it is beside a number.
    if (text() == QLatin1String("0"))
        return true;
    const QRect room = contentsRect().marginsRemoved(textMargins());
    const int width = fontMetrics().horizontalAdvance(displayText());
    // The line edit keeps two pixels between its frame and its text.
    const Qt::Alignment side = QStyle::visualAlignment(layoutDirection(), alignment());
    if (side & Qt::AlignRight)
        return point.x() < room.right() - 2 - width;
    if (side & Qt::AlignHCenter)
        return std::abs(point.x() - room.center().x()) > width / 2;
    return point.x() > room.left() + 2 + width;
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

void TextBox::updateMinimumHeight()
{
    // One line of the font inside the frame; a box may be as low as that, never lower.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    setMinimumHeight(fontMetrics().height() + 2 * frame);
}

} // namespace pq::masktext
