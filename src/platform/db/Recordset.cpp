/*
 * Keeps a list of rows read from a statement, or built in memory, together with the views the user
 * navigates. All rows live in a RowStore: filtered holds the storage indices that pass the filter
 * in statement order, view holds those same indices in sort order, and position is an index into
 * view. Navigation, filtering, sorting and edits change these index vectors and emit signals
 * before and after each change, so a connected model can follow. Assignments collect in pending
 * until update() writes them through RecordWriter (skipped in memory) and then into the store;
 * moving, filtering or sorting discards them. requery() and refreshKey(s) read from the connection
 * before they change any state.
 */
#include "platform/db/Recordset.h"

#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionImpl.h"
#include "platform/db/DbError.h"
#include "platform/db/ListReader.h"
#include "platform/db/RecordWriter.h"
#include "platform/db/RowExpressions.h"
#include "platform/db/RowOrder.h"
#include "platform/db/RowStore.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

namespace pq::db {
namespace {

[[noreturn]] void noCurrentRow()
{
    throw Error(QStringLiteral("There is no current record: the list is before its first or after "
                               "its last record."),
                NoCurrentRow);
}

} // namespace

// All the state of one list; open() and close() replace it as a whole, so a failed open leaves the
// previous list untouched.
struct RecordsetData
{
    std::shared_ptr<ConnectionImpl> connection;
    Statement statement;
    bool open = false;
    // In-memory lists have no connection: writes and re-reads are skipped and rows exist only in
    // table.
    bool inMemory = false;
    RowStore table;

    QString filterText;
    std::vector<ResolvedTerm> terms;
    QString sortText;
    std::optional<ResolvedSort> sort;

    // Both hold storage row indices. A deleted row is taken out of both, but its storage row stays
    // and is marked in table.deleted.
    std::vector<int> filtered; // visible rows in statement order
    std::vector<int> view;     // visible rows in sort order
    // -1 is before the first row and view.size() is after the last; only values in between are on
    // a row.
    int position = -1;

    Recordset::EditMode mode = Recordset::EditMode::None;
    // One slot per column. A filled slot is a value assigned since the last update or drop, and
    // value() returns it in place of the stored one.
    std::vector<std::optional<QVariant>> pending; // assignments not yet written

    RecordWriter writer;

    // The order the rows are put in after reading, instead of the statement's.
    QString orderText;

    void requireOpen() const
    {
        if (!open)
            throw Error(QStringLiteral("The list is not open."), NotOpen);
    }
    bool onRow() const { return position >= 0 && position < int(view.size()); }
    int currentStorageRow() const
    {
        if (!onRow())
            noCurrentRow();
        return view[size_t(position)];
    }
    void checkField(int field) const
    {
        requireOpen();
        if (field < 0 || field >= int(table.columns.size()))
            throw Error(QStringLiteral("The list has no field number %1.").arg(field), NoSuchField);
    }
    int viewRow(int row) const
    {
        requireOpen();
        if (row < 0 || row >= int(view.size()))
            throw Error(QStringLiteral("The list has no record number %1.").arg(row + 1), NoCurrentRow);
        return view[size_t(row)];
    }

    // A row read again by its key can be put in its place: the row set orders its rows itself and
    // has a whole-number key. Otherwise the engine alone knows the place: all are read again.
    bool placesRowsByKey() const
    {
        // refreshKey(s) find the old copies by the key's integers and place new rows by comparing
        // order, so they need both conditions.
        return table.ordered && table.key >= 0 && table.columns[size_t(table.key)].storage == Storage::Int;
    }

