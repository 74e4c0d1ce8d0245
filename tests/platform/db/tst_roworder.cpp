/*
 * Checks RowOrder::sortOnKeys, which takes row numbers and one key vector per column and returns
 * the rows in key order. The table cases fix down signed order, the 64-bit extremes, stable ties
 * and column priority. A randomised case compares the result with std::stable_sort on key pairs.
 * The helper sorted only converts the Qt lists into the std::vector forms the function takes.
 */
#include "platform/db/RowOrder.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

using pq::db::RowOrder;
using Keys = QList<QList<qint64>>;
using Rows = QList<int>;

namespace {
// The extremes check that the sign bit is handled: Min must come first and Max last.
constexpr qint64 Min = std::numeric_limits<qint64>::min();
constexpr qint64 Max = std::numeric_limits<qint64>::max();

// keys[c][i] is column c's key for the row at position i of rows, not for row number i.
std::vector<int> sorted(const Rows &rows, const Keys &keys)
{
    std::vector<std::vector<qint64>> columns;
    for (const QList<qint64> &column : keys)
        columns.emplace_back(column.begin(), column.end());
    return RowOrder::sortOnKeys(std::vector<int>(rows.begin(), rows.end()), columns);
}
} // namespace

class TestRowOrder : public QObject
{
    Q_OBJECT

private slots:
    // The radix sort must order signed keys as numbers, the first column deciding and ties kept as
    // given, whichever 16-bit digits the keys differ in.
    void sortOnKeys_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<Rows>("expected");
        // No rows, with one empty key column, gives no rows.
        QTest::newRow("no rows") << Rows{} << Keys{{}} << Rows{};
        // With no key columns, the rows come back unchanged.
        QTest::newRow("no key columns") << Rows{7, 3, 5} << Keys{} << Rows{7, 3, 5};
        // Keys by position are 3, Min, -1, Max, 0, -70000. Ordering them gives positions 1, 5, 2,
        // 4, 0, 3, and those positions hold those same row numbers.
        QTest::newRow("signed, extremes") << Rows{0, 1, 2, 3, 4, 5} << Keys{{3, Min, -1, Max, 0, -70000}}
                                          << Rows{1, 5, 2, 4, 0, 3};
        // Positions 1 and 3 (rows 10 and 20) have key 0, then positions 0 and 2 (rows 40 and 30)
        // have key 1. Each tie keeps its given order.
        QTest::newRow("ties keep the order given") << Rows{40, 10, 30, 20} << Keys{{1, 0, 1, 0}}
                                                   << Rows{10, 20, 40, 30};
        QTest::newRow("all equal") << Rows{2, 0, 1} << Keys{{-5, -5, -5}} << Rows{2, 0, 1};
        // The keys differ only from bit 48 up, so every lower digit ties.
        QTest::newRow("only the high digit differs")
            << Rows{0, 1, 2} << Keys{{qint64(3) << 48, qint64(1) << 48, qint64(2) << 48}} << Rows{1, 2, 0};
        // The key 5 (position 2) comes first. Positions 1 and 3 share 2^32+1 and stay in that
        // order, and 2^32+2 (position 0) comes last.
        QTest::newRow("low and high digits both differ")
            << Rows{0, 1, 2, 3} << Keys{{(qint64(1) << 32) + 2, (qint64(1) << 32) + 1, 5, (qint64(1) << 32) + 1}}
            << Rows{2, 1, 3, 0};
        // First-column key 1 at positions 1 and 3, with seconds 9 and 3, gives 3 then 1. Key 2 at
        // positions 0, 2 and 4, with seconds 0, -1 and 0, gives 2, 0, 4.
        QTest::newRow("first column decides, second breaks ties")
            << Rows{0, 1, 2, 3, 4} << Keys{{2, 1, 2, 1, 2}, {0, 9, -1, 3, 0}} << Rows{3, 1, 2, 0, 4};
    }
    void sortOnKeys()
    {
        QFETCH(Rows, rows);
        QFETCH(Keys, keys);
        QFETCH(Rows, expected);
        const std::vector<int> got = sorted(rows, keys);
        QCOMPARE(Rows(got.begin(), got.end()), expected);
    }

    // Many rows with few distinct keys in two columns, spread over every digit: the same order as a
    // stable comparison sort.
    void sortOnKeysAgreesWithStableSort()
    {
        // The fixed seed keeps the data the same on every run.
        QRandomGenerator random(35);
        const int n = 5000;
        // Bases set in different 16-bit digits; adding 0 to 2 yields many ties, and Max-2 plus 2
        // stays within range.
        const qint64 spread[] = {-(qint64(1) << 62), -70000, -1, 0, 1, 65536, qint64(1) << 40, Max - 2};
        Keys keys(2);
        for (QList<qint64> &column : keys) {
            for (int i = 0; i < n; ++i)
                column << spread[random.bounded(8)] + random.bounded(3);
        }
        Rows rows(n);
        std::iota(rows.begin(), rows.end(), 0);
        // Shuffling makes row numbers differ from positions, so returning positions instead of
        // rows would fail.
        std::shuffle(rows.begin(), rows.end(), std::mt19937(35));
        // Keys are given per position in rows, as the row set passes them.
        Rows expected(n);
        std::iota(expected.begin(), expected.end(), 0);
        // Positions are sorted stably by the key pair, then mapped to row numbers below.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return std::pair(keys[0][a], keys[1][a]) < std::pair(keys[0][b], keys[1][b]);
        });
        for (int &at : expected)
            at = rows[at];
        const std::vector<int> got = sorted(rows, keys);
        QCOMPARE(Rows(got.begin(), got.end()), expected);
    }
};

QTEST_GUILESS_MAIN(TestRowOrder)
#include "tst_roworder.moc"
