#include "wording/FitTwoLines.h"

#include "platform/core/Error.h"
#include "wording/TextMeasurer.h"
#include "wording/WordingError.h"

namespace pq::wording {

TwoLines FitTwoLines(QStringView text, int limitTwips, const TextMeasurer &measurer)
{
    QString all;
    all.reserve(text.size() + 1);
    all += text;
    all += u' ';

    // Line 1 loses one character at a time until it ends with a space and fits; only those
    // candidates are measured, which gives the same split with far fewer measurements.
    qsizetype length = all.size();
    while (length > 0) {
        if (all[length - 1] == u' ' && measurer.widthTwips(QStringView(all).first(length)) <= limitTwips)
            break;
        --length;
    }
    if (length == 0)
        throw Error(QStringLiteral("\"%1\" cannot be split to fit the first line: its first word is "
                                   "wider than the line.")
                        .arg(text.trimmed()),
                    FirstWordTooWide);

    TwoLines lines;
    lines.line2.reserve(all.size() - length + 1);
    lines.line2 += QStringView(all).sliced(length);
    lines.line2 += u' ';
    all.truncate(length);
    lines.line1 = std::move(all);
    return lines;
}

} // namespace pq::wording
