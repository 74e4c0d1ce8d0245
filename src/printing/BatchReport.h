#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace pq::printing {

// What became of one cheque of a batch.
enum class BatchOutcome {
    Printed,
    Refused,       // it cannot print as laid out (the refusal says why)
    NotLoaded,     // its entry failed to load (the form reported it)
    Cancelled,     // printing was cancelled before it
    OutsideRange,  // its page lies outside the pages chosen in the printer dialog
    PreviewClosed, // the preview was closed
};

struct BatchCheque
{
    QString chequeNo;
    BatchOutcome outcome = BatchOutcome::Printed;
    QString refusal;
};

// After a batch that was cancelled or left cheques out against the clerk's choice (refused, not
// loaded), one message says what was printed and what was not and why, summed up (see
// chequeSummary); its details list every cheque of the batch. Nothing is said when every cheque
// printed or was left out by the clerk's own choice of pages or the preview's Close.
void reportBatch(const QList<BatchCheque> &cheques, bool cancelled, QWidget *owner);

} // namespace pq::printing
