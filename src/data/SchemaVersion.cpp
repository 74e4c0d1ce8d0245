#include "data/SchemaVersion.h"

#include "data/ServerSchema.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>
#include <QStringList>
#include <vector>

namespace pq::data {
namespace {

// Upgrade N takes a database from version N-1 to N. Append only: a step once shipped never
// changes, since files in offices were upgraded by it.
struct Upgrade
{
    int version;
    QStringList statements;
};

const std::vector<Upgrade> &upgrades()
{
    static const std::vector<Upgrade> list = {
        // 1: the schema as shipped before versions were kept; stamping it is all there is to do.
        {1, {}},
        // 2: each bank's date style, a date format or "DDMMYYYY" for eight printed boxes, and the
        // boxes' pitch in twips. The printer offsets already had their (drift) columns; a bank
        // never calibrated holds 0 there.
        {2,
         {QStringLiteral("ALTER TABLE Bank_Master ADD COLUMN DateFormat VARCHAR(20) NOT NULL DEFAULT 'dd/MM/yyyy'"),
          QStringLiteral("ALTER TABLE Bank_Master ADD COLUMN DateBoxPitch REAL NOT NULL DEFAULT 250"),
          QStringLiteral("UPDATE Bank_Master SET DriftXLandscape = COALESCE(DriftXLandscape, 0), "
                         "DriftYLandscape = COALESCE(DriftYLandscape, 0), DriftXPortrait = COALESCE(DriftXPortrait, 0), "
                         "DriftYPortrait = COALESCE(DriftYPortrait, 0)")}},
        // 3: the leaves of each bank's cheque books, the spoiled ones, and the register of every
        // cheque page handed to a printer. The register names its entry by number only: it
        // outlives a deleted payment.
        {3,
         {
             QStringLiteral("CREATE TABLE Cheque_Book ("
                            "BookId INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "BankId INTEGER NOT NULL REFERENCES Bank_Master (BankId) ON DELETE CASCADE, "
                            "FirstLeaf INTEGER NOT NULL CHECK (FirstLeaf >= 0), "
                            "LastLeaf INTEGER NOT NULL CHECK (LastLeaf >= FirstLeaf), "
                            "DateReceived DATE CHECK (DateReceived IS NULL OR date(DateReceived) IS DateReceived))"),
             QStringLiteral("CREATE INDEX Cheque_Book_Bank ON Cheque_Book (BankId, FirstLeaf)"),
             QStringLiteral("CREATE TABLE Spoiled_Leaf ("
                            "LeafId INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "BankId INTEGER NOT NULL REFERENCES Bank_Master (BankId) ON DELETE CASCADE, "
                            "ChequeNo INTEGER NOT NULL, "
                            "Reason TEXT COLLATE NOCASE, "
                            "SpoiledDate DATE CHECK (SpoiledDate IS NULL OR date(SpoiledDate) IS SpoiledDate), "
                            "EntryId INTEGER, "
                            "UNIQUE (BankId, ChequeNo))"),
             QStringLiteral("CREATE INDEX Spoiled_Leaf_Entry ON Spoiled_Leaf (EntryId)"),
             QStringLiteral("CREATE TABLE Print_Job ("
                            "JobId INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "StartedAt TEXT NOT NULL, "
                            "Device TEXT, "
                            "Orientation SMALLINT, "
                            "LoginName TEXT)"),
             QStringLiteral("CREATE TABLE Printed_Cheque ("
                            "PrintId INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "JobId INTEGER NOT NULL REFERENCES Print_Job (JobId), "
                            "PageNo INTEGER NOT NULL, "
                            "EntryId INTEGER NOT NULL, "
                            "BankId INTEGER, "
                            "ChequeNo INTEGER, "
                            "PrintedAt TEXT NOT NULL, "
                            "Payee TEXT, "
                            "AmountFigures TEXT, "
                            "AmountWords TEXT, "
                            "ChequeDate TEXT, "
                            "ChangedAfter SMALLINT NOT NULL DEFAULT 0, "
                            "UNIQUE (JobId, PageNo))"),
             QStringLiteral("CREATE INDEX Printed_Cheque_Entry ON Printed_Cheque (EntryId, PrintId)"),
             // When each printed entry was last printed, as the payment list shows it:
             // "2026-12-16 14:02", and " changed" after it when the entry changed since.
             QStringLiteral("CREATE VIEW Entry_Printed AS SELECT pc.EntryId AS EntryId, "
                            "substr(pc.PrintedAt, 1, 16) || "
                            "CASE WHEN pc.ChangedAfter <> 0 THEN ' changed' ELSE '' END AS Printed "
                            "FROM Printed_Cheque AS pc WHERE pc.PrintId = "
                            "(SELECT max(p2.PrintId) FROM Printed_Cheque AS p2 WHERE p2.EntryId = pc.EntryId)"),
             // The export takes the list's filter, which may now name Printed.
             QStringLiteral("DROP VIEW ExportQuery"),
             QStringLiteral("CREATE VIEW ExportQuery AS SELECT be.EntryDate AS EntryDate, "
                            "be.ChequeNo AS ChequeNo, be.ChequeDate AS ChequeDate, be.Amount AS Amount, "
                            "cm.Symbol AS Symbol, "
                            "CASE WHEN ifnull(be.Pay2, '') = '' THEN ifnull(be.Pay1, '') "
                            "WHEN ifnull(be.Pay1, '') = '' THEN be.Pay2 ELSE be.Pay1 || ' ' || be.Pay2 END "
                            "AS PayName, bm.BankName AS BankName, "
                            "be.CancledFlag AS CancledFlag, be.PrintCheque AS PrintCheque, "
                            "(SELECT ep.Printed FROM Entry_Printed AS ep WHERE ep.EntryId = be.EntryId) AS Printed "
                            "FROM Bank_Entry AS be "
                            "JOIN Bank_Master AS bm ON bm.BankId = be.BankId "
                            "JOIN Currency_Master AS cm ON cm.CurrencyId = be.CurrencyId "
                            "ORDER BY be.EntryDate DESC, be.EntryId DESC"),
             // Any change to a printed entry but its Print tick marks the cheque as printed from
             // older values; the next print of it is a new row, unmarked.
             QStringLiteral(
                 "CREATE TRIGGER Bank_Entry_ChangedAfterPrint AFTER UPDATE ON Bank_Entry "
                 "WHEN OLD.BankId IS NOT NEW.BankId OR OLD.ChequeNo IS NOT NEW.ChequeNo "
                 "OR OLD.EntryDate IS NOT NEW.EntryDate OR OLD.ChequeDate IS NOT NEW.ChequeDate "
                 "OR OLD.Narration IS NOT NEW.Narration OR OLD.CurrencyId IS NOT NEW.CurrencyId "
                 "OR OLD.PayesAC IS NOT NEW.PayesAC OR OLD.Pay1 IS NOT NEW.Pay1 OR OLD.Pay2 IS NOT NEW.Pay2 "
                 "OR OLD.Rupees1 IS NOT NEW.Rupees1 OR OLD.Rupees2 IS NOT NEW.Rupees2 "
                 "OR OLD.ChkAmount IS NOT NEW.ChkAmount OR OLD.Amount IS NOT NEW.Amount "
                 "OR OLD.ChkNonNegotiable IS NOT NEW.ChkNonNegotiable OR OLD.NotOver IS NOT NEW.NotOver "
                 "OR OLD.AccountNo IS NOT NEW.AccountNo OR OLD.\"For\" IS NOT NEW.\"For\" "
                 "OR OLD.Signature IS NOT NEW.Signature OR OLD.BarrerValue IS NOT NEW.BarrerValue "
                 "OR OLD.CancledFlag IS NOT NEW.CancledFlag "
                 "BEGIN UPDATE Printed_Cheque SET ChangedAfter = 1 "
                 "WHERE EntryId = NEW.EntryId AND ChangedAfter = 0; END"),
         }},
    };
    return list;
}

// The file's name, or the server's database.
QString fileName(db::Connection &connection)
{
    if (connection.engine() == db::Engine::PostgreSQL)
        return connection.displayName();
    return QFileInfo(connection.filePath()).fileName();
}

// Inside a transaction: holds off other desks' upgrades until it ends.
void lockVersion(db::Connection &connection)
{
    // A file's BEGIN IMMEDIATE has locked it already.
    if (connection.engine() == db::Engine::PostgreSQL)
        connection.execute({QStringLiteral("LOCK TABLE payquill_schema IN SHARE ROW EXCLUSIVE MODE"), {}});
}

} // namespace

int currentSchemaVersion()
{
    return upgrades().back().version;
}

void applyUpgradeSteps(db::Connection &connection, int fromVersion, int toVersion)
{
    for (const Upgrade &step : upgrades()) {
        if (step.version <= fromVersion || (toVersion > 0 && step.version > toVersion))
            continue;
        const QStringList statements = connection.engine() == db::Engine::PostgreSQL
            ? serverUpgradeStatements(step.version, step.statements)
            : step.statements;
        for (const QString &sql : statements)
            connection.execute({sql, {}});
    }
}

int schemaVersion(db::Connection &connection)
{
    if (connection.engine() != db::Engine::PostgreSQL)
        return connection.scalar({QStringLiteral("PRAGMA user_version"), {}}).toInt();
    try {
        return connection.scalar({QStringLiteral("SELECT version FROM payquill_schema"), {}}).toInt();
    } catch (const Error &e) {
        if (e.code() != db::SqlFailed)
            throw;
        // A role that may not use the schema does not see its tables at all ("does not exist"):
        // asked by the name the catalogue gives, the server names the right that is missing.
        const QString schema = connection
                                   .scalar({QStringLiteral("SELECT quote_ident(n.nspname) FROM pg_class c "
                                                           "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                           "WHERE c.relname = 'payquill_schema' "
                                                           "AND NOT has_schema_privilege(n.oid, 'USAGE')"),
                                            {}})
                                   .toString();
        if (!schema.isEmpty())
            connection.scalar({QStringLiteral("SELECT version FROM %1.payquill_schema").arg(schema), {}});
        throw;
    }
}

void writeSchemaVersion(db::Connection &connection, int version)
{
    if (connection.engine() == db::Engine::PostgreSQL) {
        connection.execute({QStringLiteral("UPDATE payquill_schema SET version = ?"), {version}});
        return;
    }
    // PRAGMA takes no bound value; the number is our own.
    connection.execute({QStringLiteral("PRAGMA user_version = %1").arg(version), {}});
}

void upgradeSchema(db::Connection &connection)
{
    const int current = currentSchemaVersion();
    int version = schemaVersion(connection);
    if (version == current)
        return;
    if (version > current)
        throw Error(QStringLiteral("The database \"%1\" was made by a newer version of payquill (schema %2; "
                                   "this version reads up to %3). Use the newer program.")
                        .arg(fileName(connection))
                        .arg(version)
                        .arg(current),
                    db::NewerSchema);

    db::Transaction transaction(connection);
    lockVersion(connection);
    // Another desk may have upgraded it while this one waited for the lock.
    version = schemaVersion(connection);
    if (version > current)
        throw Error(QStringLiteral("The database \"%1\" was made by a newer version of payquill.")
                        .arg(fileName(connection)),
                    db::NewerSchema);
    applyUpgradeSteps(connection, version);
    writeSchemaVersion(connection, current);
    transaction.commit();
}

db::Connection openDatabase(const QString &connectionString)
{
    db::Connection connection(connectionString);
    try {
        upgradeSchema(connection);
    } catch (const Error &e) {
        if (e.code() == db::ReadOnly)
            throw Error(QStringLiteral("The database \"%1\" was made by an earlier version of payquill and "
                                       "must be upgraded, but it is read-only. Open it once where it can be "
                                       "written.")
                            .arg(fileName(connection)),
                        db::ReadOnly);
        throw;
    }
    return connection;
}

} // namespace pq::data
