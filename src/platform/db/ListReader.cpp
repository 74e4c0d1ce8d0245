/*
 * Reads a statement's rows into a RowStore. read() files the first batch of up to BatchRows rows
 * on the calling thread, and only a list that fills that batch hands the rest to readInParallel.
 * There a second thread steps the statement and copies rows into CopiedRows batches, which pass
 * between a spare pool and a full queue under one mutex. The calling thread takes full batches in
 * order, feeds them to RowStore::loadRow through the Rows interface, and puts them back in the
 * pool. readAgain() appends the rows of a narrowed statement to an existing store after checking
 * its column count.
 */
#include "platform/db/ListReader.h"

#include "platform/core/Error.h"
#include "platform/db/ConnectionImpl.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"

#include <QScopeGuard>
#include <bit>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pq::db {
namespace {

// Rows copied out of a statement in batches, each cell only as the table will read it for its
// column, so that loadRow() reads a batch exactly as it would read the statement.
class CopiedRows final : public Rows
{
public:
    // Rows per batch, and also the size of read()'s first pass on the calling thread; a pass that
    // stops short of it means the statement has no more rows.
    static constexpr int BatchRows = 4096;

    explicit CopiedRows(const RowStore &table) : m_table(table)
    {
        // Room for a full batch of cells up front; clear() keeps this capacity, so a reused batch
        // does not grow its vector again.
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

    // Appends one row of readColumns cells. What is copied depends on the column's storage and the
    // cell's kind: an Int column holding the text "12" keeps both its integer and its bytes, a
    // Date column in Int storage keeps only its bytes, and a Shown-storage cell keeps only its
    // kind.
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
                    // The real is kept in the same 64-bit slot by its bits; real() reverses the
                    // same bit_cast, so the value comes back exactly.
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

    // m_at starts at -1, so the first next() lands on row 0; clear() rewinds it so the batch can
    // be reused.
    bool next() override { return ++m_at < m_rows; }
    int columnCount() const override { return m_table.readColumns; }
    // read() describes the store from the statement itself, so a batch answers no description.
    std::vector<ColumnInfo> describe() override { return {}; }
    CellKind kind(int column) const override { return cell(column).kind; }
    qint64 integer(int column) const override { return cell(column).number; }
    double real(int column) const override { return std::bit_cast<double>(cell(column).number); }
    QByteArrayView bytes(int column) const override
    {
        const Cell &c = cell(column);
        // m_bytes may reallocate while rows are appended, so this view is read only after the
        // batch is full and in the filing thread's hands.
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
    // Cells are stored row after row: row m_at, column c sits at m_at * readColumns + c, so row 2
    // of a 5-column read starts at cell 10.
    int index(int column) const { return m_at * m_table.readColumns + column; }
    const Cell &cell(int column) const { return m_cells[size_t(index(column))]; }

    const RowStore &m_table;
    std::vector<Cell> m_cells;
    std::string m_bytes;
    int m_rows = 0;
    int m_at = -1;
};

// Reads the rest of rows into table with a second thread stepping the statement and copying its
// rows in batches, while this thread files the batches away: a long list takes about the time of
// the longer of the two instead of their sum. A failure on either side ends both and is thrown
// here.
void readInParallel(Rows &rows, RowStore &table)
{
    // With three batches the stepper can fill one while this thread files another and a third
    // waits full. When all three are taken the stepper waits, which bounds the memory used.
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
                    // Woken by a returned batch or by stop; stop is checked first, so a reader
                    // that is ending is handed no further batch.
                    changed.wait(lock, [&] { return stop || !spare.empty(); });
                    if (stop)
                        break;
                    batch = std::move(spare.back());
                    spare.pop_back();
                }
                batch->clear();
                // From here on, only this thread steps the statement; the calling thread does not
                // touch rows again before the join.
                while (batch->size() < CopiedRows::BatchRows && rows.next())
                    batch->copyRow(rows);
                // A short batch means the statement is exhausted. When the remaining rows are a
                // multiple of BatchRows, the last batch is empty: 8192 rows give read() its first
                // 4096, then one full batch, then an empty one that only ends the loop.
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
            // The exception is kept for the calling thread; setting done below wakes that thread
            // so it drains what is full and then stops.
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
    // If loadRow throws, the guard stops and joins the stepper before the exception leaves,
    // because a std::thread destroyed while still joinable ends the program.
    auto finish = qScopeGuard(end);
    for (;;) {
        std::unique_ptr<CopiedRows> batch;
        {
            std::unique_lock lock(mutex);
            // The loop ends only when nothing is full and the stepper is done, so batches filled
            // before a failure are still loaded before the failure is thrown.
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
    // Joining before the rethrow makes the stepper's write of failure visible to this thread.
    finish.dismiss();
    end();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

RowStore ListReader::read(ConnectionImpl &connection, const Statement &statement)
{
    RowStore fresh;
    const std::unique_ptr<Rows> rows = connection.run(statement.sql, statement.params);
    fresh.describe(*rows);
    fresh.addShown(statement.shown);
    int read = 0;
    // Short lists start no thread: 100 rows stop this loop at read = 100.
    while (read < CopiedRows::BatchRows && rows->next()) {
        fresh.loadRow(*rows);
        ++read;
    }
    if (read == CopiedRows::BatchRows)
        readInParallel(*rows, fresh);
    return fresh;
}

void ListReader::readAgain(ConnectionImpl &connection, const Statement &readBack, RowStore &store)
{
    const std::unique_ptr<Rows> rows = connection.run(readBack.sql, readBack.params);
    // Only the read columns are compared, since readBack returns just what the database holds.
    // Rows are added to those already in store.
    if (rows->columnCount() != store.readColumns)
        throw Error(QStringLiteral("The record read again does not have the list's fields."), SqlFailed);
    while (rows->next())
        store.loadRow(*rows);
}

} // namespace pq::db
