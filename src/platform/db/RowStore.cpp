/*
 * Keeps a row set's values column by column: each column read from the statement has one null flag
 * per row, one vector of integers, doubles or text-pool ids chosen by its storage, and a map of
 * foreign values for cells that do not fit that storage. appendRow and loadRow grow all of these
 * together, so a row number indexes every vector of every column. describe builds the columns
 * first; addShown then fixes readColumns, which limits how many columns loadRow fills. Shown
 * columns hold nothing of their own and format a source whole-number column on each read. Readers
 * test shown, then null, then foreign, before reading the storage vector.
 */
#include "platform/db/RowStore.h"

#include "platform/core/Error.h"
#include "platform/db/ConnectionImpl.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"

#include <QDate>
#include <algorithm>
#include <optional>

namespace pq::db {
namespace {

// "YYYY-MM-DD" as a Julian day; nothing for any other text.
std::optional<qint64> parseIsoDate(QByteArrayView text)
{
    // The size test comes first in the condition, so t[4] and t[7] are only read from
    // ten-character text.
    const char *t = text.data();
    if (text.size() != 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    // Each of the three fields must be ASCII digits only; the fields are accumulated as decimal
    // numbers, so "0007" at starts[0] gives a year of 7.
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (t[i] - '0');
        }
    }
    // Digits alone do not make a date: month 13, or day 31 in a 30-day month, fails isValid and
    // gives nothing.
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return date.toJulianDay();
}

// The display text of a whole-number cell (FieldValue::displayText), written without allocating
// because a filter reads it for every row.
constexpr int CellTextLength = Money::MaxTextLength;
// Returns the number of characters written into out; nothing is terminated. YesNo shows "True" for
// any nonzero value, matching the -1 that store writes.
int formatWhole(FieldType type, qint64 v, char16_t (&out)[CellTextLength])
{
    // Writes number right to left into exactly width places, padding with zeros: put(5, 3, 2)
    // writes "03" at positions 5 and 6.
    auto put = [&out](int at, quint64 number, int width) {
        for (int i = width - 1; i >= 0; --i, number /= 10)
            out[at + i] = char16_t(u'0' + number % 10);
    };
    switch (type) {
    case FieldType::Money:
        return Money::fromRaw(v).toChars(out);
    case FieldType::YesNo: {
        const QStringView text = v ? u"True" : u"False";
        std::copy(text.utf16(), text.utf16() + text.size(), out);
        return int(text.size());
    }
    case FieldType::Date: {
        int y = 0, m = 0, d = 0;
        QDate::fromJulianDay(v).getDate(&y, &m, &d);
        put(0, quint64(y), 4);
        out[4] = u'-';
        put(5, quint64(m), 2);
        out[7] = u'-';
        put(8, quint64(d), 2);
        return 10;
    }
    default: {
        const bool negative = v < 0;
        // The magnitude is taken in unsigned arithmetic so that the smallest qint64 negates
        // without signed overflow.
        quint64 magnitude = negative ? quint64(0) - quint64(v) : quint64(v);
        // Counts digits by dividing the rest: for 1234 the rest runs 123, 12, 1, giving 4; zero
        // gives 1.
        int digits = 1;
        for (quint64 rest = magnitude / 10; rest > 0; rest /= 10)
            ++digits;
        int at = 0;
        if (negative)
            out[at++] = u'-';
        put(at, magnitude, digits);
        return at + digits;
    }
    }
}

} // namespace

// Every column's vectors get one entry so their lengths stay equal to rows; the placeholder value
// is never read while the null flag is 1.
int RowStore::appendRow()
{
    for (Column &c : columns) {
        if (c.storage == Storage::Shown)
            continue;
        c.nulls.push_back(1);
        switch (c.storage) {
        case Storage::Int: c.ints.push_back(0); break;
        case Storage::Real: c.reals.push_back(0); break;
        case Storage::Text:
        case Storage::Var: c.textIds.push_back(0); break;
        case Storage::Shown: break;
        }
    }
    // deleted grows alongside so it keeps one flag per row.
    deleted.push_back(0);
    return rows++;
}

// A foreign value in the source bypasses the column's format function and is cut to MaxLength so
// the copy fits out.
int RowStore::shownText(const Column &c, int row, char16_t (&out)[ShownColumn::MaxLength]) const
{
    const Column &from = columns[size_t(c.source)];
    if (from.nulls[size_t(row)])
        return -1;
    if (const QVariant *value = from.foreignAt(row)) {
        const QString text = FieldValue::displayText(*value).left(ShownColumn::MaxLength);
        std::copy(text.utf16(), text.utf16() + text.size(), out);
        return int(text.size());
    }
    return c.format(from.ints[size_t(row)], out);
}

