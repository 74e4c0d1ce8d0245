/*
 * Opens an SQLite database through a library that accepts a key, refuses to go on unless
 * encryption is really present, and runs statements through a small cache of prepared statements.
 * Each SqliteRows is one run: its constructor acquires a statement from the connection and binds
 * values, next steps it, the readers fetch cells of the current row, and the destructor resets it
 * and hands it back. fail turns SQLite result codes into Error with this module's codes, and
 * handle throws NotOpen while no database is open. describe reports each column's origin table and
 * column and whether it is that table's only primary-key column.
 */
#include "platform/db/SqliteConnection.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace pq::db {
using namespace Qt::StringLiterals;
namespace {

// Waits up to five seconds for another connection's lock before a statement fails with
// SQLITE_BUSY.
constexpr int BusyTimeoutMs = 5000;
// Pages are 1 KiB and decrypted on every load: the payment list of 100,000 entries (about 12 MiB)
// reads four times faster when it fits. Memory is taken only as pages are used.
constexpr int CacheKiB = 16384;
// At most this many prepared statements are kept; release finalises any beyond it.
constexpr qsizetype CacheLimit = 64;

QString damagedDescription(const QString &path)
{
    return QStringLiteral("Cannot open the database \"%1\": wrong password or damaged database.")
        .arg(path);
}

// index is 1-based, as SQLite numbers parameters. Texts and blobs use SQLITE_TRANSIENT because the
// local QByteArray is gone before the statement steps; SQLite copies them.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else if (value.typeId() == qMetaTypeId<Money>()) {
        // Money is bound as its raw count, the form RowStore keeps in ints.
        rc = sqlite3_bind_int64(stmt, index, value.value<Money>().raw());
    } else if (FieldValue::isWholeNumber(value.typeId())) {
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            // Dates go in as ISO text, the only form parseIsoDate reads back when rows are loaded.
            const QByteArray iso = value.toDate().toString(Qt::ISODate).toUtf8();
            rc = sqlite3_bind_text(stmt, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            throw Error(QStringLiteral("A value of type %1 cannot be passed to the database.")
                            .arg(QString::fromLatin1(value.typeName())),
                        SqlFailed);
        }
    }
    if (rc != SQLITE_OK)
        throw Error(QStringLiteral("Binding statement value %1 failed (%2).")
                        .arg(index)
                        .arg(QString::fromUtf8(sqlite3_errstr(rc))),
                    SqlFailed);
}

// casefold(text): the text with letter case folded in every script, so that statements can compare
// names without regard to case beyond A-Z (NOCASE folds A-Z only).
void caseFold(sqlite3_context *context, int, sqlite3_value **argv)
{
    // NULL in gives NULL out, so casefold can sit inside comparisons on nullable columns.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // The length is asked for after sqlite3_value_text so it counts the UTF-8 bytes of that text;
    // folding maps a letter such as "Ä" to "ä".
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toCaseFolded().toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}


// Embedded double quotes are doubled, so a"b becomes "a""b" and stays one identifier.
QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// One run of a statement with its values bound; steps row by row and hands the statement back.
class SqliteRows final : public Rows
{
public:
    // The statement is acquired in the initialiser; a throw while binding means the destructor
    // never runs, so the catch gives the statement back itself.
    SqliteRows(SqliteConnection &connection, const QString &sql, const QVariantList &params = {})
        : m_connection(connection), m_sql(sql), m_stmt(connection.acquire(sql))
    {
        try {
            const int expected = sqlite3_bind_parameter_count(m_stmt);
            // A count mismatch is refused outright rather than leaving parameters NULL or failing
            // to bind.
            if (expected != params.size())
                throw Error(QStringLiteral("The statement takes %1 values but was given %2.")
                                .arg(expected)
                                .arg(params.size()),
                            SqlFailed);
            for (int i = 0; i < params.size(); ++i)
                bindValue(m_stmt, i + 1, params.at(i));
        } catch (...) {
            m_connection.release(m_sql, m_stmt);
            throw;
        }
    }
    ~SqliteRows() override { m_connection.release(m_sql, m_stmt); }