    // Reads every row of the statement; when orderText is set, the rows get that computed order in
    // place of the statement's.
    RowStore load() const
    {
        RowStore fresh = ListReader::read(*connection, statement);
        if (!orderText.isEmpty()) {
            fresh.ordered = true;
            fresh.order = RowOrder::orderRows(fresh, RowOrder::resolveOrder(fresh, orderText));
        }
        return fresh;
    }
};

Recordset::Recordset(QObject *parent) : QObject(parent), d(std::make_unique<RecordsetData>()) {}

Recordset::~Recordset() = default;

void Recordset::open(Connection &connection, const Statement &statement, const QString &order)
{
    // The new state is built aside: if the connection is closed or the read throws, d still holds
    // the old list and no signal is sent.
    auto fresh = std::make_unique<RecordsetData>();
    fresh->connection = connection.impl();
    fresh->statement = statement;
    fresh->orderText = order;
    if (!fresh->connection || !fresh->connection->isOpen())
        throw Error(QStringLiteral("The database connection is closed."), NotOpen);
    fresh->table = fresh->load();
    fresh->open = true;
    fresh->filtered = RowOrder::filterRows(fresh->table, {});
    fresh->view = fresh->filtered;
    // Position 0 even when there are no rows; isBOF and isEOF report both ends for an empty view.
    fresh->position = 0;
    fresh->pending.resize(fresh->table.columns.size());
    // The swap is bracketed by reset signals, so a model sees the old rows until rowsReset.
    emit rowsAboutToBeReset();
    d = std::move(fresh);
    emit rowsReset();
    emit currentRowChanged(d->position);
}

void Recordset::openInMemory(const QList<FieldDefinition> &fields)
{
    auto fresh = std::make_unique<RecordsetData>();
    fresh->inMemory = true;
    fresh->open = true;
    fresh->table.canAdd = true;
    for (const FieldDefinition &field : fields) {
        Column c;
        c.name = field.name;
        c.type = field.type;
        c.storage = storageOf(field.type);
        c.updatable = true;
        fresh->table.columns.push_back(std::move(c));
    }
    // Every column of an in-memory list counts as read.
    fresh->table.readColumns = int(fresh->table.columns.size());
    fresh->pending.resize(fresh->table.columns.size());
    fresh->position = 0;
    emit rowsAboutToBeReset();
    d = std::move(fresh);
    emit rowsReset();
    emit currentRowChanged(d->position);
}

void Recordset::close()
{
    emit rowsAboutToBeReset();
    // A default RecordsetData is not open and has position -1.
    d = std::make_unique<RecordsetData>();
    emit rowsReset();
    emit currentRowChanged(d->position);
}

bool Recordset::isOpen() const
{
    return d->open;
}

void Recordset::requery()
{
    d->requireOpen();
    if (d->inMemory)
        return;
    // Pending edits are dropped before the read, so they are lost even if the read below fails.
    dropPending();
    RecordsetData &s = *d;
    // Everything is built first, so a failure leaves the old rows in place.
    RowStore fresh = s.load();
    std::vector<ResolvedTerm> terms =
        RowOrder::resolveTerms(fresh, RowExpressions::parseFilter(s.filterText), FilterCannotOpen);
    const std::optional<ResolvedSort> sort = RowOrder::resolveSort(fresh, s.sortText);
    std::vector<int> filtered = RowOrder::filterRows(fresh, terms);
    std::vector<int> view = RowOrder::sortRows(fresh, filtered, sort);
    emit rowsAboutToBeReset();
    s.table = std::move(fresh);
    s.terms = std::move(terms);
    s.sort = sort;
    s.filtered = std::move(filtered);
    s.view = std::move(view);
    // Pending is resized to the new column count, which may differ from the old one.
    s.pending.assign(s.table.columns.size(), std::nullopt);
    s.position = 0;
    emit rowsReset();
    emit currentRowChanged(s.position);
}

void Recordset::refreshKey(const QVariant &key, const Statement &readBack)
{
    d->requireOpen();
    RecordsetData &s = *d;
    if (s.inMemory)
        return;
    // Rows can only be placed by key when the conditions above hold; otherwise the whole list is
    // read again.
    if (!s.placesRowsByKey()) {
        requery();
        return;
    }
    const int keyField = s.table.key;
    const std::vector<ResolvedSort> order = RowOrder::resolveOrder(s.table, s.orderText);

    // The rows are read before anything changes: a failure leaves the list as it was.
    RowStore &t = s.table;
    // readAgain appends the rows it reads after those already held. With 100 rows held and one row
    // read back, first is 100 and last is 101.
    const int first = t.rows;
    ListReader::readAgain(*s.connection, readBack, t);
    const int last = t.rows;

    // Pending edits are dropped only after the read succeeds, so a failed read keeps them.
    dropPending();
    const Column &keyColumn = t.columns[size_t(keyField)];
    const qint64 wanted = key.toLongLong();
    const auto eraseFrom = [](std::vector<int> &rows, int row) {
        const auto at = std::find(rows.begin(), rows.end(), row);
        if (at == rows.end())
            return -1;
        const int index = int(at - rows.begin());
        rows.erase(at);
        return index;
    };
    // Old copies of the key are marked deleted and taken out of every list; a removal signal is
    // sent only for copies that were visible.
    for (int row = 0; row < first; ++row) {
        if (t.deleted[size_t(row)] || keyColumn.nulls[size_t(row)] || keyColumn.ints[size_t(row)] != wanted)
            continue;
        t.deleted[size_t(row)] = 1;
        eraseFrom(t.order, row);
        // -1 means the old copy had failed the filter, so it was not in view either and nothing is
        // signalled.
        if (eraseFrom(s.filtered, row) < 0)
            continue;
        const auto at = std::find(s.view.begin(), s.view.end(), row);
        const int index = int(at - s.view.begin());
        emit rowAboutToBeRemoved(index);
        s.view.erase(at);
        emit rowRemoved(index);
    }

    const auto inOrder = [&](int a, int b) { return RowOrder::compareInOrder(t, order, a, b) < 0; };
    const auto inView = [&](int a, int b) { return RowOrder::viewLess(t, s.sort, order, a, b); };
    int shownAt = -1;
    for (int row = first; row < last; ++row) {
        // upper_bound puts a new row after rows that compare equal, so rows with equal order keep
        // the order in which they were read.
        t.order.insert(std::upper_bound(t.order.begin(), t.order.end(), row, inOrder), row);
        if (!RowOrder::matchesAll(t, row, s.terms))
            continue;
        s.filtered.insert(std::upper_bound(s.filtered.begin(), s.filtered.end(), row, inOrder), row);
        const auto at = std::upper_bound(s.view.begin(), s.view.end(), row, inView);
        shownAt = int(at - s.view.begin());
        emit rowAboutToBeInserted(shownAt);
        s.view.insert(at, row);
        emit rowInserted(shownAt);
    }
    // The current row becomes the last re-read row that is visible, or 0 when none passes the
    // filter (for example, when its new values no longer match).
    s.position = shownAt >= 0 ? shownAt : 0;
    emit currentRowChanged(s.position);
}

void Recordset::refreshKeys(const QVariantList &keys, const std::function<Statement(const QVariant &)> &readBack)
{
    d->requireOpen();
    RecordsetData &s = *d;
    if (s.inMemory)
        return;
    if (!s.placesRowsByKey()) {
        requery();
        return;
    }
    const int keyField = s.table.key;
    const std::vector<ResolvedSort> order = RowOrder::resolveOrder(s.table, s.orderText);
    RowStore &t = s.table;
    const int first = t.rows;
    // Each key is read back by its own statement, and all reads finish before any list changes, so
    // a failure leaves the list as it was.
    QSet<qint64> wanted;
    for (const QVariant &key : keys) {
        wanted.insert(key.toLongLong());
        ListReader::readAgain(*s.connection, readBack(key), t);
    }
    const int last = t.rows;

    // One pass over the rows held, then the new ones merged into each list in place.
    dropPending();
    const Column &keyColumn = t.columns[size_t(keyField)];
    // Every held row with a wanted key is marked deleted; the lists drop them below in a single
    // pass each.
    for (int row = 0; row < first; ++row) {
        if (!keyColumn.nulls[size_t(row)] && wanted.contains(keyColumn.ints[size_t(row)]))
            t.deleted[size_t(row)] = 1;
    }
    const auto gone = [&t](int row) { return t.deleted[size_t(row)] != 0; };
    const auto inOrder = [&](int a, int b) { return RowOrder::compareInOrder(t, order, a, b) < 0; };
    const auto inView = [&](int a, int b) { return RowOrder::viewLess(t, s.sort, order, a, b); };
    // The new rows are sorted on their own and then merged. inplace_merge needs both halves sorted
    // by the same less, and into already is.
    const auto mergeIn = [](std::vector<int> &into, std::vector<int> rows, const auto &less) {
        std::sort(rows.begin(), rows.end(), less);
        const auto middle = into.insert(into.end(), rows.begin(), rows.end());
        std::inplace_merge(into.begin(), middle, into.end(), less);
    };
    std::vector<int> added(size_t(last - first));
    std::iota(added.begin(), added.end(), first);
    std::vector<int> shown;
    std::copy_if(added.begin(), added.end(), std::back_inserter(shown), [&](int row) { return RowOrder::matchesAll(t, row, s.terms); });
    // filtered and view are edited as copies and swapped in between the reset signals.
    std::vector<int> filtered = s.filtered;
    std::vector<int> view = s.view;
    std::erase_if(t.order, gone);
    std::erase_if(filtered, gone);
    std::erase_if(view, gone);
    mergeIn(t.order, added, inOrder);
    mergeIn(filtered, shown, inOrder);
    mergeIn(view, shown, inView);
    emit rowsAboutToBeReset();
    s.filtered = std::move(filtered);
    s.view = std::move(view);
    s.position = 0;
    emit rowsReset();
    emit currentRowChanged(s.position);
}

int Recordset::fieldCount() const
{
    return int(d->table.columns.size());
}

QString Recordset::fieldName(int field) const
{
    d->checkField(field);
    return d->table.columns[size_t(field)].name;
}

FieldType Recordset::fieldType(int field) const
{
    d->checkField(field);
    return d->table.columns[size_t(field)].type;
}

int Recordset::fieldIndex(const QString &name) const
{
    return d->table.fieldIndex(name);
}

bool Recordset::isFieldUpdatable(int field) const
{
    d->checkField(field);
    return d->table.columns[size_t(field)].updatable;
}

int Recordset::requireField(const QString &name) const
{
    d->requireOpen();
    const int field = d->table.fieldIndex(name);
    if (field < 0)
        throw Error(QStringLiteral("The list has no field named \"%1\".").arg(name), NoSuchField);
    return field;
}

int Recordset::recordCount() const
{
    return int(d->view.size());
}

bool Recordset::isBOF() const
{
    // While adding, neither end is reported, even on an empty list; the same holds for isEOF.
    return d->mode != EditMode::Adding && (d->position < 0 || d->view.empty());
}

bool Recordset::isEOF() const
{
    return d->mode != EditMode::Adding && (d->position >= int(d->view.size()) || d->view.empty());
}

int Recordset::currentRow() const
{
    return d->position;
}

int Recordset::absolutePosition() const
{
    // 1-based: position 0 is record 1, and 0 means no current row.
    return d->onRow() ? d->position + 1 : 0;
}

void Recordset::setAbsolutePosition(int position)
{
    moveTo(position - 1);
}

void Recordset::moveTo(int row)
{
    d->requireOpen();
    dropPending();
    // viewRow throws NoCurrentRow for a row outside the view; pending edits are already dropped by
    // then.
    d->viewRow(row);
    setCurrent(row);
}

void Recordset::moveFirst()
{
    d->requireOpen();
    dropPending();
    setCurrent(0);
}

void Recordset::moveLast()
{
    d->requireOpen();
    dropPending();
    // On an empty list this lands on 0, which equals view.size(), so the list reports EOF.
    setCurrent(d->view.empty() ? 0 : int(d->view.size()) - 1);
}

void Recordset::moveNext()
{
    d->requireOpen();
    dropPending();
    // Stops at view.size(): with 3 rows, position 2 becomes 3 and then stays 3.
    setCurrent(std::min(d->position + 1, int(d->view.size())));
}

void Recordset::movePrevious()
{
    d->requireOpen();
    dropPending();
    // From EOF (3 of 3) it goes to 2; from 0 it goes to -1, and stays there.
    setCurrent(d->position <= 0 ? -1 : std::min(d->position, int(d->view.size())) - 1);
}

void Recordset::setCurrent(int row)
{
    // No signal is sent when the position does not change.
    if (row == d->position)
        return;
    d->position = row;
    emit currentRowChanged(row);
}

void Recordset::dropPending()
{
    d->mode = EditMode::None;
    d->pending.assign(d->table.columns.size(), std::nullopt);
}

QVariant Recordset::value(int field) const
{
    d->checkField(field);
    if (const std::optional<QVariant> &pending = d->pending[size_t(field)])
        return *pending;
    // While adding, a field not yet assigned reads as null rather than as the current row's value.
    if (d->mode == EditMode::Adding)
        return {};
    return d->table.cell(field, d->currentStorageRow());
}

QVariant Recordset::value(const QString &name) const
{
    return value(requireField(name));
}

void Recordset::setValue(int field, const QVariant &value)
{
    d->checkField(field);
    const Column &c = d->table.columns[size_t(field)];
    if (!c.updatable) {
        if (field == d->table.key)
            throw Error(QStringLiteral("%1 is numbered by the database and cannot be set.").arg(c.name),
                        NotUpdatable);
        throw Error(QStringLiteral("The field %1 cannot be changed in this list.").arg(c.name),
                    NotUpdatable);
    }
    // Outside an edit, this throws NoCurrentRow when the list is off its rows, before anything is
    // assigned.
    if (d->mode == EditMode::None)
        d->currentStorageRow();
    // Conversion comes before the mode changes, so a rejected value leaves the mode and pending as
    // they were.
    const QVariant converted = FieldValue::convert(c.type, value, c.name);
    if (d->mode == EditMode::None)
        d->mode = EditMode::Editing;
    d->pending[size_t(field)] = converted;
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    setValue(requireField(name), value);
}

QVariant Recordset::valueAt(int row, int field) const
{
    d->checkField(field);
    return d->table.cell(field, d->viewRow(row));
}

QString Recordset::displayText(int row, int field) const
{
    d->checkField(field);
    return d->table.displayText(field, d->viewRow(row));
}

QHash<QString, int> Recordset::textCounts(int field) const
{
    d->checkField(field);
    const Column &c = d->table.columns[size_t(field)];
    QHash<QString, int> counts;
    // These columns keep one text id per row in a pool, so rows are counted by id and each
    // distinct text is looked up only once.
    if (c.storage == Storage::Text || (c.storage == Storage::Var && c.foreign.isEmpty())) {
        // Counted by the pool's numbers first: a million rows hold a few thousand texts.
        std::vector<int> perId(c.pool.size(), 0);
        for (int row : d->view) {
            if (!c.nulls[size_t(row)])
                ++perId[c.textIds[size_t(row)]];
        }
        for (size_t id = 1; id < perId.size(); ++id) {
            if (perId[id] > 0)
                counts[c.pool.at(quint32(id))] += perId[id];
        }
        return counts;
    }
    // Other columns are counted by their display text, and empty texts are left out.
    for (int row : d->view) {
        const QString text = d->table.displayText(field, row);
        if (!text.isEmpty())
            ++counts[text];
    }
    return counts;
}

void Recordset::find(const QString &criteria)
{
    d->requireOpen();
    const FilterTerm term = RowExpressions::parseFind(criteria);
    // Resolved before pending edits are dropped, so bad criteria throws BadFind and leaves them in
    // place.
    const std::vector<ResolvedTerm> resolved = RowOrder::resolveTerms(d->table, {term}, BadFind);
    dropPending();
    // The search starts at the current row itself, or at 0 when before the first. With no match it
    // ends at view.size(), which is EOF.
    int row = std::max(d->position, 0);
    const int count = int(d->view.size());
    while (row < count && !RowOrder::matches(d->table, d->view[size_t(row)], resolved.front()))
        ++row;
    setCurrent(row);
}

void Recordset::setFilter(const QString &expression)
{
    d->requireOpen();
    // A bad expression throws FilterCannotOpen before the old filter or pending edits change.
    std::vector<ResolvedTerm> terms =
        RowOrder::resolveTerms(d->table, RowExpressions::parseFilter(expression), FilterCannotOpen);
    dropPending();
    d->filterText = expression;
    d->terms = std::move(terms);
    resetRows(RowOrder::filterRows(d->table, d->terms));
}

QString Recordset::filter() const
{
    return d->filterText;
}

void Recordset::setSort(const QString &order)
{
    d->requireOpen();
    std::optional<ResolvedSort> sort = RowOrder::resolveSort(d->table, order);
    dropPending();
    d->sortText = order;
    d->sort = sort;
    // A sort only reorders the rows the current filter already passes.
    resetRows(d->filtered);
}

QString Recordset::sort() const
{
    return d->sortText;
}

void Recordset::resetRows(std::vector<int> filtered)
{
    // Sorted before the signals, so a failed sort leaves the list unchanged and sends no signal.
    std::vector<int> view = RowOrder::sortRows(d->table, filtered, d->sort);
    emit rowsAboutToBeReset();
    d->filtered = std::move(filtered);
    d->view = std::move(view);
    d->position = 0;
    emit rowsReset();
    emit currentRowChanged(d->position);
}

void Recordset::addNew()
{
    d->requireOpen();
    if (!d->table.canAdd)
        throw Error(QStringLiteral("Records cannot be added to this list."), NotUpdatable);
    dropPending();
    d->mode = EditMode::Adding; // the current row stays where it was until the new one is written
}

void Recordset::update()
{
    d->requireOpen();
    RecordsetData &s = *d;
    if (s.mode == EditMode::None)
        return;
    // Fields are collected in column order, and values follows the same order; RecordWriter pairs
    // them by position.
    std::vector<int> assigned;
    for (size_t i = 0; i < s.pending.size(); ++i) {
        if (s.pending[i])
            assigned.push_back(int(i));
    }
    QVariantList values;
    for (int field : assigned)
        values << *s.pending[size_t(field)];

    if (s.mode == EditMode::Editing) {
        const int row = s.currentStorageRow();
        // The database is written first. If that throws, the store and pending stay as they were,
        // so update() can be called again.
        if (!s.inMemory)
            s.writer.update(*s.connection, s.table, row, assigned, values);
        // Only after a successful write are the same values put into the store, so the list shows
        // what was saved.
        for (int field : assigned)
            s.table.store(field, row, *s.pending[size_t(field)]);
        dropPending();
        emit rowChanged(s.position);
        return;
    }

    // Adding: the row is read back so that defaults and the auto-number show.
    int row = -1;
    if (s.inMemory) {
        // In memory, the store's appendRow() gives the new row's index and the pending values are
        // stored into it.
        row = s.table.appendRow();
        for (int field : assigned)
            s.table.store(field, row, *s.pending[size_t(field)]);
        dropPending();
    } else {
        const std::unique_ptr<Rows> readBack = s.writer.insert(*s.connection, s.table, assigned, values);
        // Written: a failure from here on must not lead to the row being added twice.
        dropPending();
        if (!readBack->next())
            throw Error(QStringLiteral("The new record was saved but could not be read back; "
                                       "open the list again to see it."),
                        SqlFailed);
        // The row read back, with its defaults and auto-number, becomes the store's last row.
        s.table.loadRow(*readBack);
        row = s.table.rows - 1;
    }
    // Shown last, wherever its order would place it.
    if (s.table.ordered)
        s.table.order.push_back(row);
    const int at = int(s.view.size());
    emit rowAboutToBeInserted(at);
    // The new row joins filtered and view even if it does not match the filter, and stays until
    // the next filter, sort or re-read.
    s.filtered.push_back(row);
    s.view.push_back(row);
    emit rowInserted(at);
    s.position = at;
    emit currentRowChanged(at);
}

void Recordset::cancelUpdate()
{
    d->requireOpen();
    dropPending();
}

void Recordset::deleteCurrent()
{
    d->requireOpen();
    dropPending();
    RecordsetData &s = *d;
    const int row = s.currentStorageRow();
    // The database delete comes first; if it throws, the list stays unchanged.
    if (!s.inMemory)
        s.writer.remove(*s.connection, s.table, row);
    const int at = s.position;
    emit rowAboutToBeRemoved(at);
    s.table.deleted[size_t(row)] = 1;
    // Position is kept, so it now points at the next row, or at view.size() (EOF) when the last
    // row was deleted.
    s.view.erase(s.view.begin() + at);
    s.filtered.erase(std::find(s.filtered.begin(), s.filtered.end(), row));
    emit rowRemoved(at);
    emit currentRowChanged(s.position);
}

Recordset::EditMode Recordset::editMode() const
{
    return d->mode;
}

} // namespace pq::db
