#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pq::data {

// Everything the database server does differently from the file, in one place. The named
// statements read the same on both: the server's schema supplies what they call (casefold) and
// keeps yes/no as -1/0 and money as NUMERIC(19,4); what differs is below.
namespace Dialect {

// The server's schema 1: tables, the unique rules that back the forms' checks, indexes, ExportQuery
// and the version table, in order. (The file's schema is Schema.cpp's schemaStatements().)
QStringList serverSchemaStatements();

// The statements of upgrade step version on this engine: the file's own (as the step lists them),
// or the server's form of the step where the file's SQL is SQLite's alone.
QStringList upgradeStatements(db::Engine engine, int version, const QStringList &fileStatements);

// Every table of ours with its generated key, parents before the rows that refer to them: what a
// copy to the server carries over and whose key sequences it then moves.
struct KeyedTable
{
    const char *table;
    const char *key;
};
const QList<KeyedTable> &keyedTables();

// The schema version stamped in the database (PRAGMA user_version, or the server's one-row table).
int readVersion(db::Connection &connection);
void writeVersion(db::Connection &connection, int version);
// Inside a transaction: holds off other desks' upgrades until it ends.
void lockVersion(db::Connection &connection);

// The key given to the last row this connection inserted.
qint64 lastInsertedId(db::Connection &connection);

// A date column as the payment's details show it (dd/MM/yyyy), and a cheque number as six digits
// at least; NULL stays NULL.
QString shownDate(db::Engine engine, const QString &column);
QString shownChequeNo(db::Engine engine, const QString &column);

// A column name as a statement must write it on this engine (quoted).
QString columnName(db::Engine engine, const QString &name);

// The tables of ours a server database holds already (empty: a database to set up).
QStringList existingTables(db::Connection &server);
// Moves each key's sequence past the largest key there, so the next row gets a new one.
void moveKeySequences(db::Connection &server);

} // namespace Dialect
} // namespace pq::data