// NULL source gives an invalid QVariant; otherwise a QString built from the formatted characters.
QVariant RowStore::shownValue(const Column &c, int row) const
{
    char16_t text[ShownColumn::MaxLength];
    const int size = shownText(c, row, text);
    if (size < 0)
        return {};
    return QString(reinterpret_cast<const QChar *>(text), size);
}

// Single columns are stored as doubles and narrowed back to float here, so a row set reads the
// same type it would from the column's declaration.
QVariant RowStore::cell(int field, int row) const
{
    const Column &c = columns[size_t(field)];
    if (c.storage == Storage::Shown)
        return shownValue(c, row);
    if (c.nulls[size_t(row)])
        return {};
    if (const QVariant *value = c.foreignAt(row))
        return *value;
    switch (c.storage) {
    case Storage::Text:
    case Storage::Var:
        return c.text(row);
    case Storage::Real:
        if (c.type == FieldType::Single)
            return QVariant(float(c.reals[size_t(row)]));
        return QVariant(c.reals[size_t(row)]);
    case Storage::Int:
    case Storage::Shown:
        break;
    }
    const qint64 v = c.ints[size_t(row)];
    switch (c.type) {
    case FieldType::Money: return QVariant::fromValue(Money::fromRaw(v));
    case FieldType::YesNo: return QVariant(v != 0);
    case FieldType::Date: return QDate::fromJulianDay(v);
    default: return QVariant(int(v));
    }
}

// Unlike cell, reals come back as double even for Single and whole numbers as qlonglong, so a
// write compares against the database's full value.
QVariant RowStore::stored(int field, int row) const
{
    const Column &c = columns[size_t(field)];
    if (c.storage == Storage::Shown)
        return shownValue(c, row);
    if (c.nulls[size_t(row)])
        return {};
    if (const QVariant *value = c.foreignAt(row))
        return *value;
    switch (c.storage) {
    case Storage::Text:
    case Storage::Var: return c.text(row);
    case Storage::Real: return c.reals[size_t(row)];
    case Storage::Int:
    case Storage::Shown: break;
    }
    if (c.type == FieldType::Date)
        return QDate::fromJulianDay(c.ints[size_t(row)]);
    // Each engine binds money the way it keeps it (a count of ten-thousandths, or NUMERIC).
    if (c.type == FieldType::Money)
        return QVariant::fromValue(Money::fromRaw(c.ints[size_t(row)]));
    return QVariant(qlonglong(c.ints[size_t(row)]));
}

// The old foreign entry is dropped first; otherwise it would still be found by foreignAt and hide
// the new value.
void RowStore::store(int field, int row, const QVariant &value)
{
    Column &c = columns[size_t(field)];
    if (c.storage == Storage::Shown)
        return; // not updatable: it follows its source
    const auto r = size_t(row);
    c.foreign.remove(row);
    // An invalid value makes the cell NULL and leaves the storage vector as it was; the flag alone
    // masks it.
    c.nulls[r] = !value.isValid();
    if (c.nulls[r])
        return;
    switch (c.storage) {
    case Storage::Text: c.textIds[r] = c.pool.add(value.toString()); return;
    // Text goes to the pool; any other type in a Var column is kept whole as a foreign value.
    case Storage::Var:
        if (value.typeId() == QMetaType::QString)
            c.textIds[r] = c.pool.add(value.toString());
        else
            c.foreign.insert(row, value);
        return;
    case Storage::Real: c.reals[r] = value.toDouble(); return;
    case Storage::Int:
    case Storage::Shown: break;
    }
    switch (c.type) {
    case FieldType::Money: c.ints[r] = value.value<Money>().raw(); break;
    // True is kept as -1, the same value bindValue writes for a bool.
    case FieldType::YesNo: c.ints[r] = value.toBool() ? -1 : 0; break;
    case FieldType::Date: c.ints[r] = value.toDate().toJulianDay(); break;
    default: c.ints[r] = value.toLongLong(); break;
    }
}

