#pragma once

#include <QString>
#include <QStringView>

namespace pq::wording {

class TextMeasurer;

struct TwoLines
{
    QString line1;
    QString line2;
};

// Splits text after a space so that line 1 is at most limitTwips wide; line 2 takes the rest,
// unmeasured. Line 1 always ends with a space. When everything fits, line 1 is the text plus one
// space and line 2 a single space; otherwise line 2 is the moved characters plus one more space
// ("Ram Kumar" -> "Ram " and "Kumar  "). Throws pq::Error with code FirstWordTooWide when even
// the first word with its space is wider than the limit.
TwoLines FitTwoLines(QStringView text, int limitTwips, const TextMeasurer &measurer);

} // namespace pq::wording
