#include "platform/db/Recordset.h"

#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionImpl.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/RowExpressions.h"

#include <QDate>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace pq::db {
using namespace Qt::StringLiterals;
namespace {

// How a column's values are kept: one typed vector per column keeps a million rows small. An
// expression without a declared type (Var) keeps its texts like a text column and any other value
// beside them, as read. A shown column (ShownColumn) keeps nothing: its text is written from its
// source column when asked for.
enum class Storage { Int, Real, Text, Var, Shown };

Storage storageOf(FieldType type)
{
    switch (type) {
    case FieldType::Text: return Storage::Text;
    case FieldType::Single:
    case FieldType::Double: return Storage::Real;
    case FieldType::Variant: return Storage::Var;
    default: return Storage::Int; // whole numbers, money, yes/no, dates (as Julian days)
    }
}

// A column's values in blocks of 64K rows: a million rows grow without copying those read before,
// and never hold an old and a new array at once. The first block grows as the rows come, so that
// a row set of a few rows stays small.
template <typename T>
class Blocks
{
public:
    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow();
        (*this)[m_size++] = value;
    }
    T &operator[](size_t i) { return m_blocks[i >> Shift][i & Mask]; }
    const T &operator[](size_t i) const { return m_blocks[i >> Shift][i & Mask]; }
    size_t size() const { return m_size; }

private:
    static constexpr int Shift = 16;
    static constexpr size_t BlockSize = size_t(1) << Shift;
    static constexpr size_t Mask = BlockSize - 1;

    void grow()
    {
        if (m_capacity >= BlockSize) {
            m_blocks.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
            m_capacity += BlockSize;
            return;
        }
        const size_t capacity = m_capacity == 0 ? 16 : m_capacity * 2;
        auto first = std::make_unique_for_overwrite<T[]>(capacity);
        if (m_size > 0)
            std::copy_n(m_blocks.front().get(), m_size, first.get());
        if (m_blocks.empty())
            m_blocks.push_back(std::move(first));
        else
            m_blocks.front() = std::move(first);
        m_capacity = capacity;
    }

    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// A column's texts, each row holding the number of its text: repeated texts (bank names,
// symbols, payees paid again and again) are kept once. A column of mostly distinct texts stops
// looking for repeats after a while. Texts are found again by their bytes as read, through a table
// that keeps each one's hash beside it, so that a miss rarely compares bytes.
class TextPool
{
public:
    TextPool() { m_texts.emplace_back(QStringLiteral("")); }

    quint32 add(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return 0;
        if (!m_sharing)
            return append(QString::fromUtf8(bytes));
        ++m_lookups;
        const quint64 hash = hashOf(bytes);
        size_t at = slotFor(hash);
        for (; m_slots[at].id != 0; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[at];
            if (slot.hash == hash && slot.length == quint32(bytes.size())
                && std::memcmp(m_bytes.data() + slot.offset, bytes.data(), slot.length) == 0)
                return slot.id;
        }
        const quint32 id = append(QString::fromUtf8(bytes));
        // Judged once enough texts were seen: most of them new means little to share.
        if (m_kept >= MaxKept || (m_lookups >= 8192 && m_kept * 2 > m_lookups)) {
            m_sharing = false;
            m_slots = {};
            m_bytes = {};
            return id;
        }
        m_slots[at] = {hash, quint32(m_bytes.size()), quint32(bytes.size()), id};
        m_bytes.append(bytes.data(), size_t(bytes.size()));
        if (++m_kept * 2 > qsizetype(m_slots.size()))
            grow();
        return id;
    }

    // A text written by the program; an edit keeps its old text until the rows are read again.
    quint32 add(const QString &text) { return text.isEmpty() ? 0 : append(text); }

    const QString &at(quint32 id) const { return m_texts[id]; }
    size_t size() const { return m_texts.size(); }

private:
    static constexpr qsizetype MaxKept = 65536;

    struct Slot
    {
        quint64 hash = 0;
        quint32 offset = 0; // of the text's bytes in m_bytes
        quint32 length = 0;
        quint32 id = 0; // 0: empty (the empty text never comes here)
    };

    static quint64 hashOf(QByteArrayView bytes) { return qHashBits(bytes.data(), size_t(bytes.size())); }
    size_t slotFor(quint64 hash) const { return size_t(hash ^ (hash >> 29)) & (m_slots.size() - 1); }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.id == 0)
                continue;
            size_t at = slotFor(slot.hash);
            while (m_slots[at].id != 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = slot;
        }
    }

    quint32 append(const QString &text)
    {
        m_texts.push_back(text);
        return quint32(m_texts.size() - 1);
    }

    std::vector<QString> m_texts;
    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::string m_bytes;
    qsizetype m_kept = 0;
    qsizetype m_lookups = 0;
    bool m_sharing = true;
};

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