// Only the first readColumns columns are filled, so addShown must have run after describe before
// rows are loaded.
void RowStore::loadRow(const Rows &rows)
{
    const int row = this->rows++;
    deleted.push_back(0);
    for (int i = 0; i < readColumns; ++i) {
        Column &c = columns[size_t(i)];
        const CellKind kind = rows.kind(i);
        bool null = kind == CellKind::Null;
        // Date columns are left out because their value arrives as ISO text and is parsed below;
        // for other number columns the foreign text or bytes take precedence when read, over
        // whatever integer or real is also pushed.
        if ((c.storage == Storage::Int && c.type != FieldType::Date) || c.storage == Storage::Real) {
            // A number column holding text: the database could not read it as a number.
            if (kind == CellKind::Text)
                c.foreign.insert(row, QString::fromUtf8(rows.bytes(i)));
            else if (kind == CellKind::Blob)
                c.foreign.insert(row, rows.bytes(i).toByteArray());
        }
        switch (c.storage) {
        case Storage::Int: {
            qint64 value = 0;
            if (!null && c.type == FieldType::Date) {
                // Text that is not a valid "YYYY-MM-DD" date is stored as NULL, with 0 as
                // placeholder.
                const auto day = parseIsoDate(rows.bytes(i));
                null = !day;
                value = day.value_or(0);
            } else if (!null) {
                value = rows.integer(i);
            }
            c.ints.push_back(value);
            break;
        }
        case Storage::Real:
            c.reals.push_back(null ? 0 : rows.real(i));
            break;
        case Storage::Text:
            c.textIds.push_back(null ? 0 : c.pool.add(rows.bytes(i)));
            break;
        case Storage::Var:
            // A Var cell keeps text in the pool and any other non-null kind as a foreign variant;
            // non-text cells get text id 0.
            if (!null && kind != CellKind::Text)
                c.foreign.insert(row, rows.variant(i));
            c.textIds.push_back(kind == CellKind::Text ? c.pool.add(rows.bytes(i)) : 0);
            break;
        case Storage::Shown:
            break;
        }
        c.nulls.push_back(null ? 1 : 0);
    }
}

// The first column flagged as a key names the table to write to and becomes key; with no key
// column name stays empty and the row set cannot add or update.
void RowStore::describe(Rows &rows)
{
    for (ColumnInfo &info : rows.describe()) {
        Column c;
        c.name = std::move(info.name);
        c.baseTable = std::move(info.baseTable);
        c.baseColumn = std::move(info.baseColumn);
        c.isKey = info.isKey;
        c.type = info.type;
        c.storage = storageOf(c.type);
        columns.push_back(std::move(c));
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].isKey) {
            name = columns[i].baseTable;
            key = int(i);
            break;
        }
    }
    if (name.isEmpty())
        return;
    // canAdd holds only when every column comes from that one table; the key column itself is
    // never updatable.
    canAdd = true;
    for (size_t i = 0; i < columns.size(); ++i) {
        Column &c = columns[i];
        const bool fromTable = c.baseTable == name;
        c.updatable = fromTable && int(i) != key;
        canAdd = canAdd && fromTable;
    }
}

// readColumns is fixed here, before the shown columns are appended, so loadRow never touches them.
void RowStore::addShown(const QList<ShownColumn> &shown)
{
    readColumns = int(columns.size());
    for (const ShownColumn &s : shown) {
        Column c;
        c.name = s.name;
        c.type = FieldType::Text;
        c.storage = Storage::Shown;
        c.format = s.format;
        // The name match is case-insensitive and the loop does not stop, so with two matching
        // names the last one is the source.
        for (int i = 0; i < readColumns; ++i) {
            if (columns[size_t(i)].name.compare(s.source, Qt::CaseInsensitive) == 0)
                c.source = i;
        }
        if (c.source < 0 || columns[size_t(c.source)].storage != Storage::Int)
            throw Error(QStringLiteral("The list has no whole-number or date field \"%1\" to show as %2.")
                            .arg(s.source, s.name),
                        NoSuchField);
        columns.push_back(std::move(c));
    }
}

// Whole-number cells are formatted through formatWhole without building a QVariant; reals and
// foreign values go through FieldValue::displayText.
QString RowStore::displayText(int field, int row) const
{
    const Column &c = columns[size_t(field)];
    if (c.storage == Storage::Shown)
        return shownValue(c, row).toString();
    if (c.nulls[size_t(row)])
        return {};
    if (c.foreignAt(row))
        return FieldValue::displayText(cell(field, row));
    if (c.storage == Storage::Text || c.storage == Storage::Var)
        return c.text(row);
    if (c.storage == Storage::Int) {
        char16_t text[CellTextLength];
        const int size = formatWhole(c.type, c.ints[size_t(row)], text);
        return QString(reinterpret_cast<const QChar *>(text), size);
    }
    return FieldValue::displayText(cell(field, row));
}

