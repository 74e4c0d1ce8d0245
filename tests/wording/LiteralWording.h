/*
 * Builds the amount in words the obvious way: parse the text into a rounded whole digit string and
 * a two-digit fraction, cut the whole digits into groups with SplitOffRight, word each group with
 * ThreeDigitsInWords, add the group names, then collapse double spaces with ReplaceAll. read does
 * all the parsing and rounding as string work on decimal digits, so no binary number is involved.
 * amountInWords reports a refusal as nullopt, so the tests can compare both outcomes.
 */
#pragma once

// The amount in words built step by step from the helper procedures on plain strings, the slow
// and obvious way. The tests and the fuzz target compare the fast AmountInWords with it.

#include "wording/AmountInWords.h"

#include <QString>

#include <optional>

namespace literal {

// Adds one to a string of decimal digits.
inline QString incremented(QString digits)
{
    // Trailing nines turn to zeros and the carry moves left. If every digit was a nine the loop
    // ends at -1 and a 1 is put in front, so "99" gives "100" and the empty string gives "1".
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits[i] == u'9')
        digits[i--] = u'0';
    if (i < 0)
        return u'1' + digits;
    digits[i] = QChar(digits[i].unicode() + 1);
    return digits;
}

// The result of read: the magnitude already rounded to cents, with the sign kept apart.
struct Reading
{
    bool marker = false;   // "Dr " or both brackets
    bool negative = false; // read with a minus and not zero after rounding
    QString whole;         // digits, "0" when none
    QString fraction;      // two digits
};

