/*
 * Checks a number box's text in two passes: the part before the first point may hold digits and
 * commas that each sit between two digits, and the part after it only up to decimalPlaces digits.
 */
#include "controls/masktext/NumericText.h"

namespace pq::masktext {

namespace {
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

bool isNumericText(QStringView text, int decimalPlaces)
{
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (isDigit(whole[i]))
            continue;
        // "1,234" passes; ",12", "12," and "1,,2" fail.
        if (whole[i] != u',' || i == 0 || i + 1 == whole.size() || !isDigit(whole[i - 1]) || !isDigit(whole[i + 1]))
            return false;
    }
    if (point < 0)
        return true;
    const QStringView fraction = text.sliced(point + 1);
    // "12." with two places passes (empty fraction); any point with zero places fails.
    if (decimalPlaces <= 0 || fraction.size() > decimalPlaces)
        return false;
    for (const QChar c : fraction) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

} // namespace pq::masktext
