#include "payments/PaymentWording.h"

#include "platform/core/Error.h"
#include "wording/AmountInWords.h"
#include "wording/FitTwoLines.h"
#include "wording/ParsedAmount.h"

namespace pq::payments {
namespace {

const QString SubUnitPlaceholder = QStringLiteral("Paise");

[[noreturn]] void notANumber()
{
    throw Error(QStringLiteral("The amount is not a number."), AmountNotANumber);
}

// What the box holds on the way to a number: nothing yet, or the decimal point typed first.
bool isStartOfNumber(QStringView text)
{
    text = text.trimmed();
    return text.isEmpty() || text == u".";
}

QString wordsOf(QStringView amountText, bool calcMillion)
{
    return wording::AmountInWords(amountText,
                                  calcMillion ? wording::NumberingSystem::International
                                              : wording::NumberingSystem::Indian,
                                  QStringView(), SubUnitPlaceholder);
}

} // namespace

WordLines amountWordLines(QStringView amountText, bool calcMillion, int limitTwips,
                          const wording::TextMeasurer &measurer)
{
    if (!wording::ParsedAmount::readPlainNumber(amountText)) {
        // Words of another number must never stand beside these figures.
        if (!isStartOfNumber(amountText))
            notANumber();
        return {};
    }
    const QString words = wordsOf(amountText, calcMillion);
    if (words.isEmpty())
        return {};
    const wording::TwoLines lines = wording::FitTwoLines(words, limitTwips, measurer);
    return {lines.line1, lines.line2};
}

void checkAmount(QStringView amountText)
{
    if (!wording::ParsedAmount::readPlainNumber(amountText))
        notANumber();
    // Only the size matters here; the numbering system does not.
    wordsOf(amountText, false);
}

QString withSubCurrency(QStringView line, QStringView subCurrency)
{
    return wording::ReplaceAll(line, SubUnitPlaceholder, subCurrency);
}

} // namespace pq::payments
