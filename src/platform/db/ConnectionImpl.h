#pragma once

// Internal to pq_db: the SQLCipher handle behind a Connection and the prepared statements run on it.

#include <QHash>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace pq::db {

class ConnectionImpl
{
public:
    ConnectionImpl() = default;
    ~ConnectionImpl();
    ConnectionImpl(const ConnectionImpl &) = delete;
    ConnectionImpl &operator=(const ConnectionImpl &) = delete;

    // Opens an existing file (creating: a file just made empty by us) and checks key and cipher.
    void open(const QString &path, const QString &password, bool creating);
    void close() noexcept;
    bool isOpen() const { return m_db != nullptr; }
    const QString &path() const { return m_path; }

    // Throws NotOpen when closed.
    sqlite3 *handle() const;
    // Throws the pq::Error that fits an SQLite result code.
    [[noreturn]] void fail(int rc) const;

    // Prepared statements are kept for reuse; a statement in use is taken out of the cache.
    sqlite3_stmt *acquire(const QString &sql);
    void release(const QString &sql, sqlite3_stmt *stmt) noexcept;

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    QHash<QString, sqlite3_stmt *> m_cache;
};

// One run of a statement with its values bound; steps row by row and hands the statement back.
class Query
{
public:
    Query(ConnectionImpl &connection, const QString &sql, const QVariantList &params = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Steps to the next row: true while there is one. Throws pq::Error on failure.
    bool next();
    sqlite3_stmt *stmt() const { return m_stmt; }
    int columnCount() const;
    // Rows changed by the last run on this connection.
    int changes() const;

private:
    ConnectionImpl &m_connection;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace pq::db
