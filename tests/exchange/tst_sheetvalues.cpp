// The rules that read a sheet's texts: amounts with grouping commas, and the order of a column's
// text dates.
#include "exchange/SheetAmount.h"
#include "exchange/TextDateOrder.h"

#include <QTest>

using pq::exchange::SheetAmount;
using pq::exchange::TextDateOrder;

// Each data function fills a table whose rows QtTest runs, one case a row, through the check of
// the same name.
class TestSheetValues : public QObject
{
    Q_OBJECT

private slots:
    void amounts_data();
    void amounts();
    void dateOrder_data();
    void dateOrder();
};

void TestSheetValues::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // empty: no amount
    QTest::newRow("plain") << "1234.5" << "1234.50";
    // Groups of three, and the third decimal rounds the half up: 567.505 is stored as 567.51.
    QTest::newRow("threes") << "1,234,567.505" << "1234567.51";
    // Indian grouping, with pairs before a last three: 1,23,45,678 is stored as 12345678.00.
    QTest::newRow("Indian") << "1,23,45,678.00" << "12345678.00";
    QTest::newRow("Indian, two before the last three") << "12,345" << "12345.00";
    // A half below zero rounds away from zero: -0.005 is stored as -0.01, not as zero.
    QTest::newRow("half a paisa below zero") << "-0.005" << "-0.01";
    // A comma is never read as a decimal point: a text that reads only that way is no amount at
    // all, rather than a wrong one.
    QTest::newRow("decimal comma") << "1234,50" << "";
    QTest::newRow("decimal comma, small") << "1,23" << "";
    QTest::newRow("four after the comma") << "1,2345" << "";
    // Groups keep one pattern: pairs stand only before the last three, and a group led by three
    // digits cannot be followed by pairs.
    QTest::newRow("twos after threes") << "1,234,56,789" << "";
    QTest::newRow("Indian led by three") << "123,45,678" << "";
    QTest::newRow("leading comma") << ",123" << "";
    QTest::newRow("comma in the fraction") << "1.234,5" << "";
    QTest::newRow("two commas") << "1,,234" << "";
    QTest::newRow("words") << "Rs. 100" << "";
}

void TestSheetValues::amounts()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const auto amount = SheetAmount::read(text);
    // read gives an empty optional for no amount, so the empty QString then matches the table's
    // empty column.
    QCOMPARE(amount ? SheetAmount::storedText(*amount) : QString(), stored);
}

void TestSheetValues::dateOrder_data()
{
    using Kind = TextDateOrder::Finding::Kind;
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("first"); // the first text read in the order found (day first if none)
    // 25 can only be a day, so the column is day first, and "3/5/2027" reads as 3 May.
    QTest::newRow("day above 12 first") << QStringList{"3/5/2027", "25/12/2027"} << int(Kind::Decided)
                                        << QDate(2027, 5, 3);
    QTest::newRow("day above 12 second") << QStringList{"03/05/2027", "12/25/2027"} << int(Kind::Decided)
                                         << QDate(2027, 3, 5);
    QTest::newRow("none decides") << QStringList{"03/05/2027", "04/06/2027"} << int(Kind::Undecided)
                                  << QDate(2027, 5, 3);
    // Not dates at all ("31/31/2027") decide nothing; nor do other shapes.
    QTest::newRow("no date decides") << QStringList{"31/31/2027", "2027-03-05", "5/3/27"} << int(Kind::Undecided)
                                     << QDate();
    // "13/05/2027" says day first and "05/13/2027" says month first; the expected date shows that
    // the first text is read day first.
    QTest::newRow("both ways") << QStringList{"13/05/2027", "01/01/2027", "05/13/2027"}
                               << int(Kind::Contradicted) << QDate(2027, 5, 13);
}

void TestSheetValues::dateOrder()
{
    QFETCH(QStringList, texts);
    QFETCH(int, kind);
    QFETCH(QDate, first);
    QList<TextDateOrder::Cell> column;
    // Cells are numbered from sheet row 2, so the texts stand at rows 2, 3 and 4.
    for (int i = 0; i < texts.size(); ++i)
        column.append({i + 2, texts[i]});
    const TextDateOrder::Finding found = TextDateOrder::find(column);
    QCOMPARE(int(found.kind), kind);
    // For a contradiction the finding names the two cells that disagree: row 2 and row 4.
    // "01/01/2027" at row 3 decides nothing.
    if (found.kind == TextDateOrder::Finding::Kind::Contradicted) {
        QCOMPARE(found.first->sheetRow, 2);
        QCOMPARE(found.second->sheetRow, 4);
    }
    // In the "no date decides" row "31/31/2027" is no date in either order, so the invalid QDate
    // is expected.
    QCOMPARE(TextDateOrder::read(texts[0], found.order), first);
}

QTEST_GUILESS_MAIN(TestSheetValues)
#include "tst_sheetvalues.moc"
