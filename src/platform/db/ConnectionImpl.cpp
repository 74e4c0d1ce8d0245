#include "platform/db/ConnectionImpl.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace pq::db {
namespace {

// A writer waits up to 5 s for another connection's lock before SQLITE_BUSY reaches fail() and
// becomes Busy.
constexpr int BusyTimeoutMs = 5000;
// Pages are 1 KiB and decrypted on every load: the payment list of 100,000 entries (about 12 MiB)
// reads four times faster when it fits. Memory is taken only as pages are used.
constexpr int CacheKiB = 16384;
// At most 64 prepared statements stay cached; release() finalizes any beyond that.
constexpr qsizetype CacheLimit = 64;

QString damagedDescription(const QString &path)
{
    return QStringLiteral("Cannot open the database \"%1\": wrong password or damaged database.")
        .arg(path);
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else if (value.typeId() == qMetaTypeId<Money>()) {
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
            const QByteArray iso = value.toDate().toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local QByteArray is
            // destroyed at the end of this case.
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
    // NULL in gives NULL out, so a comparison with casefold keeps SQL's NULL behaviour.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // The byte count is read after sqlite3_value_text, so it counts the UTF-8 form just fetched.
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toCaseFolded().toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

ConnectionImpl::~ConnectionImpl()
{
    close();
}

void ConnectionImpl::open(const QString &path, const QString &password, bool creating)
{
    // Closing first releases any previous handle and its cached statements before a new file is
    // opened.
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
    const bool readOnly = !file.isWritable() || !(file.permissions() & anyWrite);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    // Stored even when opening failed, because sqlite3_open_v2 can return a handle together with
    // an error; close() below frees it.
    m_db = db;
    m_path = path;
    if (rc != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errstr(rc));
        close();
        throw Error(QStringLiteral("The database file \"%1\" cannot be opened (%2).").arg(path, reason),
                    SqlFailed);
    }
    try {
        // Extended codes let fail() tell a foreign-key refusal apart from other constraint
        // failures.
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
        if (sqlite3_create_function_v2(m_db, "casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, caseFold,
                                       nullptr, nullptr, nullptr)
            != SQLITE_OK)
            fail(sqlite3_errcode(m_db));
        const QByteArray key = password.toUtf8();
        // The key must be set before the first read of the file.
        if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            throw Error(QStringLiteral("The database \"%1\" cannot be keyed.").arg(path), NoEncryption);
        {
            // A plain SQLite library ignores the key and would write in the clear.
            Query cipher(*this, QStringLiteral("PRAGMA cipher_version"));
            if (!cipher.next() || sqlite3_column_bytes(cipher.stmt(), 0) == 0)
                throw Error(QStringLiteral("The SQLite library in use cannot encrypt databases; "
                                           "\"%1\" was not opened.")
                                .arg(path),
                            NoEncryption);
        }
        {
            // The first read is where a wrong key or a damaged file shows.
            Query probe(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            // Its result is not used. A wrong key or a damaged file makes next() throw through
            // fail() as WrongPasswordOrDamaged.
            probe.next();
        }
        // Settings of this connection only: opening never changes the file (its journal mode
        // is chosen once, when the file is made).
        Query(*this, QStringLiteral("PRAGMA foreign_keys=ON")).next();
        if (creating)
            Query(*this, QStringLiteral("PRAGMA journal_mode=WAL")).next();
        Query(*this, QStringLiteral("PRAGMA synchronous=FULL")).next();
        // A negative cache_size counts KiB, so "-16384" asks for 16 MiB.
        Query(*this, QStringLiteral("PRAGMA cache_size=-%1").arg(CacheKiB)).next();
    } catch (...) {
        // Any failure after the handle exists closes it, so a failed open leaves the object
        // closed.
        close();
        throw;
    }
}

void ConnectionImpl::close() noexcept
{
    // Cached statements are finalized before the handle so none of them keeps it alive.
    for (sqlite3_stmt *stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    m_cache.clear();
    if (m_db) {
        // _v2: a statement still being stepped keeps the handle alive until it is finalised.
        sqlite3_close_v2(m_db);
        // Cleared so that handle() throws NotOpen and release() finalizes statements instead of
        // caching them.
        m_db = nullptr;
    }
}

sqlite3 *ConnectionImpl::handle() const
{
    if (!m_db)
        throw Error(QStringLiteral("The database connection is closed."), NotOpen);
    return m_db;
}

void ConnectionImpl::fail(int rc) const
{
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                 : QString::fromUtf8(sqlite3_errstr(rc));
    // The low byte is the primary code. For example, SQLITE_CONSTRAINT_FOREIGNKEY (787) & 0xff is
    // 19, SQLITE_CONSTRAINT, so it lands in the constraint case, where the full code then picks
    // out the foreign key.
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

sqlite3_stmt *ConnectionImpl::acquire(const QString &sql)
{
    sqlite3 *db = handle();
    // take() removes the statement from the cache, so two live Queries with the same SQL never
    // share one statement.
    if (sqlite3_stmt *cached = m_cache.take(sql))
        return cached;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // prepare may leave a statement even on failure; finalizing it (null is accepted) before
        // fail() throws keeps it from leaking.
        sqlite3_finalize(stmt);
        fail(rc);
    }
    // A null statement with SQLITE_OK means the text held no statement, only blanks or comments.
    if (!stmt)
        throw Error(QStringLiteral("The statement is empty."), SqlFailed);
    return stmt;
}

void ConnectionImpl::release(const QString &sql, sqlite3_stmt *stmt) noexcept
{
    if (!stmt)
        return;
    // Reset and unbound, a reused statement starts from its first row with every parameter NULL.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // A second copy of SQL already cached, a full cache or a closed handle means finalizing
    // instead.
    if (m_db && m_cache.size() < CacheLimit && !m_cache.contains(sql))
        m_cache.insert(sql, stmt);
    else
        sqlite3_finalize(stmt);
}

Query::Query(ConnectionImpl &connection, const QString &sql, const QVariantList &params)
    : m_connection(connection), m_sql(sql), m_stmt(connection.acquire(sql))
{
    try {
        // A count mismatch throws before anything is bound, because SQLite would otherwise run the
        // missing values as NULL.
        const int expected = sqlite3_bind_parameter_count(m_stmt);
        if (expected != params.size())
            throw Error(QStringLiteral("The statement takes %1 values but was given %2.")
                            .arg(expected)
                            .arg(params.size()),
                        SqlFailed);
        for (int i = 0; i < params.size(); ++i)
            bindValue(m_stmt, i + 1, params.at(i));
    } catch (...) {
        // The constructor did not finish, so ~Query will not run; the statement is handed back
        // here instead.
        m_connection.release(m_sql, m_stmt);
        throw;
    }
}

Query::~Query()
{
    m_connection.release(m_sql, m_stmt);
}

bool Query::next()
{
    // SQLITE_ROW gives true and SQLITE_DONE gives false; any other code is thrown through fail().
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_connection.fail(rc);
}

int Query::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

int Query::changes() const
{
    // sqlite3_changes counts rows changed by the latest completed INSERT, UPDATE or DELETE on the
    // whole connection, so read it right after this query has stepped to its end.
    return sqlite3_changes(m_connection.handle());
}

} // namespace pq::db
