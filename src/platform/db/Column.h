#pragma once

// Internal to pq_db: one column of a row set's rows as the row store keeps it.

#include "platform/db/Blocks.h"
#include "platform/db/FieldValue.h"
#include "platform/db/TextPool.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace pq::db {

// How a column's values are kept: one typed vector per column keeps a million rows small. An
// expression without a declared type (Var) keeps its texts like a text column and any other value
// beside them, as read. A shown column (ShownColumn) keeps nothing: its text is written from its
// source column when asked for.
enum class Storage { Int, Real, Text, Var, Shown };

inline Storage storageOf(FieldType type)
{
    switch (type) {
    case FieldType::Text: return Storage::Text;
    case FieldType::Single:
    case FieldType::Double: return Storage::Real;
    case FieldType::Variant: return Storage::Var;
    default: return Storage::Int; // whole numbers, money, yes/no, dates (as Julian days)
    }
}

// One column of the rows held, kept in the vectors its type calls for.
struct Column
{
    QString name;
    FieldType type = FieldType::Variant;
    Storage storage = Storage::Var;
    QString baseTable;  // the table the value comes from; empty for an expression
    QString baseColumn;
    bool isKey = false;     // primary key of its base table
    bool updatable = false; // may be assigned
    Blocks<qint64> ints;
    Blocks<double> reals;
    Blocks<quint32> textIds;
    TextPool pool;
    Blocks<quint8> nulls;
    int source = -1; // a shown column's source column
    int (*format)(qint64, char16_t *) = nullptr;
    // Rows whose value does not fit the column's type (text typed into a number column by another
    // program; a number in a Var column), kept as read so they are shown, refused by a reader and
    // matched by a write check.
    QHash<int, QVariant> foreign;

    const QString &text(int row) const { return pool.at(textIds[size_t(row)]); }

    const QVariant *foreignAt(int row) const
    {
        if (foreign.isEmpty())
            return nullptr;
        const auto found = foreign.constFind(row);
        return found == foreign.cend() ? nullptr : &*found;
    }
};

} // namespace pq::db