// "YYYY-MM-DD" as a Julian day; nothing for any other text.
std::optional<qint64> parseIsoDate(QByteArrayView text)
{
    const char *t = text.data();
    if (text.size() != 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (t[i] - '0');
        }
    }
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return date.toJulianDay();
}

// The display text of a whole-number cell (FieldValue::displayText), written without allocating
// because a filter reads it for every row.
constexpr int CellTextLength = Money::MaxTextLength;
int formatWhole(FieldType type, qint64 v, char16_t (&out)[CellTextLength])
{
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
        quint64 magnitude = negative ? quint64(0) - quint64(v) : quint64(v);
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

QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The rows themselves, in statement order, including deleted ones (marked).
struct Table
{
    std::vector<Column> columns;
    int readColumns = 0; // those read from the statement, ahead of the shown ones
    Blocks<quint8> deleted;
    int rows = 0;
    // When the rows are put in order in memory: every row in that order (rows read again by their
    // key are put in their place in it). Otherwise the rows stand in the order read.
    bool ordered = false;
    std::vector<int> order;
    QString name; // base table written to; empty: read-only (or in memory)
    int key = -1; // column holding that table's primary key
    bool canAdd = false;

    int appendRow()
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
        deleted.push_back(0);
        return rows++;
    }

    // A shown column's text, written into out; -1 when its source is empty. A source value that is
    // not a number (another program's text) is shown as it stands.
    int shownText(const Column &c, int row, char16_t (&out)[ShownColumn::MaxLength]) const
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

    QVariant shownValue(const Column &c, int row) const
    {
        char16_t text[ShownColumn::MaxLength];
        const int size = shownText(c, row, text);
        if (size < 0)
            return {};
        return QString(reinterpret_cast<const QChar *>(text), size);
    }

    QVariant cell(int field, int row) const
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

    // The value as the database holds it, to compare with in a write.
    QVariant stored(int field, int row) const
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

    // value: already converted to the column's type by FieldValue::convert.
    void store(int field, int row, const QVariant &value)
    {
        Column &c = columns[size_t(field)];
        if (c.storage == Storage::Shown)
            return; // not updatable: it follows its source
        const auto r = size_t(row);
        c.foreign.remove(row);
        c.nulls[r] = !value.isValid();
        if (c.nulls[r])
            return;
        switch (c.storage) {
        case Storage::Text: c.textIds[r] = c.pool.add(value.toString()); return;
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
        case FieldType::YesNo: c.ints[r] = value.toBool() ? -1 : 0; break;
        case FieldType::Date: c.ints[r] = value.toDate().toJulianDay(); break;
        default: c.ints[r] = value.toLongLong(); break;
        }
    }

    // Appends the row the statement stands on, each value written once.
    void loadRow(const Rows &rows)
    {
        const int row = this->rows++;
        deleted.push_back(0);
        for (int i = 0; i < readColumns; ++i) {
            Column &c = columns[size_t(i)];
            const CellKind kind = rows.kind(i);
            bool null = kind == CellKind::Null;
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

    // Names, types and origins of the statement's columns, and the table it may write to.
    void describe(Rows &rows)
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
        canAdd = true;
        for (size_t i = 0; i < columns.size(); ++i) {
            Column &c = columns[i];
            const bool fromTable = c.baseTable == name;
            c.updatable = fromTable && int(i) != key;
            canAdd = canAdd && fromTable;
        }
    }

    void addShown(const QList<ShownColumn> &shown)
    {
        readColumns = int(columns.size());
        for (const ShownColumn &s : shown) {
            Column c;
            c.name = s.name;
            c.type = FieldType::Text;
            c.storage = Storage::Shown;
            c.format = s.format;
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

    QString displayText(int field, int row) const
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

    bool startsWith(int field, int row, const QString &prefix) const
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

    bool equals(int field, int row, const QVariant &wanted) const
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
            return c.type == FieldType::Single ? float(c.reals[r]) == wanted.toFloat()
                                               : c.reals[r] == wanted.toDouble();
        case Storage::Int:
        case Storage::Shown:
            break;
        }
        if (c.type == FieldType::YesNo)
            return (c.ints[r] != 0) == wanted.toBool();
        return cell(field, row) == wanted;
    }

    // Negative, zero or positive; nulls first.
    int compare(int field, int a, int b) const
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
        const QPartialOrdering order = QVariant::compare(cell(field, a), cell(field, b));
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        if (order == QPartialOrdering::Equivalent)
            return 0;
        return displayText(field, a).compare(displayText(field, b), Qt::CaseInsensitive);
    }
};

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

