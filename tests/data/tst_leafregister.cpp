/*
 * Exercises ChequeBooks and PrintRegister on a fresh TempDatabase, and PrintRegister's reprint
 * question on its own. ChequeBooks, built on a connection, keeps leaf ranges per bank, refuses
 * overlaps and changes to books whose leaves payments use, and records spoiled leaves, blank or
 * tied to an entry, whose effect shows through rulesFor. PrintRegister opens a job with beginJob
 * before recordPage stores each page under it, and lastPrints reads back the latest print of given
 * entries. Refusals arrive as pq::Error, and refusalOf turns them into their description so the
 * exact wording can be compared.
 */
#include "TempDatabase.h"

#include "data/ChequeBooks.h"
#include "data/PrintRegister.h"
#include "platform/core/Error.h"

#include <QTest>

using pq::data::ChequeBooks;
using pq::data::LastPrint;
using pq::data::PrintRegister;
using pq::db::Connection;

namespace {

// Runs the step and returns the description of any pq::Error it throws, or an empty string if it
// completes. Other exceptions pass through.
QString refusalOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const pq::Error &e) {
        return e.description();
    }
    return QString();
}

} // namespace

// Registers LastPrint with the meta-type system so a QList of it can serve as a test data column.
Q_DECLARE_METATYPE(pq::data::LastPrint)

