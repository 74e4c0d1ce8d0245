/*
 * Reads an amount text into whole digits and cents without floating point. read is the lenient
 * scan, and readPlainNumber accepts only a bare number. Both feed characters into a
 * DigitCollector, which writes straight into the ParsedAmount being built. finish must run once,
 * after the last digit, because it applies the rounding carry and decides the sign. Whole digits
 * are kept as characters, so any length can be rounded exactly; wholeValue turns them into a
 * number when needed.
 */
#include "wording/ParsedAmount.h"

#include "wording/AmountInWords.h"

#include <QString>

namespace pq::wording {
namespace {

// Collects the digits of one number and rounds it to two decimals.
class DigitCollector
{
public:
    // Holds a reference to the amount under construction, so the collector must not outlive it.
    explicit DigitCollector(ParsedAmount &amount) : m_amount(amount) {}

    void addWholeDigit(char16_t c)
    {
        // Leading zeros are dropped: "007" keeps "7", and "0" leaves the digits empty.
        if (!m_amount.wholeDigits.isEmpty() || c != u'0')
            m_amount.wholeDigits.append(char(c));
    }
    void addFractionDigit(char16_t c)
    {
        // Only three decimals are kept and later ones are ignored. "1.2349" rounds on its third
        // decimal 4 to 1.23, so there is no double rounding through the 9.
        if (m_fractionDigits < 3)
            m_fraction[m_fractionDigits++] = c - u'0';
    }

    // Half away from zero: only the third decimal decides.
    void finish(bool minus)
    {
        m_amount.cents = m_fraction[0] * 10 + m_fraction[1];
        // A carry out of the cents ripples through trailing nines. "9.995" gives cents 100, which
        // becomes 0, and the whole digits "9" become "10". "0.995" has no whole digits, so a
        // leading '1' is inserted.
        if (m_fraction[2] >= 5 && ++m_amount.cents == 100) {
            m_amount.cents = 0;
            auto &digits = m_amount.wholeDigits;
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0)
                ++digits[i];
            else
                digits.insert(digits.begin(), '1');
        }
        // A minus on a value that rounds to zero, such as "-0.004", leaves negative false.
        m_amount.negative = minus && !m_amount.isZero();
    }

private:
    ParsedAmount &m_amount;
    int m_fraction[3] = {0, 0, 0};
    int m_fractionDigits = 0;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

ParsedAmount ParsedAmount::read(QStringView text)
{
    ParsedAmount a;

    // The markers are noted on the text as given, before anything is removed.
    bool open = false, close = false, debit = false, credit = false;
    // Markers are found anywhere in the text. "Dr " or "Cr " needs the letter, 'r' and a space in
    // sequence. Brackets only need one '(' and one ')' somewhere, in any order.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'(')
            open = true;
        else if (c == u')')
            close = true;
        else if (c == u' ' && i >= 2 && text[i - 1] == u'r') {
            if (text[i - 2] == u'D')
                debit = true;
            else if (text[i - 2] == u'C')
                credit = true;
        }
    }
    a.markerNegative = debit || (open && close);

    // Removing "Dr " can bring a new "Cr " together, so the second pass runs on the first's result.
    QString unmarked;
    QStringView rest = text;
    // Without a marker the text is scanned as given, with no copy made.
    if (debit || credit) {
        unmarked = ReplaceAll(ReplaceAll(text, u"Dr ", u""), u"Cr ", u"");
        rest = unmarked;
    }

    DigitCollector digits(a);
    // Sign accepts one leading sign. A sign or digit moves to Whole, and a '.' from Sign or Whole
    // moves to Fraction. ".5" reads 0.50, "1.2.3" reads 1.20 and "12-3" reads 12.00.
    enum { Sign, Whole, Fraction } state = Sign;
    bool minus = false;
    for (const QChar qc : rest) {
        const char16_t c = qc.unicode();
        // These characters are skipped in every state, even between digits: "1 2,3" reads 123.
        if (c == u' ' || c == u'(' || c == u')' || c == u',')
            continue;
        if (isDigit(c)) {
            if (state == Fraction) {
                digits.addFractionDigit(c);
            } else {
                state = Whole;
                digits.addWholeDigit(c);
            }
            continue;
        }
        if (state == Sign && (c == u'-' || c == u'+')) {
            minus = c == u'-';
            state = Whole;
            continue;
        }
        if (c == u'.' && state != Fraction) {
            state = Fraction;
            continue;
        }
        // Any other character ends the scan, keeping what was read so far. A second sign after a
        // sign ends it too, so "--5" reads zero.
        break;
    }
    digits.finish(minus);
    return a;
}

std::optional<ParsedAmount> ParsedAmount::readPlainNumber(QStringView text)
{
    // Only spaces, the blanks that the lenient reading skips too: both must agree on the amount.
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    // Only spaces are trimmed, and only at the ends, matching the characters read skips.
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    bool minus = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        minus = text.front() == u'-';
        text = text.sliced(1);
    }

    ParsedAmount a;
    DigitCollector digits(a);
    bool anyDigit = false;
    bool inFraction = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (isDigit(c)) {
            anyDigit = true;
            if (inFraction)
                digits.addFractionDigit(c);
            else
                digits.addWholeDigit(c);
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
        } else if (c != u',' || inFraction) {
            return std::nullopt;
        }
    }
    // A text holding only a sign, a '.', or commas has no digit and is rejected rather than read
    // as 0.
    if (!anyDigit)
        return std::nullopt;
    digits.finish(minus);
    return a;
}

quint64 ParsedAmount::wholeValue() const
{
    quint64 value = 0;
    // Digits are folded left to right: "1234" goes 1, 12, 123, 1234.
    for (const char d : wholeDigits)
        value = value * 10 + quint64(d - '0');
    return value;
}

} // namespace pq::wording
