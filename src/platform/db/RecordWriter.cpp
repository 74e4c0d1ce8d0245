/*
 * Builds and runs the SQL that carries one row set's edits to its base table through a
 * ConnectionImpl, with every value bound to a "?" placeholder. An update matches the row by its
 * key and by each written field's value as read, so a count of zero changed rows means another
 * connection changed or removed it first; a delete matches by key alone. An addition keeps its
 * statement text and read-back column list between calls, and reuses them while the field list
 * stays the same. Foreign-key refusals (RowInUse) are rethrown with text that fits the write.
 */
#include "platform/db/RecordWriter.h"

#include "platform/core/Error.h"
#include "platform/db/ConnectionImpl.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"

#include <QStringList>

namespace pq::db {
using namespace Qt::StringLiterals;
namespace {

// Wraps an identifier in double quotes and doubles any quote inside it, so my"col becomes
// "my""col" and stays a single name whatever characters it holds.
QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Shared by update() and insert(): in both, a foreign-key refusal means a written field points at
// a record that does not exist.
QString refersToMissing()
{
    return QStringLiteral("The record refers to a record that does not exist (a bank or currency?).");
}

// Runs a write; a foreign-key refusal gets the description that fits what was written.
int write(ConnectionImpl &connection, const QString &sql, const QVariantList &params,
          const QString &foreignKeyDescription)
{
    // Only an Error with code RowInUse gets new text, and it keeps its code; any other Error is
    // rethrown as it came.
    try {
        const std::unique_ptr<Rows> rows = connection.run(sql, params);
        // The result is stepped once before changes() is read, so the count belongs to the
        // statement just run.
        rows->next();
        return rows->changes();
    } catch (const Error &e) {
        if (e.code() == RowInUse)
            throw Error(foreignKeyDescription, e.code());
        throw;
    }
}

} // namespace

void RecordWriter::update(ConnectionImpl &connection, const RowStore &store, int row, const std::vector<int> &fields,
                          const QVariantList &values) const
{
    QStringList sets;
    // The key check comes first and its original value leads originals, so placeholders line up:
    // values fill SET, then originals fill the WHERE. For fields {2,5} this gives SET "a"=?,"b"=?
    // WHERE "id"=? AND "a" IS NOT DISTINCT FROM ? AND "b" IS NOT DISTINCT FROM ? (the operator
    // comes from the connection), with parameters value2, value5, key, original2, original5.
    QStringList checks{quoteName(store.columns[size_t(store.key)].baseColumn) + u"=?"_s};
    QVariantList originals{store.stored(store.key, row)};
    for (int field : fields) {
        const Column &c = store.columns[size_t(field)];
        sets << quoteName(c.baseColumn) + u"=?"_s;
        // Exact: a change of case by someone else is a change too.
        checks << quoteName(c.baseColumn) + connection.sameValueOperator() + u'?'
                + (c.storage == Storage::Text ? connection.exactTextCollation() : QString());
        originals << store.stored(field, row);
    }
    const QString sql = u"UPDATE "_s + quoteName(store.name) + u" SET "_s + sets.join(u',') + u" WHERE "_s
        + checks.join(u" AND "_s);
    // Zero changed rows means the key is gone, or a checked field no longer holds the value read.
    if (write(connection, sql, values + originals, refersToMissing()) == 0)
        throw Error(QStringLiteral("The record was changed or deleted by another user since it "
                                   "was read; nothing was saved. Open the list again to see "
                                   "the current values."),
                    RowChanged);
}

std::unique_ptr<Rows> RecordWriter::insert(ConnectionImpl &connection, const RowStore &store,
                                           const std::vector<int> &fields, const QVariantList &values)
{
    // Rebuilt only when the field list differs from the one used last time; an empty list gives a
    // DEFAULT VALUES insert.
    if (m_insertSql.isEmpty() || m_insertFields != fields) {
        QStringList names;
        for (int field : fields)
            names << quoteName(store.columns[size_t(field)].baseColumn);
        m_insertSql = fields.empty()
            ? u"INSERT INTO "_s + quoteName(store.name) + u" DEFAULT VALUES"_s
            : u"INSERT INTO "_s + quoteName(store.name) + u" ("_s + names.join(u',') + u") VALUES ("_s
                + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')';
        m_insertFields = fields;
    }
    // Built on the first addition from the store's first readColumns columns, and kept after that
    // whatever store is passed later.
    if (m_readBackColumns.isEmpty()) {
        QStringList all;
        for (int i = 0; i < store.readColumns; ++i)
            all << quoteName(store.columns[size_t(i)].baseColumn);
        m_readBackColumns = all.join(u',');
    }
    try {
        // The connection writes the row and returns it with those columns, so defaults and the
        // auto-number come back as stored.
        return connection.insertReturning(m_insertSql, values, store.name, m_readBackColumns);
    } catch (const Error &e) {
        if (e.code() == RowInUse)
            throw Error(refersToMissing(), e.code());
        throw;
    }
}

void RecordWriter::remove(ConnectionImpl &connection, const RowStore &store, int row) const
{
    // A key of -1 means the row set has no key to find the row by.
    if (store.key < 0)
        throw Error(QStringLiteral("Records cannot be deleted from this list."), NotUpdatable);
    const QString sql = u"DELETE FROM "_s + quoteName(store.name) + u" WHERE "_s
        + quoteName(store.columns[size_t(store.key)].baseColumn) + u"=?"_s;
    const int changed = write(connection, sql, {store.stored(store.key, row)},
                              QStringLiteral("The record cannot be deleted while other records use it."));
    // Zero deleted rows means another connection removed the row already.
    if (changed == 0)
        throw Error(QStringLiteral("The record was deleted by another user already."), RowChanged);
}

} // namespace pq::db
