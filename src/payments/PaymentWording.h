#pragma once

#include "platform/db/Money.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace pq::wording {
class TextMeasurer;
}

// The wording rules of the payment form, without widgets: the amount in words fitted into the
// cheque's two words lines, the currency's sub-unit name put into them, and the amount that is
// saved. The amount box's text is read one way for all of them, so the words, the figures and the
// stored amount are always the same amount.
namespace pq::payments {

// Codes of the pq::Error failures thrown here.
enum ErrorCode : int {
    AmountNotANumber = 2201,
    AmountNegative = 2202,
};

struct WordLines
{
    QString line1;
    QString line2;

    bool operator==(const WordLines &) const = default;
};

// The amount box's text in words (International when calcMillion, else Indian; the sub-unit
// named "Paise"), split so that line 1 is at most limitTwips wide as measurer measures it. A zero
// amount, an empty box and a box holding only a decimal point (met while typing) give two empty
// lines. Throws pq::Error when the text is not a number (AmountNotANumber), has more than 12
// whole digits (wording::AmountTooLarge) or line 1 cannot hold even a space.
//
// A number is: spaces around it allowed, an optional sign, digits with grouping commas each
// standing between two digits (12,34,567 or 1,234,567), then optionally "." and digits; it is
// rounded to two decimals, half away from zero ("10.999" is 11.00).
WordLines amountWordLines(QStringView amountText, bool calcMillion, int limitTwips,
                          const wording::TextMeasurer &measurer);

// The amount to store for the amount box's text: the number the words are built from, rounded
// to two decimals. Throws pq::Error, with the description the words would fail with, when it
// cannot be saved: not a number (an empty box among them) or more than 12 whole digits; and when
// it is below zero (AmountNegative).
db::Money amountToSave(QStringView amountText);

// Why the amount box does not take this text from the user, or nothing when it does: figures
// only, grouping commas each between two digits, at most two decimals and twelve whole digits.
// A text on its way to an amount ("", ".", "12.") is taken. Read as the words and the save read it.
std::optional<QString> amountTextRefusal(QStringView amountText);

// Each "Paise" (exact case) replaced by the currency's sub-unit name, which may be empty.
QString withSubCurrency(QStringView line, QStringView subCurrency);

} // namespace pq::payments
