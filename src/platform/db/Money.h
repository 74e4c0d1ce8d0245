#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace pq::db {

// An exact amount of money in ten-thousandths of a unit (the range of a 64-bit count), never a
// binary floating-point number. Fields of money columns read as QVariant::fromValue(Money);
// QVariant converts it to QString (toString) and to double (toDouble) for display and export.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromUnits(qint64 units) { return Money(units * Scale); }
    // "12,345.50", "-0.5", "+3": grouping commas anywhere in the whole part, at most four decimals
    // (more are rounded half away from zero). Empty or anything else gives nothing.
    static std::optional<Money> fromString(QStringView text);
    // Rounds to the nearest ten-thousandth; nothing when not finite or out of range.
    static std::optional<Money> fromDouble(double value);

    constexpr qint64 raw() const { return m_raw; }
    // "12345.00": no grouping, at least two decimals, up to four when they are not zero.
    QString toString() const;
    // The same text written into out without allocating; returns its length.
    static constexpr int MaxTextLength = 24;
    int toChars(char16_t (&out)[MaxTextLength]) const;
    double toDouble() const { return double(m_raw) / Scale; }

    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_raw + b.m_raw); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_raw - b.m_raw); }

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

} // namespace pq::db

Q_DECLARE_METATYPE(pq::db::Money)
