#pragma once

#include "platform/db/Recordset.h"
#include "platform/grid/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace pq::grid {

// The rows of a Recordset as a table of the given columns. Nothing is copied: every cell is read
// from the row set when a view asks for it, so a list of any length costs only what is on screen.
// Edits of editable columns are written to the row set at once (assign, then update).
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetModel(QObject *parent = nullptr);

    // Not owned; nullptr unbinds.
    void setRecordset(db::Recordset *recordset);
    db::Recordset *recordset() const { return m_recordset; }

    int addColumn(const GridColumn &column);
    const GridColumn &column(int column) const { return m_columns.at(column); }
    GridColumn &column(int column) { return m_columns[column]; }
    // The row set's field shown in a column (GridColumn::shown()); -1 when the row set has no
    // such field.
    int fieldOf(int column) const;
    // True while rows are being inserted, removed or reset: a view's current index moves then on
    // its own and must not move the row set.
    bool isChangingRows() const { return m_changingRows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // An edit the row set refused; it was dropped.
    void writeFailed(const QString &description);

private:
    void resolveFields();
    bool isOnRow(int row) const;

    QPointer<db::Recordset> m_recordset;
    QList<GridColumn> m_columns;
    QList<int> m_fields;
    bool m_changingRows = false;
};

} // namespace pq::grid
