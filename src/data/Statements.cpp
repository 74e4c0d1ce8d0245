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

// The payment list, narrowed by a condition on its tables when where is not empty.
QString paymentListSql(const QString &where, bool ordered)
{
    return QStringLiteral("SELECT be.EntryId AS \"EntryId\", be.EntryDate AS \"EntryDate\", "
                          "be.ChequeNo AS \"ChequeNo\", be.ChequeDate AS \"ChequeDate\", be.Amount AS \"Amount\", "
                          "bm.BankName AS \"BankName\", cm.Symbol AS \"Symbol\", %1 AS \"PayName\", "
                          "be.PrintCheque AS \"PrintCheque\", be.CancledFlag AS \"CancledFlag\" "
                          "FROM Bank_Entry AS be "
                          "JOIN Bank_Master AS bm ON bm.BankId = be.BankId "
                          "JOIN Currency_Master AS cm ON cm.CurrencyId = be.CurrencyId%2%3")
        .arg(QLatin1String(PayNameSql), where.isEmpty() ? QString() : QLatin1Char(' ') + where,
             // EntryId breaks ties between entries of one date: the later entry first.
             ordered ? QStringLiteral(" ORDER BY be.EntryDate DESC, be.EntryId DESC") : QString());
}

} // namespace

db::Statement paymentList()
{
    return {paymentListSql(QString(), true), {}};
}

db::Statement paymentListRows()
{
    return {paymentListSql(QString(), false), {}};
}

db::Statement paymentListEntry(int entryId)
{
    return {paymentListSql(QStringLiteral("WHERE be.EntryId = ?"), false), {entryId}};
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

db::Statement exportRows()
{
    return {QStringLiteral("SELECT * FROM ExportQuery"), {}};
}

db::Statement newEntries()
{
    return {QStringLiteral("SELECT * FROM Bank_Entry WHERE 1 = 0"), {}};
}

} // namespace pq::data::Statements
