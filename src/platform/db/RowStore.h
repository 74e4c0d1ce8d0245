#pragma once

// Internal to pq_db: the rows a row set holds, kept column by column.

#include "platform/db/Blocks.h"
#include "platform/db/Column.h"
#include "platform/db/Statement.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace pq::db {

class Rows;

// The rows themselves, in statement order, including deleted ones (marked).
struct RowStore
{
    std::vector<Column> columns;
    int readColumns = 0; // those read from the statement, ahead of the shown ones
    Blocks<quint8> deleted;
    int rows = 0;
    // When the rows are put in order in memory: every row in that order (rows read again by their
    // key are put in their place in it). Otherwise the rows stand in the order read.
    bool ordered = false;
    std::vector<int> order;
    QString name; // base table written to; empty: read-only (or in memory)
    int key = -1; // column holding that table's primary key
    bool canAdd = false;

    // An empty row (every column NULL); returns its number.
    int appendRow();
    // Appends the row the statement stands on, each value written once.
    void loadRow(const Rows &rows);
    // Names, types and origins of the statement's columns, and the table it may write to.
    void describe(Rows &rows);
    // Adds the shown columns after those read; throws NoSuchField for a source that is not a
    // whole-number or date column.
    void addShown(const QList<ShownColumn> &shown);

    // A shown column's text, written into out; -1 when its source is empty. A source value that is
    // not a number (another program's text) is shown as it stands.
    int shownText(const Column &c, int row, char16_t (&out)[ShownColumn::MaxLength]) const;
    QVariant shownValue(const Column &c, int row) const;
    // The value as the row set reads it (FieldType's QVariant type; NULL: invalid).
    QVariant cell(int field, int row) const;
    // The value as the database holds it, to compare with in a write.
    QVariant stored(int field, int row) const;
    // value: already converted to the column's type by FieldValue::convert.
    void store(int field, int row, const QVariant &value);

    QString displayText(int field, int row) const;
    bool startsWith(int field, int row, const QString &prefix) const;
    bool equals(int field, int row, const QVariant &wanted) const;
    // Negative, zero or positive; nulls first.
    int compare(int field, int a, int b) const;

    // Case-insensitive; -1 when there is no such column.
    int fieldIndex(const QString &name) const;
};

} // namespace pq::db
