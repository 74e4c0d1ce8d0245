/*
 * Writes cheque amounts in words. AmountInWords parses the text with ParsedAmount, rejects more
 * than 12 whole digits, and assembles the currency name, whole part, sub-unit and " Only" in one
 * WordsBuilder. The whole part is split into Indian groups (Crore, Lakh, Thousand) or
 * international ones (Billion, Million, Thousand), each group's words taken from a table that
 * ThreeDigitsInWords fills once. Group words can carry leading spaces, which the builder collapses
 * at each joint. SplitOffRight, ReplaceAll and CleanAmountText are standalone text helpers.
 */
#include "wording/AmountInWords.h"

#include "platform/core/Error.h"
#include "wording/ParsedAmount.h"
#include "wording/WordingError.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pq::wording {
namespace {

constexpr QStringView kUnits[] = {u"Zero", u"One", u"Two", u"Three", u"Four",
                                  u"Five", u"Six", u"Seven", u"Eight", u"Nine"};
// Index 0 is never used: there is no teen or ten for a zero digit.
constexpr QStringView kTeens[] = {u"", u"Eleven", u"Twelve", u"Thirteen", u"Fourteen",
                                  u"Fifteen", u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen"};
constexpr QStringView kTens[] = {u"", u"Ten", u"Twenty", u"Thirty", u"Forty",
                                 u"Fifty", u"Sixty", u"Seventy", u"Eighty", u"Ninety"};

constexpr int kMaxWholeDigits = 12;
// Longest words for 12 whole digits and a fraction, names aside, with room to spare.
constexpr qsizetype kWordsCapacity = 256;

// The words of every group, built once with ThreeDigitsInWords so that both always agree.
const QString &groupWords(int n)
{
    // Built on the first call as a function-local static, initialised once even across threads; n
    // must be 0 to 999.
    static const std::array<QString, 1000> table = [] {
        std::array<QString, 1000> t;
        for (int i = 0; i < 1000; ++i)
            ThreeDigitsInWords(qint16(i), t[i]);
        return t;
    }();
    return table[n];
}

// Writes the result into one preallocated string, collapsing every run of spaces to a single
// space as it goes; the same as replacing double spaces until none is left.
class WordsBuilder
{
public:
    explicit WordsBuilder(qsizetype capacity)
    {
        m_text.resize(capacity);
        m_out = reinterpret_cast<char16_t *>(m_text.data());
    }

    // A fixed piece with no double space inside: only its joint can double a space.
    void addPiece(QStringView piece)
    {
        // One leading space is dropped when the text so far ends in one. E.g. "One Thousand "
        // followed by " Twenty" gives "One Thousand Twenty".
        qsizetype skip = (!piece.isEmpty() && piece.front() == u' ' && lastIsSpace()) ? 1 : 0;
        const qsizetype n = piece.size() - skip;
        Q_ASSERT(m_len + n <= m_text.size());
        std::memcpy(m_out + m_len, piece.utf16() + skip, size_t(n) * sizeof(char16_t));
        m_len += n;
    }

    // Any text, such as a currency name that may hold spaces of its own.
    void addText(QStringView text)
    {
        for (const QChar c : text) {
            if (c == u' ' && lastIsSpace())
                continue;
            Q_ASSERT(m_len < m_text.size());
            m_out[m_len++] = c.unicode();
        }
    }

    QString take()
    {
        m_text.truncate(m_len);
        return std::move(m_text);
    }

private:
    bool lastIsSpace() const { return m_len > 0 && m_out[m_len - 1] == u' '; }

    QString m_text;
    char16_t *m_out = nullptr;
    qsizetype m_len = 0;
};

void addGroup(WordsBuilder &words, int value, QStringView scale)
{
    // A zero group writes neither words nor scale, so 1,000,005 gets no "Zero Thousand".
    if (value == 0)
        return;
    words.addPiece(groupWords(value));
    words.addPiece(scale);
}

void addIndianWhole(WordsBuilder &words, quint64 whole)
{
    const int units = int(whole % 1000);
    const int thousands = int(whole / 1000 % 100);
    const int lakhs = int(whole / 100000 % 100);
    // Crores take three digits, so up to 999 Crore come before the thousand-crore group. E.g.
    // 123456789 splits into 12 crores, 34 lakhs, 56 thousands and 789 units: Twelve Crore Thirty
    // Four Lakh Fifty Six Thousand Seven Hundred Eighty Nine.
    const int crores = int(whole / 10000000 % 1000);
    const int thousandCrores = int(whole / 10000000000 % 100);

    addGroup(words, thousandCrores, u" Thousand ");
    // With thousand-crores but no crores, "Crore" still follows, so 10,000,000,000 reads "One
    // Thousand Crore".
    if (crores != 0)
        addGroup(words, crores, u" Crore ");
    else if (thousandCrores != 0)
        words.addPiece(u"Crore ");
    addGroup(words, lakhs, u" Lakh ");
    addGroup(words, thousands, u" Thousand ");
    words.addPiece(groupWords(units));
}

void addInternationalWhole(WordsBuilder &words, quint64 whole)
{
    addGroup(words, int(whole / 1000000000 % 1000), u" Billion ");
    addGroup(words, int(whole / 1000000 % 1000), u" Million ");
    addGroup(words, int(whole / 1000 % 1000), u" Thousand ");
    words.addPiece(groupWords(int(whole % 1000)));
}

} // namespace

QString AmountInWords(QStringView amountText, NumberingSystem system, QStringView currencyName,
                      QStringView subUnitName)
{
    const ParsedAmount amount = ParsedAmount::read(amountText);
    if (amount.wholeDigits.size() > kMaxWholeDigits)
        throw Error(QStringLiteral("The amount is too large to write in words: a cheque amount can "
                                   "have at most 12 whole digits (999,999,999,999.99)."),
                    AmountTooLarge);
    if (amount.isZero())
        return QString();

    WordsBuilder words(kWordsCapacity + currencyName.size() + subUnitName.size());
    // E.g. 0.50 with sub-unit Paise gives " Paise Fifty Only", keeping its leading space.
    if (amount.wholeDigits.isEmpty()) {
        // Below one unit only the sub-unit is worded, with no currency name and no " and ".
        words.addPiece(u" ");
        words.addText(subUnitName);
        words.addPiece(u" ");
        words.addPiece(groupWords(amount.cents));
    } else {
        words.addText(currencyName);
        words.addPiece(u" ");
        if (system == NumberingSystem::International)
            addInternationalWhole(words, amount.wholeValue());
        else
            addIndianWhole(words, amount.wholeValue());
        // E.g. Rupees and 1234.05 give "Rupees One Thousand Two Hundred Thirty Four and Paise Five
        // Only". An amount with no cents gets no " and " part.
        if (amount.cents != 0) {
            words.addPiece(u" and ");
            words.addText(subUnitName);
            words.addPiece(u" ");
            words.addPiece(groupWords(amount.cents));
        }
    }
    words.addPiece(u" Only");
    return words.take();
}

void ThreeDigitsInWords(qint16 n, QString &words)
{
    if (n < 0 || n > 999)
        throw Error(QStringLiteral("Only numbers from 0 to 999 can be put into words this way, not %1.")
                        .arg(n),
                    NumberOutOfRange);
    const int h = n / 100;
    const int rest = n % 100;
    const int t = rest / 10;
    const int u = n % 10;

    // Zero appends a single space, not "Zero"; the builder either skips such groups or collapses
    // the space.
    if (n == 0) {
        words += u' ';
        return;
    }
    if (h > 0) {
        words += kUnits[h];
        words += u" Hundred";
        if (rest == 0)
            return;
        words += u' ';
        // E.g. 105 gives "One Hundred Five", 110 "One Hundred Ten", 115 "One Hundred Fifteen" and
        // 134 "One Hundred Thirty Four".
        if (rest < 10)
            words += kUnits[rest];
        else if (t == 1 && u != 0)
            words += kTeens[u];
        else if (u == 0)
            words += kTens[t];
        else {
            words += kTens[t];
            words += u' ';
            words += kUnits[u];
        }
        return;
    }
    // Without hundreds, 10 through 90 come with a leading space (" Ten", " Twenty"). 21 to 99 with
    // a nonzero unit give pairs such as "Twenty One", 11 to 19 give the teens, and 1 to 9 a single
    // unit.
    if (n >= 21 && u != 0) {
        words += kTens[t];
        words += u' ';
        words += kUnits[u];
    } else if (u == 0) {
        words += u' ';
        words += kTens[t];
    } else if (n >= 11) {
        words += kTeens[u];
    } else {
        words += kUnits[n];
    }
}

void SplitOffRight(QString &digits, QString &piece, qint16 n)
{
    // n is clamped to 0..size. "123456" with 3 keeps "123" and takes "456"; a negative n moves
    // nothing, and a large one moves everything.
    const qsizetype take = std::clamp<qsizetype>(n, 0, digits.size());
    piece = digits.right(take);
    digits.chop(take);
}

QString ReplaceAll(QStringView text, QStringView find, QStringView replacement)
{
    // An empty find would match everywhere, so the text comes back unchanged.
    if (find.isEmpty())
        return text.toString();
    QString result;
    result.reserve(text.size());
    while (!text.isEmpty()) {
        const qsizetype at = text.indexOf(find);
        if (at < 0) {
            result += text;
            break;
        }
        result += text.first(at);
        result += replacement;
        // Scanning resumes after the match, so inserted text is never rescanned and matches never
        // overlap: "aaa" with "aa" replaced by "b" gives "ba".
        text = text.sliced(at + find.size());
    }
    return result;
}

QString CleanAmountText(QStringView text)
{
    const ParsedAmount amount = ParsedAmount::read(text);
    QString clean;
    clean.reserve(kMaxWholeDigits + 6);
    if (amount.markerNegative)
        clean += u'-';
    if (amount.negative)
        clean += u'-';
    // No whole digits prints as "0", and the decimals always print as two digits.
    if (amount.wholeDigits.isEmpty()) {
        clean += u'0';
    } else {
        // Beyond 12 whole digits only the last 12 are kept: 1234567890123 keeps 234567890123.
        const qsizetype from = std::max<qsizetype>(0, amount.wholeDigits.size() - kMaxWholeDigits);
        clean += QLatin1StringView(amount.wholeDigits.constData() + from, amount.wholeDigits.size() - from);
    }
    clean += u'.';
    clean += QChar(u'0' + amount.cents / 10);
    clean += QChar(u'0' + amount.cents % 10);
    return clean;
}

} // namespace pq::wording
