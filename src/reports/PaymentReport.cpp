/*
 * Produces the payment register from the payment list's rows. listedEntries copies the list's
 * recordset into ReportEntry values in row order. totalsByBankAndCurrency folds those entries into
 * sorted per-bank, per-currency totals. paymentRegister writes a line per entry, then those
 * totals, with the filter and entry count in the heading. Amounts are grouped in threes whatever
 * their currency.
 */
#include "reports/PaymentReport.h"

#include "data/LeafRules.h"
#include "platform/db/Recordset.h"
#include "wording/AmountFigures.h"

#include <QHash>

#include <map>
#include <tuple>

namespace pq::reports {
namespace {

// Not the home currency: one report holds amounts of several, all grouped in threes.
constexpr int AnyCurrency = 0;

// Currency key 0 is not HomeCurrencyId, so FormatAmountFigures groups every amount in threes
// (1,234,567.00).
QString figures(db::Money amount) { return wording::FormatAmountFigures(amount.raw(), AnyCurrency); }

QString chequeCount(int cheques)
{
    return cheques == 1 ? QStringLiteral("1 cheque") : QStringLiteral("%1 cheques").arg(cheques);
}

// "Pay Name "Rep*", Bank Name "St*"": each text as typed (its spaces shown by the quotes).
QString filterText(const QList<ColumnFilter> &filter)
{
    QStringList parts;
    for (const ColumnFilter &f : filter)
        parts << QStringLiteral("%1 \"%2\"").arg(f.caption, f.text);
    // An empty filter list reads "none", matching a list that shows every entry.
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

// The widest amount a row set holds is 922,337,203,685,477.58.
constexpr int AmountWidth = 22;
// These widths start the columns at 0, 11, 22, 37, 58, 81 and 86. The total columns start at 0,
// 37, 58, 81 and 86, so a total's amount, symbol and currency sit under the entries' own, and its
// cheque count sits under the payee.
const QList<ReportColumn> EntryColumns{{10}, {10, true}, {14}, {20}, {AmountWidth, true}, {4}, {24}};
const QList<ReportColumn> TotalColumns{{36}, {20, true}, {AmountWidth, true}, {4}, {24}};

} // namespace

QList<ReportEntry> listedEntries(const db::Recordset &list)
{
    // Field positions are looked up once; each row then reads its values by index.
    const int date = list.fieldIndex(QStringLiteral("EntryDate"));
    const int cheque = list.fieldIndex(QStringLiteral("ChequeNo"));
    const int bank = list.fieldIndex(QStringLiteral("BankName"));
    const int payee = list.fieldIndex(QStringLiteral("PayName"));
    const int amount = list.fieldIndex(QStringLiteral("Amount"));
    const int currencyId = list.fieldIndex(QStringLiteral("CurrencyId"));
    const int symbol = list.fieldIndex(QStringLiteral("Symbol"));
    const int code = list.fieldIndex(QStringLiteral("CurrencyCode"));
    const int name = list.fieldIndex(QStringLiteral("CurrencyName"));
    const int cancelled = list.fieldIndex(QStringLiteral("CancledFlag"));
    const int printed = list.fieldIndex(QStringLiteral("Printed"));
    QList<ReportEntry> entries;
    entries.reserve(list.recordCount());
    QHash<int, QString> currencies; // "ARS Pesos" by the currency's key
    for (int row = 0; row < list.recordCount(); ++row) {
        ReportEntry e;
        e.entryDate = list.valueAt(row, date).toDate();
        e.chequeNo = list.valueAt(row, cheque).toLongLong();
        e.bank = list.valueAt(row, bank).toString();
        e.payee = list.valueAt(row, payee).toString();
        e.amount = list.valueAt(row, amount).value<db::Money>();
        e.currencyId = list.valueAt(row, currencyId).toInt();
        e.symbol = list.valueAt(row, symbol).toString();
        // Read once a currency: a register holds few currencies and many rows.
        auto known = currencies.constFind(e.currencyId);
        // The first row with a currency key decides that currency's text for all later rows. Code
        // "ARS" and name "Pesos" give "ARS Pesos"; a blank code leaves just "Pesos" after
        // trimming.
        if (known == currencies.cend()) {
            known = currencies.insert(e.currencyId, QStringList{list.valueAt(row, code).toString().trimmed(),
                                                                list.valueAt(row, name).toString().trimmed()}
                                                        .join(QLatin1Char(' '))
                                                        .trimmed());
        }
        e.currency = *known;
        e.spoiled = list.valueAt(row, cancelled).toInt() != 0;
        // The Printed field is read only when its index is not negative; otherwise printed stays
        // empty.
        if (printed >= 0)
            e.printed = list.valueAt(row, printed).toString();
        entries << e;
    }
    return entries;
}

QList<BankTotal> totalsByBankAndCurrency(const QList<ReportEntry> &entries)
{
    // Names compare as the lists sort them: without regard to case. The currency's key keeps
    // currencies of one symbol apart.
    std::map<std::tuple<QString, QString, QString, int>, BankTotal> totals;
    for (const ReportEntry &e : entries) {
        if (e.spoiled)
            continue;
        // The map orders keys as tuples: bank, then symbol, then currency text, then key, the
        // texts compared case-folded. So "CITI" and "Citi" share one total, and the result comes
        // out sorted.
        BankTotal &t = totals[{e.bank.toCaseFolded(), e.symbol.toCaseFolded(), e.currency.toCaseFolded(), e.currencyId}];
        // A fresh total has no cheques. The first entry of a key therefore sets the bank and
        // currency spelling shown, e.g. "Citi" if it came before "CITI".
        if (t.cheques == 0)
            t = BankTotal{e.bank, e.currencyId, e.symbol, e.currency, 0, {}};
        ++t.cheques;
        t.amount = t.amount + e.amount;
    }
    QList<BankTotal> result;
    for (const auto &[key, total] : totals)
        result << total;
    return result;
}

ReportDocument paymentRegister(const QList<ReportEntry> &entries, const QList<ColumnFilter> &filter,
                               const QDateTime &printedAt)
{
    ReportDocument document(QStringLiteral("Payment Register"),
                            {QStringLiteral("Printed on ") + printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                             QStringLiteral("Filter: ") + filterText(filter),
                             entries.size() == 1 ? QStringLiteral("1 entry")
                                                 : QStringLiteral("%1 entries").arg(entries.size())},
                            columnLine(EntryColumns, {QStringLiteral("Date"), QStringLiteral("Cheque"),
                                                      QStringLiteral("Bank"), QStringLiteral("Payee"),
                                                      QStringLiteral("Amount"), QString(),
                                                      QStringLiteral("Printed / spoiled")}));
    for (const ReportEntry &e : entries) {
        document.addLine(columnLine(EntryColumns, {e.entryDate.toString(QStringLiteral("dd/MM/yyyy")),
                                                   data::LeafRules::leafText(e.chequeNo), e.bank, e.payee,
                                                   figures(e.amount), e.symbol,
                                                   e.spoiled ? QStringLiteral("Spoiled") : e.printed}));
    }
    document.addText(QString());
    document.addText(QStringLiteral("Totals by bank and currency (spoiled cheques pay nothing)"));
    for (const BankTotal &t : totalsByBankAndCurrency(entries)) {
        document.addLine(
            columnLine(TotalColumns, {t.bank, chequeCount(t.cheques), figures(t.amount), t.symbol, t.currency}));
    }
    return document;
}

} // namespace pq::reports
