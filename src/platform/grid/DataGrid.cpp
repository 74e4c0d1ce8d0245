/*
 * Shows a Recordset as a table whose selected row mirrors the row set's current row. A row the
 * user picks goes to the row set through currentChanged(). The row set's currentRowChanged signal
 * comes back through followRecordset(), which reselects the row and reports it. m_following marks
 * selections the grid makes itself so they are not sent back, and m_lastRow/m_lastCol hold the
 * cell last reported so that rowColChanged carries the previous position. The grid places the
 * FilterHeader's cells again whenever its geometry or horizontal scroll changes.
 */
#include "platform/grid/DataGrid.h"

#include "platform/core/Error.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Recordset.h"
#include "platform/grid/FilterHeader.h"
#include "platform/grid/RecordsetModel.h"

#include <QLineEdit>
#include <algorithm>

namespace pq::grid {

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_model(new RecordsetModel(this)), m_header(new FilterHeader(this))
{
    setHorizontalHeader(m_header);
    m_header->setStretchLastSection(true);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(false);
    // Fixed row heights keep a long list cheap: nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->hide();

    connect(m_header, &FilterHeader::filterTextChanged, this, [this] { emit filterChanged(); });
    connect(m_header, &FilterHeader::filterCellEntered, this, &DataGrid::setCol);
    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &DataGrid::rowDoubleClicked);
    connect(m_model, &RecordsetModel::writeFailed, this, &DataGrid::errorOccurred);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSource(db::Recordset *recordset)
{
    // Drops every connection from the old row set to this grid, so its moves no longer drive the
    // selection.
    if (db::Recordset *old = m_model->recordset())
        old->disconnect(this);
    m_model->setRecordset(recordset);
    // The bound position becomes the last reported one, so the next rowColChanged names it as the
    // previous cell rather than a cell from the old row set.
    m_lastRow = row();
    m_lastCol = m_col;
    if (recordset)
        connect(recordset, &db::Recordset::currentRowChanged, this, &DataGrid::followRecordset);
    selectCurrent();
}

db::Recordset *DataGrid::dataSource() const
{
    return m_model->recordset();
}

int DataGrid::addColumn(const QString &caption, const QString &dataField, const QString &shownField)
{
    return m_model->addColumn(GridColumn{caption, dataField, shownField, {}, false, false});
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

QString DataGrid::caption(int column) const
{
    return m_model->column(column).caption;
}

QString DataGrid::dataField(int column) const
{
    return m_model->column(column).dataField;
}

QString DataGrid::shownField(int column) const
{
    return m_model->column(column).shown();
}

void DataGrid::setValueItems(int column, const QList<ValueItem> &items)
{
    QHash<QString, QString> list;
    // Keyed by the display text of each value; a later item with the same text replaces the
    // earlier one.
    for (const ValueItem &item : items)
        list.insert(db::FieldValue::displayText(item.value), item.text);
    m_model->column(column).valueList = list;
    viewport()->update();
}

void DataGrid::setColumnEditable(int column, bool editable)
{
    m_model->column(column).editable = editable;
}

void DataGrid::setColumnCheckBox(int column, bool checkBox)
{
    m_model->column(column).checkBox = checkBox;
    viewport()->update();
}

void DataGrid::setFilterBar(bool shown)
{
    m_header->setBarShown(shown);
    updateGeometries();
}

QString DataGrid::filterText(int column) const
{
    const QLineEdit *cell = m_header->filterCell(column);
    return cell ? cell->text() : QString();
}

void DataGrid::setFilterText(int column, const QString &text)
{
    if (QLineEdit *cell = m_header->filterCell(column))
        cell->setText(text);
}

QLineEdit *DataGrid::filterCell(int column) const
{
    return m_header->filterCell(column);
}

int DataGrid::row() const
{
    const db::Recordset *rs = dataSource();
    if (!rs || !rs->isOpen())
        return -1;
    const int current = rs->currentRow();
    // A current row outside 0..recordCount()-1, such as one past the end, counts as no row.
    return current >= 0 && current < rs->recordCount() ? current : -1;
}

void DataGrid::setCol(int column)
{
    // Out-of-range columns are ignored, and setting the current column again neither reselects nor
    // reports.
    if (column < 0 || column >= columnCount() || column == m_col)
        return;
    m_col = column;
    selectCurrent();
    reportCurrent();
}

void DataGrid::setEditActive()
{
    if (m_header->focusedCell() < 0)
        return;
    if (QLineEdit *cell = m_header->filterCell(m_col))
        cell->setFocus(Qt::OtherFocusReason);
}

void DataGrid::followRecordset()
{
    selectCurrent();
    reportCurrent();
}

void DataGrid::reportCurrent()
{
    // Read before they are overwritten, since the signal carries the previous row and column.
    const int lastRow = m_lastRow;
    const int lastCol = m_lastCol;
    m_lastRow = row();
    m_lastCol = m_col;
    emit rowColChanged(lastRow, lastCol);
}

void DataGrid::selectCurrent()
{
    // Set while the grid moves its own selection, so currentChanged() ignores what follows from
    // it.
    m_following = true;
    const int current = row();
    if (current < 0) {
        selectionModel()->clear();
    } else {
        // The column is clamped into range: m_col 5 with 3 columns selects column 2, and with no
        // columns it uses 0.
        const QModelIndex index = m_model->index(current, std::clamp(m_col, 0, std::max(columnCount() - 1, 0)));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                     | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_following = false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The row set moves first and the grid follows: a current index that the view moves by
    // itself while rows come and go is put right by followRecordset().
    if (m_following || m_model->isChangingRows() || !current.isValid())
        return;
    m_col = current.column();
    db::Recordset *rs = dataSource();
    // A different row is asked of the row set; the return leaves reporting to followRecordset(),
    // which runs when the row set signals the move.
    if (rs && current.row() != row()) {
        try {
            rs->moveTo(current.row()); // reported when the row set says it moved
            return;
        } catch (const Error &e) {
            // After a refused move the grid still reports a column change below, if there was one.
            emit errorOccurred(e.description());
        }
    }
    if (m_col != m_lastCol)
        reportCurrent();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only a horizontal scroll shifts the sections, so only then do the filter cells need placing
    // again.
    if (dx != 0)
        m_header->placeCells();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    m_header->placeCells();
}

} // namespace pq::grid
