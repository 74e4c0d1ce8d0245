/*
 * Turns a date box's display format into the order of day, month and year, the separator between
 * them and the format used while typing, then reads typed text in that order. read() tries the
 * text with separators first and as bare digits second, then builds the date and refuses an
 * impossible day or a year outside the cheque range. Each refusal carries a message from hint() or
 * yearRangeText(). pieces() and names() list the same order, so the hint's words and its example
 * always agree.
 */
#include "platform/ui/DateText.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace pq::ui {

namespace {

// Those a display format may put between its figures; a space is typed as well but never shown.
bool isSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

int yearOf(QStringView digits)
{
    // The patterns only capture two or four digits, so "27" gives 2027 and "1999" stays 1999.
    const int year = digits.toInt();
    // A two-digit year is this century's.
    return digits.size() == 2 ? 2000 + year : year;
}

// The three figures in the box's order, as a date format's pieces and as the hint names them.
QStringList pieces(DateText::Order order)
{
    switch (order) {
    case DateText::Order::MonthDayYear: return {QStringLiteral("MM"), QStringLiteral("dd"), QStringLiteral("yyyy")};
    case DateText::Order::YearMonthDay: return {QStringLiteral("yyyy"), QStringLiteral("MM"), QStringLiteral("dd")};
    case DateText::Order::DayMonthYear: break;
    }
    return {QStringLiteral("dd"), QStringLiteral("MM"), QStringLiteral("yyyy")};
}

QStringList names(DateText::Order order)
{
    switch (order) {
    case DateText::Order::MonthDayYear: return {QStringLiteral("month"), QStringLiteral("day"), QStringLiteral("year")};
    case DateText::Order::YearMonthDay: return {QStringLiteral("year"), QStringLiteral("month"), QStringLiteral("day")};
    case DateText::Order::DayMonthYear: break;
    }
    return {QStringLiteral("day"), QStringLiteral("month"), QStringLiteral("year")};
}

} // namespace

DateText::DateText(const QString &displayFormat)
{
    const qsizetype day = displayFormat.indexOf(u'd');
    const qsizetype month = displayFormat.indexOf(u'M');
    const qsizetype year = displayFormat.indexOf(u'y');
    // A missing letter gives -1. With "MM/dd/yyyy" (month 0, day 3) the order is month first, with
    // "yyyy-MM-dd" (year 0) it is year first, and an empty format keeps day first.
    if (year >= 0 && year < day && year < month)
        m_order = Order::YearMonthDay;
    else if (month >= 0 && month < day)
        m_order = Order::MonthDayYear;

    // The first separator in the format is kept; "dd MMM yyyy" has none and gets "/".
    const auto separator = std::find_if(displayFormat.begin(), displayFormat.end(), isSeparator);
    m_separator = separator != displayFormat.end() ? *separator : QChar(u'/');
    // A month's name cannot be typed into the box: its figures are.
    const bool figuresOnly = !displayFormat.isEmpty() && !displayFormat.contains(QLatin1String("MMM"))
                             && std::all_of(displayFormat.begin(), displayFormat.end(), [](QChar c) {
                                    return c == u'd' || c == u'M' || c == u'y' || isSeparator(c);
                                });
    // "dd.MM.yyyy" is typed as it is shown, while "dd MMM yyyy" (a name, and a space) becomes
    // "dd/MM/yyyy".
    m_typingFormat = figuresOnly ? displayFormat : pieces(m_order).join(m_separator);
}

DateText::Reading DateText::read(const QString &text) const
{
    static const QRegularExpression separated(QStringLiteral(R"(^\s*(\d{1,2})[/\-. ]+(\d{1,2})[/\-. ]+(\d{4}|\d{2})\s*$)"));
    static const QRegularExpression together(QStringLiteral(R"(^\s*(\d{2})(\d{2})(\d{4}|\d{2})\s*$)"));
    static const QRegularExpression yearFirstSeparated(
        QStringLiteral(R"(^\s*(\d{4}|\d{2})[/\-. ]+(\d{1,2})[/\-. ]+(\d{1,2})\s*$)"));
    static const QRegularExpression yearFirstTogether(QStringLiteral(R"(^\s*(\d{4}|\d{2})(\d{2})(\d{2})\s*$)"));
    const bool yearFirst = m_order == Order::YearMonthDay;
    // "5/1/2027" matches the separated pattern; "20012027" fails it and is split by the bare-digit
    // one into 20, 01 and 2027.
    QRegularExpressionMatch match = (yearFirst ? yearFirstSeparated : separated).match(text);
    if (!match.hasMatch())
        match = (yearFirst ? yearFirstTogether : together).match(text);
    if (!match.hasMatch())
        return {std::nullopt, hint()};

    const auto number = [&match](int n) { return match.capturedView(n).toInt(); };
    QDate date;
    switch (m_order) {
    case Order::DayMonthYear: date = QDate(yearOf(match.capturedView(3)), number(2), number(1)); break;
    case Order::MonthDayYear: date = QDate(yearOf(match.capturedView(3)), number(1), number(2)); break;
    case Order::YearMonthDay: date = QDate(yearOf(match.capturedView(1)), number(2), number(3)); break;
    }
    // A day the month lacks, such as 31/02/2027, yields an invalid QDate and gets the order hint.
    if (!date.isValid())
        return {std::nullopt, hint()};
    // Only a four-digit year can fall outside, such as 1899; a two-digit year is always 2000 to
    // 2099.
    if (date.year() < FirstYear || date.year() > LastYear)
        return {std::nullopt, yearRangeText()};
    return {date, QString()};
}

QString DateText::hint() const
{
    // Day first with "-" gives "Enter the date as day-month-year, such as 20-01-2027."
    return QStringLiteral("Enter the date as %1, such as %2.")
        .arg(names(m_order).join(m_separator), QDate(2027, 1, 20).toString(pieces(m_order).join(m_separator)));
}

QString DateText::yearRangeText()
{
    return QStringLiteral("Enter a year from %1 to %2.").arg(FirstYear).arg(LastYear);
}

} // namespace pq::ui