int findField(const Table &table, const QString &name)
{
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (table.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

std::vector<ResolvedTerm> resolveTerms(const Table &table, const QList<FilterTerm> &terms, int errorCode)
{
    std::vector<ResolvedTerm> resolved;
    for (const FilterTerm &term : terms) {
        const int field = findField(table, term.column);
        if (field < 0)
            throw Error(QStringLiteral("The list has no field named \"%1\".").arg(term.column), errorCode);
        ResolvedTerm r{field, term.op, term.text, {}};
        if (term.op == FilterTerm::Op::Equal) {
            try {
                r.value = FieldValue::convert(table.columns[size_t(field)].type, term.text, term.column);
            } catch (const Error &e) {
                throw Error(e.description(), errorCode);
            }
        }
        resolved.push_back(std::move(r));
    }
    return resolved;
}

std::optional<ResolvedSort> resolveSort(const Table &table, const QString &text)
{
    const std::optional<SortOrder> order = RowExpressions::parseSort(text);
    if (!order)
        return std::nullopt;
    const int field = findField(table, order->column);
    if (field < 0)
        throw Error(QStringLiteral("The list has no field named \"%1\" to sort by.").arg(order->column),
                    BadSort);
    return ResolvedSort{field, order->descending};
}

bool matches(const Table &table, int row, const ResolvedTerm &term)
{
    if (term.op == FilterTerm::Op::Equal)
        return table.equals(term.field, row, term.value);
    return table.startsWith(term.field, row, term.prefix);
}

bool matchesAll(const Table &table, int row, const std::vector<ResolvedTerm> &terms)
{
    return std::all_of(terms.begin(), terms.end(), [&](const ResolvedTerm &term) { return matches(table, row, term); });
}

std::vector<int> filterRows(const Table &table, const std::vector<ResolvedTerm> &terms)
{
    // A prefix on a text column is tried once on each distinct text, not on each of a million rows.
    std::vector<std::vector<quint8>> byText(terms.size());
    for (size_t t = 0; t < terms.size(); ++t) {
        const Column &c = table.columns[size_t(terms[t].field)];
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
        return c.nulls[size_t(row)] ? terms[t].prefix.isEmpty() : byText[t][c.textIds[size_t(row)]] != 0;
    };
    std::vector<int> rows;
    rows.reserve(size_t(table.rows));
    const auto take = [&](int row) {
        if (table.deleted[size_t(row)])
            return;
        for (size_t t = 0; t < terms.size(); ++t) {
            if (!matchesTerm(row, t))
                return;
        }
        rows.push_back(row);
    };
    if (!table.ordered) {
        for (int row = 0; row < table.rows; ++row)
            take(row);
    } else {
        for (int row : table.order)
            take(row);
    }
    return rows;
}

// Negative, zero or positive as row a comes before, with or after row b in the row set's own
// order: by its terms, then as read (a row read again comes after those it ties with).
int compareInOrder(const Table &table, const std::vector<ResolvedSort> &order, int a, int b)
{
    for (const ResolvedSort &term : order) {
        const int c = table.compare(term.field, a, b);
        if (c != 0)
            return term.descending ? -c : c;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Row a before row b as the view shows them: by the sort, ties in the row set's order.
bool viewLess(const Table &table, const std::optional<ResolvedSort> &sort, const std::vector<ResolvedSort> &order,
              int a, int b)
{
    if (sort) {
        const int c = table.compare(sort->field, a, b);
        if (c != 0)
            return sort->descending ? c > 0 : c < 0;
    }
    return compareInOrder(table, order, a, b) < 0;
}

// One key per row (of rows) that orders as compare() does, nulls first, turned round for a
// descending order: a million rows are sorted on such keys in a fraction of the time compare()
// takes through the scattered columns. Nothing for a column holding values of mixed kinds, which
// only compare() can order.
std::optional<std::vector<qint64>> sortKeys(const Table &table, const ResolvedSort &term, const std::vector<int> &rows)
{
    const Column &c = table.columns[size_t(term.field)];
    if ((c.storage != Storage::Int && !c.foreign.isEmpty()) || c.storage == Storage::Shown)
        return std::nullopt;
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

// Sorts rows on their key columns, the first deciding, ties kept in the order given. A stable
// radix sort, least significant column and digit first: a million rows in a few passes, where a
// comparison sort takes ten times longer. Digits every row shares (the high ones, mostly) cost a
// count and no pass.
std::vector<int> sortOnKeys(const std::vector<int> &rows, const std::vector<std::vector<qint64>> &keys)
{
    constexpr int DigitBits = 16;
    constexpr size_t Buckets = size_t(1) << DigitBits;
    const size_t n = rows.size();
    std::vector<int> at(n);
    std::iota(at.begin(), at.end(), 0);
    std::vector<int> next(n);
    std::vector<quint64> flipped(n);
    std::vector<size_t> count(Buckets);
    for (auto column = keys.rbegin(); column != keys.rend(); ++column) {
        // Signed keys ordered as unsigned ones.
        for (size_t i = 0; i < n; ++i)
            flipped[i] = quint64((*column)[i]) ^ (quint64(1) << 63);
        for (int shift = 0; shift < 64; shift += DigitBits) {
            std::fill(count.begin(), count.end(), 0);
            for (size_t i = 0; i < n; ++i)
                ++count[(flipped[size_t(at[i])] >> shift) & (Buckets - 1)];
            if (n == 0 || count[(flipped[size_t(at[0])] >> shift) & (Buckets - 1)] == n)
                continue;
            size_t start = 0;
            for (size_t &c : count)
                start += std::exchange(c, start);
            for (size_t i = 0; i < n; ++i)
                next[count[(flipped[size_t(at[i])] >> shift) & (Buckets - 1)]++] = at[i];
            at.swap(next);
        }
    }
    std::vector<int> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = rows[size_t(at[i])];
    return sorted;
}

std::vector<int> sortRows(const Table &table, std::vector<int> rows, const std::optional<ResolvedSort> &sort)
{
    if (!sort)
        return rows;
    if (std::optional<std::vector<qint64>> keys = sortKeys(table, *sort, rows))
        return sortOnKeys(rows, {std::move(*keys)});
    const int field = sort->field;
    if (sort->descending)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return table.compare(field, a, b) > 0; });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return table.compare(field, a, b) < 0; });
    return rows;
}

// "Col Desc, Col Asc, ...": the terms of a row set's own order.
std::vector<ResolvedSort> resolveOrder(const Table &table, const QString &text)
{
    std::vector<ResolvedSort> order;
    for (const QString &term : text.split(u',', Qt::SkipEmptyParts)) {
        if (const std::optional<ResolvedSort> resolved = resolveSort(table, term))
            order.push_back(*resolved);
    }
    return order;
}

// Every row in the order given; ties keep the order read.
std::vector<int> orderRows(const Table &table, const std::vector<ResolvedSort> &order)
{
    std::vector<int> rows(size_t(table.rows));
    std::iota(rows.begin(), rows.end(), 0);
    if (order.size() <= 2) {
        std::vector<std::vector<qint64>> keys;
        for (const ResolvedSort &term : order) {
            if (std::optional<std::vector<qint64>> termKeys = sortKeys(table, term, rows))
                keys.push_back(std::move(*termKeys));
        }
        if (keys.size() == order.size())
            return sortOnKeys(rows, keys);
    }
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return compareInOrder(table, order, a, b) < 0; });
    return rows;
}

