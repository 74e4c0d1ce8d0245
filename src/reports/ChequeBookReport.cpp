#include "reports/ChequeBookReport.h"

#include "data/Statements.h"
#include "platform/db/Recordset.h"

namespace pq::reports {

QList<BankBooks> bankBooks(db::Connection &connection)
{
    data::ChequeBooks books(connection);
    db::Recordset banks;
    banks.open(connection, data::Statements::bankList());
    QList<BankBooks> result;
    for (; !banks.isEOF(); banks.moveNext()) {
        const int bankId = banks.value(QStringLiteral("BankId")).toInt();
        data::LeafRules rules = books.rulesFor(bankId);
        if (rules.hasBooks())
            result << BankBooks{banks.value(QStringLiteral("BankName")).toString(), std::move(rules),
                                books.spoiledOf(bankId)};
    }
    return result;
}

ReportDocument chequeBookReport(const QList<BankBooks> &banks, const QDateTime &printedAt)
{
    const auto number = [](qint64 n) { return right(QString::number(n), 8); };
    const QString columns = left(QStringLiteral("Bank"), 24) + QLatin1Char(' ') + left(QStringLiteral("Leaves"), 16)
                            + QLatin1Char(' ') + left(QStringLiteral("Received"), 10) + QLatin1Char(' ')
                            + right(QStringLiteral("Leaves"), 8) + QLatin1Char(' ') + right(QStringLiteral("Used"), 8)
                            + QLatin1Char(' ') + right(QStringLiteral("Spoiled"), 8) + QLatin1Char(' ')
                            + right(QStringLiteral("Free"), 8);
    ReportDocument document(QStringLiteral("Cheque Books"),
                            {QStringLiteral("Printed on ") + printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
                            columns);
    for (const BankBooks &bank : banks) {
        for (const data::ChequeBook &book : bank.rules.books()) {
            const data::LeafCount count = bank.rules.count(book);
            document.addLine(left(bank.bankName, 24) + QLatin1Char(' ')
                             + left(data::LeafRules::leafText(book.firstLeaf) + QStringLiteral(" to ")
                                        + data::LeafRules::leafText(book.lastLeaf),
                                    16)
                             + QLatin1Char(' ')
                             + left(book.received ? book.received->toString(QStringLiteral("dd/MM/yyyy")) : QString(), 10)
                             + QLatin1Char(' ') + number(book.leafCount()) + QLatin1Char(' ') + number(count.used)
                             + QLatin1Char(' ') + number(count.spoiled) + QLatin1Char(' ') + number(count.free));
        }
        for (const data::SpoiledLeaf &leaf : bank.spoiled) {
            document.addLine(QStringLiteral("  spoiled %1 on %2: %3")
                                 .arg(data::LeafRules::leafText(leaf.chequeNo),
                                      leaf.date ? leaf.date->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("?"),
                                      leaf.reason.isEmpty() ? QStringLiteral("no reason given") : leaf.reason));
        }
    }
    return document;
}

} // namespace pq::reports
