#pragma once

// For tests: a fresh database with the shipped schema and currencies in a temporary folder of its
// own, and quick ways to put banks and payments into it.

#include "data/ConnectionSettings.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QTemporaryDir>

class TempDatabase
{
public:
    // Holds the characters a connection string must carry through: ; # % *
    static inline const QString Password = QStringLiteral("Te;st#pa%ss*w=rd");

    TempDatabase() { pq::data::createDatabase(path(), Password); }

    // A file as the first versioned program left it: the original tables and the home currency.
    struct Version1 {};
    explicit TempDatabase(Version1)
    {
        pq::db::Connection c = pq::db::Connection::createNew(path(), Password);
        for (const QString &statement : pq::data::schemaStatements())
            c.execute({statement, {}});
        c.execute({QStringLiteral("INSERT INTO Currency_Master (CurrencyId, Country, Currecny, SubCurrency, "
                                  "Symbol, CalcMillion) VALUES (?, 'India', 'Rupees', 'Paise', 'Rs', 0)"),
                   {pq::data::HomeCurrencyId}});
        c.execute({QStringLiteral("PRAGMA user_version = 1"), {}});
    }

    QString dir() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QLatin1String(pq::data::DatabaseFileName)); }
    QString connectionString() const { return pq::data::buildConnectionString(dir(), Password); }
    pq::db::Connection connect() const { return pq::db::Connection(connectionString()); }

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

    static int lastId(pq::db::Connection &c)
    {
        return c.scalar({QStringLiteral("SELECT last_insert_rowid()"), {}}).toInt();
    }

private:
    QTemporaryDir m_dir;
};
