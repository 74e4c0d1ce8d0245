#include "payments/PaymentWording.h"

#include "platform/core/Error.h"
#include "wording/AmountInWords.h"
#include "wording/FitTwoLines.h"
#include "wording/ParsedAmount.h"

#include <algorithm>
#include <optional>

namespace pq::payments {
namespace {

const QString SubUnitPlaceholder = QStringLiteral("Paise");
const QString NotANumber = QStringLiteral("The amount is not a number.");
const QString Negative = QStringLiteral("The amount cannot be negative.");

[[noreturn]] void notANumber()
{
    throw Error(NotANumber, AmountNotANumber);
}

// What the box holds on the way to a number: nothing yet, or the decimal point typed first.
bool isStartOfNumber(QStringView text)
{
    text = text.trimmed();
    return text.isEmpty() || text == u".";
}

// Each grouping comma stands between two digits of the whole part: "5,", ",5" and "12,,3" are
// no numbers, whatever a lenient reading would make of them.
bool commasBetweenDigits(QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i] == u',' && (i == 0 || i + 1 == whole.size() || !whole[i - 1].isDigit() || !whole[i + 1].isDigit()))
            return false;
    }
    return true;
}

// The one reading of the amount box's text; nothing when it is no number.
std::optional<wording::ParsedAmount> readAmount(QStringView text)
{
    std::optional<wording::ParsedAmount> amount = wording::ParsedAmount::readPlainNumber(text);
    if (amount && !commasBetweenDigits(text.trimmed()))
        return std::nullopt;
    return amount;
}

// The amount as plain figures with two decimals ("-1234.05"): what the words are built from.
QString figuresOf(const wording::ParsedAmount &amount)
{
    const QString whole = amount.wholeDigits.isEmpty()
                              ? QStringLiteral("0")
                              : QString::fromLatin1(amount.wholeDigits.constData(), amount.wholeDigits.size());
    return (amount.negative ? QStringLiteral("-") : QString()) + whole
           + QStringLiteral(".%1").arg(amount.cents, 2, 10, QLatin1Char('0'));
}

QString wordsOf(const wording::ParsedAmount &amount, bool calcMillion)
{
    return wording::AmountInWords(figuresOf(amount),
                                  calcMillion ? wording::NumberingSystem::International
                                              : wording::NumberingSystem::Indian,
                                  QStringView(), SubUnitPlaceholder);
}

wording::ParsedAmount numberOrThrow(QStringView amountText)
{
    const std::optional<wording::ParsedAmount> amount = readAmount(amountText);
    if (!amount)
        notANumber();
    return *amount;
}

} // namespace

WordLines amountWordLines(QStringView amountText, bool calcMillion, int limitTwips,
                          const wording::TextMeasurer &measurer)
{
    // Words of another number must never stand beside these figures.
    if (isStartOfNumber(amountText))
        return {};
    const QString words = wordsOf(numberOrThrow(amountText), calcMillion);
    if (words.isEmpty())
        return {};
    const wording::TwoLines lines = wording::FitTwoLines(words, limitTwips, measurer);
    return {lines.line1, lines.line2};
}

db::Money amountToSave(QStringView amountText)
{
    const wording::ParsedAmount amount = numberOrThrow(amountText);
    // Only the size matters here; the numbering system does not.
    wordsOf(amount, false);
    if (amount.negative)
        throw Error(Negative, AmountNegative);
    // Twelve whole digits at most, as the words have just shown.
    return db::Money::fromRaw(qint64(amount.wholeValue()) * db::Money::Scale + amount.cents * (db::Money::Scale / 100));
}

std::optional<QString> amountTextRefusal(QStringView amountText)
{
    if (amountText.isEmpty() || amountText == u".")
        return std::nullopt;
    const auto figure = [](QChar c) { return (c >= u'0' && c <= u'9') || c == u',' || c == u'.'; };
    // A minus before figures is read as what it means, to say so.
    const bool minus = amountText.front() == u'-';
    if (!std::all_of(amountText.begin() + (minus ? 1 : 0), amountText.end(), figure))
        return NotANumber;
    if (minus)
        return Negative;
    try {
        amountToSave(amountText);
    } catch (const Error &e) {
        return e.description();
    }
    const qsizetype point = amountText.indexOf(u'.');
    if (point >= 0 && amountText.size() - point - 1 > 2)
        return QStringLiteral("An amount has at most two decimals.");
    return std::nullopt;
}

QString withSubCurrency(QStringView line, QStringView subCurrency)
{
    return wording::ReplaceAll(line, SubUnitPlaceholder, subCurrency);
}

} // namespace pq::payments
