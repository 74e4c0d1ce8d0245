/*
 * Tests LeafRules, the rules over a bank's cheque books and its used and spoiled leaf numbers,
 * without a database. The helpers build the book, used and spoiled lists from short text. Each
 * slot checks one answer the rules give: the next free leaf and free count, a leaf's state and
 * per-book counts, refusal of a cheque number outside the books, the low-leaves warning, and
 * refusal of a new or edited book's range. A default LeafRules stands for a bank with no books.
 */
#include "data/LeafRules.h"

#include <QTest>

using pq::data::ChequeBook;
using pq::data::LeafRules;
using pq::data::LeafState;

namespace {

// "101-150,201-250": the books, in any order.
QList<ChequeBook> books(const QString &text)
{
    QList<ChequeBook> result;
    int id = 0;
    for (const QString &range : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = range.split(QLatin1Char('-'));
        // Ids run from 1 in text order, every book belongs to bank 1, and none has a received
        // date.
        result << ChequeBook{++id, 1, ends[0].toLongLong(), ends[1].toLongLong(), std::nullopt};
    }
    return result;
}

// Parses a comma list of leaf numbers; empty text gives no leaves.
std::vector<qint64> leaves(const QString &text)
{
    std::vector<qint64> result;
    for (const QString &leaf : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        result.push_back(leaf.toLongLong());
    return result;
}

LeafRules rules(const QString &bookText, const QString &used, const QString &spoiled)
{
    return LeafRules(books(bookText), leaves(used), leaves(spoiled));
}

} // namespace

class TestLeafRules : public QObject
{
    Q_OBJECT

private slots:
    void nextFree_data()
    {
        QTest::addColumn<QString>("books");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("spoiled");
        QTest::addColumn<qint64>("next"); // -1: none
        // free counts the leaves of the books that are neither used nor spoiled.
        QTest::addColumn<qint64>("free");

        QTest::newRow("fresh book") << "101-150" << "" << "" << qint64(101) << qint64(50);
        // 101-150 holds 50 leaves. Three used leaves leave 47, and 103 is the lowest gap.
        QTest::newRow("gap after used leaves") << "101-150" << "101,102,104" << "" << qint64(103) << qint64(47);
        QTest::newRow("spoiled leaf skipped") << "101-150" << "101,102" << "103" << qint64(104) << qint64(47);
        // 102 is both used and spoiled, so the 10 leaves minus 101 and 102 give 8.
        QTest::newRow("cancelled payment's leaf counts once") << "101-110" << "101,102" << "102" << qint64(103)
                                                              << qint64(8);
        // The lowest free leaf is chosen, not the one after the highest used leaf.
        QTest::newRow("later gap beats a higher used number") << "101-150" << "101,150" << "" << qint64(102)
                                                              << qint64(48);
        // Books are searched in leaf order whatever the text order. 101-103 is full, so 201 comes
        // next.
        QTest::newRow("full book goes to the next") << "201-250,101-103" << "101,102" << "103" << qint64(201)
                                                    << qint64(50);
        QTest::newRow("two books, gap in the later") << "101-102,201-203" << "101,102,201" << "" << qint64(202)
                                                     << qint64(2);
        // Used and spoiled numbers outside every book change neither result.
        QTest::newRow("numbers outside the books ignored") << "101-105" << "1,99,500" << "600" << qint64(101)
                                                           << qint64(5);
        QTest::newRow("every book full") << "101-102,201-201" << "101,201" << "102" << qint64(-1) << qint64(0);
        // LeafRules accepts a book starting at leaf 0, although bookRefusal rejects such a range.
        QTest::newRow("leaf numbers from zero") << "0-9" << "" << "0" << qint64(1) << qint64(9);
        // With no books there is no next leaf, shown here as -1.
        QTest::newRow("a bank without books") << "" << "101" << "" << qint64(-1) << qint64(0);
    }

    void nextFree()
    {
        QFETCH(QString, books);
        QFETCH(QString, used);
        QFETCH(QString, spoiled);
        QFETCH(qint64, next);
        QFETCH(qint64, free);
        const LeafRules r = rules(books, used, spoiled);
        QCOMPARE(r.nextFree().value_or(-1), next);
        QCOMPARE(r.freeCount(), free);
    }

    void leafStatesAndBookCounts()
    {
        // 103 is in both lists and reads Spoiled. The book's 10 leaves split into 2 used, 2
        // spoiled and 6 free, so a leaf in both lists counts only as spoiled.
        const LeafRules r = rules("101-110", "101,102,103", "103,104");
        QCOMPARE(r.state(101), LeafState::Used);
        QCOMPARE(r.state(103), LeafState::Spoiled); // a cancelled payment's leaf
        QCOMPARE(r.state(104), LeafState::Spoiled);
        QCOMPARE(r.state(105), LeafState::Free);
        const pq::data::LeafCount c = r.count(r.books().first());
        QCOMPARE(c.used, qint64(2));
        QCOMPARE(c.spoiled, qint64(2));
        QCOMPARE(c.free, qint64(6));
    }

