#pragma once

#include <QString>
#include <functional>

namespace pq::db {
class Recordset;
}
namespace pq::grid {
class DataGrid;
}

namespace pq::forms {

// Filtering and header sorting of a grid list bound to a row set, alike on every form with one.
class GridList
{
public:
    // Filters the row set by the texts of the grid's filter cells and puts the user back into the
    // cell being typed in. A filter the row set cannot open shows "Filter Can not be Open."; any
    // other failure is passed over. Either way the row set keeps the filter it had.
    static void ApplyGridFilter(grid::DataGrid &grid, db::Recordset &rs);

    // Sorts by the clicked column, alternating the direction for the form as a whole; sortText
    // is the form's own and outlives the form's window. A failure is shown with its description.
    static void headerClick(grid::DataGrid &grid, db::Recordset &rs, QString &sortText, int column);

    // Filters and sorts as above whenever the grid reports typing in its filter bar or a header
    // click, while list() gives a row set (it may give nullptr before the form has one).
    static void filterAndSortOn(grid::DataGrid &grid, std::function<db::Recordset *()> list, QString &sortText);
};

} // namespace pq::forms
