#pragma once

// Internal to pq_db: which of a row store's rows a filter shows, and in what order.

#include "platform/db/RowExpressions.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace pq::db {

struct RowStore;

// A filter term with its column found and its value converted to the column's type.
struct ResolvedTerm
{
    int field;
    FilterTerm::Op op;
    QString prefix;
    QVariant value;
};

struct ResolvedSort
{
    int field;
    bool descending;
};

// Filter and sort evaluated on the rows held. Rows are numbered as the store keeps them.
class RowOrder
{
public:
    // Throw pq::Error(errorCode) for a column the store lacks or a value its type cannot hold.
    static std::vector<ResolvedTerm> resolveTerms(const RowStore &table, const QList<FilterTerm> &terms,
                                                  int errorCode);
    // Throws pq::Error(BadSort) for an unreadable order or an unknown column; nothing for "".
    static std::optional<ResolvedSort> resolveSort(const RowStore &table, const QString &text);
    // "Col Desc, Col Asc, ...": the terms of a row set's own order.
    static std::vector<ResolvedSort> resolveOrder(const RowStore &table, const QString &text);

    static bool matches(const RowStore &table, int row, const ResolvedTerm &term);
    static bool matchesAll(const RowStore &table, int row, const std::vector<ResolvedTerm> &terms);
    // The rows not deleted that match every term, in the store's order.
    static std::vector<int> filterRows(const RowStore &table, const std::vector<ResolvedTerm> &terms);

    // Negative, zero or positive as row a comes before, with or after row b in the row set's own
    // order: by its terms, then as read (a row read again comes after those it ties with).
    static int compareInOrder(const RowStore &table, const std::vector<ResolvedSort> &order, int a, int b);
    // Row a before row b as the view shows them: by the sort, ties in the row set's order.
    static bool viewLess(const RowStore &table, const std::optional<ResolvedSort> &sort,
                         const std::vector<ResolvedSort> &order, int a, int b);
    // rows stably sorted by sort; unchanged without one.
    static std::vector<int> sortRows(const RowStore &table, std::vector<int> rows,
                                     const std::optional<ResolvedSort> &sort);
    // Every row in the order given; ties keep the order read.
    static std::vector<int> orderRows(const RowStore &table, const std::vector<ResolvedSort> &order);
    // Sorts rows on their key columns (keys[column][i] belongs to rows[i]), the first deciding,
    // ties kept in the order given. A stable radix sort, least significant column and digit first:
    // a million rows in a few passes, where a comparison sort takes ten times longer. Digits every
    // row shares (the high ones, mostly) cost a count and no pass.
    static std::vector<int> sortOnKeys(const std::vector<int> &rows, const std::vector<std::vector<qint64>> &keys);
};

} // namespace pq::db
