#include "exchange/SheetAmount.h"

#include <QLocale>

namespace pq::exchange {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Whether whole (digits and commas, no sign) is ungrouped, grouped in threes, or grouped the
// Indian way: threes at the right, twos before them.
bool groupsWell(QStringView whole)
{
    const qsizetype lastComma = whole.lastIndexOf(u',');
    if (lastComma < 0)
        return true;
    // Every group after the first: three digits at the right, then threes or twos throughout.
    if (whole.size() - lastComma - 1 != 3)
        return false;
    const QList<QStringView> groups = whole.split(u',');
    const qsizetype first = groups.front().size();
    if (first < 1 || first > 3)
        return false;
    qsizetype inner = -1; // the size of the groups between the first and the last
    for (qsizetype i = 1; i + 1 < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        if ((size != 2 && size != 3) || (inner >= 0 && size != inner))
            return false;
        inner = size;
    }
    // Indian groups before the last three are twos, led by one or two digits.
    return inner != 2 || first <= 2;
}

} // namespace

std::optional<wording::ParsedAmount> SheetAmount::read(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    QStringView whole = trimmed;
    if (!whole.isEmpty() && (whole.front() == u'-' || whole.front() == u'+'))
        whole = whole.sliced(1);
    const qsizetype point = whole.indexOf(u'.');
    if (point >= 0)
        whole = whole.first(point);
    for (const QChar c : whole) {
        if (!isDigit(c) && c != u',')
            return std::nullopt;
    }
    if (!groupsWell(whole))
        return std::nullopt;
    return wording::ParsedAmount::readPlainNumber(trimmed);
}

QString SheetAmount::numberText(double value)
{
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

QString SheetAmount::storedText(const wording::ParsedAmount &amount)
{
    QString text = amount.negative ? QStringLiteral("-") : QString();
    text += amount.wholeDigits.isEmpty() ? QStringLiteral("0")
                                         : QString::fromLatin1(amount.wholeDigits.data(), amount.wholeDigits.size());
    return text + QStringLiteral(".%1").arg(amount.cents, 2, 10, QLatin1Char('0'));
}

} // namespace pq::exchange
