#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>
#include <QTableView>

class QLineEdit;

namespace pq::db {
class Recordset;
}

namespace pq::grid {

class FilterHeader;
class RecordsetModel;

// A list bound to a Recordset. The grid and the row set share one current row: clicking or
// keying to a row moves the row set, and moving the row set moves the grid's selection. Rows are
// read from the row set as they come into view, never copied.
//
// Columns are declared by the form (caption and data field), never taken from the row set, so the
// layout is always held: a new filter, sort or re-query changes the rows only, and the column
// widths and order, the current column and the filter cells stay as they were. Under the headers
// is a filter bar (unless switched off) with one editable cell per column; the grid only reports
// typing there (filterChanged), the form decides what to filter.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Not owned; nullptr unbinds. Binding does not move the row set.
    void setDataSource(db::Recordset *recordset);
    db::Recordset *dataSource() const;

    // Columns, numbered from 0 in the order added.
    // shownField: where it differs, the field whose text the column shows and filters on; the
    // data field still gives the sort.
    int addColumn(const QString &caption, const QString &dataField, const QString &shownField = QString());
    int columnCount() const;
    QString caption(int column) const;
    QString dataField(int column) const;
    // The field shown and filtered in the column.
    QString shownField(int column) const;
    // Shows a text instead of a stored value, e.g. 1 as "Yes".
    void setValueItems(int column, const QList<ValueItem> &items);
    // An editable column writes each edit to the row set at once (assign, then update).
    void setColumnEditable(int column, bool editable);
    // Shows a yes/no or 0/1 field as a check box; ticking it in an editable column writes -1 (yes/no)
    // or 1 (a 0/1 flag).
    void setColumnCheckBox(int column, bool checkBox);

    // The filter bar is shown unless switched off.
    void setFilterBar(bool shown);
    QString filterText(int column) const;
    void setFilterText(int column, const QString &text);
    QLineEdit *filterCell(int column) const;

    // The row set's current row (0-based, under its filter and sort); -1 when it has none.
    int row() const;
    // The current column, kept while rows change.
    int col() const { return m_col; }
    void setCol(int column);
    // Puts the current column's filter cell back into editing when the filter bar has the focus,
    // so that typing goes on there.
    void setEditActive();

signals:
    // The text of a filter cell changed (typed or set).
    void filterChanged();
    // A column header was clicked; column counts from 0.
    void headerClicked(int column);
    // The current row or column changed, by the user or by the row set moving; the arguments are
    // the row and column before.
    void rowColChanged(int lastRow, int lastColumn);
    void rowDoubleClicked();
    // An edit or a move that the row set refused; nothing was written.
    void errorOccurred(const QString &description);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void followRecordset();
    void selectCurrent();
    void reportCurrent();

    RecordsetModel *m_model;
    FilterHeader *m_header;
    int m_col = 0;
    int m_lastRow = -1; // the current cell last reported
    int m_lastCol = 0;
    bool m_following = false;
};

} // namespace pq::grid
