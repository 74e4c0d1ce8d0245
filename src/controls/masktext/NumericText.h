#pragma once

#include <QStringView>

namespace pq::masktext {

// Whether a numeric box may hold text after an edit of the user's: ASCII digits, grouping commas
// each standing between two digits, and, when decimalPlaces is above 0, one point followed by at
// most that many digits. A text on its way to a number ("", ".", "12.", ".5") may be held too.
bool isNumericText(QStringView text, int decimalPlaces);

} // namespace pq::masktext
