/*
 * Gathers and lays out the cheque-book report. bankBooks walks the bank list once, asks
 * ChequeBooks for each bank's leaf rules and spoiled leaves, and keeps only the banks that have
 * books. chequeBookReport turns that list into a ReportDocument: a row per book, that book's
 * spoiled leaves under it, and then any spoiled leaves of the bank that no book holds. The two
 * steps share no state, so the layout works from the lists alone.
 */
#include "reports/ChequeBookReport.h"

#include "data/Statements.h"
#include "platform/db/Recordset.h"

namespace pq::reports {
namespace {

// Bank, leaf range and received date, then four right-aligned counts. With one blank between
// columns the line is 24+16+10+4×8, plus 6 blanks, which is 88 characters wide.
const QList<ReportColumn> BookColumns{{24}, {16}, {10}, {8, true}, {8, true}, {8, true}, {8, true}};

// A missing date prints as "?" and an empty reason as "no reason given", so every spoiled line has
// all three parts.
QString spoiledLine(const data::SpoiledLeaf &leaf)
{
    return QStringLiteral("  spoiled %1 on %2: %3")
        .arg(data::LeafRules::leafText(leaf.chequeNo),
             leaf.date ? leaf.date->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("?"),
             leaf.reason.isEmpty() ? QStringLiteral("no reason given") : leaf.reason);
}

} // namespace

QList<BankBooks> bankBooks(db::Connection &connection)
{
    data::ChequeBooks books(connection);
    db::Recordset banks;
    banks.open(connection, data::Statements::bankList());
    QList<BankBooks> result;
    for (; !banks.isEOF(); banks.moveNext()) {
        const int bankId = banks.value(QStringLiteral("BankId")).toInt();
        data::LeafRules rules = books.rulesFor(bankId);
        // Banks whose rules hold no book are left out entirely, spoiled leaves included.
        if (rules.hasBooks())
            result << BankBooks{banks.value(QStringLiteral("BankName")).toString(), std::move(rules),
                                books.spoiledOf(bankId)};
    }
    return result;
}

ReportDocument chequeBookReport(const QList<BankBooks> &banks, const QDateTime &printedAt)
{
    const auto number = [](qint64 n) { return QString::number(n); };
    ReportDocument document(QStringLiteral("Cheque Books"),
                            {QStringLiteral("Printed on ") + printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
                            columnLine(BookColumns, {QStringLiteral("Bank"), QStringLiteral("Leaves"),
                                                     QStringLiteral("Received"), QStringLiteral("Leaves"),
                                                     QStringLiteral("Used"), QStringLiteral("Spoiled"),
                                                     QStringLiteral("Free")}));
    for (const BankBooks &bank : banks) {
        // Starts as all the bank's spoiled leaves. Each book removes those it holds, so what
        // remains at the end lies in none of the books.
        QList<data::SpoiledLeaf> outsideBooks = bank.spoiled;
        for (const data::ChequeBook &book : bank.rules.books()) {
            const data::LeafCount count = bank.rules.count(book);
            document.addLine(columnLine(
                BookColumns,
                {bank.bankName,
                 data::LeafRules::leafText(book.firstLeaf) + QStringLiteral(" to ") + data::LeafRules::leafText(book.lastLeaf),
                 book.received ? book.received->toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                 number(book.leafCount()), number(count.used), number(count.spoiled), number(count.free)}));
            // Its spoiled leaves under it.
            for (const data::SpoiledLeaf &leaf : bank.spoiled) {
                // A leaf number held by two books is listed under each of them.
                if (book.holds(leaf.chequeNo))
                    document.addText(spoiledLine(leaf));
            }
            outsideBooks.removeIf([&book](const data::SpoiledLeaf &leaf) { return book.holds(leaf.chequeNo); });
        }
        // A leaf spoiled before its book was changed may lie in none of the bank's books now.
        if (!outsideBooks.isEmpty()) {
            document.addText(QStringLiteral("  %1: spoiled leaves in no book").arg(bank.bankName));
            for (const data::SpoiledLeaf &leaf : outsideBooks)
                document.addText(spoiledLine(leaf));
        }
    }
    return document;
}

} // namespace pq::reports