// Rows copied out of a statement in batches, each cell only as the table will read it for its
// column, so that loadRow() reads a batch exactly as it would read the statement.
class CopiedRows final : public Rows
{
public:
    static constexpr int BatchRows = 4096;

    explicit CopiedRows(const Table &table) : m_table(table)
    {
        m_cells.reserve(size_t(BatchRows) * size_t(table.readColumns));
    }

    int size() const { return m_rows; }
    void clear()
    {
        m_cells.clear();
        m_bytes.clear();
        m_rows = 0;
        m_at = -1;
    }

    void copyRow(const Rows &from)
    {
        for (int i = 0; i < m_table.readColumns; ++i) {
            const Column &c = m_table.columns[size_t(i)];
            Cell cell;
            cell.kind = from.kind(i);
            if (cell.kind != CellKind::Null) {
                const bool text = cell.kind == CellKind::Text || cell.kind == CellKind::Blob;
                switch (c.storage) {
                case Storage::Int:
                    if (c.type == FieldType::Date) {
                        copyBytes(cell, from, i);
                        break;
                    }
                    cell.number = from.integer(i);
                    if (text)
                        copyBytes(cell, from, i);
                    break;
                case Storage::Real:
                    cell.number = std::bit_cast<qint64>(from.real(i));
                    if (text)
                        copyBytes(cell, from, i);
                    break;
                case Storage::Text:
                    copyBytes(cell, from, i);
                    break;
                case Storage::Var:
                    // What variant() reads for the cell's kind.
                    if (cell.kind == CellKind::Integer)
                        cell.number = from.integer(i);
                    else if (cell.kind == CellKind::Real)
                        cell.number = std::bit_cast<qint64>(from.real(i));
                    else
                        copyBytes(cell, from, i);
                    break;
                case Storage::Shown:
                    break;
                }
            }
            m_cells.push_back(cell);
        }
        ++m_rows;
    }

