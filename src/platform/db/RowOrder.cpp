/*
 * Turns parsed filter and sort expressions into field indexes and converted values against a
 * RowStore, then picks and orders its rows as vectors of row indexes. filterRows yields the rows a
 * filter lets through, sortRows orders them by one term and orderRows orders all rows by several
 * terms. Where a term's column allows, rows are radix-sorted on 64-bit keys built by sortKeys;
 * otherwise they are compared through RowStore::compare, with the row index breaking ties in the
 * multi-term order.
 */
#include "platform/db/RowOrder.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <utility>

namespace pq::db {
namespace {

// One key per row (of rows) that orders as compare() does, nulls first, turned round for a
// descending order: a million rows are sorted on such keys in a fraction of the time compare()
// takes through the scattered columns. Nothing for a column holding values of mixed kinds, which
// only compare() can order.
std::optional<std::vector<qint64>> sortKeys(const RowStore &table, const ResolvedSort &term, const std::vector<int> &rows)
{
    const Column &c = table.columns[size_t(term.field)];
    // No keys for a Shown column, or for a column not stored as Int whose foreign is not empty;
    // the caller then sorts through compare().
    if ((c.storage != Storage::Int && !c.foreign.isEmpty()) || c.storage == Storage::Shown)
        return std::nullopt;
    // Null rows keep the lowest possible key, so they come before every value.
    std::vector<qint64> keys(rows.size(), std::numeric_limits<qint64>::min());
    switch (c.storage) {
    case Storage::Int:
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!c.nulls[size_t(rows[i])])
                keys[i] = c.ints[size_t(rows[i])];
        }
        break;
    case Storage::Real:
        for (size_t i = 0; i < rows.size(); ++i) {
            if (c.nulls[size_t(rows[i])])
                continue;
            // The bits of a double, made to order as the numbers do (0 and -0 alike).
            const double value = c.reals[size_t(rows[i])];
            const qint64 bits = std::bit_cast<qint64>(value == 0 ? 0.0 : value);
            // Negative doubles have the sign bit set and their bits grow as the numbers fall;
            // flipping the other 63 bits reverses that, so -2.0 keys below -1.0 and every negative
            // key stays below every non-negative one.
            keys[i] = bits < 0 ? bits ^ std::numeric_limits<qint64>::max() : bits;
        }
        break;
    case Storage::Text:
    case Storage::Var: {
        // Each text of the pool in use is ranked once, through one of its rows.
        std::vector<int> idOfText(c.pool.size(), -1);
        std::vector<int> firstRow;
        std::vector<int> idOf(rows.size(), -1);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = rows[i];
            if (c.nulls[size_t(row)])
                continue;
            // Maps a pool id to a dense id in first-seen order, so only texts on the given rows
            // are ranked, not the whole pool.
            int &id = idOfText[c.textIds[size_t(row)]];
            if (id < 0) {
                id = int(firstRow.size());
                firstRow.push_back(row);
            }
            idOf[i] = id;
        }
        std::vector<int> byText(firstRow.size());
        std::iota(byText.begin(), byText.end(), 0);
        std::sort(byText.begin(), byText.end(), [&](int a, int b) {
            return table.compare(term.field, firstRow[size_t(a)], firstRow[size_t(b)]) < 0;
        });
        std::vector<qint64> rank(firstRow.size());
        for (size_t i = 0; i < byText.size(); ++i) {
            // Texts compare() finds equal (letters in another case) share a rank.
            const bool same = i > 0
                && table.compare(term.field, firstRow[size_t(byText[i - 1])], firstRow[size_t(byText[i])]) == 0;
            // A rank is the position in the sorted list, shared by a neighbour compare() finds
            // equal: texts b, B, c rank 0, 0, 2. Gaps do no harm since only order counts, and
            // every rank stays above the null key.
            rank[size_t(byText[i])] = same ? rank[size_t(byText[i - 1])] : qint64(i);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (idOf[i] >= 0)
                keys[i] = rank[size_t(idOf[i])];
        }
        break;
    }
    case Storage::Shown:
        break;
    }
    if (term.descending) {
        for (qint64 &key : keys)
            key = ~key; // turns the order round without overflow
    }
    return keys;
}

} // namespace

