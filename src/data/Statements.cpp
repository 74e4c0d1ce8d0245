#include "data/Statements.h"

#include "data/Dialect.h"

namespace pq::data::Statements {

db::Statement bankList()
{
    return {QStringLiteral("SELECT * FROM Bank_Master ORDER BY BankName"), {}};
}

db::Statement bankByName(const QString &name)
{
    return {QStringLiteral("SELECT * FROM Bank_Master WHERE casefold(BankName) = casefold(?)"), {name}};
}

db::Statement bankById(int bankId)
{
    return {QStringLiteral("SELECT * FROM Bank_Master WHERE BankId = ?"), {bankId}};
}

db::Statement currenciesByName()
{
    return {QStringLiteral("SELECT * FROM Currency_Master WHERE Currecny <> '' ORDER BY Currecny"), {}};
}

db::Statement currencyList()
{
    return {QStringLiteral("SELECT * FROM Currency_Master ORDER BY Country"), {}};
}

db::Statement currencyChoice()
{
    return {QStringLiteral("SELECT * FROM Currency_Master WHERE Currecny <> '' ORDER BY Country, Symbol"),
            {}};
}

db::Statement currencyById(int currencyId)
{
    return {QStringLiteral("SELECT * FROM Currency_Master WHERE CurrencyId = ?"), {currencyId}};
}

namespace {

// The dates and the cheque number as the payment's details show them: the list shows and filters
// on these, and the export takes the same filter.
QString shownColumns(db::Engine engine, const QString &entryDate, const QString &chequeNo, const QString &chequeDate)
{
    return QStringLiteral("%1 AS \"EntryDateShown\", %2 AS \"ChequeNoShown\", %3 AS \"ChequeDateShown\"")
        .arg(Dialect::shownDate(engine, entryDate), Dialect::shownChequeNo(engine, chequeNo),
             Dialect::shownDate(engine, chequeDate));
}

// The payment list, narrowed by a condition on its tables when where is not empty.
QString paymentListSql(db::Engine engine, const QString &where, bool ordered)
{
    // The dates and the cheque number also come as the payment's details show them, for the list
    // to show and filter.
    return QStringLiteral("SELECT be.EntryId AS \"EntryId\", be.EntryDate AS \"EntryDate\", "
                          "be.ChequeNo AS \"ChequeNo\", be.ChequeDate AS \"ChequeDate\", be.Amount AS \"Amount\", "
                          "bm.BankName AS \"BankName\", cm.Symbol AS \"Symbol\", %1 AS \"PayName\", "
                          "be.PrintCheque AS \"PrintCheque\", be.CancledFlag AS \"CancledFlag\", "
                          "(SELECT ep.Printed FROM Entry_Printed AS ep WHERE ep.EntryId = be.EntryId) AS \"Printed\", "
                          "%2 "
                          "FROM Bank_Entry AS be "
                          "JOIN Bank_Master AS bm ON bm.BankId = be.BankId "
                          "JOIN Currency_Master AS cm ON cm.CurrencyId = be.CurrencyId%3%4")
        .arg(QLatin1String(PayNameSql),
             shownColumns(engine, QStringLiteral("be.EntryDate"), QStringLiteral("be.ChequeNo"),
                          QStringLiteral("be.ChequeDate")),
             where.isEmpty() ? QString() : QLatin1Char(' ') + where,
             // EntryId breaks ties between entries of one date: the later entry first.
             ordered ? QStringLiteral(" ORDER BY be.EntryDate DESC, be.EntryId DESC") : QString());
}

} // namespace

db::Statement paymentList(db::Engine engine)
{
    return {paymentListSql(engine, QString(), true), {}};
}

db::Statement paymentListRows(db::Engine engine)
{
    return {paymentListSql(engine, QString(), false), {}};
}

db::Statement paymentListEntry(db::Engine engine, int entryId)
{
    return {paymentListSql(engine, QStringLiteral("WHERE be.EntryId = ?"), false), {entryId}};
}

db::Statement allEntries()
{
    return {QStringLiteral("SELECT * FROM Bank_Entry"), {}};
}

db::Statement entryById(int entryId)
{
    return {QStringLiteral("SELECT * FROM Bank_Entry WHERE EntryId = ?"), {entryId}};
}

db::Statement distinctPayees()
{
    return {QStringLiteral("SELECT Pay1, Pay2 FROM Bank_Entry WHERE Pay1 <> '' GROUP BY Pay1, Pay2"), {}};
}

db::Statement latestChequeNo(int bankId)
{
    return {QStringLiteral("SELECT max(ChequeNo), EntryId FROM Bank_Entry WHERE BankId = ? "
                           "GROUP BY EntryId ORDER BY EntryId DESC LIMIT 1"),
            {bankId}};
}

db::Statement entriesWithCheque(int bankId, qint64 chequeNo)
{
    return {QStringLiteral("SELECT * FROM Bank_Entry WHERE BankId = ? AND ChequeNo = ?"),
            {bankId, qlonglong(chequeNo)}};
}

db::Statement entriesWithChequeExcept(int bankId, qint64 chequeNo, int entryId)
{
    return {QStringLiteral("SELECT * FROM Bank_Entry WHERE BankId = ? AND ChequeNo = ? AND EntryId <> ?"),
            {bankId, qlonglong(chequeNo), entryId}};
}

db::Statement exportRows(db::Engine engine)
{
    // The view's columns keep their spelling on the server through quoted names.
    return {QStringLiteral("SELECT eq.*, %1 FROM ExportQuery AS eq")
                .arg(shownColumns(engine, QStringLiteral("eq.\"EntryDate\""), QStringLiteral("eq.\"ChequeNo\""),
                                  QStringLiteral("eq.\"ChequeDate\""))),
            {}};
}

db::Statement newEntries()
{
    return {QStringLiteral("SELECT * FROM Bank_Entry WHERE 1 = 0"), {}};
}

} // namespace pq::data::Statements
