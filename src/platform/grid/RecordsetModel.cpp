/*
 * Presents a row set as a flat table whose columns are the GridColumn entries added here, reading
 * each cell from the row set on demand. setRecordset hooks the row set's change signals to the
 * matching model begin/end calls, and each structural change holds m_changingRows true between its
 * two signals. m_fields maps each column to the row set's field index; it is rebuilt whenever the
 * columns or the row set's fields can change, and data, flags and setData all go through it. Edits
 * go to the row set's current row, which setData moves first, and a refused write is rolled back
 * and reported through writeFailed.
 */
#include "platform/grid/RecordsetModel.h"

#include "platform/core/Error.h"
#include "platform/db/FieldValue.h"

namespace pq::grid {

RecordsetModel::RecordsetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(db::Recordset *recordset)
{
    // The reset brackets the whole swap so views drop every index into the old row set before it
    // is replaced.
    beginResetModel();
    // Only this model's connections to the old row set are cut; its other listeners keep theirs.
    if (m_recordset)
        m_recordset->disconnect(this);
    m_recordset = recordset;
    if (recordset) {
        // Each about-to signal opens a model change that the matching done signal closes, so the
        // pairs must arrive in order and never nest.
        connect(recordset, &db::Recordset::rowsAboutToBeReset, this, [this] {
            m_changingRows = true;
            beginResetModel();
        });
        connect(recordset, &db::Recordset::rowsReset, this, [this] {
            // A reset may reopen the row set with other fields, so field indexes are looked up
            // again before views read anything.
            resolveFields();
            endResetModel();
            m_changingRows = false;
        });
        connect(recordset, &db::Recordset::rowAboutToBeInserted, this, [this](int row) {
            m_changingRows = true;
            beginInsertRows({}, row, row);
        });
        connect(recordset, &db::Recordset::rowInserted, this, [this] {
            endInsertRows();
            m_changingRows = false;
        });
        connect(recordset, &db::Recordset::rowAboutToBeRemoved, this, [this](int row) {
            m_changingRows = true;
            beginRemoveRows({}, row, row);
        });
        connect(recordset, &db::Recordset::rowRemoved, this, [this] {
            endRemoveRows();
            m_changingRows = false;
        });
        connect(recordset, &db::Recordset::rowChanged, this, [this](int row) {
            // A changed row repaints every column; with no columns there is no valid index range
            // to report.
            if (!m_columns.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        });
    }
    // Fields are resolved here too, for the new row set or, when it is nullptr, to -1 for every
    // column.
    resolveFields();
    endResetModel();
}

int RecordsetModel::addColumn(const GridColumn &column)
{
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.append(column);
    // The new column's field is looked up while the insert is still open, so the first read
    // already finds it.
    resolveFields();
    endInsertColumns();
    return at;
}

int RecordsetModel::fieldOf(int column) const
{
    // Out-of-range columns read as -1, as do columns whose field the row set lacks.
    return m_fields.value(column, -1);
}

void RecordsetModel::resolveFields()
{
    m_fields.clear();
    // A closed or missing row set gives -1 for every column, so nothing reads from it until it
    // opens and resets.
    const bool open = m_recordset && m_recordset->isOpen();
    for (const GridColumn &column : std::as_const(m_columns))
        m_fields.append(open ? m_recordset->fieldIndex(column.shown()) : -1);
}

bool RecordsetModel::isOnRow(int row) const
{
    return m_recordset && m_recordset->isOpen() && row >= 0 && row < m_recordset->recordCount();
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_recordset || !m_recordset->isOpen())
        return 0;
    return m_recordset->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    const int field = fieldOf(index.column());
    if (field < 0 || !isOnRow(index.row()))
        return {};
    const GridColumn &column = m_columns.at(index.column());
    try {
        // A check-box column answers only the check state, so it shows no text beside the box.
        if (column.checkBox) {
            if (role == Qt::CheckStateRole)
                return m_recordset->valueAt(index.row(), field).toBool() ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role == Qt::DisplayRole) {
            const QString text = m_recordset->displayText(index.row(), field);
            // The value list is keyed by display text: with {"1": "Yes"}, a cell whose text is "1"
            // shows "Yes", and any other text shows unchanged.
            return column.valueList.value(text, text);
        }
        if (role == Qt::EditRole)
            return m_recordset->displayText(index.row(), field);
    } catch (const Error &) {
        // A row that went away under the view shows empty until the view catches up.
    }
    return {};
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        const GridColumn &column = m_columns.at(section);
        if (role == Qt::DisplayRole)
            return column.caption;
        // A column without a heading is named after its field for a screen reader.
        if (role == Qt::AccessibleTextRole)
            return column.caption.isEmpty() ? column.dataField : column.caption;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int field = fieldOf(index.column());
    // A column is writable only when it is marked editable and the row set allows writing its
    // field; a check-box column is then checkable instead of editable.
    if (field < 0 || !m_columns.at(index.column()).editable || !m_recordset->isFieldUpdatable(field))
        return flags;
    return flags | (m_columns.at(index.column()).checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool RecordsetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Going through flags keeps the same rules as the view: a read-only cell or a row out of range
    // is refused before anything is written.
    if (!(flags(index) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)) || !isOnRow(index.row()))
        return false;
    const GridColumn &column = m_columns.at(index.column());
    const int field = fieldOf(index.column());
    QVariant stored;
    if (column.checkBox && role == Qt::CheckStateRole) {
        // Yes/no fields hold true as -1, check-box flags as 1.
        const bool ticked = value.toInt() == Qt::Checked;
        if (m_recordset->fieldType(field) == db::FieldType::YesNo)
            stored = ticked;
        else
            stored = ticked ? 1 : 0;
    } else if (!column.checkBox && role == Qt::EditRole) {
        stored = value;
    } else {
        // Any other role, or a check state on a text column, is not written.
        return false;
    }
    try {
        // The row set writes to its current row, so it is moved to the edited row first.
        if (m_recordset->currentRow() != index.row())
            m_recordset->moveTo(index.row());
        m_recordset->setValue(field, stored);
        m_recordset->update();
    } catch (const Error &e) {
        try {
            // Any pending change is rolled back; a failing rollback is ignored so that the first
            // error is the one reported.
            m_recordset->cancelUpdate();
        } catch (const Error &) {
        }
        emit writeFailed(e.description());
        return false;
    }
    return true;
}

} // namespace pq::grid
