#pragma once

#include <QString>
#include <QStringList>

namespace pq::printing {

// A cheque number as every message writes it, in six digits at least (as the reprint question
// and the books do); a text that is no number stays as it is.
QString chequeNumberText(const QString &chequeNo);

// Cheque numbers for a message, ascending and each once: three or more in a row as a range
// ("000150 to 000152"), the others one by one; texts that are no numbers last, as they are.
QStringList chequeRanges(const QStringList &chequeNos);

// The same, short enough for a message box however many there are: the ranges while there are
// at most five of them, else the count, the first and last number and the first ranges
// ("3,000 cheques from 000150 to 003200: 000150 to 000999, 001001 to 001999, 002001 and 4 more").
QString chequeSummary(const QStringList &chequeNos);

} // namespace pq::printing
