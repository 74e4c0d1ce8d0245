// How a date box reads a typed date: in the order its display format shows the date, within the
// years a cheque can carry, and what it says when it refuses one.

#include "platform/ui/DateText.h"

#include <QTest>

using pq::ui::DateText;

// Each _data function lists a format with the text typed and the expected outcome, and the
// matching test function builds a DateText for that format and checks it.
class TestDateText : public QObject
{
    Q_OBJECT

private slots:
    void readsInTheShownOrder_data();
    void readsInTheShownOrder();
    void typingFormatAndHint_data();
    void typingFormatAndHint();
};

void TestDateText::readsInTheShownOrder_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");      // invalid: refused
    QTest::addColumn<QString>("refusal"); // "hint" for the box's hint

    // Rows that expect "hint" are compared with dates.hint() for that row's own format, so the
    // expected wording follows the format.
    const QString hint = QStringLiteral("hint");
    // A year that can be read but lies outside 1900 to 2099 gets this fixed message instead of the
    // format's hint.
    const QString years = QStringLiteral("Enter a year from 1900 to 2099.");
    // The same figures give 3 May or 5 March, depending on which comes first in the format.
    QTest::newRow("day first") << "dd/MM/yyyy" << "03/05/2027" << QDate(2027, 5, 3) << "";
    QTest::newRow("month first") << "MM/dd/yyyy" << "03/05/2027" << QDate(2027, 3, 5) << "";
    QTest::newRow("month first, eight digits") << "MM/dd/yyyy" << "03052027" << QDate(2027, 3, 5) << "";
    QTest::newRow("month first, day past 12") << "MM/dd/yyyy" << "12/17/2026" << QDate(2026, 12, 17) << "";
    // 17 in the month place is refused, not swapped to be read as a day.
    QTest::newRow("month first, month past 12") << "MM/dd/yyyy" << "17/12/2026" << QDate() << hint;
    QTest::newRow("year first") << "yyyy-MM-dd" << "2027-03-05" << QDate(2027, 3, 5) << "";
    QTest::newRow("year first, eight digits") << "yyyy-MM-dd" << "20270305" << QDate(2027, 3, 5) << "";
    QTest::newRow("year first, day first typed") << "yyyy-MM-dd" << "05-03-2027" << QDate() << hint;
    // A format that shows the month by name still accepts figures in its day-month-year order, and
    // the year 27 becomes 2027.
    QTest::newRow("month name shown, figures typed") << "dd MMM yyyy" << "5 3 27" << QDate(2027, 3, 5) << "";
    QTest::newRow("boxes") << "ddMMyyyy" << "05032027" << QDate(2027, 3, 5) << "";
    // With no format the order is day first, and dots work as separators.
    QTest::newRow("no format: day first") << "" << "5.3.2027" << QDate(2027, 3, 5) << "";
    QTest::newRow("30 February") << "dd/MM/yyyy" << "31/02/2027" << QDate() << hint;
    QTest::newRow("day 32") << "dd/MM/yyyy" << "32/01/2027" << QDate() << hint;
    // A five-digit year is refused with the hint, not with the years message.
    QTest::newRow("five-digit year") << "dd/MM/yyyy" << "1/1/10000" << QDate() << hint;
    QTest::newRow("letters") << "dd/MM/yyyy" << "1/Jan/2027" << QDate() << hint;
    // Four typed digits are taken as they stand: 0001 and 0099 are the years 1 and 99, not widened
    // the way 27 is, and both fall outside the range.
    QTest::newRow("year 1") << "dd/MM/yyyy" << "01/01/0001" << QDate() << years;
    QTest::newRow("year 99") << "dd/MM/yyyy" << "01/01/0099" << QDate() << years;
    // The range ends are inclusive: 1 January 1900 and 31 December 2099 pass, and the days on
    // either side do not.
    QTest::newRow("last day before the range") << "dd/MM/yyyy" << "31/12/1899" << QDate() << years;
    QTest::newRow("first day of the range") << "dd/MM/yyyy" << "01/01/1900" << QDate(1900, 1, 1) << "";
    QTest::newRow("last day of the range") << "MM/dd/yyyy" << "12/31/2099" << QDate(2099, 12, 31) << "";
    QTest::newRow("first day after the range") << "dd/MM/yyyy" << "01/01/2100" << QDate() << years;
    QTest::newRow("two-digit year") << "MM/dd/yyyy" << "3/5/27" << QDate(2027, 3, 5) << "";
}

void TestDateText::readsInTheShownOrder()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, refusal);
    const DateText dates(format);
    const DateText::Reading reading = dates.read(typed);
    // An empty date becomes an invalid QDate, so refused rows compare equal to QDate().
    QCOMPARE(reading.date.value_or(QDate()), date);
    QCOMPARE(reading.refusal, refusal == QLatin1String("hint") ? dates.hint() : refusal);
}

void TestDateText::typingFormatAndHint_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typing");
    QTest::addColumn<QString>("hint");

    // The typing format keeps the format's order and separator, and the hint shows 20 January 2027
    // laid out the same way.
    QTest::newRow("day first") << "dd/MM/yyyy" << "dd/MM/yyyy"
                               << "Enter the date as day/month/year, such as 20/01/2027.";
    QTest::newRow("no format") << "" << "dd/MM/yyyy" << "Enter the date as day/month/year, such as 20/01/2027.";
    QTest::newRow("month first") << "MM/dd/yyyy" << "MM/dd/yyyy"
                                 << "Enter the date as month/day/year, such as 01/20/2027.";
    QTest::newRow("year first") << "yyyy-MM-dd" << "yyyy-MM-dd"
                                << "Enter the date as year-month-day, such as 2027-01-20.";
    QTest::newRow("dots") << "dd.MM.yyyy" << "dd.MM.yyyy" << "Enter the date as day.month.year, such as 20.01.2027.";
    // A month-name format is typed and hinted as day/month/year in figures.
    QTest::newRow("month name") << "dd MMM yyyy" << "dd/MM/yyyy"
                                << "Enter the date as day/month/year, such as 20/01/2027.";
    // ddMMyyyy keeps its unseparated typing format, yet its hint shows slashes.
    QTest::newRow("boxes") << "ddMMyyyy" << "ddMMyyyy" << "Enter the date as day/month/year, such as 20/01/2027.";
}

void TestDateText::typingFormatAndHint()
{
    QFETCH(QString, format);
    const DateText dates(format);
    // QTEST compares against the current row's column of that name.
    QTEST(dates.typingFormat(), "typing");
    QTEST(dates.hint(), "hint");
}

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
