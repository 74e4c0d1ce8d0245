#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// The amount in figures, as the payment form shows it and as the printing prints it.
namespace pq::wording {

// The home currency: its amounts are grouped the Indian way (12,34,567.00).
inline constexpr int HomeCurrencyId = 71;

// Stored amounts are exact: integer ten-thousandths of a unit.
inline constexpr qint64 AmountScale = 10000;

// The amount with exactly two decimals (rounded half away from zero) and its whole part grouped:
// the Indian way (12,34,567.00) for HomeCurrencyId, in threes (1,234,567.00) for every other
// currency. A negative amount has its sign before the grouped digits (-12,345.00).
QString FormatAmountFigures(qint64 amountTenThousandths, int currencyId);

// The amount box's text as the printing of selected entries prints it: commas every three whole
// digits, no leading zero and exactly two decimals ("12,34,567.00" prints as "1,234,567.00",
// "0.50" as ".50"). The text is read as a signed number with optional grouping commas and
// spaces around it; a text that is not such a number is returned as it stands.
QString FormatPrintFigures(QStringView amountText);

} // namespace pq::wording
