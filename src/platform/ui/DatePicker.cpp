#include "platform/ui/DatePicker.h"

#include "platform/ui/Dialogs.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>
#include <QValidator>
#include <utility>

namespace pq::ui {

namespace {

const QString ShownFormat = QStringLiteral("dd/MM/yyyy");
const QString NotADate = QStringLiteral("Enter the date as day/month/year, such as 20/01/2027.");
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

int yearOf(QStringView digits)
{
    const int year = digits.toInt();
    // A two-digit year is this century's.
    return digits.size() == 2 ? 2000 + year : year;
}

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
        if (event->reason() == Qt::PopupFocusReason)
            return;
        // Typed over in the one form clerks type, whatever form it is shown in.
        m_picker->showDate();
        selectAll();
        m_clickedIn = event->reason() == Qt::MouseFocusReason;
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        if (event->reason() == Qt::PopupFocusReason)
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
    m_calendar->setDateRange(QDate(1000, 1, 1), QDate(9999, 12, 31));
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

std::optional<QDate> DatePicker::readDate(const QString &text)
{
    static const QRegularExpression separated(QStringLiteral(R"(^\s*(\d{1,2})[/\-. ]+(\d{1,2})[/\-. ]+(\d{4}|\d{2})\s*$)"));
    static const QRegularExpression together(QStringLiteral(R"(^\s*(\d{2})(\d{2})(\d{4}|\d{2})\s*$)"));
    QRegularExpressionMatch match = separated.match(text);
    if (!match.hasMatch())
        match = together.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(yearOf(match.capturedView(3)), match.capturedView(2).toInt(), match.capturedView(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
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
    if (typed == m_date.toString(ShownFormat) || typed == shownText()) {
        showDate();
        return true;
    }
    if (const std::optional<QDate> date = readDate(typed)) {
        setDate(*date);
        return true;
    }
    msgBox(NotADate, MsgButtons::Ok, MsgIcon::Critical, this);
    // The date as it was, ready to be typed over.
    showDate();
    m_edit->selectAll();
    return false;
}

QString DatePicker::shownText() const
{
    // Month names in English whatever the locale, as the cheque prints them.
    return QLocale::c().toString(m_date, m_displayFormat.isEmpty() ? ShownFormat : m_displayFormat);
}

void DatePicker::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    showDate();
}

void DatePicker::showDate()
{
    m_edit->setText(m_edit->hasFocus() ? m_date.toString(ShownFormat) : shownText());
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
