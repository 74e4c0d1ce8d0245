#pragma once

// Internal to pq_db: the statements that write a row set's changes to its base table.

#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

namespace pq::db {

class ConnectionImpl;
class Rows;
struct RowStore;

class RecordWriter
{
public:
    // Writes values to fields of row where the key and each of those fields still hold the values
    // read. Throws RowChanged when another connection changed or deleted the row meanwhile.
    void update(ConnectionImpl &connection, const RowStore &store, int row, const std::vector<int> &fields,
                const QVariantList &values) const;
    // Writes a new row and returns it as stored (defaults and auto-number), every column read.
    std::unique_ptr<Rows> insert(ConnectionImpl &connection, const RowStore &store, const std::vector<int> &fields,
                                 const QVariantList &values);
    // Deletes row by its key. Throws RowChanged when it is gone already.
    void remove(ConnectionImpl &connection, const RowStore &store, int row) const;

private:
    // Statement texts of additions, built once: a long run of additions (an import) writes the
    // same fields again and again.
    std::vector<int> m_insertFields;
    QString m_insertSql;
    QString m_readBackColumns;
};

} // namespace pq::db
