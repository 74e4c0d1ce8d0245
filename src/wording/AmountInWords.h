#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// The amount in words printed on a cheque, in the Indian (Thousand, Lakh, Crore) or the
// International (Thousand, Million, Billion) numbering system.
namespace pq::wording {

enum class NumberingSystem : qint16 {
    Indian = -1,
    International = 0,
};

// The words for amountText, for example " One Thousand Two Hundred and Paise Fifty Only" with an
// empty currency name and the sub-unit name "Paise". A non-empty result with an empty currency
// name begins with exactly one space, has single spaces between words and ends with " Only".
// amountText may hold grouping commas, a "Dr " or "Cr " marker or brackets; it is rounded to two
// decimals (half away from zero) and its sign is never worded. A zero amount (also an empty or
// non-numeric text) gives "". Below one whole unit the sub-unit form is used (" Paise Five Only").
// Throws pq::Error with code AmountTooLarge when the amount has more than 12 whole digits.
QString AmountInWords(QStringView amountText, NumberingSystem system, QStringView currencyName,
                      QStringView subUnitName);

// Appends the words for n (0 to 999) to words: " " for 0, " Ten" for 10 to 90 (the leading
// space is collapsed by AmountInWords), never a trailing space.
// Throws pq::Error with code NumberOutOfRange for any other n.
void ThreeDigitsInWords(qint16 n, QString &words);

// Moves the rightmost n characters of digits (all of them when it is shorter) into piece.
void SplitOffRight(QString &digits, QString &piece, qint16 n);

// text with every occurrence of find replaced, left to right; inserted text is not scanned again.
// An empty find leaves text as it is.
QString ReplaceAll(QStringView text, QStringView find, QStringView replacement);

// Plain signed figures with exactly two decimals, such as "-1234.50". "Dr " and "Cr " are
// removed: a debit or a bracketed amount gets a "-" in front, even before a minus sign of its
// own ("Dr -5" gives "--5.00"), and a credit stays as it is. Brackets and commas are dropped, the
// rest is read up to the first character that cannot continue a number (spaces are skipped;
// nothing readable is 0) and rounded exactly to two decimals, half away from zero. A whole part
// of more than 12 digits keeps only its lowest 12: callers that must not lose digits refuse such
// amounts first (as AmountInWords does).
QString CleanAmountText(QStringView text);

} // namespace pq::wording
