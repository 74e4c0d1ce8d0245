#include "data/Statements.h"

#include "data/Dialect.h"

#include <QDate>
#include <algorithm>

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

void putDigits(char16_t *out, quint64 number, int width)
{
    for (int i = width - 1; i >= 0; --i, number /= 10)
        out[i] = char16_t(u'0' + number % 10);
}

// dd/MM/yyyy, as the payment's details show a date.
int shownDate(qint64 julianDay, char16_t *out)
{
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
    putDigits(out, quint64(d), 2);
    out[2] = u'/';
    putDigits(out + 3, quint64(m), 2);
    out[5] = u'/';
    putDigits(out + 6, quint64(y), 4);
    return 10;
}

// At least six digits, as the details show a cheque number.
int shownChequeNo(qint64 number, char16_t *out)
{
    int at = 0;
    if (number < 0)
        out[at++] = u'-';
    const quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    int digits = 1;
    for (quint64 rest = magnitude / 10; rest > 0; rest /= 10)
        ++digits;
    const int width = std::max(digits, 6 - at);
    putDigits(out + at, magnitude, width);
    return at + width;
}

// The dates and the cheque number also as the payment's details show them, for the list to show
// and filter; written by the program, which is many times quicker at it than the engine.
QList<db::ShownColumn> paymentListShown()
{
    return {{QStringLiteral("EntryDateShown"), QStringLiteral("EntryDate"), shownDate},
            {QStringLiteral("ChequeNoShown"), QStringLiteral("ChequeNo"), shownChequeNo},
            {QStringLiteral("ChequeDateShown"), QStringLiteral("ChequeDate"), shownDate}};
}

// The payment list, narrowed by a condition on its tables when where is not empty.
QString paymentListSql(const QString &where, bool ordered)
{
    return QStringLiteral("SELECT be.EntryId AS \"EntryId\", be.EntryDate AS \"EntryDate\", "
                          "be.ChequeNo AS \"ChequeNo\", be.ChequeDate AS \"ChequeDate\", be.Amount AS \"Amount\", "
                          "bm.BankName AS \"BankName\", cm.Symbol AS \"Symbol\", %1 AS \"PayName\", "
                          "be.PrintCheque AS \"PrintCheque\", be.CancledFlag AS \"CancledFlag\", "
                          "(SELECT ep.Printed FROM Entry_Printed AS ep WHERE ep.EntryId = be.EntryId) AS \"Printed\", "
                          // The report totals by the currency, not by its symbol, which two may share.
                          "be.CurrencyId AS \"CurrencyId\", cm.ShortName AS \"CurrencyCode\", "
                          "cm.Currecny AS \"CurrencyName\" "
                          "FROM Bank_Entry AS be "
                          "JOIN Bank_Master AS bm ON bm.BankId = be.BankId "
                          "JOIN Currency_Master AS cm ON cm.CurrencyId = be.CurrencyId%2%3")
        .arg(QLatin1String(PayNameSql),
             where.isEmpty() ? QString() : QLatin1Char(' ') + where,
             // EntryId breaks ties between entries of one date: the later entry first.
             ordered ? QStringLiteral(" ORDER BY be.EntryDate DESC, be.EntryId DESC") : QString());
}

} // namespace

db::Statement paymentList()
{
    return {paymentListSql(QString(), true), {}, paymentListShown()};
}

db::Statement paymentListRows()
{
    return {paymentListSql(QString(), false), {}, paymentListShown()};
}

db::Statement paymentListEntry(int entryId)
{
    return {paymentListSql(QStringLiteral("WHERE be.EntryId = ?"), false), {entryId}, paymentListShown()};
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
