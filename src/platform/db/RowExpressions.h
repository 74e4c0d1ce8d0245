#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace pq::db {

// One condition of a row-set filter or find.
struct FilterTerm
{
    enum class Op {
        Prefix, // Col LIKE 'text*': the value's display text begins with text (any case)
        Equal,  // Col=value: the value equals value converted to the column's type
    };
    QString column;
    Op op = Op::Prefix;
    QString text; // apostrophes already undoubled
    friend bool operator==(const FilterTerm &, const FilterTerm &) = default;
};

struct SortOrder
{
    QString column;
    bool descending = false;
    friend bool operator==(const SortOrder &, const SortOrder &) = default;
};

// Readers for the expression texts a row set accepts. Column names may be written [in brackets].
class RowExpressions
{
public:
    // Terms "Col LIKE 'text*'" or "Col=value" (value: a number, True/False or 'text') joined by
    // " AND "; inside quotes '' stands for one apostrophe. "" gives no terms (all rows).
    // Throws pq::Error(FilterCannotOpen) when the text cannot be read.
    static QList<FilterTerm> parseFilter(const QString &expression);
    // One "Col=value" term, as in "EntryId=12". Throws pq::Error(BadFind).
    static FilterTerm parseFind(const QString &criteria);
    // "Col Asc", "Col Desc" or "Col" (ascending); "" gives no order. Throws pq::Error(BadSort).
    static std::optional<SortOrder> parseSort(const QString &text);
};

} // namespace pq::db
