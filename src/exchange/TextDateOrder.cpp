/*
 * Reads dates typed as d/m/yyyy text and works out which order a column of them uses. parts checks
 * the shape and splits the text for the other three functions. read builds the date in the order
 * it is given. find looks for cells with a part above 12, since only one order can read those.
 */
#include "exchange/TextDateOrder.h"

namespace pq::exchange {
namespace {

// The three parts of "1/2/2027"; false when text has another shape.
bool parts(QStringView text, int &first, int &second, int &year)
{
    text = text.trimmed();
    const qsizetype slash1 = text.indexOf(u'/');
    const qsizetype slash2 = slash1 < 0 ? -1 : text.indexOf(u'/', slash1 + 1);
    // Each of the first two parts has one or two digits and the year exactly four. With no second
    // slash, slash2 is -1, so the middle length comes out negative and the shape is refused.
    if (slash1 < 1 || slash1 > 2 || slash2 - slash1 - 1 < 1 || slash2 - slash1 - 1 > 2
        || text.size() - slash2 - 1 != 4)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i != slash1 && i != slash2 && (text[i] < u'0' || text[i] > u'9'))
            return false;
    }
    first = text.first(slash1).toInt();
    second = text.sliced(slash1 + 1, slash2 - slash1 - 1).toInt();
    year = text.sliced(slash2 + 1).toInt();
    return true;
}

} // namespace

bool TextDateOrder::isTextDate(QStringView text)
{
    int first = 0, second = 0, year = 0;
    return parts(text, first, second, year);
}

QDate TextDateOrder::read(QStringView text, Order order)
{
    int first = 0, second = 0, year = 0;
    if (!parts(text, first, second, year))
        return {};
    // A part out of range, such as 31/02/2027 read day first, gives an invalid QDate.
    return order == Order::DayFirst ? QDate(year, second, first) : QDate(year, first, second);
}

TextDateOrder::Finding TextDateOrder::find(const QList<Cell> &column)
{
    std::optional<Cell> dayFirst, monthFirst, either;
    for (const Cell &cell : column) {
        int first = 0, second = 0, year = 0;
        if (!parts(cell.text, first, second, year))
            continue;
        // "13/05/2027" can only be day first (first 13, second 5), and "05/13/2027" only month
        // first. A part of 0, or both parts above 12, proves nothing.
        if (first > 12 && second >= 1 && second <= 12) {
            if (!dayFirst)
                dayFirst = cell;
        } else if (second > 12 && first >= 1 && first <= 12) {
            if (!monthFirst)
                monthFirst = cell;
        } else if (first >= 1 && first <= 12 && second >= 1 && second <= 12 && !either) {
            either = cell;
        }
    }
    Finding finding;
    if (dayFirst && monthFirst) {
        finding.kind = Finding::Kind::Contradicted;
        // When both orders are proven, the two cells are reported in sheet order, the earlier row
        // as first.
        const bool dayRowFirst = dayFirst->sheetRow < monthFirst->sheetRow;
        finding.first = dayRowFirst ? dayFirst : monthFirst;
        finding.second = dayRowFirst ? monthFirst : dayFirst;
        return finding;
    }
    // With neither order proven, the kind keeps its default, and first holds the earliest cell
    // both orders could read.
    finding.first = either;
    if (dayFirst || monthFirst) {
        finding.kind = Finding::Kind::Decided;
        finding.order = dayFirst ? Order::DayFirst : Order::MonthFirst;
    }
    return finding;
}

} // namespace pq::exchange
