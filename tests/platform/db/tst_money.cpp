/*
 * Table-driven Qt Test cases for pq::db::Money, a fixed-point amount held as a qint64 count of
 * ten-thousandths (raw 123450000 is 12345.00). They pin down which texts fromString accepts and
 * how it rounds, how toString trims decimals, and how a Money converts and compares inside a
 * QVariant.
 */
#include "platform/db/Money.h"

#include <QTest>
#include <QVariant>

using pq::db::Money;

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("raw");
        // Commas are accepted only between integer digits and their spacing is not checked, so
        // both groupings pass. Surrounding spaces and a plus sign are ignored.
        QTest::newRow("grouped") << "12,345.00" << true << qint64(123450000);
        QTest::newRow("indian grouping") << "1,00,000.50" << true << qint64(1000005000);
        QTest::newRow("spaces, plus") << "  +3 " << true << qint64(30000);
        QTest::newRow("negative fraction") << "-0.5" << true << qint64(-5000);
        QTest::newRow("leading point") << ".25" << true << qint64(2500);
        QTest::newRow("four decimals") << "0.0001" << true << qint64(1);
        // A fifth decimal is rounded half up: 1.23455 becomes 12346 ten-thousandths, while
        // 1.23454999 becomes 12345.
        QTest::newRow("rounded half up") << "1.23455" << true << qint64(12346);
        QTest::newRow("rounded down") << "1.23454999" << true << qint64(12345);
        // 922337203685477.5807 times 10000 is exactly the qint64 maximum. One more ten-thousandth
        // overflows and must be refused, not wrapped.
        QTest::newRow("largest") << "922337203685477.5807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("overflow") << "922337203685477.5808" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("comma in fraction") << "1.2,3" << false << qint64(0);
        QTest::newRow("leading comma") << ",123" << false << qint64(0);
        QTest::newRow("trailing comma") << "123," << false << qint64(0);
        // Only ASCII digits count, so these Arabic-Indic digits are refused.
        QTest::newRow("other digits") << "١٢" << false << qint64(0);
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, raw);
        const std::optional<Money> money = Money::fromString(text);
        // A refused text gives an empty optional, never a zero amount.
        QCOMPARE(money.has_value(), valid);
        if (valid)
            QCOMPARE(money->raw(), raw);
    }

    void toString_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("text");
        // toString prints at least two decimals and at most four, dropping zeros past the second.
        // Raw 12340 is 1.2340 and shows as 1.234; raw 5000 shows as 0.50.
        QTest::newRow("whole") << qint64(123450000) << "12345.00";
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("cents") << qint64(5000) << "0.50";
        QTest::newRow("four decimals") << qint64(12345) << "1.2345";
        QTest::newRow("three decimals") << qint64(12340) << "1.234";
        QTest::newRow("negative") << qint64(-12500) << "-1.25";
        // The qint64 minimum has no positive counterpart, yet its text must still come out
        // exactly.
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
    }
    void toString()
    {
        QFETCH(qint64, raw);
        QFETCH(QString, text);
        QCOMPARE(Money::fromRaw(raw).toString(), text);
    }

    // Grids and the export read money through QVariant.
    void variantConversions()
    {
        const QVariant v = QVariant::fromValue(*Money::fromString(u"1234.5"));
        QCOMPARE(v.toString(), QStringLiteral("1234.50"));
        QCOMPARE(v.toDouble(), 1234.5);
        // Equality through QVariant compares the amounts: 1234.5 is raw 12345000.
        QVERIFY(v == QVariant::fromValue(Money::fromRaw(12345000)));
        // fromDouble rounds to the nearest ten-thousandth. 0.1 + 0.2 is 0.30000000000000004 as a
        // double and becomes raw 3000, that is 0.30.
        QCOMPARE(Money::fromDouble(0.1 + 0.2)->raw(), qint64(3000));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
