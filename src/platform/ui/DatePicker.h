#pragma once

#include <QDate>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace pq::ui {

// A date box with a calendar that drops down from it. With a check box, the box may also hold no
// date: unticking it greys the date out, and the picker then stands for "no date" while still
// showing the last one, which ticking it again brings back.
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

    QDateEdit *dateEdit() const { return m_edit; }
    // nullptr without a check box.
    QCheckBox *checkBox() const { return m_check; }

signals:
    // The date or the check box changed, by the user or the program.
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    QCheckBox *m_check = nullptr;
    QDateEdit *m_edit = nullptr;
};

} // namespace pq::ui
