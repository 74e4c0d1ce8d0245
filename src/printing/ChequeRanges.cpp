/*
 * Turns cheque-number texts into text for messages. chequeNumberText formats one number through
 * data::LeafRules::leafText. chequeRanges parses, sorts and de-duplicates the numbers, and folds
 * each run of three or more consecutive numbers into "first to last". chequeSummary cuts that list
 * short once it holds more than FewRanges entries. Texts that are not numbers pass through
 * unchanged, after the numbers.
 */
#include "printing/ChequeRanges.h"

#include "data/LeafRules.h"

#include <QLocale>

#include <algorithm>
#include <vector>

namespace pq::printing {
namespace {

// FewRanges is the most entries chequeSummary lists in full; beyond it, only the first
// RangesOfMany are named.
constexpr qsizetype FewRanges = 5;
constexpr qsizetype RangesOfMany = 3;

} // namespace

QString chequeNumberText(const QString &chequeNo)
{
    bool isNumber = false;
    // Trimmed first, so " 150 " counts as a number; a text that fails to parse comes back exactly
    // as given.
    const qint64 number = chequeNo.trimmed().toLongLong(&isNumber);
    return isNumber ? data::LeafRules::leafText(number) : chequeNo;
}

QStringList chequeRanges(const QStringList &chequeNos)
{
    std::vector<qint64> numbers;
    QStringList others;
    for (const QString &chequeNo : chequeNos) {
        bool isNumber = false;
        const qint64 number = chequeNo.trimmed().toLongLong(&isNumber);
        if (isNumber)
            numbers.push_back(number);
        else if (!others.contains(chequeNo))
            others << chequeNo;
    }
    std::sort(numbers.begin(), numbers.end());
    // Sorting before std::unique drops every duplicate: 152, 150, 151, 150 becomes 150, 151, 152.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QStringList ranges;
    for (std::size_t first = 0; first < numbers.size();) {
        std::size_t last = first;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            ++last;
        // A run counts as a range only from three numbers: 150, 151, 152, 154 gives "150 to 152"
        // and "154", while a pair such as 150, 151 stays two entries.
        if (last - first >= 2) {
            ranges << data::LeafRules::leafText(numbers[first]) + QStringLiteral(" to ")
                          + data::LeafRules::leafText(numbers[last]);
        } else {
            for (std::size_t i = first; i <= last; ++i)
                ranges << data::LeafRules::leafText(numbers[i]);
        }
        first = last + 1;
    }
    return ranges + others;
}

QString chequeSummary(const QStringList &chequeNos)
{
    const QStringList ranges = chequeRanges(chequeNos);
    if (ranges.size() <= FewRanges)
        return ranges.join(QStringLiteral(", "));
    const auto firstOf = [](const QString &range) { return range.section(QLatin1Char(' '), 0, 0); };
    const auto lastOf = [](const QString &range) { return range.section(QLatin1Char(' '), -1); };
    // The count is every text given, duplicates and non-numbers included; with 7 ranges, the first
    // 3 are shown and "4 more".
    return QStringLiteral("%1 cheques from %2 to %3: %4 and %5 more")
        .arg(QLocale(QLocale::English).toString(chequeNos.size()), firstOf(ranges.first()), lastOf(ranges.last()),
             ranges.first(RangesOfMany).join(QStringLiteral(", ")), QString::number(ranges.size() - RangesOfMany));
}

} // namespace pq::printing
