#include "wording/AmountFigures.h"

#include "wording/ParsedAmount.h"

#include <array>

namespace pq::wording {
namespace {

// Writes the grouped figures right to left into a buffer that ends with the two decimals.
class FiguresBuffer
{
public:
    void addCents(int cents)
    {
        put(char16_t(u'0' + cents % 10));
        put(char16_t(u'0' + cents / 10));
        put(u'.');
    }
    void put(char16_t c) { m_chars[--m_start] = c; }
    QString text() const
    {
        return QString(reinterpret_cast<const QChar *>(m_chars.data() + m_start), m_chars.size() - m_start);
    }

private:
    // A 64-bit amount has at most 20 digits: with commas, sign and decimals this is enough.
    std::array<char16_t, 40> m_chars;
    qsizetype m_start = m_chars.size();
};

} // namespace

QString FormatAmountFigures(qint64 amountTenThousandths, int currencyId)
{
    const bool negative = amountTenThousandths < 0;
    // Unsigned, so that the most negative amount has a magnitude too.
    const quint64 magnitude = negative ? 0 - quint64(amountTenThousandths) : quint64(amountTenThousandths);
    const quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    quint64 whole = cents / 100;

    FiguresBuffer figures;
    figures.addCents(int(cents % 100));
    // Indian: the first comma after three digits, every further one after two more.
    const bool indian = currencyId == HomeCurrencyId;
    int digitsInGroup = 0;
    int groupSize = 3;
    do {
        if (digitsInGroup == groupSize) {
            figures.put(u',');
            digitsInGroup = 0;
            if (indian)
                groupSize = 2;
        }
        figures.put(char16_t(u'0' + whole % 10));
        whole /= 10;
        ++digitsInGroup;
    } while (whole != 0);
    if (negative && cents != 0)
        figures.put(u'-');
    return figures.text();
}

QString FormatPrintFigures(QStringView amountText)
{
    const std::optional<ParsedAmount> amount = ParsedAmount::readPlainNumber(amountText);
    if (!amount)
        return amountText.toString();

    const auto &whole = amount->wholeDigits;
    QString printed;
    printed.reserve(whole.size() + whole.size() / 3 + 4);
    if (amount->negative)
        printed += u'-';
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            printed += u',';
        printed += QLatin1Char(whole[i]);
    }
    printed += u'.';
    printed += QChar(u'0' + amount->cents / 10);
    printed += QChar(u'0' + amount->cents % 10);
    return printed;
}

} // namespace pq::wording