    bool next() override { return ++m_at < m_rows; }
    int columnCount() const override { return m_table.readColumns; }
    std::vector<ColumnInfo> describe() override { return {}; }
    CellKind kind(int column) const override { return cell(column).kind; }
    qint64 integer(int column) const override { return cell(column).number; }
    double real(int column) const override { return std::bit_cast<double>(cell(column).number); }
    QByteArrayView bytes(int column) const override
    {
        const Cell &c = cell(column);
        return QByteArrayView(m_bytes.data() + c.offset, c.length);
    }
    int changes() const override { return 0; }

private:
    struct Cell
    {
        qint64 number = 0; // a whole number, or the bits of a real one, as the column reads it
        quint32 offset = 0; // of the text in m_bytes
        quint32 length = 0;
        CellKind kind = CellKind::Null;
    };

    void copyBytes(Cell &cell, const Rows &from, int column)
    {
        const QByteArrayView bytes = from.bytes(column);
        cell.offset = quint32(m_bytes.size());
        cell.length = quint32(bytes.size());
        m_bytes.append(bytes.data(), size_t(bytes.size()));
    }
    int index(int column) const { return m_at * m_table.readColumns + column; }
    const Cell &cell(int column) const { return m_cells[size_t(index(column))]; }

    const Table &m_table;
    std::vector<Cell> m_cells;
    std::string m_bytes;
    int m_rows = 0;
    int m_at = -1;
};

// Reads the rest of rows into table with a second thread stepping the statement and copying its
// rows in batches, while this thread files the batches away: a long list takes about the time of
// the longer of the two instead of their sum. A failure on either side ends both and is thrown
// here.
void readInParallel(Rows &rows, Table &table)
{
    constexpr size_t Batches = 3;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<CopiedRows>> full;
    std::vector<std::unique_ptr<CopiedRows>> spare;
    for (size_t i = 0; i < Batches; ++i)
        spare.push_back(std::make_unique<CopiedRows>(table));
    bool done = false;
    bool stop = false;
    std::exception_ptr failure;

    std::thread stepper([&] {
        try {
            for (;;) {
                std::unique_ptr<CopiedRows> batch;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || !spare.empty(); });
                    if (stop)
                        break;
                    batch = std::move(spare.back());
                    spare.pop_back();
                }
                batch->clear();
                while (batch->size() < CopiedRows::BatchRows && rows.next())
                    batch->copyRow(rows);
                const bool last = batch->size() < CopiedRows::BatchRows;
                {
                    std::lock_guard lock(mutex);
                    full.push_back(std::move(batch));
                    done = last;
                }
                changed.notify_all();
                if (last)
                    return;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });
    // The stepper is stopped and waited for however this thread leaves.
    const auto end = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        stepper.join();
    };
    auto finish = qScopeGuard(end);
    for (;;) {
        std::unique_ptr<CopiedRows> batch;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !full.empty() || done; });
            if (full.empty())
                break;
            batch = std::move(full.front());
            full.pop_front();
        }
        while (batch->next())
            table.loadRow(*batch);
        {
            std::lock_guard lock(mutex);
            spare.push_back(std::move(batch));
        }
        changed.notify_all();
    }
    finish.dismiss();
    end();
    if (failure)
        std::rethrow_exception(failure);
}

[[noreturn]] void noCurrentRow()
{
    throw Error(QStringLiteral("There is no current record: the list is before its first or after "
                               "its last record."),
                NoCurrentRow);
}

} // namespace

struct RecordsetData
{
    std::shared_ptr<ConnectionImpl> connection;
    Statement statement;
    bool open = false;
    bool inMemory = false;
    Table table;

    QString filterText;
    std::vector<ResolvedTerm> terms;
    QString sortText;
    std::optional<ResolvedSort> sort;

    std::vector<int> filtered; // visible rows in statement order
    std::vector<int> view;     // visible rows in sort order
    int position = -1;

