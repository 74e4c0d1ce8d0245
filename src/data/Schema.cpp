/*
 * Holds the version-1 table definitions and builds a new encrypted database from them.
 * createDatabase runs schemaStatements and insertCurrencyList inside one transaction, then the
 * upgrade steps up to the wanted version and the version stamp. It then commits and closes, and
 * reads the file's first bytes to confirm it is not a plain SQLite file. Any failure along the way
 * closes the connection, deletes the file and its side files, and rethrows.
 */
#include "data/Schema.h"

#include "data/CurrencyList.h"
#include "data/SchemaVersion.h"
#include "data/Statements.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QFile>

namespace pq::data {
namespace {

// Declared types tell the row sets how to read a column: INTEGER long, SMALLINT integer, REAL
// single, MONEY ten-thousandths, DATE "YYYY-MM-DD" text, BOOLEAN -1/0. Text compares and sorts
// without regard to case, as the lists and look-ups expect.
constexpr char CurrencyMaster[] = R"(CREATE TABLE Currency_Master (
    CurrencyId INTEGER PRIMARY KEY AUTOINCREMENT,
    Country TEXT COLLATE NOCASE,
    ShortName TEXT COLLATE NOCASE,
    Currecny TEXT COLLATE NOCASE,
    SubCurrency TEXT COLLATE NOCASE,
    Symbol TEXT COLLATE NOCASE,
    CalcMillion SMALLINT
))";

// Holds one row per bank: the cheque's size, the start coordinates of each printed field (plus end
// X for the two Pay and two Rupees lines), and printer drift offsets per orientation.
constexpr char BankMaster[] = R"(CREATE TABLE Bank_Master (
    BankId INTEGER PRIMARY KEY AUTOINCREMENT,
    BankName TEXT COLLATE NOCASE,
    CurrencyId INTEGER REFERENCES Currency_Master (CurrencyId),
    AccountNo TEXT COLLATE NOCASE,
    ForName TEXT COLLATE NOCASE,
    Signature TEXT COLLATE NOCASE,
    ChequeWidth REAL, ChequeHeight REAL,
    PayesStartX REAL, PayesStartY REAL,
    DateStartX REAL, DateStartY REAL,
    Pay1StartX REAL, Pay1StartY REAL, Pay1EndX REAL,
    Pay2StartX REAL, Pay2StartY REAL, Pay2EndX REAL,
    BarrerStartX REAL, BarrerStartY REAL,
    Rupees1StartX REAL, Rupees1StartY REAL, Rupees1EndX REAL,
    Rupees2StartX REAL, Rupees2StartY REAL, Rupees2EndX REAL,
    AmountStartX REAL, AmountStartY REAL,
    AccountNoStartX REAL, AccountNoStartY REAL,
    NonNegotiableStartX REAL, NonNegotiableStartY REAL,
    NotOverStartX REAL, NotOverStartY REAL,
    ForStartX REAL, ForStartY REAL,
    SignatureStartX REAL, SignatureStartY REAL,
    DriftXLandscape SMALLINT, DriftYLandscape SMALLINT,
    DriftXPortrait SMALLINT, DriftYPortrait SMALLINT
))";

// The checks keep money exact and dates in the one form the row sets read.
constexpr char BankEntry[] = R"(CREATE TABLE Bank_Entry (
    EntryId INTEGER PRIMARY KEY AUTOINCREMENT,
    BankId INTEGER REFERENCES Bank_Master (BankId),
    ChequeNo INTEGER,
    EntryDate DATE CHECK (EntryDate IS NULL OR date(EntryDate) IS EntryDate),
    ChequeDate DATE CHECK (ChequeDate IS NULL OR date(ChequeDate) IS ChequeDate),
    Narration TEXT COLLATE NOCASE,
    CurrencyId INTEGER REFERENCES Currency_Master (CurrencyId),
    PayesAC SMALLINT,
    Pay1 TEXT COLLATE NOCASE,
    Pay2 TEXT COLLATE NOCASE,
    Rupees1 TEXT COLLATE NOCASE,
    Rupees2 TEXT COLLATE NOCASE,
    ChkAmount SMALLINT DEFAULT 0,
    Amount MONEY CHECK (Amount IS NULL OR typeof(Amount) = 'integer'),
    ChkNonNegotiable SMALLINT DEFAULT 0,
    NotOver TEXT COLLATE NOCASE,
    AccountNo TEXT COLLATE NOCASE,
    "For" TEXT COLLATE NOCASE,
    Signature TEXT COLLATE NOCASE,
    BarrerValue SMALLINT,
    CancledFlag SMALLINT DEFAULT 0,
    PrintCheque BOOLEAN DEFAULT 0 CHECK (PrintCheque IN (-1, 0))
))";

} // namespace