    void outOfBookNumbersAreRefusedNamingTheBooks_data()
    {
        QTest::addColumn<qint64>("chequeNo");
        QTest::addColumn<bool>("refused");
        QTest::newRow("first leaf") << qint64(101) << false;
        QTest::newRow("last leaf of the second book") << qint64(250) << false;
        QTest::newRow("between the books") << qint64(180) << true;
        QTest::newRow("below") << qint64(100) << true;
        QTest::newRow("above") << qint64(251) << true;
    }

    void outOfBookNumbersAreRefusedNamingTheBooks()
    {
        QFETCH(qint64, chequeNo);
        QFETCH(bool, refused);
        // The books are given out of order but are named in ascending order in the refusal.
        const auto refusal = rules("201-250,101-150", "", "").refusal(chequeNo, QStringLiteral("State Bank"));
        QCOMPARE(refusal.has_value(), refused);
        if (refused)
            QCOMPARE(*refusal, QStringLiteral("Cheque No %1 is not in a cheque book of State Bank "
                                              "(books: 000101 to 000150, 000201 to 000250).")
                                   .arg(chequeNo, 6, 10, QLatin1Char('0')));
    }

    void bankWithoutBooksAllowsEveryNumber()
    {
        const LeafRules none;
        QVERIFY(!none.refusal(999999, QStringLiteral("X")));
        QVERIFY(!none.fewLeavesWarning(QStringLiteral("X")));
    }

    void fewLeavesWarning_data()
    {
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("warning");
        // Book 101-110 has 10 leaves, so four used leave six and give no warning. Five or fewer
        // left gives a warning, with singular wording at one and its own text at none.
        QTest::newRow("six left") << "101,102,103,104" << QString();
        QTest::newRow("five left") << "101,102,103,104,105"
                                   << "Only 5 cheque leaves remain in the cheque books of State Bank.";
        QTest::newRow("one left") << "101,102,103,104,105,106,107,108,109"
                                  << "Only 1 cheque leaf remains in the cheque books of State Bank.";
        QTest::newRow("none left") << "101,102,103,104,105,106,107,108,109,110"
                                   << "No unused cheque leaf remains in the cheque books of State Bank.";
    }

    void fewLeavesWarning()
    {
        QFETCH(QString, used);
        QFETCH(QString, warning);
        const auto w = rules("101-110", used, "").fewLeavesWarning(QStringLiteral("State Bank"));
        QCOMPARE(w.value_or(QString()), warning);
    }

    void overlappingBooksAreRefused_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<int>("except");
        QTest::addColumn<QString>("refusal");
        // Ranges are inclusive: 151 starts just past the book, while 150 shares its last leaf.
        QTest::newRow("next to the book") << qint64(151) << qint64(200) << 0 << QString();
        QTest::newRow("touching its last leaf") << qint64(150) << qint64(200) << 0
                                                << "Leaves 000150 to 000200 overlap the cheque book 000101 to 000150.";
        QTest::newRow("inside it") << qint64(110) << qint64(120) << 0
                                   << "Leaves 000110 to 000120 overlap the cheque book 000101 to 000150.";
        // except names the book being edited, id 1 from the helper, so the range does not clash
        // with that book.
        QTest::newRow("the book itself, when editing it") << qint64(101) << qint64(160) << 1 << QString();
        QTest::newRow("backwards") << qint64(200) << qint64(151) << 0
                                   << "The last leaf must not come before the first.";
        // Leaves run from 1 to the largest 32-bit signed int, and either end outside that refuses
        // the range.
        const QString range = QStringLiteral("Leaves must be numbered from 1 to 2147483647.");
        QTest::newRow("leaf 0") << qint64(0) << qint64(0) << 0 << range;
        QTest::newRow("negative first leaf") << qint64(-5) << qint64(10) << 0 << range;
        QTest::newRow("last leaf past 32 bits") << qint64(1000) << qint64(9223372036854775807LL) << 0 << range;
        // A range ending exactly at 2147483647 is accepted.
        QTest::newRow("the highest number") << qint64(2147483600) << qint64(2147483647) << 0 << QString();
    }

    void overlappingBooksAreRefused()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(int, except);
        QFETCH(QString, refusal);
        QCOMPARE(rules("101-150", "", "").bookRefusal(first, last, except).value_or(QString()), refusal);
    }
};

QTEST_GUILESS_MAIN(TestLeafRules)
#include "tst_leafrules.moc"
