#pragma once

#include "wording/ParsedAmount.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace pq::exchange {

// An amount as a sheet gives it, read to the cent without binary arithmetic.
class SheetAmount
{
public:
    // A plain number whose commas, if any, group digits: in threes (1,234,567.50) or in the
    // Indian way (12,34,567.50). Any other comma ("1234,50", "1,23") is no grouping mark but a
    // decimal comma in disguise, and gives nothing, as does anything that is not a plain number.
    static std::optional<wording::ParsedAmount> read(QStringView text);

    // A number cell's value as the spreadsheet shows it: the shortest decimal text that reads
    // back as the same double ("2.675", not the binary 2.67499999...).
    static QString numberText(double value);

    // The amount as it will be stored: "1234.56", "-500.00".
    static QString storedText(const wording::ParsedAmount &amount);
};

} // namespace pq::exchange
