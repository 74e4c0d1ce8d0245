// Arbitrary text through the amount reading, the words, the figures and the fitting. Besides the
// sanitizers, each result is checked against the slow step-by-step wording and against the
// shape every caller relies on; a mismatch aborts.

#include "LiteralWording.h"
#include "platform/core/Error.h"
#include "wording/AmountFigures.h"
#include "wording/AmountInWords.h"
#include "wording/FitTwoLines.h"
#include "wording/TextMeasurer.h"
#include "wording/WordingError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace pq::wording;

namespace {

[[noreturn]] void fail(const char *what, const QString &input, const QString &got, const QString &expected = {})
{
    std::fprintf(stderr, "%s\n input:    \"%s\"\n got:      \"%s\"\n expected: \"%s\"\n", what,
                 input.toUtf8().constData(), got.toUtf8().constData(), expected.toUtf8().constData());
    std::abort();
}

// "-", "--" or nothing, 1 to 12 digits, ".", two digits.
bool isCleanShape(const QString &clean)
{
    qsizetype i = 0;
    while (i < clean.size() && i < 2 && clean[i] == u'-')
        ++i;
    const qsizetype wholeStart = i;
    while (i < clean.size() && clean[i].isDigit() && clean[i].unicode() < 0x80)
        ++i;
    const qsizetype wholeDigits = i - wholeStart;
    return wholeDigits >= 1 && wholeDigits <= 12 && clean.size() == i + 3 && clean[i] == u'.'
        && clean[i + 1] >= u'0' && clean[i + 1] <= u'9' && clean[i + 2] >= u'0' && clean[i + 2] <= u'9';
}

void checkWords(const QString &text, NumberingSystem system, const QString &currency)
{
    const std::optional<QString> expected = literal::amountInWords(text, system, currency, QStringLiteral("Paise"));
    QString words;
    try {
        words = AmountInWords(text, system, currency, u"Paise");
    } catch (const pq::Error &e) {
        if (e.code() != AmountTooLarge || expected)
            fail("AmountInWords refused an amount", text, e.description(), expected.value_or(QString()));
        return;
    }
    if (!expected)
        fail("AmountInWords worded an amount of more than 12 whole digits", text, words);
    if (words != *expected)
        fail("AmountInWords differs from the step-by-step wording", text, words, *expected);
    if (!words.isEmpty() && (!words.endsWith(QStringLiteral(" Only")) || words.contains(QStringLiteral("  "))))
        fail("AmountInWords is not single-spaced words ending in Only", text, words);
    if (currency.isEmpty() && !words.isEmpty() && (words[0] != u' ' || words[1] == u' '))
        fail("AmountInWords does not start with exactly one space", text, words);
}

// Each character is as wide as its code modulo 50, plus one: enough to give every split.
class CodeWidthMeasurer : public TextMeasurer
{
public:
    int widthTwips(QStringView text) const override
    {
        int width = 0;
        for (const QChar c : text)
            width += 1 + c.unicode() % 50;
        return width;
    }
};

void checkFit(const QString &text, int limit)
{
    const CodeWidthMeasurer measurer;
    try {
        const TwoLines lines = FitTwoLines(text, limit, measurer);
        if (!lines.line1.endsWith(u' ') || !lines.line2.endsWith(u' ')
            || measurer.widthTwips(lines.line1) > limit
            || lines.line1 + lines.line2.chopped(1) != text + u' ')
            fail("FitTwoLines split wrongly", text, lines.line1 + u'|' + lines.line2);
    } catch (const pq::Error &e) {
        if (e.code() != FirstWordTooWide)
            fail("FitTwoLines failed with another code", text, e.description());
        // It may only fail when no prefix ending in a space fits.
        const QString all = text + u' ';
        for (qsizetype n = 1; n <= all.size(); ++n)
            if (all[n - 1] == u' ' && measurer.widthTwips(QStringView(all).first(n)) <= limit)
                fail("FitTwoLines failed although a first line fits", text, all.first(n));
    }
}

void checkFigures(const uint8_t *data, size_t size, const QString &text)
{
    qint64 amount = 0;
    std::memcpy(&amount, data, std::min(size, sizeof amount));
    const int currency = size > 8 && (data[8] & 1) ? HomeCurrencyId : 1;
    const QString figures = FormatAmountFigures(amount, currency);

    // Reading the figures back gives the amount rounded to cents.
    const bool negative = amount < 0;
    const quint64 magnitude = negative ? 0 - quint64(amount) : quint64(amount);
    const quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    const QString expected = QStringLiteral("%1%2.%3")
                                 .arg(negative && cents ? u"-" : u"")
                                 .arg(cents / 100)
                                 .arg(cents % 100, 2, 10, QLatin1Char('0'));
    const QString readBack = CleanAmountText(figures);
    if (readBack != expected && cents / 100 < 1000000000000)
        fail("FormatAmountFigures does not read back", QString::number(amount), figures, expected);

    // Printed figures stand for the same amount as the text they came from.
    const QString printed = FormatPrintFigures(text);
    if (printed != text && CleanAmountText(printed) != CleanAmountText(text))
        fail("FormatPrintFigures changed the amount", text, printed, CleanAmountText(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest becomes text: UTF-8 (invalid bytes included) or raw
    // UTF-16 code units (lone surrogates included).
    const uint8_t mode = data[0];
    const uint8_t *rest = data + 1;
    const size_t restSize = size - 1;
    const QString text = (mode & 1) ? QString::fromUtf8(reinterpret_cast<const char *>(rest), qsizetype(restSize))
                                    : QString(reinterpret_cast<const QChar *>(rest), qsizetype(restSize / 2));

    const QString clean = CleanAmountText(text);
    if (!isCleanShape(clean))
        fail("CleanAmountText is not plain figures", text, clean);

    const QString currency = (mode & 2) ? QStringLiteral("  Two  Words ") : QString();
    checkWords(text, NumberingSystem::Indian, currency);
    checkWords(text, NumberingSystem::International, currency);
    checkFigures(rest, restSize, text);
    checkFit(text, int(mode) * 8 - 200);
    return 0;
}
