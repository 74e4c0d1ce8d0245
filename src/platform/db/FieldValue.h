#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

namespace pq::db {

// The column types a row set knows, each with the QVariant type its fields read as.
enum class FieldType {
    Text,    // QString
    Long,    // int (32-bit)
    Integer, // int (16-bit range)
    Money,   // pq::db::Money
    Date,    // QDate (stored as "YYYY-MM-DD" text)
    YesNo,   // bool (stored as -1 / 0)
    Single,  // float
    Double,  // double
    Variant, // an expression without a declared type: whatever the database returned
};

// Conversion rules shared by assignment, filter, find and display of row-set fields.
class FieldValue
{
public:
    // The type for a column declared as INTEGER, SMALLINT, MONEY, DATE, BOOLEAN, REAL, DOUBLE or
    // TEXT (SQLite's rules for similar names); Variant when there is no declaration.
    static FieldType typeOfDeclaration(QStringView declared);

    // value in the type's QVariant type, or a null QVariant for a null value. Text is read the way
    // a user types it: "12,345.00" into money, "000123" into the long 123, "" into a null date.
    // Throws pq::Error(ConversionFailed) naming fieldName when the value does not fit.
    static QVariant convert(FieldType type, const QVariant &value, const QString &fieldName);

    // What a grid shows and what a LIKE filter compares: text as it is, numbers in plain digits,
    // money as Money::toString ("12345.00"), dates as "YYYY-MM-DD", yes/no as "True"/"False",
    // null as "".
    static QString displayText(const QVariant &value);

    // True for QVariant's integer types (int, qlonglong, short, ...), not bool.
    static bool isWholeNumber(int typeId);
};

} // namespace pq::db
