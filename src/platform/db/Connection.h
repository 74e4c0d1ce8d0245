#pragma once

#include "platform/db/Statement.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace pq::db {

class ConnectionImpl;

enum class Engine {
    SQLCipher,  // an encrypted database file beside the program (one desk)
    PostgreSQL, // a database server shared by several desks
};

// One open database: an encrypted file (SQLCipher, with foreign keys on, FULL sync and a 5 s busy
// timeout) or a PostgreSQL server reached through libpq. Closes on destruction. Move-only; row
// sets opened on it keep working until it is closed and then fail with NotOpen. A file marked
// read-only is opened for reading: writes then fail with ReadOnly. Statements may call
// casefold(text), the text with letter case folded. On a server a session the server closed
// while idle (a restart) is opened again before the next statement, which fails with
// ServerUnreachable while the server is down; a connection lost during a statement or inside a
// transaction fails that step (ConnectionLost) and the next one connects again.
class Connection
{
public:
    Connection();
    // Opens the file named by "...;Data Source=<path>;Jet OLEDB:Database Password=<password>"
    // (the password runs to the end of the text), or the server named by
    // "Provider=PostgreSQL;Server=<libpq URI>;Jet OLEDB:Database Password=<password>" (the
    // password may be empty: libpq then looks in ~/.pgpass or the service file). Never creates,
    // alters or deletes a file; throws pq::Error (FileMissing, WrongPasswordOrDamaged,
    // NoEncryption, ServerUnreachable, ...) otherwise.
    explicit Connection(const QString &connectionString);
    ~Connection();
    Connection(Connection &&) noexcept;
    Connection &operator=(Connection &&) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Creates a new, empty encrypted database file in WAL journal mode; throws FileExists rather
    // than touch a file that is there already.
    static Connection createNew(const QString &path, const QString &password);

    // What a connection string opens, for a title or a message, without connecting: the file's
    // path, or the server's database, host and user (never a password).
    static QString describeTarget(const QString &connectionString);
    // True when a server URI carries a password itself (which then stands in a command line or
    // a file in the clear).
    static bool serverUriHasPassword(const QString &uri);

    void open(const QString &connectionString);
    void close() noexcept;
    bool isOpen() const;
    Engine engine() const;
    // The database file; empty for a server.
    QString filePath() const;
    // What the user may be told is open: the file's path, or the database, user and server
    // (never the password).
    QString displayName() const;

    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute(const Statement &statement);
    // The first column of the first row, or a null QVariant when there is no row. Whole numbers
    // read as qlonglong, money as its count of ten-thousandths, dates as "YYYY-MM-DD".
    QVariant scalar(const Statement &statement);

    // True when another connection (another desk, or another form) saved a change since the last
    // call; the first call starts watching and answers false. A list re-reads its rows on it when
    // the clerk comes back to it. On a server a lost connection counts as a change (some may have
    // been missed).
    bool changedElsewhere();

    // For Recordset and Transaction: the shared state of this connection.
    const std::shared_ptr<ConnectionImpl> &impl() const { return d; }

private:
    std::shared_ptr<ConnectionImpl> d;
};

} // namespace pq::db
