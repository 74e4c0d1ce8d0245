#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace pq::grid {

// One entry of a column's value list: a stored value and the text shown for it.
struct ValueItem
{
    QVariant value;
    QString text;
};

// A column of a DataGrid: what it is called, which field of the row set it shows and how.
struct GridColumn
{
    QString caption;
    // The field the column stands for: the list sorts by it, and edits are written to it.
    QString dataField;
    // Where it differs, the field whose text the column shows and its filter cell looks in (a
    // date in the form the rest of the program shows it, sorted by its stored date).
    QString shownField;
    // Shown text by the stored value's display text; values not listed show as they are.
    QHash<QString, QString> valueList;
    bool editable = false;
    // A yes/no or 0/1 field shown (and, when editable, ticked) as a check box.
    bool checkBox = false;

    const QString &shown() const { return shownField.isEmpty() ? dataField : shownField; }
};

} // namespace pq::grid
