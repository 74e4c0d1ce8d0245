#pragma once

#include <QString>
#include <QStringView>

namespace pq::wording {
class TextMeasurer;
}

// The wording rules of the payment form, without widgets: the amount in words fitted into the
// cheque's two words lines, the currency's sub-unit name put into them, and the checks an amount
// must pass before it is saved.
namespace pq::payments {

// Codes of the pq::Error failures thrown here.
enum ErrorCode : int {
    AmountNotANumber = 2201,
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
WordLines amountWordLines(QStringView amountText, bool calcMillion, int limitTwips,
                          const wording::TextMeasurer &measurer);

// Throws pq::Error, with the description the words would fail with, when the amount box's text
// cannot be saved: not a number (an empty box among them) or more than 12 whole digits.
void checkAmount(QStringView amountText);

// Each "Paise" (exact case) replaced by the currency's sub-unit name, which may be empty.
QString withSubCurrency(QStringView line, QStringView subCurrency);

} // namespace pq::payments
