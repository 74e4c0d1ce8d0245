#include "reports/PaymentReport.h"

#include "platform/db/Recordset.h"
#include "wording/AmountFigures.h"

#include <map>

namespace pq::reports {
namespace {

// Not the home currency: one report holds amounts of several, all grouped in threes.
constexpr int AnyCurrency = 0;

QString figures(db::Money amount) { return wording::FormatAmountFigures(amount.raw(), AnyCurrency); }

QString chequeText(qint64 chequeNo) { return QStringLiteral("%1").arg(chequeNo, 6, 10, QLatin1Char('0')); }

} // namespace

QList<ReportEntry> listedEntries(const db::Recordset &list)
{
    const int date = list.fieldIndex(QStringLiteral("EntryDate"));
    const int cheque = list.fieldIndex(QStringLiteral("ChequeNo"));
    const int bank = list.fieldIndex(QStringLiteral("BankName"));
    const int payee = list.fieldIndex(QStringLiteral("PayName"));
    const int amount = list.fieldIndex(QStringLiteral("Amount"));
    const int symbol = list.fieldIndex(QStringLiteral("Symbol"));
    const int cancelled = list.fieldIndex(QStringLiteral("CancledFlag"));
    const int printed = list.fieldIndex(QStringLiteral("Printed"));
    QList<ReportEntry> entries;
    entries.reserve(list.recordCount());
    for (int row = 0; row < list.recordCount(); ++row) {
        ReportEntry e;
        e.entryDate = list.valueAt(row, date).toDate();
        e.chequeNo = list.valueAt(row, cheque).toLongLong();
        e.bank = list.valueAt(row, bank).toString();
        e.payee = list.valueAt(row, payee).toString();
        e.amount = list.valueAt(row, amount).value<db::Money>();
        e.symbol = list.valueAt(row, symbol).toString();
        e.spoiled = list.valueAt(row, cancelled).toInt() != 0;
        if (printed >= 0)
            e.printed = list.valueAt(row, printed).toString();
        entries << e;
    }
    return entries;
}

QList<BankTotal> totalsByBankAndCurrency(const QList<ReportEntry> &entries)
{
    // Names compare as the lists sort them: without regard to case.
    std::map<std::pair<QString, QString>, BankTotal> totals;
    for (const ReportEntry &e : entries) {
        if (e.spoiled)
            continue;
        BankTotal &t = totals[{e.bank.toCaseFolded(), e.symbol.toCaseFolded()}];
        if (t.cheques == 0) {
            t.bank = e.bank;
            t.symbol = e.symbol;
        }
        ++t.cheques;
        t.amount = t.amount + e.amount;
    }
    QList<BankTotal> result;
    for (const auto &[key, total] : totals)
        result << total;
    return result;
}

ReportDocument paymentRegister(const QList<ReportEntry> &entries, const QString &filter, const QDateTime &printedAt)
{
    const QString columns = left(QStringLiteral("Date"), 10) + QLatin1Char(' ') + left(QStringLiteral("Cheque"), 6)
                            + QLatin1Char(' ') + left(QStringLiteral("Bank"), 16) + QLatin1Char(' ')
                            + left(QStringLiteral("Payee"), 20) + QLatin1Char(' ') + right(QStringLiteral("Amount"), 18)
                            + QLatin1Char(' ') + left(QString(), 4) + QLatin1Char(' ')
                            + left(QStringLiteral("Printed / spoiled"), 24);
    ReportDocument document(QStringLiteral("Payment Register"),
                            {QStringLiteral("Printed on ") + printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                             QStringLiteral("Filter: ") + (filter.trimmed().isEmpty() ? QStringLiteral("none") : filter),
                             QStringLiteral("%1 entries").arg(entries.size())},
                            columns);
    QStringList lines;
    lines.reserve(entries.size());
    for (const ReportEntry &e : entries) {
        lines << left(e.entryDate.toString(QStringLiteral("dd/MM/yyyy")), 10) + QLatin1Char(' ')
                     + right(chequeText(e.chequeNo), 6) + QLatin1Char(' ') + left(e.bank, 16) + QLatin1Char(' ')
                     + left(e.payee, 20) + QLatin1Char(' ') + right(figures(e.amount), 18) + QLatin1Char(' ')
                     + left(e.symbol, 4) + QLatin1Char(' ')
                     + left(e.spoiled ? QStringLiteral("Spoiled") : e.printed, 24);
    }
    lines << QString() << QStringLiteral("Totals by bank and currency (spoiled cheques pay nothing)");
    for (const BankTotal &t : totalsByBankAndCurrency(entries)) {
        lines << left(t.bank, 34) + QLatin1Char(' ') + right(QStringLiteral("%1 cheques").arg(t.cheques), 20)
                     + QLatin1Char(' ') + right(figures(t.amount), 18) + QLatin1Char(' ') + left(t.symbol, 4);
    }
    document.addLines(lines);
    return document;
}

} // namespace pq::reports
