/*
 * Checks the data layer's statements and database files against real SQLite databases. Most slots
 * build a fresh TempDatabase, add banks and entries through its helpers, open a Statements query
 * in a Recordset, and compare counts, column names or values. shippedDatabase works on a copy of
 * the file the build placed in PAYQUILL_BIN_DIR, opened with the password databasePassword gives
 * for that folder. The last two slots check that createDatabase and the separate maker program
 * leave an existing file exactly as it was, by comparing SHA-256 digests of its contents.
 */
#include "TempDatabase.h"

#include "data/CurrencyList.h"
#include "data/Statements.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTest>

using pq::db::Connection;
using pq::db::Money;
using pq::db::Recordset;
namespace Statements = pq::data::Statements;

namespace {

// Returns the SHA-256 of the whole file, or an empty array when it cannot be opened, so two
// unreadable files compare equal.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Collects one field from every row in row order, looking the field index up by name only once.
QList<QVariant> column(Recordset &rs, const QString &field)
{
    QList<QVariant> values;
    const int index = rs.fieldIndex(field);
    for (int row = 0; row < rs.recordCount(); ++row)
        values << rs.valueAt(row, index);
    return values;
}

// Runs the maker program, whose path the build supplies as PQ_DBMAKER, on a folder and waits with
// no time limit. A run that could not finish or that crashed gives -1; otherwise the result is the
// program's exit code.
int runDbMaker(const QString &dir)
{
    QProcess tool;
    tool.start(QStringLiteral(PQ_DBMAKER), {dir});
    if (!tool.waitForFinished(-1))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // The database the build put beside the program, examined on a copy so it stays untouched.
    void shippedDatabase()
    {
        const QString binDir = qEnvironmentVariable("PAYQUILL_BIN_DIR");
        const QString shipped = binDir + QStringLiteral("/mdac.dll");
        // The failure message names the path looked for, so a missing or unset PAYQUILL_BIN_DIR
        // shows at once.
        QVERIFY2(QFileInfo::exists(shipped), qPrintable(shipped));
        QFile file(shipped);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The 16-byte array includes the literal's terminating zero and so matches the full SQLite
        // header. The shipped file must not begin with that header, so it is not readable as a
        // plain SQLite file.
        QVERIFY(file.read(16) != QByteArray("SQLite format 3", 16));

        QTemporaryDir dir;
        QVERIFY(QFile::copy(shipped, dir.filePath(QStringLiteral("mdac.dll"))));
        // The password comes from the program folder, while the connection points at the temporary
        // copy.
        Connection c(pq::data::buildConnectionString(dir.path(), pq::data::databasePassword(binDir)));

        Recordset currencies;
        currencies.open(c, Statements::currencyById(pq::data::HomeCurrencyId));
        QCOMPARE(currencies.recordCount(), 1);
        // Read by position: the currency form relies on the column order.
        QCOMPARE(currencies.value(1).toString(), QStringLiteral("India"));
        QCOMPARE(currencies.value(2).toString(), QStringLiteral("INR"));
        QCOMPARE(currencies.value(3).toString(), QStringLiteral("Rupees"));
        QCOMPARE(currencies.value(4).toString(), QStringLiteral("Paise"));
        QCOMPARE(currencies.value(5).toString(), QStringLiteral("Rs."));
        // CalcMillion is read by name rather than position and must be 0 for the home currency.
        QCOMPARE(currencies.value(QStringLiteral("CalcMillion")).toInt(), 0);

        currencies.open(c, Statements::currencyList());
        // At least 150 currencies ship with the file.
        QVERIFY(currencies.recordCount() >= 150);
        QSet<QString> countries;
        for (int row = 0; row < currencies.recordCount(); ++row) {
            countries << currencies.valueAt(row, 1).toString();
            // Fields 1 to 5 must show text in every row. The failure message is the row's country,
            // so the bad row can be found.
            for (int field = 1; field <= 5; ++field)
                QVERIFY2(!currencies.displayText(row, field).isEmpty(),
                         qPrintable(currencies.displayText(row, 1)));
        }
        // A set as large as the record count means no country appears twice.
        QCOMPARE(countries.size(), currencies.recordCount());

        // The export view of this very file: Amount fourth and numeric, PayName with its space.
        const int bank = TempDatabase::addBank(c, QStringLiteral("State Bank"));
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 7, .amount = QStringLiteral("1234.50"),
                                   .pay1 = QStringLiteral("Ram"), .pay2 = QStringLiteral("Kumar")});
        Recordset exported;
        exported.open(c, Statements::exportRows(c.engine()));
        QCOMPARE(exported.recordCount(), 1);
        QCOMPARE(exported.fieldName(3), QStringLiteral("Amount"));
        QCOMPARE(exported.fieldType(3), pq::db::FieldType::Money);
        QCOMPARE(exported.valueAt(0, 3).toDouble(), 1234.5);
        // The view itself yields a SQLite integer for Amount, while the recordset above reports a
        // Money field reading 1234.5. This pins both the stored form and the field type.
        QCOMPARE(c.scalar({QStringLiteral("SELECT typeof(Amount) FROM ExportQuery"), {}}).toString(),
                 QStringLiteral("integer"));
        QCOMPARE(exported.value(QStringLiteral("PayName")).toString(), QStringLiteral("Ram Kumar"));
    }

    // The list's filter is applied unchanged to the export, so every filterable name must be there.
    void exportViewTakesTheListsFilters()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("ABC Bank"));
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 201, .print = true});
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 305});
        Recordset exported;
        exported.open(c, Statements::exportRows(c.engine()));
        // Every name must exist in the view and accept a LIKE filter with the '*' wildcard, which
        // here matches both entries.
        for (const char *name : {"PrintCheque", "EntryDate", "ChequeNo", "ChequeDate", "Amount", "Symbol",
                                 "PayName", "BankName", "CancledFlag"}) {
            QVERIFY2(exported.fieldIndex(QLatin1String(name)) >= 0, name);
            exported.setFilter(QLatin1String(name) + QStringLiteral(" LIKE '*'"));
            QCOMPARE(exported.recordCount(), 2);
        }
        // '20*' matches cheque 201 and not 305, and 'abc*' matches ABC Bank, so the bank name
        // comparison ignores case.
        exported.setFilter(QStringLiteral("ChequeNo LIKE '20*' AND BankName LIKE 'abc*'"));
        QCOMPARE(exported.recordCount(), 1);
        // A ticked Print flag reads -1, so only cheque 201, the entry added with print set,
        // passes.
        exported.setFilter(QStringLiteral("PrintCheque=-1"));
        QCOMPARE(column(exported, QStringLiteral("ChequeNo")), QList<QVariant>{201});
    }

    // Each row pairs two payee lines with the PayName expected. The parts are joined by one space,
    // and an empty or null part adds neither text nor space, so two nulls give an empty string.
    void payName_data()
    {
        QTest::addColumn<QVariant>("pay1");
        QTest::addColumn<QVariant>("pay2");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two lines") << QVariant(QStringLiteral("Ram")) << QVariant(QStringLiteral("Kumar"))
                                   << "Ram Kumar";
        QTest::newRow("one line") << QVariant(QStringLiteral("Ram")) << QVariant(QStringLiteral("")) << "Ram";
        QTest::newRow("second null") << QVariant(QStringLiteral("Ram")) << QVariant() << "Ram";
        QTest::newRow("first empty") << QVariant(QStringLiteral("")) << QVariant(QStringLiteral("Kumar"))
                                     << "Kumar";
        QTest::newRow("both null") << QVariant() << QVariant() << "";
    }
    void payName()
    {
        QFETCH(QVariant, pay1);
        QFETCH(QVariant, pay2);
        QFETCH(QString, expected);
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 1, .pay1 = pay1, .pay2 = pay2});
        // The payment list and the export view must produce the same PayName for each row.
        for (const pq::db::Statement &statement : {Statements::paymentList(), Statements::exportRows(c.engine())}) {
            Recordset rs;
            rs.open(c, statement);
            QCOMPARE(rs.value(QStringLiteral("PayName")).toString(), expected);
        }
    }

    void paymentListOrderAndColumns()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        // Two of the three entries share 5 January; the other is dated later.
        const int older = TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 1, .entryDate = QDate(2024, 1, 5)});
        const int newest = TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 2, .entryDate = QDate(2024, 3, 1)});
        const int sameDay = TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 3, .entryDate = QDate(2024, 1, 5)});
        Recordset list;
        list.open(c, Statements::paymentList());
        QStringList names;
        for (int field = 0; field < list.fieldCount(); ++field)
            names << list.fieldName(field);
        QCOMPARE(names, QStringList({"EntryId", "EntryDate", "ChequeNo", "ChequeDate", "Amount", "BankName",
                                     "Symbol", "PayName", "PrintCheque", "CancledFlag", "Printed", "CurrencyId",
                                     "CurrencyCode", "CurrencyName",
                                     "EntryDateShown", "ChequeNoShown", "ChequeDateShown"}));
        // The newest date comes first. Of the two January entries, sameDay, which was added later,
        // comes before older.
        QCOMPARE(column(list, QStringLiteral("EntryId")), QList<QVariant>({newest, sameDay, older}));
        QCOMPARE(list.value(QStringLiteral("Symbol")).toString(), QStringLiteral("Rs."));
    }

    void lookUps()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int oneil = TempDatabase::addBank(c, QStringLiteral("O'Neil Bank"));
        const int other = TempDatabase::addBank(c, QStringLiteral("Other Bank"), 1);
        TempDatabase::addEntry(c, {.bankId = oneil, .chequeNo = 9, .pay1 = QStringLiteral("Ram"), .pay2 = QStringLiteral("Kumar")});
        const int latest = TempDatabase::addEntry(c, {.bankId = oneil, .chequeNo = 4, .pay1 = QStringLiteral("Ram"), .pay2 = QStringLiteral("Kumar")});
        // The other bank's entry reuses cheque 4 and has an empty first payee line. It must not
        // show in the first bank's lookups or in the payee list.
        TempDatabase::addEntry(c, {.bankId = other, .chequeNo = 4, .pay1 = QStringLiteral("")});

        Recordset rs;
        // An apostrophe is a value like any other; names compare in any case.
        rs.open(c, Statements::bankByName(QStringLiteral("o'neil bank")));
        QCOMPARE(column(rs, QStringLiteral("BankId")), QList<QVariant>{oneil});
        // Text made of quotes and OR is matched as a plain name and finds no bank.
        rs.open(c, Statements::bankByName(QStringLiteral("' OR ''='")));
        QCOMPARE(rs.recordCount(), 0);
        rs.open(c, Statements::bankById(other));
        QCOMPARE(rs.value(QStringLiteral("BankName")).toString(), QStringLiteral("Other Bank"));
        rs.open(c, Statements::bankList());
        QCOMPARE(column(rs, QStringLiteral("BankName")),
                 QList<QVariant>({QStringLiteral("O'Neil Bank"), QStringLiteral("Other Bank")}));

        // The latest entry's cheque number, not the highest.
        rs.open(c, Statements::latestChequeNo(oneil));
        QCOMPARE(rs.recordCount(), 1);
        // Column 0 is the cheque number and column 1 the entry holding it. Cheque 9 was added
        // first, so the later cheque 4 is returned.
        QCOMPARE(rs.value(0).toInt(), 4);
        QCOMPARE(rs.value(1).toInt(), latest);
        // A bank id with no entries gives an empty result.
        rs.open(c, Statements::latestChequeNo(oneil + 100));
        QVERIFY(rs.isEOF());

        // Cheque 4 of the other bank is not counted, and excluding the latest entry leaves no
        // match.
        rs.open(c, Statements::entriesWithCheque(oneil, 4));
        QCOMPARE(rs.recordCount(), 1);
        rs.open(c, Statements::entriesWithChequeExcept(oneil, 4, latest));
        QCOMPARE(rs.recordCount(), 0);
        rs.open(c, Statements::allEntries());
        QCOMPARE(rs.recordCount(), 3);

        // The two identical Ram/Kumar payees collapse into one row, and the entry with an empty
        // first line is not listed.
        rs.open(c, Statements::distinctPayees());
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(QStringLiteral("Pay2")).toString(), QStringLiteral("Kumar"));
    }

    void currencyChoices()
    {
        TempDatabase db;
        Connection c = db.connect();
        // Adds a currency whose Currecny column is empty, under a country that sorts before every
        // shipped one.
        c.execute({QStringLiteral("INSERT INTO Currency_Master (Country, Currecny, Symbol) VALUES ('Aaland', '', 'x')"), {}});
        Recordset rs;
        rs.open(c, Statements::currencyList());
        QCOMPARE(rs.value(QStringLiteral("Country")).toString(), QStringLiteral("Aaland"));
        const int all = rs.recordCount();
        // The choice list leaves that row out, giving one row fewer than the full list, and starts
        // with the first shipped country.
        rs.open(c, Statements::currencyChoice());
        QCOMPARE(rs.recordCount(), all - 1);
        QCOMPARE(rs.value(QStringLiteral("Country")).toString(), QStringLiteral("Afghanistan"));
        // currenciesByName drops the same row and starts with the currency name Afghanis.
        rs.open(c, Statements::currenciesByName());
        QCOMPARE(rs.recordCount(), all - 1);
        QCOMPARE(rs.value(QStringLiteral("Currecny")).toString(), QStringLiteral("Afghanis"));
    }

    void createRefusesExistingFile()
    {
        TempDatabase db;
        const QByteArray before = fileDigest(db.path());
        try {
            pq::data::createDatabase(db.path(), QStringLiteral("other"));
            QFAIL("an existing file was accepted");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::FileExists));
        }
        // The digest taken before the attempt must still match, so the refused call wrote nothing.
        QCOMPARE(fileDigest(db.path()), before);
        db.connect(); // still opens with its own password
    }

    void dbMakerCreatesOnlyWhenMissing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mdac.dll"));
        {
            QSettings ini(dir.filePath(QStringLiteral("payquill.ini")), QSettings::IniFormat);
            // The semicolon in the password checks that the file the maker creates opens with the
            // ini's password, passed whole through buildConnectionString.
            ini.setValue(QStringLiteral("Database/DatabasePassword"), QStringLiteral("from;ini"));
        }
        QCOMPARE(runDbMaker(dir.path()), 0);
        Connection(pq::data::buildConnectionString(dir.path(), QStringLiteral("from;ini"))).close();

        const QByteArray made = fileDigest(path);
        const QDateTime madeAt = QFileInfo(path).lastModified();
        // A second run on the existing file still exits 0 and changes neither its content nor its
        // modification time.
        QCOMPARE(runDbMaker(dir.path()), 0);
        QCOMPARE(fileDigest(path), made);
        QCOMPARE(QFileInfo(path).lastModified(), madeAt);

        // Whatever is there, even a file that is no database, stays as it is.
        QFile::remove(path);
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a database");
        junk.close();
        QCOMPARE(runDbMaker(dir.path()), 0);
        // The junk bytes must remain, compared against a hash of the same literal.
        QCOMPARE(fileDigest(path), QCryptographicHash::hash("not a database", QCryptographicHash::Sha256));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