std::vector<ResolvedTerm> RowOrder::resolveTerms(const RowStore &table, const QList<FilterTerm> &terms, int errorCode)
{
    std::vector<ResolvedTerm> resolved;
    for (const FilterTerm &term : terms) {
        const int field = table.fieldIndex(term.column);
        if (field < 0)
            throw Error(QStringLiteral("The list has no field named \"%1\".").arg(term.column), errorCode);
        // Prefix terms keep their text; only Equal terms get a converted value.
        ResolvedTerm r{field, term.op, term.text, {}};
        if (term.op == FilterTerm::Op::Equal) {
            try {
                r.value = FieldValue::convert(table.columns[size_t(field)].type, term.text, term.column);
            } catch (const Error &e) {
                // A conversion failure is thrown again with the caller's code and the same
                // message, so a filter and a find each report their own error.
                throw Error(e.description(), errorCode);
            }
        }
        resolved.push_back(std::move(r));
    }
    return resolved;
}

std::optional<ResolvedSort> RowOrder::resolveSort(const RowStore &table, const QString &text)
{
    const std::optional<SortOrder> order = RowExpressions::parseSort(text);
    // An empty or all-space text means no sort.
    if (!order)
        return std::nullopt;
    const int field = table.fieldIndex(order->column);
    if (field < 0)
        throw Error(QStringLiteral("The list has no field named \"%1\" to sort by.").arg(order->column),
                    BadSort);
    return ResolvedSort{field, order->descending};
}

bool RowOrder::matches(const RowStore &table, int row, const ResolvedTerm &term)
{
    if (term.op == FilterTerm::Op::Equal)
        return table.equals(term.field, row, term.value);
    return table.startsWith(term.field, row, term.prefix);
}

bool RowOrder::matchesAll(const RowStore &table, int row, const std::vector<ResolvedTerm> &terms)
{
    return std::all_of(terms.begin(), terms.end(), [&](const ResolvedTerm &term) { return matches(table, row, term); });
}

std::vector<int> RowOrder::filterRows(const RowStore &table, const std::vector<ResolvedTerm> &terms)
{
    // A prefix on a text column is tried once on each distinct text, not on each of a million rows.
    std::vector<std::vector<quint8>> byText(terms.size());
    for (size_t t = 0; t < terms.size(); ++t) {
        const Column &c = table.columns[size_t(terms[t].field)];
        // Only Prefix terms on Text columns, or on Var columns with an empty foreign, get a
        // per-pool-id table of results; byText[t] stays empty for the rest, which go through
        // matches().
        if (terms[t].op != FilterTerm::Op::Prefix
            || !(c.storage == Storage::Text || (c.storage == Storage::Var && c.foreign.isEmpty())))
            continue;
        byText[t].resize(c.pool.size());
        for (size_t id = 0; id < c.pool.size(); ++id)
            byText[t][id] = c.pool.at(quint32(id)).startsWith(terms[t].prefix, Qt::CaseInsensitive);
    }
    const auto matchesTerm = [&](int row, size_t t) {
        if (byText[t].empty())
            return matches(table, row, terms[t]);
        const Column &c = table.columns[size_t(terms[t].field)];
        // A null row matches only an empty prefix, as LIKE '*' gives.
        return c.nulls[size_t(row)] ? terms[t].prefix.isEmpty() : byText[t][c.textIds[size_t(row)]] != 0;
    };
    std::vector<int> rows;
    rows.reserve(size_t(table.rows));
    const auto take = [&](int row) {
        // Deleted rows are left out whatever the filter.
        if (table.deleted[size_t(row)])
            return;
        for (size_t t = 0; t < terms.size(); ++t) {
            if (!matchesTerm(row, t))
                return;
        }
        rows.push_back(row);
    };
    // Rows come out in storage order, or in table.order when the table is ordered, so a filter
    // keeps the row set's order.
    if (!table.ordered) {
        for (int row = 0; row < table.rows; ++row)
            take(row);
    } else {
        for (int row : table.order)
            take(row);
    }
    return rows;
}

