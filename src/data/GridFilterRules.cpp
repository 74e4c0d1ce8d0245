/*
 * Turns the grid lists' filter cells into a clause and works out the sort text for the next header
 * click. Both functions are static and keep no state between calls.
 */
#include "data/GridFilterRules.h"

namespace pq::data {

QString GridFilterRules::BuildFilterClause(const QList<FilterCell> &cells)
{
    QString clause;
    for (const FilterCell &cell : cells) {
        if (cell.filterText.trimmed().isEmpty())
            continue;
        if (!clause.isEmpty())
            clause += QStringLiteral(" AND ");
        QString text = cell.filterText;
        text.replace(u'\'', QStringLiteral("''"));
        // For example, field Payee with text O'Ne gives Payee LIKE 'O''Ne*', and a second filled
        // cell adds " AND " before its own term.
        clause += cell.dataField + QStringLiteral(" LIKE '") + text + QStringLiteral("*'");
    }
    return clause;
}

QString GridFilterRules::nextSortText(const QString &lastSortText, const QString &dataField)
{
    // Only the trailing direction word is read: after "Amount Asc", a click on Payee gives "Payee
    // Desc".
    if (lastSortText.endsWith(QStringLiteral("Asc")))
        return dataField + QStringLiteral(" Desc");
    return dataField + QStringLiteral(" Asc");
}

} // namespace pq::data
