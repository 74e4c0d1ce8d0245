#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace pq::ui {

// How a date box reads what a clerk types: day, month and year in the order its display format
// shows them, with any of "/", "-", "." or a space between them ("5/1/2027", "20-01-2027") or as
// six or eight digits without them ("200127", "20012027"); a two-digit year is one of 2000 to
// 2099. Only the years a cheque can carry are taken: FirstYear to LastYear.
class DateText
{
public:
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2099;

    enum class Order { DayMonthYear, MonthDayYear, YearMonthDay };

    // The order of displayFormat ("MM/dd/yyyy" is month first); day first when it is empty.
    explicit DateText(const QString &displayFormat = QString());

    Order order() const { return m_order; }
    // The form the date is shown in while it is typed: the display format when it is figures
    // only, else figures in its order ("dd MMM yyyy" is typed as "dd/MM/yyyy").
    const QString &typingFormat() const { return m_typingFormat; }

    struct Reading
    {
        std::optional<QDate> date;
        QString refusal; // the message that says why it is no date; empty with a date
    };
    Reading read(const QString &text) const;

    // "Enter the date as day/month/year, such as 20/01/2027.", in this box's order.
    QString hint() const;
    // "Enter a year from 1900 to 2099."
    static QString yearRangeText();

private:
    Order m_order = Order::DayMonthYear;
    QString m_typingFormat;
    QChar m_separator;
};

} // namespace pq::ui
