#include "platform/ui/DatePicker.h"

#include "platform/ui/Dialogs.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <QValidator>
#include <utility>

namespace pq::ui {

namespace {

constexpr qsizetype LongestText = 14; // "20 / 01 / 2027" at the most

// Digits and the separators of a date; nothing else reaches the box.
class DateCharacters final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        if (input.size() > LongestText)
            return Invalid;
        for (const QChar c : std::as_const(input)) {
            if (!c.isDigit() && !QStringView(u"/-. ").contains(c))
                return Invalid;
        }
        return Intermediate;
    }
};

} // namespace

// The typed text of the picker: a one-line box whose whole text is selected on entering it (also
// by a click), and which gives its text to the picker on leaving it or on Enter.
class DatePicker::DateBox final : public QLineEdit
{
public:
    explicit DateBox(DatePicker *picker) : QLineEdit(picker), m_picker(picker)
    {
        setValidator(new DateCharacters(this));
    }

protected:
    bool event(QEvent *event) override
    {
        // Tab leaves the box only with a date in it.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_picker->commit()) {
                event->accept();
                return true;
            }
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves on, as it does from every box of the forms.
            if (m_picker->commit())
                focusNextChild();
            return;
        case Qt::Key_F4:
            m_picker->openCalendar();
            return;
        case Qt::Key_Down:
            if (event->modifiers() & Qt::AltModifier) {
                m_picker->openCalendar();
                return;
            }
            break;
        default:
            break;
        }
        QLineEdit::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (isComingBack(*event))
            return;
        // Typed over in figures, in the order it is shown in.
        m_picker->showDate();
        selectAll();
        m_clickedIn = event->reason() == Qt::MouseFocusReason;
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        // A message about the date takes the window from the box: leaving it then would read the
        // same text again and show the message a second time.
        if (isComingBack(*event))
            return;
        // A box being closed (its form cleared, say) drops what was typed.
        if (isEnabled())
            m_picker->commit();
        else
            m_picker->showDate();
    }

    // The click that brings the focus keeps the whole text selected.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_clickedIn && event->button() == Qt::LeftButton) {
            event->accept();
            return;
        }
        m_clickedIn = false;
        QLineEdit::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_clickedIn)
            QLineEdit::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (std::exchange(m_clickedIn, false)) {
            event->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }

private:
    // The calendar or another window (a message) took the focus and gives it back: the box was
    // neither left nor entered.
    static bool isComingBack(const QFocusEvent &event)
    {
        return event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason;
    }

    DatePicker *m_picker;
    bool m_clickedIn = false;
};

DatePicker::DatePicker(QWidget *parent, bool withCheckBox)
    : QWidget(parent), m_date(today())
{
    // The tick box comes first in the Tab order, as it stands first.
    if (withCheckBox)
        m_check = new QCheckBox(this);
    m_edit = new DateBox(this);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, &DatePicker::openCalendar);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setDateRange(QDate(DateText::FirstYear, 1, 1), QDate(DateText::LastYear, 12, 31));
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        m_calendar->hide();
        setDate(date);
        m_edit->setFocus(Qt::PopupFocusReason);
    });
    connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QCalendarWidget::clicked);
    if (m_check) {
        m_check->setChecked(true);
        connect(m_check, &QCheckBox::toggled, this, [this](bool ticked) {
            m_edit->setEnabled(ticked);
            m_button->setEnabled(ticked);
            emit changed();
        });
        setFocusProxy(m_check);
    } else {
        setFocusProxy(m_edit);
    }
    showDate();
    layOut();
}

QLineEdit *DatePicker::dateBox() const
{
    return m_edit;
}

QDate DatePicker::date() const
{
    return m_date;
}

void DatePicker::setDate(const QDate &date)
{
    const bool differs = date != m_date;
    m_date = date;
    showDate();
    if (m_check && !m_check->isChecked())
        m_check->setChecked(true); // reports the change itself
    else if (differs)
        emit changed();
}

bool DatePicker::hasDate() const
{
    return !m_check || m_check->isChecked();
}

void DatePicker::setNoDate()
{
    if (m_check)
        m_check->setChecked(false);
}

QVariant DatePicker::value() const
{
    return hasDate() ? QVariant(date()) : QVariant();
}

bool DatePicker::commit()
{
    const QString typed = m_edit->text();
    if (typed == m_date.toString(m_dates.typingFormat()) || typed == shownText()) {
        showDate();
        return true;
    }
    const DateText::Reading reading = m_dates.read(typed);
    if (reading.date) {
        setDate(*reading.date);
        return true;
    }
    msgBox(reading.refusal, MsgButtons::Ok, MsgIcon::Critical, this);
    // The date as it was, ready to be typed over.
    showDate();
    m_edit->selectAll();
    return false;
}

QString DatePicker::shownText() const
{
    // Month names in English whatever the locale, as the cheque prints them.
    return QLocale::c().toString(m_date, m_displayFormat.isEmpty() ? m_dates.typingFormat() : m_displayFormat);
}

void DatePicker::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    m_dates = DateText(format);
    showDate();
}

void DatePicker::showDate()
{
    // While the box is being typed in (its window away behind a message included), the date is
    // shown as it is typed.
    const bool typing = m_edit->window()->focusWidget() == m_edit;
    m_edit->setText(typing ? m_date.toString(m_dates.typingFormat()) : shownText());
}

void DatePicker::openCalendar()
{
    if (!m_edit->isEnabled() || !commit())
        return;
    m_calendar->setSelectedDate(m_date);
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(m_edit->x(), height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DatePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void DatePicker::layOut()
{
    // The check box stands at the left inside the picker, the calendar's button at the right, the
    // date box takes the rest.
    int left = 0;
    if (m_check) {
        const int box = m_check->sizeHint().width();
        m_check->setGeometry(2, 0, box, height());
        left = box + 2;
    }
    const int button = std::min(height(), std::max(0, width() - left));
    m_button->setGeometry(width() - button, 0, button, height());
    m_edit->setGeometry(left, 0, std::max(0, width() - left - button), height());
}

} // namespace pq::ui
