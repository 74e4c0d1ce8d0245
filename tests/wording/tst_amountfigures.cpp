/*
 * Checks FormatAmountFigures, which turns a stored amount into two-decimal figures: grouped the
 * Indian way for HomeCurrencyId and in threes for the other currency. It also checks that
 * CleanAmountText reads those figures back unchanged. Finally it checks FormatPrintFigures, which
 * regroups typed figures in threes for printing and returns text it cannot read as it was. Each
 * check is a data-driven QTest slot fed by its _data table.
 */
#include "wording/AmountFigures.h"
#include "wording/AmountInWords.h"

#include <QTest>

#include <limits>

using namespace pq::wording;

namespace {
// A currency id whose expected figures are grouped in threes.
constexpr int OtherCurrency = 1;

// Converts whole units to stored amounts. Rows such as 12345675000 printing as 12,34,567.50 show
// that stored amounts carry four decimals.
qint64 units(qint64 whole) { return whole * AmountScale; }
} // namespace

class TestAmountFigures : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void figuresReadBackAsTheSameAmount();
    void printFigures_data();
    void printFigures();
};

void TestAmountFigures::figures_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("other");

    QTest::newRow("5") << units(5) << "5.00" << "5.00";
    QTest::newRow("999") << units(999) << "999.00" << "999.00";
    QTest::newRow("1000") << units(1000) << "1,000.00" << "1,000.00";
    QTest::newRow("123456") << units(123456) << "1,23,456.00" << "123,456.00";
    QTest::newRow("1234567") << units(1234567) << "12,34,567.00" << "1,234,567.00";
    QTest::newRow("1234567.5") << qint64(12345675000) << "12,34,567.50" << "1,234,567.50";
    QTest::newRow("123456789") << units(123456789) << "12,34,56,789.00" << "123,456,789.00";
    QTest::newRow("0.5") << qint64(5000) << "0.50" << "0.50";
    QTest::newRow("0") << qint64(0) << "0.00" << "0.00";
    // 9999999999999900 is 999,999,999,999.99: twelve whole digits, the most the words accept.
    QTest::newRow("largest cheque amount") << qint64(9999999999999900) << "9,99,99,99,99,999.99"
                                           << "999,999,999,999.99";
    // The sign stands before the grouped digits.
    QTest::newRow("-12345") << units(-12345) << "-12,345.00" << "-12,345.00";
    QTest::newRow("-123456") << units(-123456) << "-1,23,456.00" << "-123,456.00";
    QTest::newRow("-999") << units(-999) << "-999.00" << "-999.00";
    // Ten-thousandths round to two decimals, halves away from zero.
    QTest::newRow("1.2349") << qint64(12349) << "1.23" << "1.23";
    QTest::newRow("1.2350") << qint64(12350) << "1.24" << "1.24";
    QTest::newRow("-1.2350") << qint64(-12350) << "-1.24" << "-1.24";
    // 9999950 is 999.9950. The rounding carry reaches the whole part and adds a comma group.
    QTest::newRow("999.995") << qint64(9999950) << "1,000.00" << "1,000.00";
    // -10 is -0.0010. It rounds to zero and prints with no minus.
    QTest::newRow("-0.001 rounds to plain zero") << qint64(-10) << "0.00" << "0.00";
    // The stored extremes end in 5808 and 5807 and both round to .58. The minimum is the one value
    // whose magnitude qint64 cannot hold.
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-92,23,37,20,36,85,477.58"
                                   << "-922,337,203,685,477.58";
    QTest::newRow("most positive") << std::numeric_limits<qint64>::max() << "92,23,37,20,36,85,477.58"
                                   << "922,337,203,685,477.58";
}

void TestAmountFigures::figures()
{
    QFETCH(qint64, amount);
    // Each amount is formatted in both groupings and compared with its two expected columns.
    QTEST(FormatAmountFigures(amount, HomeCurrencyId), "home");
    QTEST(FormatAmountFigures(amount, OtherCurrency), "other");
}

// The amount box may hold grouped figures while the words are built from it: reading the figures
// back must give the same amount in both groupings.
void TestAmountFigures::figuresReadBackAsTheSameAmount()
{
    // These are amounts in cents. Multiplying by 100 gives stored units, and the largest is
    // 999999999999.99.
    for (const qint64 cents : {qint64(1), qint64(99), qint64(100005), qint64(-1234567), qint64(99999999999999)}) {
        // Builds the expected plain text: sign, whole units, then cents padded to two digits, so
        // -1234567 gives "-12345.67".
        const QString plain = QStringLiteral("%1%2.%3")
                                  .arg(cents < 0 ? u"-" : u"")
                                  .arg(qAbs(cents) / 100)
                                  .arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
        for (const int currency : {HomeCurrencyId, OtherCurrency})
            QCOMPARE(CleanAmountText(FormatAmountFigures(cents * 100, currency)), plain);
    }
}

void TestAmountFigures::printFigures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");

    QTest::newRow("Indian grouping regrouped") << "12,34,567.00" << "1,234,567.00";
    QTest::newRow("ungrouped, one decimal") << "1234567.5" << "1,234,567.50";
    QTest::newRow("no comma below 1000") << "999" << "999.00";
    // Zero whole units print as no digits before the point.
    QTest::newRow("no leading zero") << "0.50" << ".50";
    QTest::newRow("zero") << "0" << ".00";
    QTest::newRow("negative") << "-12,345.00" << "-12,345.00";
    QTest::newRow("rounds half away from zero") << "1,234.005" << "1,234.01";
    // 999999.995 rounds up to a seventh whole digit, which needs a new comma.
    QTest::newRow("carry makes a new group") << "999999.995" << "1,000,000.00";
    QTest::newRow("surrounding spaces") << " 1000 " << "1,000.00";
    // The words skip spaces only; a figure the words would not read is not printed as one.
    QTest::newRow("other blanks stay") << "\t1000" << "\t1000";
    QTest::newRow("largest cheque amount") << "9,99,99,99,99,999.99" << "999,999,999,999.99";
    QTest::newRow("not a number stays") << "abc" << "abc";
    QTest::newRow("empty stays") << "" << "";
    // Text that goes on after the number comes back unchanged instead of being printed as the
    // number.
    QTest::newRow("trailing text stays") << "12 apples" << "12 apples";
    QTest::newRow("lone point stays") << "." << ".";
}

void TestAmountFigures::printFigures()
{
    QFETCH(QString, text);
    QTEST(FormatPrintFigures(text), "printed");
}

// Creates no application object; these checks use no fonts or widgets.
QTEST_APPLESS_MAIN(TestAmountFigures)
#include "tst_amountfigures.moc"