    // fail throws for every code, so a step error never returns from next.
    bool next() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        m_connection.fail(rc);
    }
    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    std::vector<ColumnInfo> describe() override;
    CellKind kind(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER: return CellKind::Integer;
        case SQLITE_FLOAT: return CellKind::Real;
        case SQLITE_TEXT: return CellKind::Text;
        case SQLITE_BLOB: return CellKind::Blob;
        default: return CellKind::Null;
        }
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const override { return sqlite3_column_double(m_stmt, column); }
    // The view points into SQLite's memory and stays valid only until the next step, reset or
    // conversion of that column.
    QByteArrayView bytes(int column) const override
    {
        // The pointer first: asking for the size before it may convert the value.
        const void *data = sqlite3_column_type(m_stmt, column) == SQLITE_BLOB
            ? sqlite3_column_blob(m_stmt, column)
            : static_cast<const void *>(sqlite3_column_text(m_stmt, column));
        return QByteArrayView(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
    }
    // The rows changed by the most recent finished statement on the whole connection, not just
    // this one.
    int changes() const override { return sqlite3_changes(m_connection.handle()); }

private:
    int keyColumnCount(const QString &table);

    SqliteConnection &m_connection;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

// Column 5 of table_info is the column's place in the primary key, 0 for columns outside it; the
// inner SqliteRows uses the same connection with its own statement.
int SqliteRows::keyColumnCount(const QString &table)
{
    SqliteRows info(m_connection, QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)));
    int keys = 0;
    while (info.next())
        keys += sqlite3_column_int(info.m_stmt, 5) > 0;
    return keys;
}

std::vector<ColumnInfo> SqliteRows::describe()
{
    sqlite3 *db = m_connection.handle();
    std::vector<ColumnInfo> columns;
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        ColumnInfo c;
        c.name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        const char *table = sqlite3_column_table_name(m_stmt, i);
        const char *origin = sqlite3_column_origin_name(m_stmt, i);
        const char *declared = sqlite3_column_decltype(m_stmt, i);
        // Expressions and computed columns have no table or origin, so they get only the
        // statement's declared type, often none, and are never a key.
        if (table && origin) {
            c.baseTable = QString::fromUtf8(table);
            c.baseColumn = QString::fromUtf8(origin);
            const char *type = nullptr;
            int primaryKey = 0;
            if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(m_stmt, i), table, origin,
                                              &type, nullptr, nullptr, &primaryKey, nullptr)
                == SQLITE_OK) {
                declared = type;
                // A column in a key of several columns is not marked, so a table without a
                // single-column key is not written to.
                c.isKey = primaryKey != 0 && keyColumnCount(c.baseTable) == 1;
            }
        }
        c.type = FieldValue::typeOfDeclaration(QString::fromUtf8(declared ? declared : ""));
        columns.push_back(std::move(c));
    }
    return columns;
}

} // namespace

SqliteConnection::~SqliteConnection()
{
    close();
}

// close runs first so a reopen drops the previous handle and its cached statements.
void SqliteConnection::open(const QString &path, const QString &password, bool creating)
{
    close();
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        throw Error(QStringLiteral("The database file \"%1\" does not exist.").arg(path), FileMissing);
    // SQLite takes an empty file for a new database and would write into it.
    if (!creating && file.size() == 0)
        throw Error(damagedDescription(path), WrongPasswordOrDamaged);

    // A file marked read-only is opened for reading only, even by a user allowed to write it:
    // it lists and shows, and every save is refused.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Either the process cannot write or the file carries no write permission bit at all.
    const bool readOnly = !file.isWritable() || !(file.permissions() & anyWrite);
    sqlite3 *db = nullptr;
    // One thread uses a connection: without its mutex, reading a million rows takes an eighth less.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    // The handle is kept even on failure, because sqlite3_open_v2 may return one that close must
    // free.
    m_db = db;
    m_path = path;
    if (rc != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errstr(rc));
        close();
        throw Error(QStringLiteral("The database file \"%1\" cannot be opened (%2).").arg(path, reason),
                    SqlFailed);
    }
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
        // Registered on every open, since SQLite functions belong to a connection, not to the
        // file.
        if (sqlite3_create_function_v2(m_db, "casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, caseFold,
                                       nullptr, nullptr, nullptr)
            != SQLITE_OK)
            fail(sqlite3_errcode(m_db));
        const QByteArray key = password.toUtf8();
        if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            throw Error(QStringLiteral("The database \"%1\" cannot be keyed.").arg(path), NoEncryption);
        {
            // A plain SQLite library ignores the key and would write in the clear.
            SqliteRows cipher(*this, QStringLiteral("PRAGMA cipher_version"));
            // Only an encrypting build answers cipher_version with a row of text; a plain build
            // returns no row.
            if (!cipher.next() || cipher.bytes(0).isEmpty())
                throw Error(QStringLiteral("The SQLite library in use cannot encrypt databases; "
                                           "\"%1\" was not opened.")
                                .arg(path),
                            NoEncryption);
        }
        {
            // The first read is where a wrong key or a damaged file shows.
            SqliteRows probe(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            // A wrong key or a damaged file fails here through fail, which throws
            // WrongPasswordOrDamaged.
            probe.next();
        }
        // Settings of this connection only: opening never changes the file (its journal mode
        // is chosen once, when the file is made).
        SqliteRows(*this, QStringLiteral("PRAGMA foreign_keys=ON")).next();
        if (creating)
            SqliteRows(*this, QStringLiteral("PRAGMA journal_mode=WAL")).next();
        SqliteRows(*this, QStringLiteral("PRAGMA synchronous=FULL")).next();
        // A negative cache_size counts KiB rather than pages: -16384 asks for 16 MiB.
        SqliteRows(*this, QStringLiteral("PRAGMA cache_size=-%1").arg(CacheKiB)).next();
    } catch (...) {
        close();
        throw;
    }
}

