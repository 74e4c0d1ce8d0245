#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace pq::db {

class Connection;

// The work was stopped by its ticker (a clerk's Cancel).
inline constexpr int CopyCancelled = 7101;
// A copy that does not read back as its source did.
inline constexpr int CopyCheckFailed = 7102;

struct TableRows
{
    QString table;
    qint64 rows = 0;
    bool operator==(const TableRows &) const = default;
};

// What a database file holds, as far as a copy must keep it.
struct FileContents
{
    QList<TableRows> tables; // every table, by name
    int schemaVersion = 0;
    bool operator==(const FileContents &) const = default;
};

// Called every few thousand steps of the engine with the count of calls so far; false stops the
// work (it then fails with CopyCancelled).
using CopyTicker = std::function<bool(qint64 ticks)>;

// Writes a consistent copy of the open database file source into the new file target, encrypted
// with password (the source's own key), and synced to disk. Copy and counts come from one read
// transaction, so other connections and processes go on saving meanwhile and the copy holds each
// of their saves whole or not at all. Returns what the source held at that moment. Throws
// pq::Error (FileExists when target is there); a failed or cancelled copy leaves no target.
FileContents exportFileCopy(Connection &source, const QString &password, const QString &target,
                            const CopyTicker &tick = {});

// Checks an open copy: the engine's integrity and cipher checks and the foreign keys, then counts
// its rows. Throws pq::Error (CopyCheckFailed with the first fault found, or the engine's own).
FileContents checkFileCopy(Connection &copy);

} // namespace pq::db
