#pragma once

#include "platform/db/Statement.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace pq::db {

class ConnectionImpl;

// One open, encrypted database file (SQLCipher), with foreign keys on, FULL sync and a 5 s busy
// timeout. Closes on destruction. Move-only; row sets opened on it keep working until it is
// closed and then fail with NotOpen. A file marked read-only is opened for reading: writes then
// fail with ReadOnly. Statements may call casefold(text), the text with letter case folded in
// every script.
class Connection
{
public:
    Connection();
    // Opens the file named by "...;Data Source=<path>;Jet OLEDB:Database Password=<password>"
    // (the password runs to the end of the text). Never creates, alters or deletes the file;
    // throws pq::Error (FileMissing, WrongPasswordOrDamaged, NoEncryption, ...) otherwise.
    explicit Connection(const QString &connectionString);
    ~Connection();
    Connection(Connection &&) noexcept;
    Connection &operator=(Connection &&) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Creates a new, empty encrypted database file in WAL journal mode; throws FileExists rather
    // than touch a file that is there already.
    static Connection createNew(const QString &path, const QString &password);

    void open(const QString &connectionString);
    void close() noexcept;
    bool isOpen() const;
    QString filePath() const;

    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute(const Statement &statement);
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const Statement &statement);

    // For Recordset and Transaction: the shared state of this connection.
    const std::shared_ptr<ConnectionImpl> &impl() const { return d; }

private:
    std::shared_ptr<ConnectionImpl> d;
};

} // namespace pq::db
