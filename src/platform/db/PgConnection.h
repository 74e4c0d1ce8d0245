#pragma once

// Internal to pq_db: the libpq connection behind a Connection to a PostgreSQL server.

#include "platform/db/ConnectionImpl.h"

#include <QHash>

struct pg_conn;
struct pg_result;

namespace pq::db {

class PgConnection final : public ConnectionImpl
{
public:
    PgConnection() = default;
    ~PgConnection() override;
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // uri: a libpq connection URI or key=value string. password: empty to let libpq find one
    // (~/.pgpass, PGPASSFILE, a service file).
    void open(const QString &uri, const QString &password);

    // "payquill on ledger:5432 (user clerk)" for a URI, read without connecting; parts the URI
    // leaves to libpq's defaults are left out.
    static QString describe(const QString &uri, bool *hasPassword = nullptr);

    Engine engine() const override { return Engine::PostgreSQL; }
    bool isOpen() const override { return m_conn != nullptr; }
    void close() noexcept override;
    QString filePath() const override { return {}; }
    QString displayName() const override { return m_displayName; }
    std::unique_ptr<Rows> run(const QString &sql, const QVariantList &params) override;
    std::unique_ptr<Rows> insertReturning(const QString &insertSql, const QVariantList &params,
                                          const QString &table, const QString &columns) override;
    bool changedElsewhere() override;
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    QString sameValueOperator() const override { return QStringLiteral(" IS NOT DISTINCT FROM "); }
    QString exactTextCollation() const override { return QStringLiteral(" COLLATE \"C\""); }

    // Throws the pq::Error that fits a failed result (which it frees).
    [[noreturn]] void fail(pg_result *result);

    struct TableColumn
    {
        QString name;
        FieldType type = FieldType::Variant;
        bool isKey = false;
    };
    struct TableInfo
    {
        QString name;
        QHash<int, TableColumn> columns; // by attribute number
    };
    // Names, types and key of a table (or view) by its object id; read once per connection.
    const TableInfo &tableInfo(unsigned oid);

private:
    // Connects again when the server went away since the last statement.
    void ensureConnected();
    void setUpSession();
    QString scrub(QString text) const;

    pg_conn *m_conn = nullptr;
    QByteArray m_password; // kept for reconnecting, never shown
    QString m_displayName;
    QHash<QString, QByteArray> m_prepared; // statement text -> prepared statement name
    int m_preparedCount = 0;
    QHash<unsigned, TableInfo> m_tables;
    bool m_listening = false;
    bool m_reconnected = false; // since the last changedElsewhere()
    bool m_inTransaction = false; // as the session was when the last statement started
};

} // namespace pq::db
