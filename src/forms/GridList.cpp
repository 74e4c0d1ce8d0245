/*
 * Binds a data grid's filter bar and header clicks to a row set: the filter cells' texts become a
 * filter clause, and a header click turns the form's sort text into the next one. The connections
 * ask list() for the row set on each signal, so that set may be replaced, or still absent, after
 * they are made.
 */
#include "forms/GridList.h"

#include "data/GridFilterRules.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Dialogs.h"

namespace pq::forms {

using ui::MsgButtons;
using ui::MsgIcon;

void GridList::ApplyGridFilter(grid::DataGrid &grid, db::Recordset &rs)
{
    QList<data::FilterCell> cells;
    for (int column = 0; column < grid.columnCount(); ++column)
        cells.append({grid.shownField(column), grid.filterText(column)});
    // Read before the filter changes the rows, so that the user is put back in the same column.
    const int column = grid.col();
    try {
        // The grid keeps its columns and filter cells while the rows change.
        rs.setFilter(data::GridFilterRules::BuildFilterClause(cells));
        grid.setCol(column);
        grid.setEditActive();
    } catch (const Error &e) {
        if (e.code() == db::FilterCannotOpen)
            ui::msgBox(QStringLiteral("Filter Can not be Open."), MsgButtons::Ok, MsgIcon::Critical, &grid);
    }
}

void GridList::headerClick(grid::DataGrid &grid, db::Recordset &rs, QString &sortText, int column)
{
    try {
        sortText = data::GridFilterRules::nextSortText(sortText, grid.dataField(column));
        rs.setSort(sortText);
    } catch (const Error &e) {
        ui::msgBox(e.description(), MsgButtons::Ok, MsgIcon::None, &grid);
    }
}

void GridList::filterAndSortOn(grid::DataGrid &grid, std::function<db::Recordset *()> list, QString &sortText)
{
    QObject::connect(&grid, &grid::DataGrid::filterChanged, &grid, [&grid, list] {
        if (db::Recordset *rs = list())
            ApplyGridFilter(grid, *rs);
    });
    // sortText is captured by reference. The grid is the context object, so these connections end
    // when the grid is destroyed.
    QObject::connect(&grid, &grid::DataGrid::headerClicked, &grid, [&grid, list, &sortText](int column) {
        if (db::Recordset *rs = list())
            headerClick(grid, *rs, sortText, column);
    });
}

} // namespace pq::forms