// Cached statements are finalised before the handle closes; a statement still held by a live
// SqliteRows is not in the cache and keeps the handle alive.
void SqliteConnection::close() noexcept
{
    for (sqlite3_stmt *stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    m_cache.clear();
    if (m_db) {
        // _v2: a statement still being stepped keeps the handle alive until it is finalised.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3 *SqliteConnection::handle() const
{
    if (!m_db)
        throw Error(QStringLiteral("The database connection is closed."), NotOpen);
    return m_db;
}

// rc & 0xff keeps the primary code: SQLITE_CONSTRAINT_FOREIGNKEY (787) gives 19,
// SQLITE_CONSTRAINT. The full code is still compared for foreign keys, which needs the extended
// codes switched on in open.
void SqliteConnection::fail(int rc) const
{
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                 : QString::fromUtf8(sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw Error(damagedDescription(m_path), WrongPasswordOrDamaged);
    case SQLITE_READONLY:
        throw Error(QStringLiteral("The database \"%1\" is read-only: nothing can be saved in it.").arg(m_path),
                    ReadOnly);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Error(QStringLiteral("The database is in use by another user; try again. (%1)").arg(message),
                    Busy);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_FOREIGNKEY)
            throw Error(QStringLiteral("The record is still used by other records, or refers to a "
                                       "record that does not exist."),
                        RowInUse);
        throw Error(QStringLiteral("The database refused the change: %1.").arg(message), ConstraintFailed);
    default:
        throw Error(QStringLiteral("Database error: %1.").arg(message), SqlFailed);
    }
}

// take removes the statement from the cache, so two live SqliteRows never share one; SQL that is
// only whitespace or comments prepares to no statement and is refused.
sqlite3_stmt *SqliteConnection::acquire(const QString &sql)
{
    sqlite3 *db = handle();
    if (sqlite3_stmt *cached = m_cache.take(sql))
        return cached;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc);
    }
    if (!stmt)
        throw Error(QStringLiteral("The statement is empty."), SqlFailed);
    return stmt;
}

// Reset and cleared bindings make a cached statement ready for its next run; a second copy of the
// same SQL, prepared while the first was in use, is finalised instead.
void SqliteConnection::release(const QString &sql, sqlite3_stmt *stmt) noexcept
{
    if (!stmt)
        return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (m_db && m_cache.size() < CacheLimit && !m_cache.contains(sql))
        m_cache.insert(sql, stmt);
    else
        sqlite3_finalize(stmt);
}

// The first call only records the version and returns false; later calls report whether another
// connection has committed since the previous call.
bool SqliteConnection::changedElsewhere()
{
    // data_version moves when another connection commits to the file, never for our own writes.
    SqliteRows version(*this, QStringLiteral("PRAGMA data_version"));
    version.next();
    const qint64 now = version.integer(0);
    const bool changed = m_dataVersion >= 0 && now != m_dataVersion;
    m_dataVersion = now;
    return changed;
}

std::unique_ptr<Rows> SqliteConnection::run(const QString &sql, const QVariantList &params)
{
    return std::make_unique<SqliteRows>(*this, sql, params);
}

// The INSERT's temporary SqliteRows is released at the end of its statement, before the SELECT
// reads the row back by its rowid.
std::unique_ptr<Rows> SqliteConnection::insertReturning(const QString &insertSql, const QVariantList &params,
                                                        const QString &table, const QString &columns)
{
    SqliteRows(*this, insertSql, params).next();
    const qlonglong rowid = sqlite3_last_insert_rowid(handle());
    return run(u"SELECT "_s + columns + u" FROM "_s + quoteName(table) + u" WHERE rowid=?"_s, {rowid});
}

} // namespace pq::db
