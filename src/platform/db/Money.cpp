/*
 * Parses and formats Money amounts kept as a count of ten-thousandths. fromString walks the text
 * once, building the count digit by digit with an overflow check and padding it to four decimals.
 * fromDouble scales and rounds. toChars writes the shortest form with two to four decimals, and
 * toString wraps it. The QVariant converters to QString and double are registered at static
 * initialization.
 */
#include "platform/db/Money.h"

#include <cmath>
#include <limits>

namespace pq::db {
namespace {
// QVariant(Money).toString() and .toDouble() work wherever the type is used.
const bool convertersRegistered = [] {
    QMetaType::registerConverter<Money, QString>(&Money::toString);
    QMetaType::registerConverter<Money, double>(&Money::toDouble);
    return true;
}();

// Appends digit to value, so 123 and 4 give 1234. It refuses when value * 10 + digit would pass
// the qint64 maximum, and it tests before multiplying so nothing overflows.
bool addDigit(qint64 &value, int digit)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    if (value > (max - digit) / 10)
        return false;
    value = value * 10 + digit;
    return true;
}
} // namespace

std::optional<Money> Money::fromString(QStringView text)
{
    (void)convertersRegistered;
    // The count is built positive and negated at the end, so rounding goes away from zero for both
    // signs.
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    qint64 value = 0;
    int digits = 0;
    int decimals = -1; // -1: no decimal point yet
    bool roundUp = false;
    QChar previous;
    for (const QChar c : text) {
        // Only ASCII digits count: QChar::isDigit also accepts digits of other scripts, whose code
        // minus '0' is not their value.
        if (c.isDigit() && c.unicode() < 128) {
            const int digit = c.unicode() - '0';
            ++digits;
            if (decimals < 0) {
                if (!addDigit(value, digit))
                    return std::nullopt;
            } else if (decimals < 4) {
                if (!addDigit(value, digit))
                    return std::nullopt;
                ++decimals;
            } else if (decimals == 4) {
                roundUp = digit >= 5; // only the first dropped digit decides
                // Moving decimals past 4 makes every later digit fall through all branches and be
                // ignored.
                ++decimals;
            }
        } else if (c == u',' && decimals < 0 && previous.isDigit()) {
            // grouping comma: only between digits of the whole part
        } else if (c == u'.' && decimals < 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
        previous = c;
    }
    // A text with no digit (".", "+") or one ending in a comma is refused.
    if (digits == 0 || previous == u',')
        return std::nullopt;
    // Pads to four decimals: "1,234.5" holds 12345 with one decimal, and three more zeros give
    // 12345000, i.e. 1234.5000.
    for (int i = std::max(decimals, 0); i < 4; ++i) {
        if (!addDigit(value, 0))
            return std::nullopt;
    }
    // "0.00005" holds 0 with four decimals and rounds up to 1, i.e. 0.0001.
    if (roundUp) {
        if (value == std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++value;
    }
    return Money(negative ? -value : value);
}

std::optional<Money> Money::fromDouble(double value)
{
    // 1.23456 scales to 12345.6 and rounds to 12346; the 9.2e18 bound keeps the cast to qint64
    // within range.
    const double scaled = std::round(value * Scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    return Money(qint64(scaled));
}

QString Money::toString() const
{
    char16_t text[MaxTextLength];
    return QString(reinterpret_cast<const QChar *>(text), toChars(text));
}

int Money::toChars(char16_t (&out)[MaxTextLength]) const
{
    const bool negative = m_raw < 0;
    // Unsigned, so that the most negative amount prints too.
    quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    int decimals = 4;
    // Drops trailing zeros down to two decimals: raw 123450000 becomes magnitude 1234500 with two
    // decimals, printed as "12345.00". The longest text, 19 digits plus point and sign, fits
    // MaxTextLength.
    while (decimals > 2 && magnitude % 10 == 0) {
        magnitude /= 10;
        --decimals;
    }
    // Digits from the right: the decimals, the point, then the whole part (at least one digit).
    char16_t reversed[MaxTextLength];
    int n = 0;
    for (int i = 0; i < decimals; ++i, magnitude /= 10)
        reversed[n++] = char16_t(u'0' + magnitude % 10);
    reversed[n++] = u'.';
    // The do-while writes at least one whole digit, so raw 5 prints as "0.0005".
    do {
        reversed[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative)
        reversed[n++] = u'-';
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

} // namespace pq::db
