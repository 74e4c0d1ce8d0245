#pragma once

// For tests: a fresh database with the shipped schema and currencies, and quick ways to put banks
// and payments into it. A file in a temporary folder of its own; or, when PAYQUILL_TEST_PG names
// the socket folder of a PostgreSQL server (scripts/test.sh starts a private one), a new database
// on that server, dropped again at the end.

#include "data/ConnectionSettings.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/ServerSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

class TempDatabase
{
public:
    // Holds the characters a connection string must carry through: ; # % *
    static inline const QString Password = QStringLiteral("Te;st#pa%ss*w=rd");

    // The server's socket folder when the tests run against a server; empty for files.
    static QString serverSocketDir() { return qEnvironmentVariable("PAYQUILL_TEST_PG"); }
    static bool onServer() { return !serverSocketDir().isEmpty(); }

    // Stops or starts the test server, as scripts/with-pg-server.sh allows. True when done.
    static bool canStopServer() { return onServer() && qEnvironmentVariableIsSet("PAYQUILL_PG_CTL"); }
    static bool runServer(bool run)
    {
        return QProcess::execute(qEnvironmentVariable("PAYQUILL_PG_CTL"),
                                 {run ? QStringLiteral("start") : QStringLiteral("stop")})
            == 0;
    }
    // Starts the stopped server again, however the case ends.
    struct RestartServer
    {
        bool stopped = true;
        ~RestartServer()
        {
            if (stopped)
                runServer(true);
        }
    };

    // schemaVersion: an older schema than the current one, for the upgrades.
    explicit TempDatabase(int schemaVersion = 0) : m_serverSocketDir(serverSocketDir())
    {
        if (m_serverSocketDir.isEmpty()) {
            pq::data::createDatabase(path(), Password, schemaVersion);
            return;
        }
        static int made = 0;
        m_serverDatabase = QStringLiteral("payquill_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        {
            pq::db::Connection admin = maintenance();
            admin.execute({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_serverDatabase), {}});
            admin.execute({QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase), {}});
        }
        pq::db::Connection server = connect();
        pq::data::createServerDatabase(server, {}, schemaVersion);
        // The tests' own look-ups were written for the file's SQL.
        server.execute({QStringLiteral("CREATE FUNCTION group_concat_text(anycompatiblearray) RETURNS text "
                                       "LANGUAGE sql AS 'SELECT array_to_string($1, '','')'"),
                        {}});
        server.execute({QStringLiteral("CREATE AGGREGATE group_concat(anycompatible) (SFUNC = array_append, "
                                       "STYPE = anycompatiblearray, FINALFUNC = group_concat_text)"),
                        {}});
    }
    ~TempDatabase()
    {
        if (m_serverDatabase.isEmpty())
            return;
        try {
            maintenance().execute({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase), {}});
        } catch (...) {
            // The server's own folder goes with the test run.
        }
    }
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    QString dir() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QLatin1String(pq::data::DatabaseFileName)); }
    QString connectionString() const
    {
        if (!m_serverDatabase.isEmpty())
            return pq::data::buildServerConnectionString(serverUri(m_serverDatabase), QString());
        return pq::data::buildConnectionString(dir(), Password);
    }
    pq::db::Connection connect() const { return pq::db::Connection(connectionString()); }
    // The server database as another role of the server sees it.
    QString connectionStringAs(const QString &role) const
    {
        return pq::data::buildServerConnectionString(serverUri(m_serverDatabase) + QStringLiteral(" user=") + role,
                                                     QString());
    }

    static int addBank(pq::db::Connection &c, const QString &name,
                       int currencyId = pq::data::HomeCurrencyId)
    {
        c.execute({QStringLiteral("INSERT INTO Bank_Master (BankName, CurrencyId, AccountNo) VALUES (?, ?, ?)"),
                   {name, currencyId, QStringLiteral("AC-") + name}});
        return lastId(c);
    }

    struct Entry
    {
        int bankId = 0;
        qint64 chequeNo = 0;
        QDate entryDate = QDate(2024, 1, 1);
        QString amount = QStringLiteral("100.00");
        QVariant pay1 = QStringLiteral("Payee");
        QVariant pay2 = QString();
        QVariant chequeDate = QDate(2024, 1, 1);
        int currencyId = pq::data::HomeCurrencyId;
        bool print = false;
    };

    static int addEntry(pq::db::Connection &c, const Entry &e)
    {
        c.execute({QStringLiteral("INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, ChequeDate, "
                                  "CurrencyId, Pay1, Pay2, Amount, PrintCheque) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {e.bankId, qlonglong(e.chequeNo), e.entryDate, e.chequeDate, e.currencyId, e.pay1,
                    e.pay2, QVariant::fromValue(*pq::db::Money::fromString(e.amount)), e.print}});
        return lastId(c);
    }

    static int lastId(pq::db::Connection &c) { return int(pq::data::Dialect::lastInsertedId(c)); }

    // A column of an entry as stored: money as ten-thousandths, dates as "YYYY-MM-DD".
    static QVariant storedEntryValue(pq::db::Connection &c, int entryId, const QString &column)
    {
        return c.scalar({QStringLiteral("SELECT %1 FROM Bank_Entry WHERE EntryId = ?")
                             .arg(pq::data::Dialect::columnName(c.engine(), column)),
                         {entryId}});
    }

private:
    QString serverUri(const QString &database) const
    {
        return QStringLiteral("host='%1' dbname=%2").arg(m_serverSocketDir, database);
    }
    pq::db::Connection maintenance() const
    {
        return pq::db::Connection(pq::data::buildServerConnectionString(serverUri(QStringLiteral("postgres")), QString()));
    }

    QTemporaryDir m_dir;
    QString m_serverSocketDir;
    QString m_serverDatabase;
};
