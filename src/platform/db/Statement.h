#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace pq::db {

// A column a row set adds to each of its rows from another of its whole-number or date columns:
// the program writes its text when it is shown, filtered or sorted, and keeps none. A million
// dates written out by the engine cost more than reading the rest of the list.
struct ShownColumn
{
    static constexpr int MaxLength = 32;
    QString name;
    QString source;
    // Writes the text of value (a date as its Julian day) into out, MaxLength at most, and
    // returns its length.
    int (*format)(qint64 value, char16_t *out) = nullptr;
};

// An SQL text with "?" placeholders and the values bound to them in order. Values are never
// spliced into the text. Bound as: integers, QString, double/float, bool (-1/0), QDate
// ("YYYY-MM-DD"), Money (ten-thousandths), null QVariant (NULL).
struct Statement
{
    QString sql;
    QVariantList params;
    // Columns added to each row after those the text reads.
    QList<ShownColumn> shown = {};
};

} // namespace pq::db