class TestLeafRegister : public QObject
{
    Q_OBJECT

private slots:
    void booksAreKeptPerBankAndGuarded()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("State Bank"));
        const int other = TempDatabase::addBank(c, QStringLiteral("City Bank"));
        ChequeBooks books(c);
        // Books are inclusive leaf ranges. The first has a received date; the second has none.
        const int first = books.addBook(bank, 101, 150, QDate(2026, 12, 1));
        books.addBook(bank, 201, 250, std::nullopt);
        books.addBook(other, 101, 150, std::nullopt); // another bank's numbers are its own
        // 140 to 160 overlaps the first book. Leaf numbers appear padded to six digits.
        QCOMPARE(refusalOf([&] { books.addBook(bank, 140, 160, std::nullopt); }),
                 QStringLiteral("Leaves 000140 to 000160 overlap the cheque book 000101 to 000150."));
        QCOMPARE(books.booksOf(bank).size(), 2);
        QCOMPARE(books.booksOf(bank).first().received, std::optional<QDate>(QDate(2026, 12, 1)));

        TempDatabase::Entry e;
        e.bankId = bank;
        e.chequeNo = 120;
        TempDatabase::addEntry(c, e);
        // Leaf 120 carries a payment, so the book holding it can be neither deleted nor changed,
        // even by a change that keeps 120 inside it.
        QCOMPARE(refusalOf([&] { books.deleteBook(first); }),
                 QStringLiteral("The cheque book 000101 to 000150 cannot be deleted: payments use its leaves."));
        pq::data::ChequeBook moved = books.booksOf(bank).first();
        moved.lastLeaf = 160;
        QVERIFY(!refusalOf([&] { books.updateBook(moved); }).isEmpty());

        // A free book can be changed, but not onto leaves payments use.
        pq::data::ChequeBook second = books.booksOf(bank).last();
        // 110 to 250 would overlap the first book and take in leaf 120.
        second.firstLeaf = 110;
        QVERIFY(!refusalOf([&] { books.updateBook(second); }).isEmpty());
        // A range clear of the other book and of every payment is accepted, and the book can then
        // be deleted.
        second.firstLeaf = 301;
        second.lastLeaf = 350;
        books.updateBook(second);
        books.deleteBook(second.bookId);
        QCOMPARE(books.booksOf(bank).size(), 1);
        // With one book left and only leaf 120 used, the first free leaf is 101.
        QCOMPARE(books.rulesFor(bank).nextFree(), std::optional<qint64>(101));
    }

    void spoiledLeaves()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("State Bank"));
        ChequeBooks books(c);
        // One book of five leaves, with a payment on leaf 101.
        books.addBook(bank, 101, 105, std::nullopt);
        TempDatabase::Entry e;
        e.bankId = bank;
        e.chequeNo = 101;
        const int entry = TempDatabase::addEntry(c, e);

        // Blank leaf 102 is spoiled. Spoiling it again, spoiling a paid leaf, or spoiling one
        // outside every book each fails with its own message.
        books.spoilBlankLeaf(bank, 102, QStringLiteral("Torn"), QDate(2026, 12, 16));
        QCOMPARE(refusalOf([&] { books.spoilBlankLeaf(bank, 102, QString(), QDate(2026, 12, 16)); }),
                 QStringLiteral("Leaf 000102 is spoiled already."));
        QCOMPARE(refusalOf([&] { books.spoilBlankLeaf(bank, 101, QString(), QDate(2026, 12, 16)); }),
                 QStringLiteral("Leaf 000101 holds a payment: tick the payment's Cancel box instead."));
        QCOMPARE(refusalOf([&] { books.spoilBlankLeaf(bank, 106, QString(), QDate(2026, 12, 16)); }),
                 QStringLiteral("Leaf 000106 is not in a cheque book of this bank."));
        // 101 is used and 102 is spoiled, which makes 103 the next free leaf.
        QCOMPARE(books.rulesFor(bank).nextFree(), std::optional<qint64>(103));
        QVERIFY(books.isSpoiledBlank(bank, 102)); // for a payment being added

        // The cancelled payment's leaf: kept with its reason, moved with its number, released.
        books.spoilEntryLeaf(entry, bank, 101, QStringLiteral("Misprinted"), QDate(2026, 12, 16));
        // Spoiling the same entry's leaf again replaces the first record. The bank then has two
        // spoiled leaves, 102 and 101, and the reason is the later one.
        books.spoilEntryLeaf(entry, bank, 101, QStringLiteral("Wrong payee"), QDate(2026, 12, 17));
        QCOMPARE(books.spoiledOf(bank).size(), 2);
        QCOMPARE(books.spoiledLeafOfEntry(entry)->reason, QStringLiteral("Wrong payee"));
        // Passing the entry leaves its own spoiled leaf out of the blank check, while 102 still
        // counts.
        QVERIFY(!books.isSpoiledBlank(bank, 101, entry));
        QVERIFY(books.isSpoiledBlank(bank, 102, entry));
        // Moving the entry's spoiled leaf onto 102, already spoiled blank, is refused.
        QVERIFY(!refusalOf([&] { books.spoilEntryLeaf(entry, bank, 102, QString(), QDate(2026, 12, 17)); })
                     .isEmpty());
        QCOMPARE(books.spoiledLeafOfEntry(entry)->chequeNo, qint64(101)); // the refused move changed nothing
        // Releasing removes the record, and 101 reads Used again because the payment still holds
        // it.
        books.releaseEntryLeaf(entry);
        QVERIFY(!books.spoiledLeafOfEntry(entry));
        QCOMPARE(books.rulesFor(bank).state(101), pq::data::LeafState::Used);
    }

    void registerKeepsEachPageAndMarksLaterChanges()
    {
        TempDatabase db;
        Connection c = db.connect();
        TempDatabase::Entry e;
        e.bankId = TempDatabase::addBank(c, QStringLiteral("State Bank"));
        e.chequeNo = 101;
        const int first = TempDatabase::addEntry(c, e);
        e.chequeNo = 102;
        const int second = TempDatabase::addEntry(c, e);

        PrintRegister reg(c);
        // The job carries a time, a device, an orientation and a login; here the orientation is 2.
        reg.beginJob({QDateTime(QDate(2026, 12, 16), QTime(14, 2)), QStringLiteral("/tmp/a.pdf"), 2,
                      QStringLiteral("clerk")});
        // The first page carries its printed text fields; the second gives only the entry, the
        // bank and the cheque number.
        reg.recordPage({first, e.bankId, 101, QStringLiteral("Ram"), QStringLiteral("100.00"),
                        QStringLiteral("One Hundred Only"), QStringLiteral("16/12/2026")},
                       1, QDateTime(QDate(2026, 12, 16), QTime(14, 2, 5)));
        reg.recordPage({second, e.bankId, 102}, 2, QDateTime(QDate(2026, 12, 16), QTime(14, 2, 6)));
        // Both pages belong to the one job opened by beginJob, numbered 1 and 2 in the order
        // recorded.
        QCOMPARE(reg.pagesRecorded(), 2);
        QCOMPARE(c.scalar({QStringLiteral("SELECT count(*) FROM Print_Job"), {}}).toInt(), 1);
        QCOMPARE(c.scalar({QStringLiteral("SELECT group_concat(PageNo) FROM Printed_Cheque WHERE JobId = ?"),
                           {reg.jobId()}})
                     .toString(),
                 QStringLiteral("1,2"));
        // The job row keeps the device, orientation and login as given.
        QCOMPARE(c.scalar({QStringLiteral("SELECT Device || ' ' || Orientation || ' ' || LoginName FROM Print_Job"),
                           {}})
                     .toString(),
                 QStringLiteral("/tmp/a.pdf 2 clerk"));

        // Ticking Print is not a change of the cheque; a new amount is.
        c.execute({QStringLiteral("UPDATE Bank_Entry SET PrintCheque = -1"), {}});
        // Entry 9999 has no print, so only two records come back.
        QList<LastPrint> prints = reg.lastPrints({first, second, 9999});
        QCOMPARE(prints.size(), 2);
        QVERIFY(!prints[0].changedSince);
        // A new amount after the print sets changedSince.
        c.execute({QStringLiteral("UPDATE Bank_Entry SET Amount = 5000000 WHERE EntryId = ?"), {first}});
        prints = reg.lastPrints({first});
        QVERIFY(prints[0].changedSince);

        // A reprint is a new row of a new job, and clears the mark.
        PrintRegister again(c);
        again.beginJob({QDateTime(QDate(2026, 12, 17), QTime(9, 0)), QStringLiteral("Office"), 1,
                        QStringLiteral("clerk")});
        again.recordPage({first, e.bankId, 101}, 1, QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        // Asked through the first register, lastPrints still sees the second job's page, so it
        // reads the database rather than its own job. The newer print time wins, and with no
        // change after it the mark is clear.
        prints = reg.lastPrints({first});
        QCOMPARE(prints[0].printedAt, QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        QVERIFY(!prints[0].changedSince);
        // Both prints of the entry are kept as rows.
        QCOMPARE(c.scalar({QStringLiteral("SELECT count(*) FROM Printed_Cheque WHERE EntryId = ?"), {first}}).toInt(),
                 2);
        QVERIFY(again.jobId() != reg.jobId());
    }

    void reprintQuestion_data()
    {
        QTest::addColumn<QList<LastPrint>>("prints");
        QTest::addColumn<QString>("question");
        // t1 and t1b fall in the same minute; t2 is a day earlier.
        const QDateTime t1(QDate(2026, 12, 16), QTime(14, 2, 5));
        const QDateTime t1b(QDate(2026, 12, 16), QTime(14, 2, 40));
        const QDateTime t2(QDate(2026, 12, 15), QTime(9, 10));
        // The question shows each cheque number padded to six digits and each time to the minute,
        // with singular wording for one cheque.
        QTest::newRow("one") << QList<LastPrint>{{1, 101, t1}}
                             << "Cheque 000101 was printed on 16/12/2026 14:02. Print it again?";
        // Prints in the same minute share one date clause and take the plural wording.
        QTest::newRow("two in one minute") << QList<LastPrint>{{1, 101, t1}, {2, 102, t1b}}
                                           << "Cheques 000101, 000102 were printed on 16/12/2026 14:02. "
                                              "Print them again?";
        // Cheques 101 and 102 share the 16 December clause even though they are not next to each
        // other in the list, and that clause comes before 105's.
        QTest::newRow("two times") << QList<LastPrint>{{1, 101, t1}, {3, 105, t2}, {2, 102, t1}}
                                   << "Cheques 000101, 000102 were printed on 16/12/2026 14:02, 000105 on "
                                      "15/12/2026 09:10. Print them again?";
    }

    void reprintQuestion()
    {
        QFETCH(QList<LastPrint>, prints);
        QFETCH(QString, question);
        QCOMPARE(PrintRegister::reprintQuestion(prints), question);
    }
};

QTEST_GUILESS_MAIN(TestLeafRegister)
#include "tst_leafregister.moc"