    Recordset::EditMode mode = Recordset::EditMode::None;
    std::vector<std::optional<QVariant>> pending; // assignments not yet written

    // Statement texts of additions, built once: a long run of additions (an import) writes the
    // same fields again and again.
    std::vector<int> insertFields;
    QString insertSql;
    QString readBackColumns;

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
        return table.ordered && table.key >= 0 && table.columns[size_t(table.key)].storage == Storage::Int;
    }

    // Adds the rows of a statement narrowed to some key to the table (not yet to any list).
    void readAgain(const Statement &readBack)
    {
        const std::unique_ptr<Rows> rows = connection->run(readBack.sql, readBack.params);
        if (rows->columnCount() != table.readColumns)
            throw Error(QStringLiteral("The record read again does not have the list's fields."), SqlFailed);
        while (rows->next())
            table.loadRow(*rows);
    }

    Table load() const
    {
        Table fresh;
        const std::unique_ptr<Rows> rows = connection->run(statement.sql, statement.params);
        fresh.describe(*rows);
        fresh.addShown(statement.shown);
        // A long list is stepped on a second thread while this one files its rows away.
        int read = 0;
        while (read < CopiedRows::BatchRows && rows->next()) {
            fresh.loadRow(*rows);
            ++read;
        }
        if (read == CopiedRows::BatchRows)
            readInParallel(*rows, fresh);
        if (!orderText.isEmpty()) {
            fresh.ordered = true;
            fresh.order = orderRows(fresh, resolveOrder(fresh, orderText));
        }
        return fresh;
    }

    // Writes a new row and returns it as stored.
    std::unique_ptr<Rows> insert(const QVariantList &values, const QString &foreignKeyDescription)
    {
        try {
            return connection->insertReturning(insertSql, values, table.name, readBackColumns);
        } catch (const Error &e) {
            if (e.code() == RowInUse)
                throw Error(foreignKeyDescription, e.code());
            throw;
        }
    }

    // Runs a write; a foreign-key refusal gets the description that fits what was written.
    int write(const QString &sql, const QVariantList &params, const QString &foreignKeyDescription)
    {
        try {
            const std::unique_ptr<Rows> rows = connection->run(sql, params);
            rows->next();
            return rows->changes();
        } catch (const Error &e) {
            if (e.code() == RowInUse)
                throw Error(foreignKeyDescription, e.code());
            throw;
        }
    }
};

Recordset::Recordset(QObject *parent) : QObject(parent), d(std::make_unique<RecordsetData>()) {}

Recordset::~Recordset() = default;

