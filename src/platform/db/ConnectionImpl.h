#pragma once

// Internal to pq_db: what a Connection, its row sets and transactions need of a database engine.
// One implementation over SQLCipher (SqliteConnection) and one over libpq (PgConnection); neither
// engine's header is seen outside its own source file.

#include "platform/db/Connection.h"
#include "platform/db/FieldValue.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace pq::db {

// How one cell came back from the engine.
enum class CellKind { Null, Integer, Real, Text, Blob };

// A result column: its name, and where it comes from when it is a plain column of a table.
struct ColumnInfo
{
    QString name;
    QString baseTable;  // empty for an expression
    QString baseColumn;
    FieldType type = FieldType::Variant;
    bool isKey = false; // the sole primary-key column of its base table
};

// One run of a statement with its values bound, stepped row by row. Cells read as the engine keeps
// them: money as its count of ten-thousandths, yes/no as -1/0, dates as "YYYY-MM-DD" text.
class Rows
{
public:
    virtual ~Rows() = default;
    // Steps to the next row: true while there is one. Throws pq::Error on failure.
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual std::vector<ColumnInfo> describe() = 0;
    virtual CellKind kind(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    // UTF-8 text or blob bytes, valid until the next step.
    virtual QByteArrayView bytes(int column) const = 0;
    // Rows changed by this statement.
    virtual int changes() const = 0;

    // The cell as the engine's natural QVariant (qlonglong, double, QString, QByteArray, null).
    QVariant variant(int column) const;
};

class ConnectionImpl
{
public:
    virtual ~ConnectionImpl() = default;

    virtual Engine engine() const = 0;
    virtual bool isOpen() const = 0;
    virtual void close() noexcept = 0;
    // The file's path; empty for a server.
    virtual QString filePath() const = 0;
    // What the user is told is open: the file's path, or database, user and host (no password).
    virtual QString displayName() const = 0;

    // Runs a statement with "?" placeholders. Throws NotOpen when closed, pq::Error on refusal.
    virtual std::unique_ptr<Rows> run(const QString &sql, const QVariantList &params) = 0;
    // Runs an INSERT into table and returns the new row's columns (a comma-separated list of quoted
    // names), with the database's defaults and generated key.
    virtual std::unique_ptr<Rows> insertReturning(const QString &insertSql, const QVariantList &params,
                                                  const QString &table, const QString &columns) = 0;
    // True when another connection committed a change since the last call (the first call starts
    // watching and answers false).
    virtual bool changedElsewhere() = 0;
    // The statement that starts a transaction taking the write lock as early as the engine allows.
    virtual QString beginStatement() const = 0;
    // "a <op> ?" holds when both are NULL or equal: the optimistic check of a row-set update.
    virtual QString sameValueOperator() const = 0;
    // Appended to a text comparison that must see a change of case as a change.
    virtual QString exactTextCollation() const = 0;
};

} // namespace pq::db