int RowOrder::compareInOrder(const RowStore &table, const std::vector<ResolvedSort> &order, int a, int b)
{
    for (const ResolvedSort &term : order) {
        const int c = table.compare(term.field, a, b);
        if (c != 0)
            return term.descending ? -c : c;
    }
    // Rows equal on every term fall back to their indexes, a strict total order, so even the
    // unstable std::sort gives one fixed result.
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool RowOrder::viewLess(const RowStore &table, const std::optional<ResolvedSort> &sort, const std::vector<ResolvedSort> &order,
              int a, int b)
{
    if (sort) {
        const int c = table.compare(sort->field, a, b);
        if (c != 0)
            return sort->descending ? c > 0 : c < 0;
    }
    return compareInOrder(table, order, a, b) < 0;
}

std::vector<int> RowOrder::sortOnKeys(const std::vector<int> &rows, const std::vector<std::vector<qint64>> &keys)
{
    constexpr int DigitBits = 16;
    constexpr size_t Buckets = size_t(1) << DigitBits;
    const size_t n = rows.size();
    std::vector<int> at(n);
    std::iota(at.begin(), at.end(), 0);
    std::vector<int> next(n);
    std::vector<quint64> flipped(n);
    std::vector<size_t> count(Buckets);
    // Least significant digit radix sort: key columns are taken last to first, each in four 16-bit
    // digits from the low end, and every pass is stable, so the first column decides and ties keep
    // the input order. Flipping the sign bit maps -1 to 0x7FFF... and 0 to 0x8000..., so unsigned
    // order matches signed order.
    for (auto column = keys.rbegin(); column != keys.rend(); ++column) {
        // Signed keys ordered as unsigned ones.
        for (size_t i = 0; i < n; ++i)
            flipped[i] = quint64((*column)[i]) ^ (quint64(1) << 63);
        for (int shift = 0; shift < 64; shift += DigitBits) {
            std::fill(count.begin(), count.end(), 0);
            for (size_t i = 0; i < n; ++i)
                ++count[(flipped[size_t(at[i])] >> shift) & (Buckets - 1)];
            // A pass is skipped when every row shares the digit, as it would change nothing; small
            // keys thus need few passes.
            if (n == 0 || count[(flipped[size_t(at[0])] >> shift) & (Buckets - 1)] == n)
                continue;
            size_t start = 0;
            for (size_t &c : count)
                start += std::exchange(c, start);
            for (size_t i = 0; i < n; ++i)
                next[count[(flipped[size_t(at[i])] >> shift) & (Buckets - 1)]++] = at[i];
            // at holds positions into rows, not row numbers, until they are mapped back at the
            // end.
            at.swap(next);
        }
    }
    std::vector<int> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = rows[size_t(at[i])];
    return sorted;
}

std::vector<int> RowOrder::sortRows(const RowStore &table, std::vector<int> rows, const std::optional<ResolvedSort> &sort)
{
    if (!sort)
        return rows;
    // A term with keys goes to the radix sort; otherwise a stable sort on compare() keeps ties in
    // their filtered order.
    if (std::optional<std::vector<qint64>> keys = sortKeys(table, *sort, rows))
        return sortOnKeys(rows, {std::move(*keys)});
    const int field = sort->field;
    if (sort->descending)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return table.compare(field, a, b) > 0; });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return table.compare(field, a, b) < 0; });
    return rows;
}

std::vector<ResolvedSort> RowOrder::resolveOrder(const RowStore &table, const QString &text)
{
    std::vector<ResolvedSort> order;
    // Each comma-separated part is resolved alone; a part of only spaces gives no term and is
    // dropped, and an unknown column throws BadSort.
    for (const QString &term : text.split(u',', Qt::SkipEmptyParts)) {
        if (const std::optional<ResolvedSort> resolved = resolveSort(table, term))
            order.push_back(*resolved);
    }
    return order;
}

std::vector<int> RowOrder::orderRows(const RowStore &table, const std::vector<ResolvedSort> &order)
{
    std::vector<int> rows(size_t(table.rows));
    std::iota(rows.begin(), rows.end(), 0);
    // With up to two terms the radix sort is tried, but used only when every term yields keys,
    // since leaving one term out would change the order.
    if (order.size() <= 2) {
        std::vector<std::vector<qint64>> keys;
        for (const ResolvedSort &term : order) {
            if (std::optional<std::vector<qint64>> termKeys = sortKeys(table, term, rows))
                keys.push_back(std::move(*termKeys));
        }
        if (keys.size() == order.size())
            return sortOnKeys(rows, keys);
    }
    // Rows start in index order and compareInOrder breaks ties by index, so both paths give the
    // same order for the same terms.
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return compareInOrder(table, order, a, b) < 0; });
    return rows;
}

} // namespace pq::db
