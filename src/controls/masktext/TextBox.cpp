#include "controls/masktext/TextBox.h"

#include "platform/activex/Keys.h"

#include <QStyle>

namespace pq::masktext {

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("TextBox"));
    updateMinimumHeight();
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

void TextBox::updateMinimumHeight()
{
    // One line of the font inside the frame; a box may be as low as that, never lower.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    setMinimumHeight(fontMetrics().height() + 2 * frame);
}

} // namespace pq::masktext
