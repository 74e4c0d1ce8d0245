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
    QString dataField;
    // Shown text by the stored value's display text; values not listed show as they are.
    QHash<QString, QString> valueList;
    bool editable = false;
    // A yes/no or 0/1 field shown (and, when editable, ticked) as a check box.
    bool checkBox = false;
};

} // namespace pq::grid