void Recordset::open(Connection &connection, const Statement &statement, const QString &order)
{
    auto fresh = std::make_unique<RecordsetData>();
    fresh->connection = connection.impl();
    fresh->statement = statement;
    fresh->orderText = order;
    if (!fresh->connection || !fresh->connection->isOpen())
        throw Error(QStringLiteral("The database connection is closed."), NotOpen);
    fresh->table = fresh->load();
    fresh->open = true;
    fresh->filtered = filterRows(fresh->table, {});
    fresh->view = fresh->filtered;
    fresh->position = 0;
    fresh->pending.resize(fresh->table.columns.size());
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
    dropPending();
    RecordsetData &s = *d;
    // Everything is built first, so a failure leaves the old rows in place.
    Table fresh = s.load();
    std::vector<ResolvedTerm> terms =
        resolveTerms(fresh, RowExpressions::parseFilter(s.filterText), FilterCannotOpen);
    const std::optional<ResolvedSort> sort = resolveSort(fresh, s.sortText);
    std::vector<int> filtered = filterRows(fresh, terms);
    std::vector<int> view = sortRows(fresh, filtered, sort);
    emit rowsAboutToBeReset();
    s.table = std::move(fresh);
    s.terms = std::move(terms);
    s.sort = sort;
    s.filtered = std::move(filtered);
    s.view = std::move(view);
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
    if (!s.placesRowsByKey()) {
        requery();
        return;
    }
    const int keyField = s.table.key;
    const std::vector<ResolvedSort> order = resolveOrder(s.table, s.orderText);

    // The rows are read before anything changes: a failure leaves the list as it was.
    Table &t = s.table;
    const int first = t.rows;
    s.readAgain(readBack);
    const int last = t.rows;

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
    for (int row = 0; row < first; ++row) {
        if (t.deleted[size_t(row)] || keyColumn.nulls[size_t(row)] || keyColumn.ints[size_t(row)] != wanted)
            continue;
        t.deleted[size_t(row)] = 1;
        eraseFrom(t.order, row);
        if (eraseFrom(s.filtered, row) < 0)
            continue;
        const auto at = std::find(s.view.begin(), s.view.end(), row);
        const int index = int(at - s.view.begin());
        emit rowAboutToBeRemoved(index);
        s.view.erase(at);
        emit rowRemoved(index);
    }

    const auto inOrder = [&](int a, int b) { return compareInOrder(t, order, a, b) < 0; };
    const auto inView = [&](int a, int b) { return viewLess(t, s.sort, order, a, b); };
    int shownAt = -1;
    for (int row = first; row < last; ++row) {
        t.order.insert(std::upper_bound(t.order.begin(), t.order.end(), row, inOrder), row);
        if (!matchesAll(t, row, s.terms))
            continue;
        s.filtered.insert(std::upper_bound(s.filtered.begin(), s.filtered.end(), row, inOrder), row);
        const auto at = std::upper_bound(s.view.begin(), s.view.end(), row, inView);
        shownAt = int(at - s.view.begin());
        emit rowAboutToBeInserted(shownAt);
        s.view.insert(at, row);
        emit rowInserted(shownAt);
    }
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
    const std::vector<ResolvedSort> order = resolveOrder(s.table, s.orderText);
    Table &t = s.table;
    const int first = t.rows;
    QSet<qint64> wanted;
    for (const QVariant &key : keys) {
        wanted.insert(key.toLongLong());
        s.readAgain(readBack(key));
    }
    const int last = t.rows;

    // One pass over the rows held, then the new ones merged into each list in place.
    dropPending();
    const Column &keyColumn = t.columns[size_t(keyField)];
    for (int row = 0; row < first; ++row) {
        if (!keyColumn.nulls[size_t(row)] && wanted.contains(keyColumn.ints[size_t(row)]))
            t.deleted[size_t(row)] = 1;
    }
    const auto gone = [&t](int row) { return t.deleted[size_t(row)] != 0; };
    const auto inOrder = [&](int a, int b) { return compareInOrder(t, order, a, b) < 0; };
    const auto inView = [&](int a, int b) { return viewLess(t, s.sort, order, a, b); };
    const auto mergeIn = [](std::vector<int> &into, std::vector<int> rows, const auto &less) {
        std::sort(rows.begin(), rows.end(), less);
        const auto middle = into.insert(into.end(), rows.begin(), rows.end());
        std::inplace_merge(into.begin(), middle, into.end(), less);
    };
    std::vector<int> added(size_t(last - first));
    std::iota(added.begin(), added.end(), first);
    std::vector<int> shown;
    std::copy_if(added.begin(), added.end(), std::back_inserter(shown), [&](int row) { return matchesAll(t, row, s.terms); });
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
    return findField(d->table, name);
}

bool Recordset::isFieldUpdatable(int field) const
{
    d->checkField(field);
    return d->table.columns[size_t(field)].updatable;
}

int Recordset::requireField(const QString &name) const
{
    d->requireOpen();
    const int field = findField(d->table, name);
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
    setCurrent(d->view.empty() ? 0 : int(d->view.size()) - 1);
}

void Recordset::moveNext()
{
    d->requireOpen();
    dropPending();
    setCurrent(std::min(d->position + 1, int(d->view.size())));
}

void Recordset::movePrevious()
{
    d->requireOpen();
    dropPending();
    setCurrent(d->position <= 0 ? -1 : std::min(d->position, int(d->view.size())) - 1);
}

void Recordset::setCurrent(int row)
{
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
    if (d->mode == EditMode::None)
        d->currentStorageRow();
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
    const std::vector<ResolvedTerm> resolved = resolveTerms(d->table, {term}, BadFind);
    dropPending();
    int row = std::max(d->position, 0);
    const int count = int(d->view.size());
    while (row < count && !matches(d->table, d->view[size_t(row)], resolved.front()))
        ++row;
    setCurrent(row);
}

void Recordset::setFilter(const QString &expression)
{
    d->requireOpen();
    std::vector<ResolvedTerm> terms =
        resolveTerms(d->table, RowExpressions::parseFilter(expression), FilterCannotOpen);
    dropPending();
    d->filterText = expression;
    d->terms = std::move(terms);
    resetRows(filterRows(d->table, d->terms));
}

QString Recordset::filter() const
{
    return d->filterText;
}

void Recordset::setSort(const QString &order)
{
    d->requireOpen();
    std::optional<ResolvedSort> sort = resolveSort(d->table, order);
    dropPending();
    d->sortText = order;
    d->sort = sort;
    resetRows(d->filtered);
}

