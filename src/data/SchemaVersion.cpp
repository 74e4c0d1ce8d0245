#include "data/SchemaVersion.h"

#include "data/Dialect.h"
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
        for (const QString &sql : step.statements)
            connection.execute({sql, {}});
    }
}

int schemaVersion(db::Connection &connection)
{
    return Dialect::readVersion(connection);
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
    Dialect::lockVersion(connection);
    // Another desk may have upgraded it while this one waited for the lock.
    version = schemaVersion(connection);
    if (version > current)
        throw Error(QStringLiteral("The database \"%1\" was made by a newer version of payquill.")
                        .arg(fileName(connection)),
                    db::NewerSchema);
    applyUpgradeSteps(connection, version);
    Dialect::writeVersion(connection, current);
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
