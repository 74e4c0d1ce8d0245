/*
 * Qt Test cases for pq::db::Recordset, a client-side row set that is filled from a Connection by a
 * statement from pq::data::Statements or built in memory. Read-only cases share one database
 * seeded in initTestCase, while cases that write make their own TempDatabase. They cover
 * navigation with BOF, EOF and 1-based positions, typed reads and display texts, and filters and
 * stable sorts applied to the copy. Assignments, inserts, updates that refuse a row changed
 * elsewhere, deletes blocked by references, and key refreshes compared with a fresh open are
 * covered too, as is behaviour after the connection closes.
 */
#include "TempDatabase.h"

#include "data/Statements.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <random>

using pq::db::Connection;
using pq::db::FieldType;
using pq::db::Money;
using pq::db::Recordset;
namespace Statements = pq::data::Statements;
using Ids = QList<int>;

namespace {

// Collects the EntryId of every row, in the set's current filter and sort order.
Ids entryIds(const Recordset &rs)
{
    Ids ids;
    const int field = rs.fieldIndex(QStringLiteral("EntryId"));
    for (int row = 0; row < rs.recordCount(); ++row)
        ids << rs.valueAt(row, field).toInt();
    return ids;
}

// Runs call and returns the code of the pq::Error it throws (0 when it does not throw).
template<typename Call>
int errorCode(Call call)
{
    try {
        call();
    } catch (const pq::Error &e) {
        return e.code();
    }
    return 0;
}

// text must be a valid amount, because the optional is dereferenced without a check.
Money money(const char *text)
{
    return *Money::fromString(QString::fromLatin1(text));
}

} // namespace

// m_db and m_connection are made once in initTestCase. Cases that only read reuse them, so the
// five seeded payments stay exactly as the expected id lists assume.
class TestRecordset : public QObject
{
    Q_OBJECT

    // Five payments; the list shows them newest entry date first: 5, 1, 2, 3, 4.
    std::unique_ptr<TempDatabase> m_db;
    Connection m_connection; // read-only use: each open derives the key again, which takes a while

private slots:
    void initTestCase()
    {
        // Entries 1 and 5 share the newest entry date, 2024-03-05. Entry 2 has no cheque date.
        // Entries 1 and 3 share the amount 1500.50 and are the only ones ticked for printing. One
        // payee starts with a space and one holds an apostrophe.
        m_db = std::make_unique<TempDatabase>();
        m_connection = m_db->connect();
        Connection &c = m_connection;
        const int stateBank = TempDatabase::addBank(c, QStringLiteral("State Bank of India"));
        const int abc = TempDatabase::addBank(c, QStringLiteral("ABC Bank"));
        // A lower-case name that sorts between the other two banks only when case is ignored.
        const int abd = TempDatabase::addBank(c, QStringLiteral("abd bank"));
        TempDatabase::addEntry(c, {.bankId = stateBank, .chequeNo = 101, .entryDate = QDate(2024, 3, 5),
                                   .amount = QStringLiteral("1500.50"), .pay1 = QStringLiteral("Ram"),
                                   .pay2 = QStringLiteral("Kumar"), .chequeDate = QDate(2024, 3, 5), .print = true});
        TempDatabase::addEntry(c, {.bankId = abc, .chequeNo = 201, .entryDate = QDate(2024, 3, 1),
                                   .amount = QStringLiteral("250.00"), .pay1 = QStringLiteral("O'Neil"),
                                   .chequeDate = QVariant()});
        TempDatabase::addEntry(c, {.bankId = abc, .chequeNo = 305, .entryDate = QDate(2024, 2, 10),
                                   .amount = QStringLiteral("1500.50"), .pay1 = QStringLiteral(" Abe"),
                                   .chequeDate = QDate(2024, 2, 11), .print = true});
        TempDatabase::addEntry(c, {.bankId = stateBank, .chequeNo = 2001, .entryDate = QDate(2024, 1, 20),
                                   .amount = QStringLiteral("99.99"), .pay1 = QStringLiteral("Sita"),
                                   .chequeDate = QDate(2024, 1, 20)});
        TempDatabase::addEntry(c, {.bankId = abd, .chequeNo = 202, .entryDate = QDate(2024, 3, 5),
                                   .amount = QStringLiteral("10.00"), .pay1 = QStringLiteral("Ram"),
                                   .pay2 = QStringLiteral("Lal"), .chequeDate = QDate(2024, 3, 5)});
    }

    // An empty set starts at both BOF and EOF with position 0. Moves are quiet no-ops there, while
    // reading or deleting throws NoCurrentRow.
    void emptySet()
    {
        TempDatabase db;
        Connection c = db.connect();
        Recordset rs;
        rs.open(c, Statements::allEntries());
        QVERIFY(rs.isBOF() && rs.isEOF());
        QCOMPARE(rs.recordCount(), 0);
        QCOMPARE(rs.absolutePosition(), 0);
        QCOMPARE(errorCode([&] { rs.value(QStringLiteral("EntryId")); }), int(pq::db::NoCurrentRow));
        rs.moveNext();
        rs.movePrevious();
        rs.moveLast();
        QVERIFY(rs.isBOF() && rs.isEOF());
        QCOMPARE(errorCode([&] { rs.deleteCurrent(); }), int(pq::db::NoCurrentRow));
    }

    void navigation()
    {
        Connection &c = m_connection;
        Recordset rs;
        QSignalSpy moved(&rs, &Recordset::currentRowChanged);
        rs.open(c, Statements::paymentList());
        QCOMPARE(rs.recordCount(), 5);
        QVERIFY(!rs.isBOF() && !rs.isEOF());
        // absolutePosition is 1-based, and 0 means before the first row.
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.value(QStringLiteral("EntryId")).toInt(), 5);

        // Moving before the first row gives BOF with position 0. A second movePrevious stays there
        // and does not throw.
        rs.movePrevious();
        QVERIFY(rs.isBOF() && !rs.isEOF());
        QCOMPARE(rs.absolutePosition(), 0);
        rs.movePrevious();
        QVERIFY(rs.isBOF());
        rs.moveNext();
        QCOMPARE(rs.absolutePosition(), 1);

        rs.moveLast();
        QCOMPARE(rs.value(QStringLiteral("EntryId")).toInt(), 4);
        // Past the last row: EOF with no current row, and a second moveNext stays at EOF.
        // movePrevious then returns to position 5.
        rs.moveNext();
        QVERIFY(rs.isEOF() && !rs.isBOF());
        QCOMPARE(errorCode([&] { rs.value(0); }), int(pq::db::NoCurrentRow));
        rs.moveNext();
        QVERIFY(rs.isEOF());
        rs.movePrevious();
        QCOMPARE(rs.absolutePosition(), 5);