QString Recordset::sort() const
{
    return d->sortText;
}

void Recordset::resetRows(std::vector<int> filtered)
{
    std::vector<int> view = sortRows(d->table, filtered, d->sort);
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
    std::vector<int> assigned;
    for (size_t i = 0; i < s.pending.size(); ++i) {
        if (s.pending[i])
            assigned.push_back(int(i));
    }
    const QString refersToMissing =
        QStringLiteral("The record refers to a record that does not exist (a bank or currency?).");

    if (s.mode == EditMode::Editing) {
        const int row = s.currentStorageRow();
        if (!s.inMemory) {
            QStringList sets;
            QStringList checks{quoteName(s.table.columns[size_t(s.table.key)].baseColumn) + u"=?"_s};
            QVariantList values;
            QVariantList originals{s.table.stored(s.table.key, row)};
            for (int field : assigned) {
                const Column &c = s.table.columns[size_t(field)];
                sets << quoteName(c.baseColumn) + u"=?"_s;
                // Exact: a change of case by someone else is a change too.
                checks << quoteName(c.baseColumn) + s.connection->sameValueOperator() + u'?'
                        + (c.storage == Storage::Text ? s.connection->exactTextCollation() : QString());
                values << *s.pending[size_t(field)];
                originals << s.table.stored(field, row);
            }
            const QString sql = u"UPDATE "_s + quoteName(s.table.name) + u" SET "_s + sets.join(u',')
                + u" WHERE "_s + checks.join(u" AND "_s);
            if (s.write(sql, values + originals, refersToMissing) == 0)
                throw Error(QStringLiteral("The record was changed or deleted by another user since it "
                                           "was read; nothing was saved. Open the list again to see "
                                           "the current values."),
                            RowChanged);
        }
        for (int field : assigned)
            s.table.store(field, row, *s.pending[size_t(field)]);
        dropPending();
        emit rowChanged(s.position);
        return;
    }

    // Adding: the row is read back so that defaults and the auto-number show.
    int row = -1;
    if (s.inMemory) {
        row = s.table.appendRow();
        for (int field : assigned)
            s.table.store(field, row, *s.pending[size_t(field)]);
        dropPending();
    } else {
        QVariantList values;
        for (int field : assigned)
            values << *s.pending[size_t(field)];
        if (s.insertSql.isEmpty() || s.insertFields != assigned) {
            QStringList names;
            for (int field : assigned)
                names << quoteName(s.table.columns[size_t(field)].baseColumn);
            s.insertSql = assigned.empty()
                ? u"INSERT INTO "_s + quoteName(s.table.name) + u" DEFAULT VALUES"_s
                : u"INSERT INTO "_s + quoteName(s.table.name) + u" ("_s + names.join(u',')
                    + u") VALUES ("_s + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')';
            s.insertFields = assigned;
        }
        if (s.readBackColumns.isEmpty()) {
            QStringList all;
            for (int i = 0; i < s.table.readColumns; ++i)
                all << quoteName(s.table.columns[size_t(i)].baseColumn);
            s.readBackColumns = all.join(u',');
        }
        const std::unique_ptr<Rows> readBack = s.insert(values, refersToMissing);
        // Written: a failure from here on must not lead to the row being added twice.
        dropPending();
        if (!readBack->next())
            throw Error(QStringLiteral("The new record was saved but could not be read back; "
                                       "open the list again to see it."),
                        SqlFailed);
        s.table.loadRow(*readBack);
        row = s.table.rows - 1;
    }
    // Shown last, wherever its order would place it.
    if (s.table.ordered)
        s.table.order.push_back(row);
    const int at = int(s.view.size());
    emit rowAboutToBeInserted(at);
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
    if (!s.inMemory) {
        if (s.table.key < 0)
            throw Error(QStringLiteral("Records cannot be deleted from this list."), NotUpdatable);
        const QString sql = u"DELETE FROM "_s + quoteName(s.table.name) + u" WHERE "_s
            + quoteName(s.table.columns[size_t(s.table.key)].baseColumn) + u"=?"_s;
        const int changed = s.write(sql, {s.table.stored(s.table.key, row)},
                                    QStringLiteral("The record cannot be deleted while other records "
                                                   "use it."));
        if (changed == 0)
            throw Error(QStringLiteral("The record was deleted by another user already."), RowChanged);
    }
    const int at = s.position;
    emit rowAboutToBeRemoved(at);
    s.table.deleted[size_t(row)] = 1;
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
