#include "platform/ui/DatePicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QVariant>

namespace pq::ui {
namespace {
// Tab leaves the date box as it leaves any other box; the day, month and year are reached with the
// arrow keys or by typing. (Qt's date box walks its sections with Tab, three stops for one control.)
class DateBox final : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
} // namespace

DatePicker::DatePicker(QWidget *parent, bool withCheckBox)
    : QWidget(parent)
{
    // The tick box comes first in the Tab order, as it stands first.
    if (withCheckBox)
        m_check = new QCheckBox(this);
    m_edit = new DateBox(this);
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Dates are stored with four-digit years.
    m_edit->setDateRange(QDate(1000, 1, 1), QDate(9999, 12, 31));
    connect(m_edit, &QDateEdit::dateChanged, this, &DatePicker::changed);
    if (m_check) {
        m_check->setChecked(true);
        connect(m_check, &QCheckBox::toggled, this, [this](bool ticked) {
            m_edit->setEnabled(ticked);
            emit changed();
        });
        setFocusProxy(m_check);
    } else {
        setFocusProxy(m_edit);
    }
    layOut();
}

QDate DatePicker::date() const
{
    return m_edit->date();
}

void DatePicker::setDate(const QDate &date)
{
    m_edit->setDate(date);
    if (m_check)
        m_check->setChecked(true);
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

void DatePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void DatePicker::layOut()
{
    // The check box stands at the left inside the picker, the date box takes the rest.
    int left = 0;
    if (m_check) {
        const int box = m_check->sizeHint().width();
        m_check->setGeometry(2, 0, box, height());
        left = box + 2;
    }
    m_edit->setGeometry(left, 0, std::max(0, width() - left), height());
}

} // namespace pq::ui