// A NULL cell matches only the empty prefix; every other match is case-insensitive on the display
// text.
bool RowStore::startsWith(int field, int row, const QString &prefix) const
{
    const Column &c = columns[size_t(field)];
    if (c.storage == Storage::Shown) {
        char16_t text[ShownColumn::MaxLength];
        const int size = shownText(c, row, text);
        return size < 0 ? prefix.isEmpty() : QStringView(text, size).startsWith(prefix, Qt::CaseInsensitive);
    }
    if (c.nulls[size_t(row)])
        return prefix.isEmpty();
    if (c.storage == Storage::Text || (c.storage == Storage::Var && !c.foreignAt(row)))
        return c.text(row).startsWith(prefix, Qt::CaseInsensitive);
    if (c.storage == Storage::Int) {
        char16_t text[CellTextLength];
        const int size = formatWhole(c.type, c.ints[size_t(row)], text);
        return QStringView(text, size).startsWith(prefix, Qt::CaseInsensitive);
    }
    return displayText(field, row).startsWith(prefix, Qt::CaseInsensitive);
}

// NULL equals only an invalid wanted value, and an invalid wanted value equals only NULL.
bool RowStore::equals(int field, int row, const QVariant &wanted) const
{
    const Column &c = columns[size_t(field)];
    const auto r = size_t(row);
    if (c.storage == Storage::Shown) {
        const QVariant shown = shownValue(c, row);
        if (!wanted.isValid() || !shown.isValid())
            return wanted.isValid() == shown.isValid();
        return shown.toString().compare(wanted.toString(), Qt::CaseInsensitive) == 0;
    }
    if (!wanted.isValid() || c.nulls[r])
        return !wanted.isValid() && c.nulls[r];
    switch (c.storage) {
    case Storage::Text:
        return c.text(row).compare(wanted.toString(), Qt::CaseInsensitive) == 0;
    case Storage::Var:
        return displayText(field, row).compare(wanted.toString(), Qt::CaseInsensitive) == 0;
    case Storage::Real:
        // A Single column compares after narrowing to float, so a value read back as float equals
        // its stored double.
        return c.type == FieldType::Single ? float(c.reals[r]) == wanted.toFloat()
                                           : c.reals[r] == wanted.toDouble();
    case Storage::Int:
    case Storage::Shown:
        break;
    }
    // YesNo compares as truth, so any nonzero stored value equals true.
    if (c.type == FieldType::YesNo)
        return (c.ints[r] != 0) == wanted.toBool();
    return cell(field, row) == wanted;
}

// Nulls sort first: for a NULL a and non-NULL b, int(nullB) - int(nullA) is 0 - 1 = -1; two NULLs
// tie at 0. Shown texts compare with case counted.
int RowStore::compare(int field, int a, int b) const
{
    const Column &c = columns[size_t(field)];
    if (c.storage == Storage::Shown) {
        char16_t x[ShownColumn::MaxLength];
        char16_t y[ShownColumn::MaxLength];
        const int sizeX = shownText(c, a, x);
        const int sizeY = shownText(c, b, y);
        if (sizeX < 0 || sizeY < 0)
            return int(sizeY < 0) - int(sizeX < 0);
        return QStringView(x, sizeX).compare(QStringView(y, sizeY));
    }
    const bool nullA = c.nulls[size_t(a)];
    const bool nullB = c.nulls[size_t(b)];
    if (nullA || nullB)
        return int(nullB) - int(nullA);
    switch (c.storage) {
    case Storage::Int: {
        const qint64 x = c.ints[size_t(a)];
        const qint64 y = c.ints[size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Storage::Real: {
        const double x = c.reals[size_t(a)];
        const double y = c.reals[size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Storage::Text:
        return c.text(a).compare(c.text(b), Qt::CaseInsensitive);
    case Storage::Var:
        // Two texts compare as their QVariants would: in every letter's case.
        if (!c.foreignAt(a) && !c.foreignAt(b))
            return c.text(a).compare(c.text(b));
        break;
    case Storage::Shown:
        break;
    }
    // Values QVariant cannot order, such as a foreign text against a number, fall back to their
    // display texts compared without case.
    const QPartialOrdering order = QVariant::compare(cell(field, a), cell(field, b));
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return displayText(field, a).compare(displayText(field, b), Qt::CaseInsensitive);
}

// The first column with the name wins when names repeat.
int RowStore::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace pq::db
