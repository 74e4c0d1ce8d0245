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
    if (digits == 0 || previous == u',')
        return std::nullopt;
    for (int i = std::max(decimals, 0); i < 4; ++i) {
        if (!addDigit(value, 0))
            return std::nullopt;
    }
    if (roundUp) {
        if (value == std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++value;
    }
    return Money(negative ? -value : value);
}

std::optional<Money> Money::fromDouble(double value)
{
    const double scaled = std::round(value * Scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    return Money(qint64(scaled));
}

QString Money::toString() const
{
    const bool negative = m_raw < 0;
    // Work in unsigned so the most negative amount prints too.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    const quint64 whole = magnitude / Scale;
    quint64 fraction = magnitude % Scale;
    int decimals = 4;
    while (decimals > 2 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    QString text;
    if (negative)
        text += u'-';
    text += QString::number(whole);
    text += u'.';
    text += QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    return text;
}

} // namespace pq::db
