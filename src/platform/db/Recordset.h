#pragma once

#include "platform/db/FieldValue.h"
#include "platform/db/Statement.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace pq::db {

class Connection;
struct RecordsetData;

// A static, client-side copy of the rows a statement returned, with a current row, a filter and a
// sort evaluated in memory, and writes to one base table by its key.
//
// Rows: "row" arguments and currentRow() count the visible rows (under filter and sort) from 0;
// currentRow() is -1 before the first row (BOF) and recordCount() after the last (EOF); both hold
// when there are no rows. Fields read as the QVariant types of FieldType; a NULL reads as an invalid
// QVariant.
//
// Writing: the row set writes to the table whose primary key is among its columns (the first such
// column decides). Only columns taken straight from that table can be assigned, never the key;
// rows can be added only when every column comes from that table. An update writes the assigned
// columns where the key and each assigned column still hold the values read, so a change made
// meanwhile by another connection is refused (RowChanged) instead of being overwritten. Moving,
// filtering, sorting or re-querying drops assignments that were not written.
class Recordset : public QObject
{
    Q_OBJECT

public:
    enum class EditMode { None, Editing, Adding };
    struct FieldDefinition
    {
        QString name;
        FieldType type;
    };

    explicit Recordset(QObject *parent = nullptr);
    ~Recordset() override;

    // Runs the statement and copies its rows; clears filter and sort; current: the first row, or
    // EOF when there is none. order ("EntryDate Desc, EntryId Desc"), when given, puts the rows in
    // that order in memory in place of an ORDER BY, which a large table answers far slower; ties
    // keep the order read.
    void open(Connection &connection, const Statement &statement, const QString &order = QString());
    // An empty row set with these fields and no database behind it: rows are added, changed and
    // deleted in memory only.
    void openInMemory(const QList<FieldDefinition> &fields);
    void close();
    bool isOpen() const;
    // Runs the statement again; filter and sort stay in force; current: the first row.
    void requery();
    // Reads the rows of one key again with readBack (the row set's statement narrowed to that key,
    // same columns) in place of those held: a row the statement now returns is put in its place
    // in the row set's order and under its filter and sort, one it no longer returns goes. So a
    // save or a delete shows without every row read again. A row set opened without an order
    // of its own is re-queried instead. Current: that row when it is shown, else the first row,
    // as after a re-query.
    void refreshKey(const QVariant &key, const Statement &readBack);
    // The same for many keys at once (every entry a batch printed): one pass over the rows held,
    // and the views told once that the rows changed. readBack gives each key's statement.
    // Current: the first row.
    void refreshKeys(const QVariantList &keys, const std::function<Statement(const QVariant &)> &readBack);

    int fieldCount() const;
    QString fieldName(int field) const;
    FieldType fieldType(int field) const;
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    bool isFieldUpdatable(int field) const;

    int recordCount() const;
    bool isBOF() const;
    bool isEOF() const;
    int currentRow() const;
    // 1-based number of the current row; 0 at BOF or EOF.
    int absolutePosition() const;
    void setAbsolutePosition(int position);
    void moveTo(int row);
    void moveFirst();
    void moveLast();
    // From the last row to EOF; nothing more at EOF.
    void moveNext();
    // From the first row to BOF; nothing more at BOF.
    void movePrevious();

    // The current row's field, with assignments not yet written. Throws NoCurrentRow at BOF/EOF.
    QVariant value(int field) const;
    QVariant value(const QString &name) const;
    // Converts to the field's type (FieldValue::convert) and keeps it until update().
    void setValue(int field, const QVariant &value);
    void setValue(const QString &name, const QVariant &value);

    // Any visible row as stored (for views bound to the row set).
    QVariant valueAt(int row, int field) const;
    QString displayText(int row, int field) const;
    // How many visible rows show each text of a field, empty ones left out: the distinct values of
    // a column without asking the engine again.
    QHash<QString, int> textCounts(int field) const;

    // "Col=value" (e.g. "EntryId=12"): the first matching row from the current one onwards
    // becomes current; EOF when there is none.
    void find(const QString &criteria);
    // See RowExpressions::parseFilter. An unreadable filter throws FilterCannotOpen and leaves the
    // previous filter in place. Current: the first row.
    void setFilter(const QString &expression);
    QString filter() const;
    // "Col Asc" / "Col Desc", stable; "" restores the statement's order. Current: the first row.
    void setSort(const QString &order);
    QString sort() const;

    // Starts a new row; it is written by update(), which reads it back with the database's
    // defaults and auto-number and makes it the current row (shown last until the next filter,
    // sort or re-query).
    void addNew();
    // Writes the assignments of the new or current row. On failure they stay pending.
    void update();
    void cancelUpdate();
    // Deletes the current row; the row after it becomes current (EOF after the last).
    void deleteCurrent();
    EditMode editMode() const;

signals:
    void rowsAboutToBeReset();
    void rowsReset(); // opened, re-queried, filtered, sorted or closed
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row); // an update was written
    void currentRowChanged(int row);

private:
    int requireField(const QString &name) const;
    void dropPending();
    void setCurrent(int row);
    void resetRows(std::vector<int> filtered);

    std::unique_ptr<RecordsetData> d;
};

} // namespace pq::db