// The tables come first because CREATE INDEX fails on a table that does not exist yet. Only
// version-1 objects are here; applyUpgradeSteps adds the rest.
QStringList schemaStatements()
{
    return {
        QString::fromUtf8(CurrencyMaster),
        QString::fromUtf8(BankMaster),
        QString::fromUtf8(BankEntry),
        // The duplicate cheque check, the list's date order and the foreign-key checks on delete.
        QStringLiteral("CREATE INDEX Bank_Entry_BankCheque ON Bank_Entry (BankId, ChequeNo)"),
        QStringLiteral("CREATE INDEX Bank_Entry_EntryDate ON Bank_Entry (EntryDate)"),
        QStringLiteral("CREATE INDEX Bank_Entry_Currency ON Bank_Entry (CurrencyId)"),
        QStringLiteral("CREATE INDEX Bank_Master_Currency ON Bank_Master (CurrencyId)"),
        // One row per listed payment with every column the list can filter on; Amount is fourth
        // because the export writes that column as a number.
        QStringLiteral("CREATE VIEW ExportQuery AS SELECT be.EntryDate AS EntryDate, "
                       "be.ChequeNo AS ChequeNo, be.ChequeDate AS ChequeDate, be.Amount AS Amount, "
                       "cm.Symbol AS Symbol, %1 AS PayName, bm.BankName AS BankName, "
                       "be.CancledFlag AS CancledFlag, be.PrintCheque AS PrintCheque "
                       "FROM Bank_Entry AS be "
                       "JOIN Bank_Master AS bm ON bm.BankId = be.BankId "
                       "JOIN Currency_Master AS cm ON cm.CurrencyId = be.CurrencyId "
                       "ORDER BY be.EntryDate DESC, be.EntryId DESC")
            .arg(QLatin1String(PayNameSql)),
    };
}

void insertCurrencyList(db::Connection &connection)
{
    // Ids are inserted as given rather than left to AUTOINCREMENT, so each currency gets the same
    // key in every new database. A repeated id would clash with the primary key, hence the empty
    // table.
    const QString insert = QStringLiteral("INSERT INTO Currency_Master (CurrencyId, Country, ShortName, Currecny, "
                                          "SubCurrency, Symbol, CalcMillion) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const CurrencyRow &row : currencyList()) {
        connection.execute({insert,
                            {row.id, QString::fromUtf8(row.country), QString::fromUtf8(row.shortName),
                             QString::fromUtf8(row.currency), QString::fromUtf8(row.subCurrency),
                             QString::fromUtf8(row.symbol), row.calcMillion}});
    }
}

void createDatabase(const QString &path, const QString &password, int schemaVersion)
{
    // A value of 0 or less means the current version. schemaVersion 2 applies upgrade step 2 only,
    // leaving step 3 for a later upgradeSchema.
    const int version = schemaVersion > 0 ? schemaVersion : currentSchemaVersion();
    // createNew sits outside the try, so a failure to create never reaches the cleanup below,
    // which deletes files at path.
    db::Connection connection = db::Connection::createNew(path, password);
    try {
        // Tables, currencies, upgrade steps and the version stamp commit together or not at all.
        db::Transaction transaction(connection);
        for (const QString &statement : schemaStatements())
            connection.execute({statement, {}});
        insertCurrencyList(connection);
        // The tables above are those of version 1; later columns come as the upgrades add them.
        applyUpgradeSteps(connection, 1, version);
        // The stamp makes a later openDatabase apply only the steps after this version.
        writeSchemaVersion(connection, version);
        transaction.commit();
        // Closing before the header check lets it read the finished file.
        connection.close();

        QFile file(path);
        // A plain SQLite file starts with "SQLite format 3" and a zero byte, which is what the
        // 16-byte literal holds. Finding that header, or failing to open the file, counts as not
        // encrypted and leads to the cleanup.
        if (!file.open(QIODevice::ReadOnly) || file.read(16) == QByteArray("SQLite format 3", 16))
            throw Error(QStringLiteral("The new database \"%1\" was not encrypted; it was removed.").arg(path),
                        db::NoEncryption);
    } catch (...) {
        connection.close();
        // The -wal, -shm and -journal names are SQLite's side files. QFile::remove on a missing
        // file just returns false, so each name is tried.
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        // This rethrows the original error, whether it came from the build or from the encryption
        // check.
        throw;
    }
}

} // namespace pq::data
