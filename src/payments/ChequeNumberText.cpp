/*
 * Checks the text of the cheque number box: any non-digit, or a number the leaf rules reject,
 * gives the range text. An empty text or an all-zero text is taken.
 */
#include "payments/ChequeNumberText.h"

#include "data/LeafRules.h"

#include <algorithm>

namespace pq::payments {

std::optional<QString> chequeNumberTextRefusal(QStringView text)
{
    const auto isFigure = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (!std::all_of(text.begin(), text.end(), isFigure))
        return data::LeafRules::numberRangeText();
    // Leading zeros are skipped, so "000" leaves an empty view and "00120" reads as 120.
    const QStringView number = text.sliced(std::find_if(text.begin(), text.end(), [](QChar c) { return c != u'0'; }) - text.begin());
    if (number.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint64 value = number.toLongLong(&isNumber);
    if (!isNumber || !data::LeafRules::isChequeNumber(value))
        return data::LeafRules::numberRangeText();
    return std::nullopt;
}

} // namespace pq::payments
