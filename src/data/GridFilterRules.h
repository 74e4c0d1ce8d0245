#pragma once

#include <QList>
#include <QString>

namespace pq::data {

// One column of a grid list as the filter sees it.
struct FilterCell
{
    QString dataField;  // the row-set column the grid column shows
    QString filterText; // what the user typed in the column's filter cell
};

// The filter and sort rules of the grid lists (currency and payment), kept apart from any widget.
class GridFilterRules
{
public:
    // "Field LIKE 'text*'" for every cell whose text is more than spaces, in column order, joined
    // by " AND "; "" when no cell has text. The text goes in as typed (leading spaces count), with
    // each apostrophe doubled so that O'Neil is looked for literally.
    static QString BuildFilterClause(const QList<FilterCell> &cells);

    // The sort a header click asks for: the clicked column descending right after an ascending
    // sort of any column, otherwise ascending. The direction alternates for the list as a whole.
    static QString nextSortText(const QString &lastSortText, const QString &dataField);
};

} // namespace pq::data
