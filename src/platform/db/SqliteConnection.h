#pragma once

// Internal to pq_db: the SQLCipher handle behind a Connection to a database file.

#include "platform/db/ConnectionImpl.h"

#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace pq::db {

class SqliteConnection final : public ConnectionImpl
{
public:
    SqliteConnection() = default;
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens an existing file (creating: a file just made empty by us) and checks key and cipher.
    void open(const QString &path, const QString &password, bool creating);

    Engine engine() const override { return Engine::SQLCipher; }
    bool isOpen() const override { return m_db != nullptr; }
    void close() noexcept override;
    QString filePath() const override { return m_path; }
    QString displayName() const override { return m_path; }
    std::unique_ptr<Rows> run(const QString &sql, const QVariantList &params) override;
    std::unique_ptr<Rows> insertReturning(const QString &insertSql, const QVariantList &params,
                                          const QString &table, const QString &columns) override;
    // IMMEDIATE takes the write lock now, so a second writer waits there rather than failing later.
    bool changedElsewhere() override;
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString sameValueOperator() const override { return QStringLiteral(" IS "); }
    QString exactTextCollation() const override { return QStringLiteral(" COLLATE BINARY"); }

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
    qint64 m_dataVersion = -1; // as last seen by changedElsewhere()
};

} // namespace pq::db
