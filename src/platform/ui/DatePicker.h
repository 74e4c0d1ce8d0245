#pragma once

#include "platform/ui/DateText.h"

#include <QDate>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

class QCalendarWidget;
class QCheckBox;
class QToolButton;

namespace pq::ui {

// A date box with a calendar that drops down from it. With a check box, the box may also hold no
// date: unticking it greys the date out, and the picker then stands for "no date" while still
// showing the last one, which ticking it again brings back.
//
// The date is typed in the order the box shows it, as DateText reads it. Entering the box selects
// its whole text, so typing replaces the date. What was typed becomes the date when the box is
// left, when Enter is pressed (which then moves on, as from every box), and by commit(); a text
// that is no date is refused with a message and the date stays as it was.
class DatePicker : public QWidget
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr, bool withCheckBox = false);

    // The date shown (also while the check box is unticked).
    QDate date() const;
    // Shows the date and ticks the check box.
    void setDate(const QDate &date);
    // False while the check box is unticked; always true without a check box.
    bool hasDate() const;
    // Unticks the check box, keeping the date shown; nothing happens without a check box.
    void setNoDate();
    // The date, or an empty value for no date.
    QVariant value() const;

    // Takes what was typed as the date, as leaving the box does: false, after the message, when
    // it is no date (the box then shows the date as it was, selected).
    bool commit();

    QLineEdit *dateBox() const;
    // The form the date is shown in while it is not being typed (dd/MM/yyyy when empty); it is
    // typed in the same order.
    void setDisplayFormat(const QString &format);
    // nullptr without a check box.
    QCheckBox *checkBox() const { return m_check; }

signals:
    // The date or the check box changed, by the user or the program.
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class DateBox;
    friend class DateBox;

    void layOut();
    void showDate();
    QString shownText() const;
    void openCalendar();

    QCheckBox *m_check = nullptr;
    DateBox *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QDate m_date;
    QString m_displayFormat;
    DateText m_dates;
};

} // namespace pq::ui
