/*
 * Builds the single message that sums up a printed batch. The main lines group cheque numbers by
 * outcome in the order of the Reasons table, followed by at most five refusal texts. The details
 * carry one line per cheque in batch order. The Reasons table serves both the grouped lines and
 * each cheque's detail text.
 */
#include "printing/BatchReport.h"

#include "platform/ui/Dialogs.h"
#include "printing/ChequeRanges.h"

#include <QStringList>

#include <algorithm>

namespace pq::printing {
namespace {

// Refusals named in the message itself; the rest are in the details.
constexpr qsizetype ShownRefusals = 5;

// Why the cheques of an outcome were not printed, in the order the message names them.
struct Why
{
    BatchOutcome outcome;
    const char *text;
};
// Printed has no entry here, so whyOf gives it an empty text and the grouped lines never list
// printed cheques.
constexpr Why Reasons[] = {
    {BatchOutcome::Refused, "refused, see below"},
    {BatchOutcome::NotLoaded, "could not be loaded"},
    {BatchOutcome::OutsideRange, "outside the pages chosen"},
    {BatchOutcome::PreviewClosed, "the preview was closed"},
    {BatchOutcome::Cancelled, "printing was cancelled before them"},
};

QString whyOf(BatchOutcome outcome)
{
    for (const Why &why : Reasons) {
        if (why.outcome == outcome)
            return QLatin1String(why.text);
    }
    return QString();
}

// The cheque's line in the details; a refusal names its cheque itself.
QString detailOf(const BatchCheque &cheque)
{
    switch (cheque.outcome) {
    case BatchOutcome::Printed: return cheque.chequeNo + QStringLiteral(": printed");
    case BatchOutcome::Refused: return cheque.refusal;
    default: return cheque.chequeNo + QStringLiteral(": not printed, ") + whyOf(cheque.outcome);
    }
}

QStringList numbersOf(const QList<BatchCheque> &cheques, BatchOutcome outcome)
{
    QStringList numbers;
    for (const BatchCheque &cheque : cheques) {
        if (cheque.outcome == outcome)
            numbers << cheque.chequeNo;
    }
    return numbers;
}

} // namespace

void reportBatch(const QList<BatchCheque> &cheques, bool cancelled, QWidget *owner)
{
    const auto has = [&](BatchOutcome outcome) {
        return std::any_of(cheques.cbegin(), cheques.cend(), [outcome](const BatchCheque &c) { return c.outcome == outcome; });
    };
    // Only a cancelled run or a refused or unloaded cheque calls for a message; other outcomes on
    // their own stay silent.
    if (!cancelled && !has(BatchOutcome::Refused) && !has(BatchOutcome::NotLoaded))
        return;

    QStringList lines;
    const QStringList printed = numbersOf(cheques, BatchOutcome::Printed);
    if (cancelled) {
        // The clerk stopped the run: which leaves went through the printer and which did not.
        lines << QStringLiteral("Printing was cancelled.")
              << (printed.isEmpty() ? QStringLiteral("No cheque was printed.")
                                    : QStringLiteral("These cheques were printed: ") + chequeSummary(printed));
    }
    // Every outcome other than Printed appears in Reasons, so each cheque not printed lands in
    // exactly one group.
    if (printed.size() < cheques.size()) {
        lines << QStringLiteral("These cheques were not printed:");
        for (const Why &why : Reasons) {
            const QStringList numbers = numbersOf(cheques, why.outcome);
            if (!numbers.isEmpty())
                lines << chequeSummary(numbers) + QStringLiteral(": ") + QLatin1String(why.text) + QLatin1Char('.');
        }
    }
    QStringList refusals;
    QStringList details;
    for (const BatchCheque &cheque : cheques) {
        if (cheque.outcome == BatchOutcome::Refused)
            refusals << cheque.refusal;
        details << detailOf(cheque);
    }
    // QList::first needs a count no larger than the list, hence the min; ShownRefusals is a
    // qsizetype so both arguments share a type. Example: seven refusals show five texts and "2
    // more refused, in the details."
    lines << refusals.first(std::min(ShownRefusals, refusals.size()));
    if (refusals.size() > ShownRefusals)
        lines << QStringLiteral("%1 more refused, in the details.").arg(refusals.size() - ShownRefusals);
    ui::msgBoxWithDetails(lines.join(QLatin1Char('\n')), details.join(QLatin1Char('\n')),
                          cancelled ? ui::MsgIcon::Information : ui::MsgIcon::Exclamation, owner);
}

} // namespace pq::printing
