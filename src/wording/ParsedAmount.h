#pragma once

#include <QStringView>
#include <QVarLengthArray>

#include <optional>

namespace pq::wording {

// An amount text read the way the words are built from it: "Dr " and "Cr " markers removed,
// brackets, commas and spaces ignored, then a signed decimal read up to the first character
// that cannot continue it (nothing readable is 0), rounded exactly to two decimals, half away
// from zero. No binary floating point is involved, so no digit can change.
struct ParsedAmount
{
    // The text holds "Dr ", or both "(" and ")".
    bool markerNegative = false;
    // A minus sign was read and the rounded value is not zero.
    bool negative = false;
    // Whole digits after rounding, without leading zeros: empty when the whole part is 0.
    QVarLengthArray<char, 24> wholeDigits;
    // The two decimals after rounding, 0 to 99.
    int cents = 0;

    static ParsedAmount read(QStringView text);
    // A plain number only: optional spaces around it, an optional sign, digits with optional
    // grouping commas, then optionally "." and digits. Anything else gives nothing.
    static std::optional<ParsedAmount> readPlainNumber(QStringView text);

    bool isZero() const { return wholeDigits.isEmpty() && cents == 0; }
    // The whole part as a number; only meaningful for at most 18 whole digits.
    quint64 wholeValue() const;
};

} // namespace pq::wording
