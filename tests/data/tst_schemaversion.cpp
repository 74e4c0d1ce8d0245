/*
 * Checks how opening a database treats its stored schema version: a fresh database reads as
 * current, and an older file is upgraded in place with its rows kept. A file stamped newer, or an
 * older one that is read-only, is refused with a coded pq::Error. Each case builds a TempDatabase,
 * at the old table layout when given 1, and may rewrite its version through stamp. It then opens
 * the file with openDatabase from its connection string and inspects the result. Rows are written
 * inside an inner block, so their Connection is gone before openDatabase opens the same file.
 */
#include "TempDatabase.h"

#include "data/SchemaVersion.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QTest>

using pq::db::Connection;

namespace {

// Rewrites the stored version through a short-lived connection of its own, so the next open sees
// exactly the version a case wants.
void stamp(const TempDatabase &db, int version)
{
    Connection c = db.connect();
    pq::data::writeSchemaVersion(c, version);
}

} // namespace

class TestSchemaVersion : public QObject
{
    Q_OBJECT

private slots:
    // A default TempDatabase is made at the current layout, so reading its version involves no
    // upgrade.
    void newDatabaseIsCurrent()
    {
        TempDatabase db;
        Connection c = db.connect();
        QCOMPARE(pq::data::schemaVersion(c), pq::data::currentSchemaVersion());
    }

    // A file of the program before versions were kept opens, keeps every row and is stamped current.
    void olderFileIsUpgradedKeepingItsRows()
    {
        // The tables as they were before versions were kept.
        TempDatabase db(1);
        {
            Connection c = db.connect();
            const int bank = TempDatabase::addBank(c, QStringLiteral("State Bank"));
            TempDatabase::Entry e;
            e.bankId = bank;
            e.chequeNo = 101;
            TempDatabase::addEntry(c, e);
        }
        // Stamping 0 only after the rows are in means the upgrade runs over existing data and must
        // carry both rows through.
        stamp(db, 0);
        Connection c = pq::data::openDatabase(db.connectionString());
        QCOMPARE(pq::data::schemaVersion(c), pq::data::currentSchemaVersion());
        QCOMPARE(c.scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry WHERE ChequeNo = 101"), {}}).toInt(), 1);
        QCOMPARE(c.scalar({QStringLiteral("SELECT BankName FROM Bank_Master"), {}}).toString(),
                 QStringLiteral("State Bank"));
        // The bank has the date style and the printer offsets of one never set up.
        QCOMPARE(c.scalar({QStringLiteral("SELECT DateFormat FROM Bank_Master"), {}}).toString(),
                 QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(c.scalar({QStringLiteral("SELECT DateBoxPitch FROM Bank_Master"), {}}).toDouble(), 250.0);
        QCOMPARE(c.scalar({QStringLiteral("SELECT DriftXPortrait FROM Bank_Master"), {}}).toInt(), 0);
    }

    // A version-1 file with payments gains the cheque books, spoiled leaves and the print register,
    // and its payments keep working with them.
    void version1FileGainsTheLeafRegister()
    {
        // Unlike the case above, the version is not rewritten here; the file keeps whatever
        // TempDatabase(1) gives it.
        TempDatabase db(1);
        int entry = 0;
        {
            Connection c = db.connect();
            TempDatabase::Entry e;
            e.bankId = TempDatabase::addBank(c, QStringLiteral("State Bank"));
            e.chequeNo = 101;
            entry = TempDatabase::addEntry(c, e);
        }
        Connection c = pq::data::openDatabase(db.connectionString());
        // Version 2 or above is required, so the case tests the arrival of the leaf register
        // rather than one exact number.
        QVERIFY(pq::data::schemaVersion(c) >= 2);
        QCOMPARE(c.scalar({QStringLiteral("SELECT ChequeNo FROM Bank_Entry WHERE EntryId = ?"), {entry}}).toInt(), 101);
        // Each of the four tables the upgrade adds must be queryable and must start with no rows.
        for (const char *table : {"Cheque_Book", "Spoiled_Leaf", "Print_Job", "Printed_Cheque"})
            QCOMPARE(c.scalar({QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)), {}}).toInt(), 0);
        // The book takes its BankId from the entry's row, so it is tied to the bank made above
        // without the test holding that id.
        c.execute({QStringLiteral("INSERT INTO Cheque_Book (BankId, FirstLeaf, LastLeaf) "
                                  "SELECT BankId, 100, 149 FROM Bank_Entry WHERE EntryId = ?"),
                   {entry}});
        // A bank with a cheque book can still be deleted once its payments are gone.
        c.execute({QStringLiteral("DELETE FROM Bank_Entry"), {}});
        // With its payments gone, deleting the bank must succeed while a cheque book still refers
        // to it, and must take the book with it, as the count of 0 shows.
        c.execute({QStringLiteral("DELETE FROM Bank_Master"), {}});
        QCOMPARE(c.scalar({QStringLiteral("SELECT count(*) FROM Cheque_Book"), {}}).toInt(), 0);
    }

    void newerFileIsRefused()
    {
        TempDatabase db;
        // One past current stands for a file written by a later program.
        stamp(db, pq::data::currentSchemaVersion() + 1);
        try {
            pq::data::openDatabase(db.connectionString());
            QFAIL("a newer database was opened");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::NewerSchema));
            QVERIFY2(e.description().contains(QStringLiteral("newer version of payquill")), qPrintable(e.description()));
            // The description must not carry the password used in the connection string.
            QVERIFY(!e.description().contains(TempDatabase::Password));
        }
        // The refused open must leave the stored version as it was, still one past current.
        Connection c = db.connect();
        QCOMPARE(pq::data::schemaVersion(c), pq::data::currentSchemaVersion() + 1);
    }

    void olderReadOnlyFileIsRefusedWithAMessage()
    {
        TempDatabase db(1);
        stamp(db, 0);
        // With write permission removed for everyone, the needed upgrade cannot be written, so the
        // open must fail with ReadOnly instead of using the file unchanged.
        QVERIFY(QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        try {
            pq::data::openDatabase(db.connectionString());
            QFAIL("a read-only older database was opened without its upgrade");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::ReadOnly));
            QVERIFY2(e.description().contains(QStringLiteral("read-only")), qPrintable(e.description()));
        }
    }
};

QTEST_GUILESS_MAIN(TestSchemaVersion)
#include "tst_schemaversion.moc"
