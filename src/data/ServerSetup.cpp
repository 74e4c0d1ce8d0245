#include "data/ServerSetup.h"

#include "data/CurrencyList.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/SchemaVersion.h"
#include "data/ServerSchema.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QCryptographicHash>

namespace pq::data {
namespace {

// Every table of ours with its generated key, parents before the rows that refer to them: what a
// copy to the server carries over and whose key sequences it then moves.
struct KeyedTable
{
    const char *table;
    const char *key;
};

const QList<KeyedTable> &keyedTables()
{
    static const QList<KeyedTable> tables = {
        {"Currency_Master", "CurrencyId"}, {"Bank_Master", "BankId"},   {"Bank_Entry", "EntryId"},
        {"Cheque_Book", "BookId"},         {"Spoiled_Leaf", "LeafId"}, {"Print_Job", "JobId"},
        {"Printed_Cheque", "PrintId"},
    };
    return tables;
}

// The tables of ours a server database holds already (empty: a database to set up).
QStringList existingTables(db::Connection &server)
{
    // Our own names, as the server keeps them (lower case).
    QStringList names = {QStringLiteral("'exportquery'"), QStringLiteral("'entry_printed'"),
                         QStringLiteral("'payquill_schema'")};
    for (const KeyedTable &t : keyedTables())
        names << u'\'' + QString::fromLatin1(t.table).toLower() + u'\'';
    const QString list = server
                             .scalar({QStringLiteral("SELECT string_agg(relname, ', ' ORDER BY relname) "
                                                     "FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                                                     "AND relname IN (%1)")
                                          .arg(names.join(QStringLiteral(", "))),
                                      {}})
                             .toString();
    return list.isEmpty() ? QStringList() : list.split(QStringLiteral(", "));
}

// Moves each key's sequence past the largest key there, so the next row gets a new one.
void moveKeySequences(db::Connection &server)
{
    // A database of an older schema (the upgrades' tests) lacks the later tables.
    const QStringList present = existingTables(server);
    for (const KeyedTable &t : keyedTables()) {
        if (!present.contains(QString::fromLatin1(t.table).toLower()))
            continue;
        // Names are our own constants, kept in lower case by the server; setval with false: the
        // next key is exactly max + 1.
        server.execute({QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                       "coalesce(max(%2), 0) + 1, false) FROM %1")
                            .arg(QString::fromLatin1(t.table).toLower(), QString::fromLatin1(t.key).toLower()),
                        {}});
    }
}

// Values per multi-row insert: well under the server's 65,535 placeholders.
constexpr int ValuesPerInsert = 20000;

void tell(const SetupProgress &progress, const QString &text)
{
    if (progress)
        progress(text);
}

void requireEmpty(db::Connection &server)
{
    const QStringList tables = existingTables(server);
    if (!tables.isEmpty())
        throw Error(QStringLiteral("The database %1 is not empty: it holds %2 already. Nothing was changed.")
                        .arg(server.displayName(), tables.join(QStringLiteral(", "))),
                    db::NotEmpty);
}

// The tables of version 1, brought up by the same upgrade steps as a file.
void makeSchema(db::Connection &server, int version)
{
    for (const QString &statement : serverSchemaStatements())
        server.execute({statement, {}});
    applyUpgradeSteps(server, 1, version);
    writeSchemaVersion(server, version);
}

// Row count and checksum of a table, rows in key order, every value as a grid shows it and a
// NULL told apart from an empty text.
CopiedTable summarise(db::Connection &connection, const KeyedTable &t, db::Recordset &rows)
{
    rows.open(connection, {QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(t.table), QLatin1String(t.key)), {}});
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int row = 0; row < rows.recordCount(); ++row) {
        for (int field = 0; field < rows.fieldCount(); ++field) {
            if (rows.valueAt(row, field).isValid())
                hash.addData(rows.displayText(row, field).toUtf8());
            else
                hash.addData(QByteArrayView("\x01"));
            hash.addData(QByteArrayView("\x1f"));
        }
        hash.addData(QByteArrayView("\x1e"));
    }
    return {QLatin1String(t.table), rows.recordCount(), hash.result()};
}

void insertRows(db::Connection &server, const KeyedTable &t, const db::Recordset &rows,
                const SetupProgress &progress)
{
    const int fields = rows.fieldCount();
    QStringList names;
    for (int field = 0; field < fields; ++field)
        names << Dialect::columnName(db::Engine::PostgreSQL, rows.fieldName(field));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(QLatin1String(t.table), names.join(u','));
    const QString tuple = u'(' + QStringList(fields, QStringLiteral("?")).join(u',') + u')';
    const int perInsert = std::max(1, ValuesPerInsert / std::max(1, fields));
    const int total = rows.recordCount();
    for (int first = 0; first < total; first += perInsert) {
        const int count = std::min(perInsert, total - first);
        QVariantList values;
        values.reserve(count * fields);
        for (int row = first; row < first + count; ++row) {
            for (int field = 0; field < fields; ++field)
                values << rows.valueAt(row, field);
        }
        server.execute({head + QStringList(count, tuple).join(u','), values});
        if (total > 10 * perInsert && (first / perInsert) % 10 == 9)
            tell(progress, QStringLiteral("  %1: %2 of %3 rows").arg(QLatin1String(t.table)).arg(first + count).arg(total));
    }
}

} // namespace

void createServerDatabase(db::Connection &server, const SetupProgress &progress, int schemaVersion)
{
    tell(progress, QStringLiteral("Setting up %1 ...").arg(server.displayName()));
    db::Transaction transaction(server);
    requireEmpty(server);
    makeSchema(server, schemaVersion > 0 ? schemaVersion : currentSchemaVersion());
    insertCurrencyList(server);
    moveKeySequences(server);
    transaction.commit();
    tell(progress, QStringLiteral("Made the tables and %1 currencies.").arg(currencyList().size()));
}

QList<CopiedTable> copyDatabase(db::Connection &file, db::Connection &server, const SetupProgress &progress)
{
    tell(progress, QStringLiteral("Copying %1 to %2 ...").arg(file.displayName(), server.displayName()));
    db::Transaction transaction(server);
    requireEmpty(server);
    // The file was brought up to the current schema as it was opened.
    makeSchema(server, currentSchemaVersion());
    QList<CopiedTable> copied;
    for (const KeyedTable &t : keyedTables()) {
        db::Recordset source;
        const CopiedTable before = summarise(file, t, source);
        tell(progress, QStringLiteral("  %1: %2 rows").arg(before.table).arg(before.rows));
        insertRows(server, t, source, progress);
        source.close();
        db::Recordset target;
        const CopiedTable after = summarise(server, t, target);
        if (after.rows != before.rows || after.checksum != before.checksum)
            throw Error(QStringLiteral("The copy of %1 differs from the file (%2 rows read, %3 on the server); "
                                       "nothing was kept.")
                            .arg(before.table)
                            .arg(before.rows)
                            .arg(after.rows),
                        db::SqlFailed);
        copied << after;
    }
    moveKeySequences(server);
    transaction.commit();
    return copied;
}

} // namespace pq::data
