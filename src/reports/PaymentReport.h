#pragma once

#include "platform/db/Money.h"
#include "reports/ReportDocument.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace pq::db {
class Recordset;
}

namespace pq::reports {

// One payment as the register report lists it.
struct ReportEntry
{
    QDate entryDate;
    qint64 chequeNo = 0;
    QString bank;
    QString payee;
    db::Money amount;
    int currencyId = 0;
    QString symbol;
    QString currency;     // its code and name: "ARS Pesos"
    bool spoiled = false; // cancelled: its leaf is spoiled and it pays nothing
    QString printed;      // when last printed, as the list shows it; empty when never
};

struct BankTotal
{
    QString bank;
    int currencyId = 0;
    QString symbol;
    QString currency;
    int cheques = 0;
    db::Money amount;

    bool operator==(const BankTotal &) const = default;
};

// A filter the clerk typed into the list's filter bar, under the column headed caption.
struct ColumnFilter
{
    QString caption;
    QString text;
};

// The payment list's rows as it shows them: under its filter, in its order.
QList<ReportEntry> listedEntries(const db::Recordset &list);

// What the listed cheques pay, per bank and currency (by its key: two currencies may share a
// symbol), by bank name, symbol and currency name. Spoiled cheques pay nothing and are left out.
QList<BankTotal> totalsByBankAndCurrency(const QList<ReportEntry> &entries);

// The register of the listed payments: a line each, the totals, and in the heading the list's
// filter as typed ("none" when the list shows every entry).
ReportDocument paymentRegister(const QList<ReportEntry> &entries, const QList<ColumnFilter> &filter,
                               const QDateTime &printedAt);

} // namespace pq::reports
