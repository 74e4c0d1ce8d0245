#include "data/Statements.h"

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
QString shownColumns(const QString &alias)
{
    return QStringLiteral("strftime('%d/%m/%Y', %1.EntryDate) AS EntryDateShown, "
                          "CASE WHEN %1.ChequeNo IS NULL THEN NULL ELSE printf('%06d', %1.ChequeNo) END "
                          "AS ChequeNoShown, strftime('%d/%m/%Y', %1.ChequeDate) AS ChequeDateShown")
        .arg(alias);
}

} // namespace

db::Statement paymentList()
{
    // EntryId breaks ties between entries of one date: the later entry first. The dates and the
    // cheque number also come as the payment's details show them, for the list to show and filter.
    return {QStringLiteral("SELECT be.EntryId AS EntryId, be.EntryDate AS EntryDate, "
                           "be.ChequeNo AS ChequeNo, be.ChequeDate AS ChequeDate, be.Amount AS Amount, "
                           "bm.BankName AS BankName, cm.Symbol AS Symbol, %1 AS PayName, "
                           "be.PrintCheque AS PrintCheque, be.CancledFlag AS CancledFlag, "
                           "(SELECT ep.Printed FROM Entry_Printed AS ep WHERE ep.EntryId = be.EntryId) AS Printed, "
                           "%2 "
                           "FROM Bank_Entry AS be "
                           "JOIN Bank_Master AS bm ON bm.BankId = be.BankId "
                           "JOIN Currency_Master AS cm ON cm.CurrencyId = be.CurrencyId "
                           "ORDER BY be.EntryDate DESC, be.EntryId DESC")
                .arg(QLatin1String(PayNameSql), shownColumns(QStringLiteral("be"))),
            {}};
}

db::Statement allEntries()
{
    return {QStringLiteral("SELECT * FROM Bank_Entry"), {}};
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

db::Statement exportRows()
{
    return {QStringLiteral("SELECT eq.*, %1 FROM ExportQuery AS eq").arg(shownColumns(QStringLiteral("eq"))), {}};
}

db::Statement newEntries()
{
    return {QStringLiteral("SELECT * FROM Bank_Entry WHERE 0"), {}};
}

} // namespace pq::data::Statements