        // Position 3 is row index 2, since currentRow is the position minus one. In list order 5,
        // 1, 2, 3, 4 that row holds entry 2.
        rs.setAbsolutePosition(3);
        QCOMPARE(rs.value(QStringLiteral("EntryId")).toInt(), 2);
        QCOMPARE(rs.currentRow(), 2);
        // Position 6 is out of range for five rows. It throws and leaves the position at 3.
        QCOMPARE(errorCode([&] { rs.setAbsolutePosition(6); }), int(pq::db::NoCurrentRow));
        QCOMPARE(rs.absolutePosition(), 3);
        // The spy's last signal carries the 0-based row index of the last successful move.
        QCOMPARE(moved.last().first().toInt(), 2);
    }

    void fieldsAndTypes()
    {
        Connection &c = m_connection;
        Recordset rs;
        rs.open(c, Statements::paymentList());
        rs.find(QStringLiteral("EntryId=2"));
        // Field names match whatever their case, and an index reads the same value as its name.
        QCOMPARE(rs.value(QStringLiteral("entryid")), QVariant(2));
        QCOMPARE(rs.value(2), rs.value(QStringLiteral("CHEQUENO")));
        QCOMPARE(rs.value(QStringLiteral("EntryDate")), QVariant(QDate(2024, 3, 1)));
        // A NULL cheque date reads as an invalid QVariant, not as a null QDate.
        QVERIFY(!rs.value(QStringLiteral("ChequeDate")).isValid()); // empty cheque date
        QCOMPARE(rs.value(QStringLiteral("Amount")).value<Money>(), money("250"));
        // Yes/No reads as bool, and the flag never set reads as 0.
        QCOMPARE(rs.value(QStringLiteral("PrintCheque")), QVariant(false));
        QCOMPARE(rs.value(QStringLiteral("CancledFlag")), QVariant(0));
        QCOMPARE(rs.value(QStringLiteral("BankName")), QVariant(QStringLiteral("ABC Bank")));

        // fieldType must report each of the 17 columns of paymentList in this order.
        const FieldType expected[] = {FieldType::Long,  FieldType::Date, FieldType::Long,    FieldType::Date,
                                      FieldType::Money, FieldType::Text, FieldType::Text,    FieldType::Variant,
                                      FieldType::YesNo, FieldType::Integer, FieldType::Variant, FieldType::Long,
                                      FieldType::Text,  FieldType::Text,    FieldType::Text,    FieldType::Text,
                                      FieldType::Text};
        QCOMPARE(rs.fieldCount(), int(std::size(expected)));
        for (int field = 0; field < rs.fieldCount(); ++field)
            QCOMPARE(rs.fieldType(field), expected[field]);

        // What a grid shows and a LIKE filter reads.
        QCOMPARE(rs.displayText(2, rs.fieldIndex(QStringLiteral("EntryDate"))), QStringLiteral("2024-03-01"));
        // Money shows two decimals, Yes/No shows False and a NULL date shows an empty string.
        // These are the texts a LIKE filter matches.
        QCOMPARE(rs.displayText(2, rs.fieldIndex(QStringLiteral("Amount"))), QStringLiteral("250.00"));
        QCOMPARE(rs.displayText(2, rs.fieldIndex(QStringLiteral("PrintCheque"))), QStringLiteral("False"));
        QCOMPARE(rs.displayText(2, rs.fieldIndex(QStringLiteral("ChequeDate"))), QString());

        // An unknown name gives -1 from fieldIndex but throws NoSuchField from value, as does an
        // index one past the last.
        QCOMPARE(rs.fieldIndex(QStringLiteral("Nope")), -1);
        QCOMPARE(errorCode([&] { rs.value(QStringLiteral("Nope")); }), int(pq::db::NoSuchField));
        QCOMPARE(errorCode([&] { rs.value(rs.fieldCount()); }), int(pq::db::NoSuchField));
    }

    void filter_data()
    {
        // Each expression is applied to the list in order 5, 1, 2, 3, 4, and the expected ids keep
        // that order. LIKE matches the display text from its start, ignoring case, and the pattern
        // ends with a star.
        QTest::addColumn<QString>("expression");
        QTest::addColumn<Ids>("ids");
        QTest::newRow("none") << "" << Ids{5, 1, 2, 3, 4};
        QTest::newRow("text prefix, any case") << "BankName LIKE 'st*'" << Ids{1, 4};
        QTest::newRow("two columns") << "ChequeNo LIKE '20*' AND BankName LIKE 'ABC*'" << Ids{2};
        // Cheque numbers match as text: 202, 201 and 2001 start with 20, while 101 and 305 do not.
        QTest::newRow("number prefix") << "ChequeNo LIKE '20*'" << Ids{5, 2, 4};
        // PayName joins the two payee parts with a space, so a pattern may span it.
        QTest::newRow("payee across the space") << "PayName LIKE 'ram k*'" << Ids{1};
        QTest::newRow("payee first word") << "PayName LIKE 'Ram*'" << Ids{5, 1};
        QTest::newRow("doubled apostrophe") << "PayName LIKE 'O''N*'" << Ids{2};
        // The third payee's leading space is part of its text, so a pattern without it matches
        // nothing.
        QTest::newRow("leading space kept") << "PayName LIKE ' a*'" << Ids{3};
        QTest::newRow("no leading space") << "PayName LIKE 'a*'" << Ids{};
        // A ticked Yes/No compares equal to -1 and an unticked one to 0.
        QTest::newRow("ticked") << "PrintCheque=-1" << Ids{1, 3};
        QTest::newRow("not ticked") << "PrintCheque=0" << Ids{5, 2, 4};
        // Yes/No display text is True or False, so 't*' finds the ticked rows.
        QTest::newRow("yes/no text") << "PrintCheque LIKE 't*'" << Ids{1, 3};
        QTest::newRow("date prefix") << "EntryDate LIKE '2024-03*'" << Ids{5, 1, 2};
        QTest::newRow("money prefix") << "Amount LIKE '1500.5*'" << Ids{1, 3};
        // Entry 2 has no cheque date. Its empty text matches no prefix, not even '2*'.
        QTest::newRow("empty date never matches") << "ChequeDate LIKE '2*'" << Ids{5, 1, 3, 4};
        QTest::newRow("empty prefix") << "BankName LIKE '*'" << Ids{5, 1, 2, 3, 4};
        QTest::newRow("default flag") << "CancledFlag LIKE '0*'" << Ids{5, 1, 2, 3, 4};
        // Shown columns hold dd/MM/yyyy dates and six-digit zero-padded cheque numbers. Entries 5
        // and 1 show 05/03/2024, entries 5 and 2 show 000202 and 000201, and 002001 does not start
        // with 0002.
        QTest::newRow("date as shown") << "EntryDateShown LIKE '05/03*'" << Ids{5, 1};
        QTest::newRow("cheque number as shown") << "ChequeNoShown LIKE '0002*'" << Ids{5, 2};
        QTest::newRow("shown number equal") << "ChequeNoShown='000101'" << Ids{1};
        // Only entry 3's cheque date, 11/02/2024, starts with 1. Entry 2's empty text does not
        // match.
        QTest::newRow("empty shown date") << "ChequeDateShown LIKE '1*'" << Ids{3};
    }
    // Starting on the last row shows that setFilter puts the position on the first match, or at
    // EOF when none match. It also emits rowsReset exactly once.
    void filter()
    {
        QFETCH(QString, expression);
        QFETCH(Ids, ids);
        Connection &c = m_connection;
        Recordset rs;
        rs.open(c, Statements::paymentList());
        rs.moveLast();
        QSignalSpy reset(&rs, &Recordset::rowsReset);
        rs.setFilter(expression);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(entryIds(rs), ids);
        QCOMPARE(rs.recordCount(), int(ids.size()));
        QCOMPARE(rs.absolutePosition(), ids.isEmpty() ? 0 : 1);
        QCOMPARE(rs.isEOF(), ids.isEmpty());
        QCOMPARE(rs.filter(), expression);
    }

    // Four expressions that setFilter must reject: an unescaped apostrophe, an unknown field, a
    // Yes/No compared with a word, and a pattern without its star.
    void unreadableFilterKeepsThePreviousOne_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("lone apostrophe") << "PayName LIKE 'O'Neil*'";
        QTest::newRow("unknown field") << "Nope LIKE 'a*'";
        QTest::newRow("value of the wrong type") << "PrintCheque=maybe";
        QTest::newRow("no star") << "BankName LIKE 'abc'";
    }
    void unreadableFilterKeepsThePreviousOne()
    {
        QFETCH(QString, expression);
        Connection &c = m_connection;
        Recordset rs;
        rs.open(c, Statements::paymentList());
        // A working filter and position 2 are set first, so the test shows a rejected filter
        // changes neither.
        rs.setFilter(QStringLiteral("BankName LIKE 'st*'"));
        rs.moveLast();
        QCOMPARE(errorCode([&] { rs.setFilter(expression); }), int(pq::db::FilterCannotOpen));
        QCOMPARE(rs.filter(), QStringLiteral("BankName LIKE 'st*'"));
        QCOMPARE(entryIds(rs), (Ids{1, 4}));
        QCOMPARE(rs.absolutePosition(), 2);
    }

    void sort_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<Ids>("ids");
        // Equal amounts keep the statement's order (1 before 3) both ways.
        QTest::newRow("money asc") << "Amount Asc" << Ids{5, 4, 2, 1, 3};
        // Descending does not reverse ties: entries 1 and 3, both 1500.50, stay 1 before 3.
        QTest::newRow("money desc") << "Amount Desc" << Ids{1, 3, 2, 4, 5};
        // Case is ignored, so abd bank (entry 5) falls between ABC Bank (2, 3) and the third bank
        // (1, 4). Compared by code points, it would come last.
        QTest::newRow("text in any case") << "BankName Asc" << Ids{2, 3, 5, 1, 4};
        QTest::newRow("text desc, ties in statement order") << "BankName Desc" << Ids{1, 4, 5, 2, 3};
        // The payee with a leading space sorts first.
        QTest::newRow("expression's texts") << "PayName Asc" << Ids{3, 2, 1, 5, 4};
        // Empty dates count as lowest, so entry 2 leads in ascending order and trails in
        // descending order. Entries 5 and 1 share a date and keep statement order.
        QTest::newRow("empty dates first") << "ChequeDate Asc" << Ids{2, 4, 3, 5, 1};
        QTest::newRow("empty dates last") << "ChequeDate Desc" << Ids{5, 1, 3, 4, 2};
        // Without Asc or Desc the order is ascending. Cheque numbers compare as numbers, so 2001
        // comes after 305.
        QTest::newRow("no direction") << "ChequeNo" << Ids{1, 2, 5, 3, 4};
        // Shown dates compare as texts, day before month: first the empty one, then 05/03/2024
        // twice, then 11/02/2024 and 20/01/2024.
        QTest::newRow("shown dates as texts") << "ChequeDateShown Asc" << Ids{2, 5, 1, 3, 4};
        QTest::newRow("statement order") << "" << Ids{5, 1, 2, 3, 4};
    }
    void sort()
    {
        QFETCH(QString, order);
        QFETCH(Ids, ids);
        Connection &c = m_connection;
        Recordset rs;
        rs.open(c, Statements::paymentList());
        // A different sort and a move come first, so each setSort must start again from statement
        // order and return to row 1.
        rs.setSort(QStringLiteral("PayName Desc"));
        rs.moveLast();
        rs.setSort(order);
        QCOMPARE(entryIds(rs), ids);
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.sort(), order);
    }

    // The shown texts follow their source through a save, at any length of number.
    void shownColumnsFollowTheirSource()
    {
        // Cheque number 7 shows as 000007. After update the Shown texts are recomputed from the
        // saved values, and the seven-digit number shows as 1234567.
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 7, .entryDate = QDate(2026, 12, 1),
                                   .chequeDate = QDate(1999, 1, 31)});
        Recordset list;
        list.open(c, Statements::paymentList());
        QCOMPARE(list.value(QStringLiteral("ChequeNoShown")), QVariant(QStringLiteral("000007")));
        QCOMPARE(list.value(QStringLiteral("ChequeDateShown")), QVariant(QStringLiteral("31/01/1999")));
        list.setValue(QStringLiteral("ChequeNo"), 1234567);
        list.setValue(QStringLiteral("EntryDate"), QDate(2027, 2, 3));
        list.update();
        QCOMPARE(list.value(QStringLiteral("ChequeNoShown")), QVariant(QStringLiteral("1234567")));
        QCOMPARE(list.value(QStringLiteral("EntryDateShown")), QVariant(QStringLiteral("03/02/2027")));
        // Shown columns are derived, so assigning to them throws NotUpdatable.
        QCOMPARE(errorCode([&] { list.setValue(QStringLiteral("ChequeNoShown"), QStringLiteral("1")); }),
                 int(pq::db::NotUpdatable));
        // A fresh open must compute the same texts that the updated row now holds.
        Recordset fresh;
        fresh.open(c, Statements::paymentList());
        for (const char *name : {"ChequeNoShown", "EntryDateShown", "ChequeDateShown"})
            QCOMPARE(fresh.value(QLatin1String(name)), list.value(QLatin1String(name)));
    }

    // Enough rows for every digit of the in-memory sort to count and for a long list's second
    // reading thread to hand over several batches: many entries of one date, amounts repeated,
    // cheque numbers of every length. Every row arrives once; the list's own order is the engine's
    // ORDER BY, and a header sort keeps ties in the list's order.
    void ordersInMemoryAsTheEngineOrders()
    {
        constexpr int Entries = 13000;
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        // A fixed seed, so every run builds the same rows.
        std::mt19937 random(7);
        qint64 inserted = 0;
        {
            pq::db::Transaction t(c);
            for (int i = 0; i < Entries; ++i) {
                // Of every length, and each its own within the bank.
                const qint64 chequeNo = (qint64(random() % 140000) >> (random() % 17)) * 15000 + i;
                // Amounts run from 0.25 to 49.25, so many repeat. Their raw sum is kept to show
                // that no row is lost or read twice.
                const QString amount = QString::number(random() % 50) + QStringLiteral(".25");
                inserted += Money::fromString(amount)->raw();
                // 40 possible entry dates, 97 days apart, give about 325 entries per date.
                TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = chequeNo,
                                           .entryDate = QDate(2020, 1, 1).addDays(random() % 40 * 97),
                                           .amount = amount,
                                           .pay1 = QStringLiteral("Payee %1").arg(random() % 300)});
            }
            t.commit();
        }
        Recordset list;
        // The rows are opened bare, with the list order applied in memory. The second set lets the
        // engine's ORDER BY give the order to compare against.
        list.open(c, Statements::paymentListRows(), QLatin1String(Statements::PaymentListOrder));
        Recordset engine;
        engine.open(c, Statements::paymentList());
        const Ids inOrder = entryIds(list);
        QCOMPARE(inOrder, entryIds(engine));
        // The number of distinct ids equals Entries, so each row arrived once.
        QCOMPARE(QSet<int>(inOrder.begin(), inOrder.end()).size(), Entries);
        qint64 total = 0;
        for (int row = 0; row < list.recordCount(); ++row)
            total += list.valueAt(row, list.fieldIndex(QStringLiteral("Amount"))).value<Money>().raw();
        QCOMPARE(total, inserted);

        for (const char *order : {"ChequeNo Desc", "Amount Asc", "Amount Desc"}) {
            const QString field = QString::fromLatin1(order).section(u' ', 0, 0);
            const bool descending = QString::fromLatin1(order).endsWith(QLatin1String("Desc"));
            // key maps each entry id, taken from column 0, to the sort value: raw money or the
            // cheque number.
            QHash<int, qint64> key;
            for (int row = 0; row < list.recordCount(); ++row) {
                const QVariant value = list.valueAt(row, list.fieldIndex(field));
                key[list.valueAt(row, 0).toInt()] = field == QLatin1String("Amount") ? value.value<Money>().raw() : value.toLongLong();
            }
            Ids expected = inOrder;
            // A stable sort of the list order by that key is what a header sort must reproduce,
            // ties included.
            std::stable_sort(expected.begin(), expected.end(),
                             [&](int a, int b) { return descending ? key[a] > key[b] : key[a] < key[b]; });
            // Each setSort starts from list order, so the expected order is always built from
            // inOrder.
            list.setSort(QLatin1String(order));
            QCOMPARE(entryIds(list), expected);
        }
    }

    // Damage far into a long list is met by the thread that steps it, and reported here as for
    // any damaged file, with nothing half read left open.
    void damageFarIntoALongListIsReported()
    {
        // 13000 rows make the file large enough for the damaged pages to lie far past its start.
        TempDatabase db;
        {
            Connection c = db.connect();
            const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
            pq::db::Transaction t(c);
            for (int i = 0; i < 13000; ++i)
                TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = i, .pay1 = QStringLiteral("Payee %1").arg(i)});
            t.commit();
        }
        QFile file(db.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Writes 32 bytes of 'x' every 8192 bytes, from 60% to 95% of the file size. The first
        // pages stay intact, so the connection itself still opens.
        for (qint64 at = file.size() * 6 / 10; at < file.size() * 19 / 20; at += 8192) {
            file.seek(at);
            file.write(QByteArray(32, 'x'));
        }
        file.close();
        Connection c = db.connect();
        Recordset list;
        QCOMPARE(errorCode([&] {
                     // The damage must come out of open as WrongPasswordOrDamaged, and the set
                     // must be left closed.
                     list.open(c, Statements::paymentListRows(), QLatin1String(Statements::PaymentListOrder));
                 }),
                 int(pq::db::WrongPasswordOrDamaged));
        QVERIFY(!list.isOpen());
    }

    // Filter and sort combine: among the ticked entries 1 and 3, ascending entry date puts 3
    // (2024-02-10) first. A bad sort keeps the previous sort and rows. Clearing the filter keeps
    // the sort: 4, 3, 2, then 5 and 1 on 2024-03-05 in statement order.
    void sortWithFilterAndBadSort()
    {
        Connection &c = m_connection;
        Recordset rs;
        rs.open(c, Statements::paymentList());
        rs.setFilter(QStringLiteral("PrintCheque=-1"));
        rs.setSort(QStringLiteral("EntryDate Asc"));
        QCOMPARE(entryIds(rs), (Ids{3, 1}));
        QCOMPARE(errorCode([&] { rs.setSort(QStringLiteral("Nope Asc")); }), int(pq::db::BadSort));
        QCOMPARE(rs.sort(), QStringLiteral("EntryDate Asc"));
        QCOMPARE(entryIds(rs), (Ids{3, 1}));
        rs.setFilter(QString());
        QCOMPARE(entryIds(rs), (Ids{4, 3, 2, 5, 1}));
    }

    // find searches forward from the current row, that row included. When nothing matches it
    // leaves the set at EOF, and an unreadable condition throws BadFind without moving.
    void find()
    {
        Connection &c = m_connection;
        Recordset rs;
        rs.open(c, Statements::paymentList());
        rs.find(QStringLiteral("EntryId=2"));
        QCOMPARE(rs.absolutePosition(), 3);
        rs.find(QStringLiteral("EntryId=2")); // the current row counts
        QCOMPARE(rs.absolutePosition(), 3);
        rs.find(QStringLiteral("EntryId=5")); // only forward
        QVERIFY(rs.isEOF());
        rs.moveFirst();
        rs.movePrevious();
        rs.find(QStringLiteral("EntryId=5")); // from before the first row
        QCOMPARE(rs.absolutePosition(), 1);
        rs.find(QStringLiteral("EntryId=99"));
        QVERIFY(rs.isEOF());
        rs.moveFirst();
        QCOMPARE(errorCode([&] { rs.find(QStringLiteral("Nope=1")); }), int(pq::db::BadFind));
        QCOMPARE(errorCode([&] { rs.find(QStringLiteral("EntryId=x")); }), int(pq::db::BadFind));
        QCOMPARE(rs.absolutePosition(), 1);
    }

    // Assignments read the way a form passes its controls' texts.
    void assignment_data()
    {
        // Each row sets one field of the first entry of allEntries. An invalid expected value
        // means setValue must throw ConversionFailed and leave the field unchanged.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("expected"); // invalid: refused
        QTest::newRow("grouped money") << "Amount" << QVariant("12,345.00") << QVariant::fromValue(money("12345"));
        QTest::newRow("indian grouping") << "Amount" << QVariant("1,00,000.5") << QVariant::fromValue(money("100000.5"));
        // A double is rounded to ten-thousandths, so 0.1 + 0.2 stores exactly 0.3.
        QTest::newRow("money from double") << "Amount" << QVariant(0.1 + 0.2) << QVariant::fromValue(money("0.3"));
        QTest::newRow("money text") << "Amount" << QVariant("12 rupees") << QVariant();
        // Leading zeros are dropped, so 000123 becomes 123. A Long refuses a fraction, an empty
        // text and 99999999999.
        QTest::newRow("leading zeros") << "ChequeNo" << QVariant("000123") << QVariant(123);
        QTest::newRow("long with fraction") << "ChequeNo" << QVariant("12.5") << QVariant();
        QTest::newRow("long empty") << "ChequeNo" << QVariant("") << QVariant();
        QTest::newRow("long too big") << "ChequeNo" << QVariant("99999999999") << QVariant();
        // 40000 lies outside the Integer type's range.
        QTest::newRow("integer too big") << "PayesAC" << QVariant(40000) << QVariant();
        QTest::newRow("integer") << "PayesAC" << QVariant("1") << QVariant(1);
        QTest::newRow("date") << "EntryDate" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
        QTest::newRow("date text") << "EntryDate" << QVariant("2024-02-29") << QVariant(QDate(2024, 2, 29));
        // 2023 is not a leap year, so 2023-02-29 is refused.
        QTest::newRow("no such date") << "EntryDate" << QVariant("2023-02-29") << QVariant();
        // -1 reads as ticked, and the text False as unticked.
        QTest::newRow("yes/no") << "PrintCheque" << QVariant(-1) << QVariant(true);
        QTest::newRow("yes/no text") << "PrintCheque" << QVariant("False") << QVariant(false);
        // Any value given to a text field is kept as its text.
        QTest::newRow("text") << "Narration" << QVariant(42) << QVariant("42");
    }
    void assignment()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, input);
        QFETCH(QVariant, expected);
        Connection &c = m_connection;
        Recordset rs;
        rs.open(c, Statements::allEntries());
        const QVariant before = rs.value(field);
        const int code = errorCode([&] { rs.setValue(field, input); });
        if (expected.isValid()) {
            QCOMPARE(code, 0);
            QCOMPARE(rs.value(field), expected);
            // A successful assignment keeps the set in Editing until update or cancel.
            QCOMPARE(rs.editMode(), Recordset::EditMode::Editing);
        } else {
            QCOMPARE(code, int(pq::db::ConversionFailed));
            QCOMPARE(rs.value(field), before);
        }
    }

    // A new row as the payment form or the import writes it, read back with what the database added.
    void addNewWritesAndReadsBack()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        Recordset rs;
        rs.open(c, Statements::allEntries());
        QSignalSpy inserted(&rs, &Recordset::rowInserted);
        int previousId = 0;
        for (const char *cheque : {"000123", "124"}) {
            // addNew makes a blank row current, with no EntryId until update assigns one.
            rs.addNew();
            QVERIFY(!rs.isBOF() && !rs.isEOF());
            QVERIFY(!rs.value(QStringLiteral("EntryId")).isValid());
            rs.setValue(QStringLiteral("BankId"), bank);
            // The cheque number is given as text with and without leading zeros, and both store as
            // numbers.
            rs.setValue(QStringLiteral("ChequeNo"), QLatin1String(cheque));
            rs.setValue(QStringLiteral("EntryDate"), QDate(2024, 5, 1));
            // An empty text for a date stores NULL, as checked below.
            rs.setValue(QStringLiteral("ChequeDate"), QString());
            rs.setValue(QStringLiteral("CurrencyId"), pq::data::HomeCurrencyId);
            rs.setValue(QStringLiteral("Amount"), QStringLiteral("12,345.67"));
            // Stored as plain text; the table is still there for the next insert.
            rs.setValue(QStringLiteral("Pay1"), QStringLiteral("x'); DROP TABLE Bank_Entry; --"));
            rs.update();
            QCOMPARE(rs.editMode(), Recordset::EditMode::None);
            // Each new EntryId is larger than the last, and the new row becomes the last row of
            // the set.
            QVERIFY(rs.value(QStringLiteral("EntryId")).toInt() > previousId);
            previousId = rs.value(QStringLiteral("EntryId")).toInt();
            QCOMPARE(rs.absolutePosition(), rs.recordCount());
        }
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(inserted.count(), 2);
        // The flags left unset hold 0, not an empty value.
        QCOMPARE(rs.value(QStringLiteral("ChkAmount")), QVariant(0));
        QCOMPARE(rs.value(QStringLiteral("ChkNonNegotiable")), QVariant(0));
        QCOMPARE(rs.value(QStringLiteral("CancledFlag")), QVariant(0));
        QCOMPARE(rs.value(QStringLiteral("PrintCheque")), QVariant(false));

        // Stored exactly: money in ten-thousandths, the cheque number without its zeros, no cheque date.
        const QString first = QStringLiteral("SELECT %1 FROM Bank_Entry ORDER BY EntryId LIMIT 1");
        // 12,345.67 × 10000 = 123456700, stored with the SQL type integer.
        QCOMPARE(c.scalar({first.arg(QStringLiteral("Amount")), {}}), QVariant(qlonglong(123456700)));
        QCOMPARE(c.scalar({first.arg(QStringLiteral("typeof(Amount)")), {}}).toString(), QStringLiteral("integer"));
        QCOMPARE(c.scalar({first.arg(QStringLiteral("ChequeNo")), {}}), QVariant(qlonglong(123)));
        QCOMPARE(c.scalar({first.arg(QStringLiteral("ChequeDate IS NULL")), {}}).toInt(), 1);
        QCOMPARE(c.scalar({first.arg(QStringLiteral("EntryDate")), {}}).toString(), QStringLiteral("2024-05-01"));

        // A later entry always gets a larger number, even after the last one was deleted.
        rs.moveLast();
        // Deleting the highest id and inserting again must not hand that id out a second time.
        rs.deleteCurrent();
        rs.addNew();
        rs.setValue(QStringLiteral("BankId"), bank);
        rs.update();
        QVERIFY(rs.value(QStringLiteral("EntryId")).toInt() > previousId);
    }

    // Three ways to drop an edit. cancelUpdate restores the value read, and after addNew it
    // discards the new row and returns to position 2, since moveTo(1) is 0-based. Moving away
    // drops pending assignments.
    void cancelAndDroppedAssignments()
    {
        Connection &c = m_connection;
        Recordset rs;
        rs.open(c, Statements::allEntries());
        rs.moveTo(1);
        const QVariant narration = rs.value(QStringLiteral("Narration"));
        rs.setValue(QStringLiteral("Narration"), QStringLiteral("changed"));
        QCOMPARE(rs.value(QStringLiteral("Narration")).toString(), QStringLiteral("changed"));
        rs.cancelUpdate();
        QCOMPARE(rs.value(QStringLiteral("Narration")), narration);

        rs.addNew();
        rs.setValue(QStringLiteral("Narration"), QStringLiteral("never written"));
        rs.cancelUpdate();
        QCOMPARE(rs.absolutePosition(), 2);
        QCOMPARE(rs.editMode(), Recordset::EditMode::None);

        // setValue starts a new edit. Moving off and back discards it, so the update after has
        // nothing to write.
        rs.setValue(QStringLiteral("Narration"), QStringLiteral("dropped by a move"));
        rs.moveNext();
        rs.movePrevious();
        QCOMPARE(rs.value(QStringLiteral("Narration")), narration);
        rs.update(); // nothing pending: nothing happens
        // Still the five seeded entries, both in the set and in the table.
        QCOMPARE(rs.recordCount(), 5);
        QCOMPARE(c.scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt(), 5);
    }

    void updateCurrentRow()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 1});
        Recordset rs;
        rs.open(c, Statements::allEntries());
        QSignalSpy changed(&rs, &Recordset::rowChanged);
        rs.setValue(QStringLiteral("Narration"), QStringLiteral("rent"));
        rs.setValue(QStringLiteral("Amount"), QStringLiteral("2,500.25"));
        rs.update();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rs.value(QStringLiteral("Amount")).value<Money>(), money("2500.25"));
        // A second update of the same row compares with what the first one wrote.
        rs.setValue(QStringLiteral("Amount"), QStringLiteral("10"));
        rs.update();

        // Another connection reads both saved values, so each update was committed.
        Connection other = db.connect();
        Recordset fresh;
        fresh.open(other, Statements::allEntries());
        QCOMPARE(fresh.value(QStringLiteral("Narration")).toString(), QStringLiteral("rent"));
        QCOMPARE(fresh.value(QStringLiteral("Amount")).value<Money>(), money("10"));
    }

    // Layout columns are single precision; a value read back must also compare equal when written again.
    void singleColumns()
    {
        TempDatabase db;
        Connection c = db.connect();
        TempDatabase::addBank(c, QStringLiteral("Bank"));
        Recordset rs;
        rs.open(c, Statements::bankList());
        // A text, a double and an int all go into single-precision layout columns.
        rs.setValue(QStringLiteral("ChequeWidth"), QStringLiteral("0.1"));
        rs.setValue(QStringLiteral("ChequeHeight"), 3456.5);
        rs.setValue(QStringLiteral("DriftXLandscape"), -12);
        rs.update();

        Recordset again;
        again.open(c, Statements::bankList());
        // Read back as float. 0.1 compares equal to 0.1f, not to the double 0.1.
        QCOMPARE(again.value(QStringLiteral("ChequeWidth")).typeId(), int(QMetaType::Float));
        QCOMPARE(again.value(QStringLiteral("ChequeWidth")).toFloat(), 0.1f);
        QCOMPARE(again.value(QStringLiteral("ChequeHeight")).toFloat(), 3456.5f);
        QCOMPARE(again.value(QStringLiteral("DriftXLandscape")).toInt(), -12);
        // Writing the read value back must pass the update's comparison with what is stored.
        again.setValue(QStringLiteral("ChequeWidth"), again.value(QStringLiteral("ChequeWidth")));
        again.update();
    }

    // b changes entry 1's amount to 150 first. a still holds 100, so its update is refused with
    // RowChanged and stays in Editing until cancelled.
    void lostUpdateIsRefused()
    {
        TempDatabase db;
        Connection mine = db.connect();
        Connection theirs = db.connect();
        const int bank = TempDatabase::addBank(mine, QStringLiteral("Bank"));
        TempDatabase::addEntry(mine, {.bankId = bank, .chequeNo = 1, .amount = QStringLiteral("100")});
        TempDatabase::addEntry(mine, {.bankId = bank, .chequeNo = 2, .amount = QStringLiteral("200")});
        Recordset a;
        Recordset b;
        a.open(mine, Statements::allEntries());
        b.open(theirs, Statements::allEntries());

        b.setValue(QStringLiteral("Amount"), QStringLiteral("150"));
        b.update();
        a.setValue(QStringLiteral("Amount"), QStringLiteral("175"));
        QCOMPARE(errorCode([&] { a.update(); }), int(pq::db::RowChanged));
        QCOMPARE(a.editMode(), Recordset::EditMode::Editing);
        a.cancelUpdate();
        // 150 × 10000 = 1500000: b's write is kept, and a's 175 was never stored.
        QCOMPARE(mine.scalar({QStringLiteral("SELECT Amount FROM Bank_Entry WHERE ChequeNo=1"), {}}),
                 QVariant(qlonglong(1500000)));

        // A column the other side did not touch may still be written; theirs stays.
        a.setValue(QStringLiteral("Narration"), QStringLiteral("mine"));
        // Only the assigned column is compared and written, so a's narration goes in while b's
        // amount stays.
        a.update();
        QCOMPARE(mine.scalar({QStringLiteral("SELECT Amount FROM Bank_Entry WHERE ChequeNo=1"), {}}),
                 QVariant(qlonglong(1500000)));

        // A row deleted meanwhile is neither updated nor deleted again.
        b.moveLast();
        b.deleteCurrent();
        a.moveLast();
        a.setValue(QStringLiteral("Narration"), QStringLiteral("gone"));
        // Both the update and a delete of the vanished row throw RowChanged.
        QCOMPARE(errorCode([&] { a.update(); }), int(pq::db::RowChanged));
        a.cancelUpdate();
        QCOMPARE(errorCode([&] { a.deleteCurrent(); }), int(pq::db::RowChanged));
    }

    void deletes()
    {
        TempDatabase db;
        Connection c = db.connect();
        // The last argument ties each bank to currency 1 or 2; the currency deletes below rely on
        // this.
        const int used = TempDatabase::addBank(c, QStringLiteral("Used"), 1);
        TempDatabase::addBank(c, QStringLiteral("Zed unused"), 2);
        for (int cheque = 1; cheque <= 3; ++cheque)
            TempDatabase::addEntry(c, {.bankId = used, .chequeNo = cheque});

        Recordset entries;
        entries.open(c, Statements::allEntries());
        QSignalSpy removed(&entries, &Recordset::rowRemoved);
        // moveTo(1) is the second row, cheque 2. After its delete the set stands on the next row,
        // cheque 3, and deleting that one leaves EOF.
        entries.moveTo(1);
        entries.deleteCurrent();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(entries.recordCount(), 2);
        QCOMPARE(entries.value(QStringLiteral("ChequeNo")).toInt(), 3); // the next row
        entries.deleteCurrent();
        QVERIFY(entries.isEOF());
        QCOMPARE(c.scalar({QStringLiteral("SELECT group_concat(ChequeNo) FROM Bank_Entry"), {}}).toString(),
                 QStringLiteral("1"));

        // A bank or currency still used by payments stays, with a clear reason.
        Recordset banks;
        banks.open(c, Statements::bankList());
        QCOMPARE(banks.value(QStringLiteral("BankName")).toString(), QStringLiteral("Used"));
        // The bank still has payments, so the delete throws RowInUse with a reason and the row
        // stays in the set.
        try {
            banks.deleteCurrent();
            QFAIL("deleted");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::RowInUse));
            QVERIFY(e.description().contains(QStringLiteral("other records use it")));
        }
        QCOMPARE(banks.recordCount(), 2);
        Recordset currencies;
        currencies.open(c, Statements::currencyById(1));
        QCOMPARE(errorCode([&] { currencies.deleteCurrent(); }), int(pq::db::RowInUse));
        currencies.open(c, Statements::currencyById(2)); // used by a bank without payments
        QCOMPARE(errorCode([&] { currencies.deleteCurrent(); }), int(pq::db::RowInUse));
        // The last bank row is the unused one. Once it is gone, currency 2 has no users left and
        // can be deleted.
        banks.moveLast();
        banks.deleteCurrent();
        currencies.deleteCurrent();
        QCOMPARE(c.scalar({QStringLiteral("SELECT count(*) FROM Bank_Master"), {}}).toInt(), 1);
        QVERIFY(c.scalar({QStringLiteral("SELECT 1 FROM Currency_Master WHERE CurrencyId=2"), {}}).isNull());
    }

    // The payment list joins three tables and writes Bank_Entry through EntryId only.
    void listWritesOnlyItsOwnTable()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        const int entry = TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 1});
        Recordset list;
        list.open(c, Statements::paymentList());
        // PrintCheque belongs to Bank_Entry and is writable, and true is stored as -1.
        QVERIFY(list.isFieldUpdatable(list.fieldIndex(QStringLiteral("PrintCheque"))));
        list.setValue(QStringLiteral("PrintCheque"), true);
        list.update();
        QCOMPARE(c.scalar({QStringLiteral("SELECT PrintCheque FROM Bank_Entry WHERE EntryId=?"), {entry}}),
                 QVariant(qlonglong(-1)));
        // Columns from the joined tables, the computed payee and the key itself refuse assignment,
        // and so does adding a row.
        for (const char *field : {"BankName", "Symbol", "PayName", "EntryId"})
            QCOMPARE(errorCode([&] { list.setValue(QLatin1String(field), QStringLiteral("1")); }),
                     int(pq::db::NotUpdatable));
        QCOMPARE(errorCode([&] { list.addNew(); }), int(pq::db::NotUpdatable));

        Recordset exported; // no key among its columns: read only
        exported.open(c, pq::data::Statements::exportRows(c.engine()));
        QCOMPARE(errorCode([&] { exported.setValue(QStringLiteral("Amount"), 1); }), int(pq::db::NotUpdatable));
        QCOMPARE(errorCode([&] { exported.deleteCurrent(); }), int(pq::db::NotUpdatable));
    }

    // The filter keeps cheques 10 and 11, and cheque 12 is added through another connection. The
    // set stays a static copy until requery, which reapplies filter and sort. By amount descending
    // that gives 11 (7), 12 (6), 10 (5), back on row 1.
    void requeryKeepsFilterAndSort()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 10, .amount = QStringLiteral("5")});
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 11, .amount = QStringLiteral("7")});
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 20, .amount = QStringLiteral("1")});
        Recordset list;
        list.open(c, Statements::paymentList());
        list.setFilter(QStringLiteral("ChequeNo LIKE '1*'"));
        list.setSort(QStringLiteral("Amount Desc"));
        list.moveLast();

        Connection other = db.connect();
        TempDatabase::addEntry(other, {.bankId = bank, .chequeNo = 12, .amount = QStringLiteral("6")});
        QCOMPARE(list.recordCount(), 2); // a static copy until re-queried
        list.requery();
        QList<int> cheques;
        for (int row = 0; row < list.recordCount(); ++row)
            cheques << list.valueAt(row, list.fieldIndex(QStringLiteral("ChequeNo"))).toInt();
        QCOMPARE(cheques, (QList<int>{11, 12, 10}));
        QCOMPARE(list.absolutePosition(), 1);
    }

    // A save or a delete reads only its entry again: the list must then hold what a fresh open of
    // the same statement under the same filter and sort holds, and stand on the entry (or on the
    // first row when the entry is not shown).
    void refreshKeyEqualsAFreshOpen_data()
    {
        // Each case changes one entry through another connection. refreshKey must then leave the
        // list exactly as a fresh open under the same filter and sort would.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("change"); // a statement on entry ? (the sixth), or "add"
        QTest::addColumn<bool>("shown");

        const QString newDate = QStringLiteral("UPDATE Bank_Entry SET EntryDate = '2024-02-01' WHERE EntryId = ?");
        const QString newPayee = QStringLiteral("UPDATE Bank_Entry SET Pay1 = 'Sita', Pay2 = '' WHERE EntryId = ?");
        const QString newAmount = QStringLiteral("UPDATE Bank_Entry SET Amount = 10000 WHERE EntryId = ?");
        const QString gone = QStringLiteral("DELETE FROM Bank_Entry WHERE EntryId = ?");
        QTest::newRow("add, statement order") << "" << "" << "add" << true;
        // The tie case dates the new entry 2024-01-02, the date of two existing entries, so its
        // place among equals is tested.
        QTest::newRow("add among equal dates") << "" << "" << "add tie" << true;
        // The new payee does not start with R, so the filter hides it and the list falls back to
        // row 1.
        QTest::newRow("add, filter hides it") << "PayName LIKE 'R*'" << "" << "add" << false;
        QTest::newRow("add, sorted by amount") << "" << "Amount Desc" << "add" << true;
        QTest::newRow("date moves it") << "" << "" << newDate << true;
        QTest::newRow("date, sorted by date") << "" << "EntryDate Asc" << newDate << true;
        QTest::newRow("date, sorted by payee") << "" << "PayName Asc" << newDate << true;
        QTest::newRow("payee, sorted by payee") << "" << "PayName Desc" << newPayee << true;
        QTest::newRow("payee, filter hides it") << "PayName LIKE 'R*'" << "Amount Asc" << newPayee << false;
        QTest::newRow("payee, filter shows it") << "PayName LIKE 'S*'" << "" << newPayee << true;
        QTest::newRow("amount, sorted by amount") << "BankName LIKE 'B*'" << "Amount Asc" << newAmount << true;
        QTest::newRow("unchanged") << "" << "ChequeNo Desc" << "UPDATE Bank_Entry SET Narration = 'x' WHERE EntryId = ?"
                                   << true;
        QTest::newRow("deleted") << "" << "" << gone << false;
        QTest::newRow("deleted, filtered and sorted") << "PayName LIKE 'R*'" << "Amount Desc" << gone << false;
    }

    void refreshKeyEqualsAFreshOpen()
    {
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        QFETCH(QString, change);
        QFETCH(bool, shown);
        TempDatabase db;
        Connection c = db.connect();
        const int b1 = TempDatabase::addBank(c, QStringLiteral("Bank One"));
        const int b2 = TempDatabase::addBank(c, QStringLiteral("Bank Two"));
        const char *payees[] = {"Ram", "Rekha", "Sita", "Ram", "Mohan", "Rani", "Ravi", "Anil"};
        Ids ids;
        // Eight entries over two banks, four entry dates and five amounts (1, 51, 101, 151, 201),
        // so the sorts meet many ties.
        for (int i = 0; i < 8; ++i)
            ids << TempDatabase::addEntry(c, {.bankId = i % 3 ? b1 : b2, .chequeNo = 100 + i,
                                              .entryDate = QDate(2024, 1, 1 + i % 4),
                                              .amount = QString::number(50 * (i % 5) + 1),
                                              .pay1 = QLatin1String(payees[i])});
        Recordset list;
        list.open(c, Statements::paymentListRows(), QLatin1String(Statements::PaymentListOrder));
        list.setFilter(filter);
        list.setSort(sort);
        // Standing on the last row first shows that refreshKey moves the position.
        list.moveLast();

        Connection other = db.connect();
        int entry = ids[5];
        // The new entry is dated 2024-01-02 for the tie, otherwise 2024-01-09, later than every
        // other entry.
        if (change.startsWith(QLatin1String("add")))
            entry = TempDatabase::addEntry(other, {.bankId = b1, .chequeNo = 200,
                                                   .entryDate = QDate(2024, 1, change.endsWith(QLatin1String("tie")) ? 2 : 9),
                                                   .amount = QStringLiteral("120"),
                                                   .pay1 = QStringLiteral("Zoe")});
        else
            other.execute({change, {entry}});
        // Reads only that entry again, then places, replaces or removes its row.
        list.refreshKey(entry, Statements::paymentListEntry(entry));

        // The engine's own order of the statement.
        Recordset fresh;
        fresh.open(c, Statements::paymentList());
        fresh.setFilter(filter);
        fresh.setSort(sort);
        QCOMPARE(list.recordCount(), fresh.recordCount());
        for (int row = 0; row < fresh.recordCount(); ++row) {
            for (int field = 0; field < fresh.fieldCount(); ++field)
                QCOMPARE(list.displayText(row, field), fresh.displayText(row, field));
        }
        // A shown entry becomes current. Otherwise the list stands on row 1, or on 0 when it is
        // empty.
        if (shown)
            QCOMPARE(list.value(QStringLiteral("EntryId")).toInt(), entry);
        else
            QCOMPARE(list.absolutePosition(), fresh.recordCount() > 0 ? 1 : 0);
        // Put in its place, the row stays there for the next filter and sort.
        list.setFilter(QString());
        list.setSort(QString());
        fresh.setFilter(QString());
        fresh.setSort(QString());
        QCOMPARE(entryIds(list), entryIds(fresh));
    }

    // Many keys at once (the entries a batch printed): changed, deleted and added rows alike.
    void refreshKeysEqualsAFreshOpen_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::newRow("statement order") << "" << "";
        QTest::newRow("filtered, sorted by payee") << "PayName LIKE 'R*'" << "PayName Desc";
        QTest::newRow("sorted by date") << "" << "EntryDate Asc";
    }

    // The second entry gets a new date and payee, the third a new payee, the fifth is deleted and
    // one entry is added. refreshKeys gets all four keys and a function giving each key's
    // statement.
    void refreshKeysEqualsAFreshOpen()
    {
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        const char *payees[] = {"Ram", "Rekha", "Sita", "Ram", "Mohan", "Rani"};
        Ids ids;
        for (int i = 0; i < 6; ++i)
            ids << TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 100 + i, .entryDate = QDate(2024, 1, 1 + i % 3),
                                              .pay1 = QLatin1String(payees[i])});
        Recordset list;
        list.open(c, Statements::paymentListRows(), QLatin1String(Statements::PaymentListOrder));
        list.setFilter(filter);
        list.setSort(sort);

        c.execute({QStringLiteral("UPDATE Bank_Entry SET EntryDate = '2024-02-01', Pay1 = 'Zoe' WHERE EntryId = ?"), {ids[1]}});
        c.execute({QStringLiteral("UPDATE Bank_Entry SET Pay1 = 'Ravi' WHERE EntryId = ?"), {ids[2]}});
        c.execute({QStringLiteral("DELETE FROM Bank_Entry WHERE EntryId = ?"), {ids[4]}});
        const int added = TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 200, .entryDate = QDate(2024, 1, 2),
                                                     .pay1 = QStringLiteral("Rita")});
        list.refreshKeys({ids[1], ids[2], ids[4], added},
                         [&c](const QVariant &key) { return Statements::paymentListEntry(key.toInt()); });

        Recordset fresh;
        fresh.open(c, Statements::paymentList());
        fresh.setFilter(filter);
        fresh.setSort(sort);
        QCOMPARE(entryIds(list), entryIds(fresh));
        for (int row = 0; row < fresh.recordCount(); ++row) {
            for (int field = 0; field < fresh.fieldCount(); ++field)
                QCOMPARE(list.displayText(row, field), fresh.displayText(row, field));
        }
        // After refreshKeys the list stands on row 1, or on 0 when empty.
        QCOMPARE(list.absolutePosition(), fresh.recordCount() > 0 ? 1 : 0);
    }

    // Without an order of its own the row set cannot place a row: it reads them all again.
    void refreshKeyWithoutAnOrderReadsAll()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        const int first = TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 1});
        Recordset list;
        list.open(c, Statements::paymentList());
        // Added after the open without the set being told. Since every row is read again, it still
        // shows up, in the engine's order.
        const int elsewhere = TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 2});
        list.refreshKey(first, Statements::paymentListEntry(first));
        QCOMPARE(entryIds(list), (Ids{elsewhere, first}));
    }

    // The import's grid rows live in a row set with no table behind it.
    void inMemoryRows()
    {
        // Columns are given as name and type, with no connection involved.
        Recordset rs;
        rs.openInMemory({{QStringLiteral("BankName"), FieldType::Text},
                         {QStringLiteral("ChequeDate"), FieldType::Date},
                         {QStringLiteral("Amount"), FieldType::Double}});
        QVERIFY(rs.isBOF() && rs.isEOF());
        for (const char *name : {"State", "ABC", "Stanley"}) {
            rs.addNew();
            rs.setValue(QStringLiteral("BankName"), QLatin1String(name));
            rs.setValue(QStringLiteral("ChequeDate"), QStringLiteral("2024-01-05"));
            // A Double field accepts grouped text, so 1,234.5 reads back as 1234.5.
            rs.setValue(QStringLiteral("Amount"), QStringLiteral("1,234.5"));
            rs.update();
        }
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.value(QStringLiteral("Amount")), QVariant(1234.5));
        // The filter keeps the first and third rows, whose names start with sta in any case.
        rs.setFilter(QStringLiteral("BankName LIKE 'sta*'"));
        QCOMPARE(rs.recordCount(), 2);
        // Renames the first filtered row, then deletes the second, so only the renamed row and ABC
        // remain.
        rs.setValue(QStringLiteral("BankName"), QStringLiteral("Fixed"));
        rs.update();
        rs.moveNext();
        rs.deleteCurrent();
        rs.setFilter(QString());
        // requery on an in-memory set keeps its rows.
        rs.requery();
        QStringList names;
        for (int row = 0; row < rs.recordCount(); ++row)
            names << rs.displayText(row, 0);
        QCOMPARE(names, (QStringList{"Fixed", "ABC"}));
    }

    // After the connection closes, the copied rows stay readable, but requery, update and
    // reopening on it throw NotOpen. After the set's own close, even a move throws NotOpen.
    void closedConnection()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 1});
        Recordset rs;
        rs.open(c, Statements::allEntries());
        c.close();
        QCOMPARE(rs.value(QStringLiteral("ChequeNo")).toInt(), 1); // the copy stays readable
        QCOMPARE(errorCode([&] { rs.requery(); }), int(pq::db::NotOpen));
        rs.setValue(QStringLiteral("Narration"), QStringLiteral("x"));
        QCOMPARE(errorCode([&] { rs.update(); }), int(pq::db::NotOpen));
        QCOMPARE(errorCode([&] { rs.open(c, Statements::allEntries()); }), int(pq::db::NotOpen));
        rs.close();
        QCOMPARE(errorCode([&] { rs.moveFirst(); }), int(pq::db::NotOpen));
    }
};

QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