inline Reading read(const QString &text)
{
    Reading r;
    r.marker = text.contains(QStringLiteral("Dr ")) || (text.contains(u'(') && text.contains(u')'));
    QString rest = text;
    // Markers, brackets, commas and plain spaces are dropped anywhere in the text, so "12 34"
    // reads as 1234. Tabs and other characters stay and end the number.
    rest.replace(QStringLiteral("Dr "), QString()).replace(QStringLiteral("Cr "), QString());
    rest.remove(u'(').remove(u')').remove(u',').remove(u' ');

    // A sign, digits, then "." and digits; what follows is not read.
    const auto isDigit = [&rest](qsizetype i) { return i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9'; };
    const bool minus = rest.startsWith(u'-');
    // at skips one sign character. A second sign or any other character ends the digits at once
    // and leaves whole empty.
    qsizetype at = minus || rest.startsWith(u'+') ? 1 : 0;
    QString whole;
    while (isDigit(at))
        whole += rest[at++];
    QString decimals;
    // Digits after the point are read up to the first non-digit, so "1.2.3" gives decimals "2".
    if (at < rest.size() && rest[at] == u'.')
        while (isDigit(++at))
            decimals += rest[at];
    // With leading zeros gone, whole.size() counts only significant digits for the 12-digit limit.
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Three decimals are enough to round exactly. Once the third digit is known, no later digit
    // can move the value across the half, so "0.12499999" keeps 12.
    decimals = (decimals + QStringLiteral("000")).left(3);
    QString cents = decimals.left(2);
    // The magnitude is rounded, so halves go away from zero for either sign. "2.675" turns cents
    // "67" into "68". "0.995" carries cents to "100", which becomes "00", and the empty whole
    // becomes "1".
    if (decimals[2] >= u'5') {
        cents = incremented(cents);
        if (cents == QStringLiteral("100")) {
            cents = QStringLiteral("00");
            whole = incremented(whole);
        }
    }
    r.whole = whole.isEmpty() ? QStringLiteral("0") : whole;
    r.fraction = cents;
    // A minus that rounds to zero, as in "-0.001", is dropped.
    r.negative = minus && (r.whole != u'0' || cents != QStringLiteral("00"));
    return r;
}

inline qint16 groupValue(const QString &piece)
{
    // A group past the number's length is empty and counts as zero. Groups hold at most three
    // digits, so the value fits qint16.
    return piece.isEmpty() ? 0 : qint16(piece.toInt());
}

// nullopt where the fast AmountInWords must refuse the amount.
inline std::optional<QString> amountInWords(const QString &amountText, pq::wording::NumberingSystem system,
                                            const QString &currencyName, const QString &subUnitName)
{
    using namespace pq::wording;
    const Reading r = read(amountText);
    // The limit is checked after rounding, so "999999999999.995", which carries to 13 digits, is
    // refused.
    if (r.whole.size() > 12)
        return std::nullopt;
    if (r.whole == u'0' && r.fraction == QStringLiteral("00"))
        return QString();

    QString digits = r.whole;
    QString w;
    // From the right the Indian groups are 3, 2, 2, 3 and 2 digits, twelve in all. Crores take
    // three digits, so up to 999 crore is worded before the thousand-crore group.
    if (system == NumberingSystem::Indian) {
        QString units, thousands, lakhs, crores, thousandCrores;
        SplitOffRight(digits, units, 3);
        SplitOffRight(digits, thousands, 2);
        SplitOffRight(digits, lakhs, 2);
        SplitOffRight(digits, crores, 3);
        SplitOffRight(digits, thousandCrores, 2);
        if (groupValue(thousandCrores) != 0) {
            ThreeDigitsInWords(groupValue(thousandCrores), w);
            w += QStringLiteral(" Thousand ");
        }
        if (groupValue(crores) != 0) {
            ThreeDigitsInWords(groupValue(crores), w);
            w += QStringLiteral(" Crore ");
        } else if (groupValue(thousandCrores) != 0) {
            w += QStringLiteral("Crore ");
        }
        if (groupValue(lakhs) != 0) {
            ThreeDigitsInWords(groupValue(lakhs), w);
            w += QStringLiteral(" Lakh ");
        }
        if (groupValue(thousands) != 0) {
            ThreeDigitsInWords(groupValue(thousands), w);
            w += QStringLiteral(" Thousand ");
        }
        // The units group is worded even when it is zero. ThreeDigitsInWords then adds a lone
        // space, which the final collapse removes.
        ThreeDigitsInWords(groupValue(units), w);
    } else {
        QString units, thousands, millions, billions;
        SplitOffRight(digits, units, 3);
        SplitOffRight(digits, thousands, 3);
        SplitOffRight(digits, millions, 3);
        SplitOffRight(digits, billions, 3);
        if (groupValue(billions) != 0) {
            ThreeDigitsInWords(groupValue(billions), w);
            w += QStringLiteral(" Billion ");
        }
        if (groupValue(millions) != 0) {
            ThreeDigitsInWords(groupValue(millions), w);
            w += QStringLiteral(" Million ");
        }
        if (groupValue(thousands) != 0) {
            ThreeDigitsInWords(groupValue(thousands), w);
            w += QStringLiteral(" Thousand ");
        }
        ThreeDigitsInWords(groupValue(units), w);
    }

    QString fractionWords;
    // The fraction words are needed both after " and " and on their own when the whole part is
    // zero.
    ThreeDigitsInWords(qint16(r.fraction.toInt()), fractionWords);
    if (r.fraction != QStringLiteral("00"))
        w += QStringLiteral(" and ") + subUnitName + u' ' + fractionWords;

    // Below one unit the currency name and the whole words are dropped and the sub-unit name
    // leads. An empty currency name still leaves the leading space.
    QString result = r.whole != u'0'
        ? currencyName + u' ' + w + QStringLiteral(" Only")
        : u' ' + subUnitName + u' ' + fractionWords + QStringLiteral(" Only");
    // ReplaceAll makes one pass and does not rescan what it inserted, so four spaces only become
    // two. Looping until none are left ends with single spaces.
    while (result.contains(QStringLiteral("  ")))
        result = ReplaceAll(result, u"  ", u" ");
    return result;
}

} // namespace literal
