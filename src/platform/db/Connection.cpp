/*
 * Parses a connection string into a file or server target, opens the matching engine object and
 * passes statements to it. A Connection holds its engine through a shared pointer that row sets
 * can share too. close() shuts the engine but keeps the pointer, so every later statement goes
 * through live() and gets NotOpen. open() parses before it closes anything, so a malformed string
 * leaves the current database open. createNew() makes the file itself and deletes it again if
 * opening it fails.
 */
#include "platform/db/Connection.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/SqliteConnection.h"

#include <QFile>

namespace pq::db {
namespace {

// The parsed connection string. The engine defaults to the encrypted file; parseServerString sets
// PostgreSQL.
struct Target
{
    Engine engine = Engine::SQLCipher;
    QString path; // the file, or the server's URI
    QString password;
};

// Both keys are matched without regard to case by the parsers below.
const QString passwordKey = QStringLiteral("Jet OLEDB:Database Password=");
const QString serverPrefix = QStringLiteral("Provider=PostgreSQL;Server=");

// "Provider=PostgreSQL;Server=<uri>;Jet OLEDB:Database Password=<password>": the URI ends where
// the password's key starts, the password (possibly empty) runs to the end.
Target parseServerString(const QString &text)
{
    const qsizetype passwordAt = text.indexOf(u';' + passwordKey, serverPrefix.size(), Qt::CaseInsensitive);
    Target target{Engine::PostgreSQL, text.mid(serverPrefix.size()), {}};
    if (passwordAt >= 0) {
        target.path = text.mid(serverPrefix.size(), passwordAt - serverPrefix.size());
        target.password = text.mid(passwordAt + 1 + passwordKey.size());
    }
    // A blank or whitespace-only URI is refused before any connection is tried.
    if (target.path.trimmed().isEmpty())
        throw Error(QStringLiteral("The connection string gives no server."), BadConnectionString);
    return target;
}

// "...Data Source=<path>;Jet OLEDB:Database Password=<password>": the password is everything after
// its key (it may hold ';'); the path ends at the ';' that starts the next "Key=" or the text.
Target parseConnectionString(const QString &text)
{
    if (text.startsWith(serverPrefix, Qt::CaseInsensitive))
        return parseServerString(text);
    static const QString sourceKey = QStringLiteral("Data Source=");
    // The password key is searched over the whole text first. A key that ends the text means an
    // empty password, and an empty password is refused here.
    const qsizetype passwordAt = text.indexOf(passwordKey, 0, Qt::CaseInsensitive);
    if (passwordAt < 0 || passwordAt + passwordKey.size() == text.size())
        throw Error(QStringLiteral("The connection string gives no database password."),
                    BadConnectionString);
    const QString head = text.left(passwordAt);
    // The source key is looked for only before the password key, so a password that contains "Data
    // Source=" cannot move the path.
    const qsizetype sourceAt = head.indexOf(sourceKey, 0, Qt::CaseInsensitive);
    if (sourceAt < 0)
        throw Error(QStringLiteral("The connection string gives no Data Source."), BadConnectionString);
    const QString rest = head.mid(sourceAt + sourceKey.size());
    qsizetype end = rest.size();
    // A ';' ends the path only if the text after it is empty or begins with a key whose name holds
    // no '/'. For the rest "C:/a;b/c.db;" the segment "b/c.db" has no '=', so it stays in the
    // path; the last ';' has nothing after it, so the path is "C:/a;b/c.db". For
    // "f.db;Mode=Share;" the segment "Mode=Share" starts a key, so the path is "f.db".
    for (qsizetype semi = rest.indexOf(u';'); semi >= 0; semi = rest.indexOf(u';', semi + 1)) {
        const QString following = rest.mid(semi + 1).section(u';', 0, 0);
        const qsizetype equals = following.indexOf(u'=');
        if (following.isEmpty() || (equals > 0 && !following.left(equals).contains(u'/'))) {
            end = semi;
            break;
        }
    }
    Target target{Engine::SQLCipher, rest.left(end), text.mid(passwordAt + passwordKey.size())};
    if (target.path.isEmpty())
        throw Error(QStringLiteral("The connection string gives no Data Source."), BadConnectionString);
    return target;
}

// Every statement goes through this check. A Connection never opened has no engine, and a closed
// one reports isOpen() false; both throw NotOpen.
ConnectionImpl &live(const std::shared_ptr<ConnectionImpl> &d)
{
    if (!d || !d->isOpen())
        throw Error(QStringLiteral("The database connection is closed."), NotOpen);
    return *d;
}

} // namespace

Connection::Connection() = default;

// Delegating to the default constructor first means a failed open() throws out of this constructor
// with d still valid for cleanup.
Connection::Connection(const QString &connectionString) : Connection()
{
    open(connectionString);
}

Connection::~Connection() = default;
Connection::Connection(Connection &&) noexcept = default;
Connection &Connection::operator=(Connection &&) noexcept = default;

Connection Connection::createNew(const QString &path, const QString &password)
{
    // The password is checked before the file is made, so a refused request never leaves a file
    // behind.
    if (password.isEmpty())
        throw Error(QStringLiteral("A new database needs a password."), BadConnectionString);
    QFile file(path);
    // NewOnly: the file is created here or not at all, so an existing one is never touched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (file.exists())
            throw Error(QStringLiteral("The file \"%1\" exists already and is left as it is.").arg(path),
                        FileExists);
        throw Error(QStringLiteral("The database file \"%1\" cannot be created (%2).")
                        .arg(path, file.errorString()),
                    SqlFailed);
    }
    file.close();
    Connection connection;
    auto engine = std::make_shared<SqliteConnection>();
    connection.d = engine;
    try {
        // Passes true where open() of an existing file passes false. Any failure removes the empty
        // file just created, so no unkeyed file is left.
        engine->open(path, password, true);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return connection;
}

QString Connection::describeTarget(const QString &connectionString)
{
    const Target target = parseConnectionString(connectionString);
    return target.engine == Engine::PostgreSQL ? PgConnection::describe(target.path) : target.path;
}

bool Connection::serverUriHasPassword(const QString &uri)
{
    bool hasPassword = false;
    PgConnection::describe(uri, &hasPassword);
    return hasPassword;
}

void Connection::open(const QString &connectionString)
{
    // Parsed before close(), so a malformed string throws while the current database stays open.
    const Target target = parseConnectionString(connectionString);
    close();
    // Row sets of the previous database keep the old (closed) one and fail with NotOpen.
    if (target.engine == Engine::PostgreSQL) {
        auto server = std::make_shared<PgConnection>();
        server->open(target.path, target.password);
        // d is replaced only after open() succeeds. If it throws, d still holds the old, closed
        // engine, so isOpen() answers false.
        d = server;
    } else {
        auto file = std::make_shared<SqliteConnection>();
        file->open(target.path, target.password, false);
        d = file;
    }
}

void Connection::close() noexcept
{
    // d is kept: the closed engine stays shared with any row sets, which then see it closed.
    if (d)
        d->close();
}

bool Connection::isOpen() const
{
    return d && d->isOpen();
}

Engine Connection::engine() const
{
    // A Connection that was never opened reports SQLCipher.
    return d ? d->engine() : Engine::SQLCipher;
}

QString Connection::filePath() const
{
    return d ? d->filePath() : QString();
}

QString Connection::displayName() const
{
    return d ? d->displayName() : QString();
}

int Connection::execute(const Statement &statement)
{
    const std::unique_ptr<Rows> rows = live(d).run(statement.sql, statement.params);
    // Steps until no row is left so the statement runs to completion before changes() is read; any
    // rows it returns are read and dropped.
    while (rows->next()) {
    }
    return rows->changes();
}

QVariant Connection::scalar(const Statement &statement)
{
    const std::unique_ptr<Rows> rows = live(d).run(statement.sql, statement.params);
    // Only the first row is stepped; its first column is the answer, and the Rows object is
    // dropped after that.
    if (!rows->next())
        return {};
    return rows->variant(0);
}

bool Connection::changedElsewhere()
{
    return live(d).changedElsewhere();
}

QVariant Rows::variant(int column) const
{
    // Text is decoded from UTF-8. Blob bytes are copied into a QByteArray because the view lasts
    // only until the next step.
    switch (kind(column)) {
    case CellKind::Integer:
        return QVariant(qlonglong(integer(column)));
    case CellKind::Real:
        return QVariant(real(column));
    case CellKind::Text:
        return QString::fromUtf8(bytes(column));
    case CellKind::Blob:
        return bytes(column).toByteArray();
    case CellKind::Null:
        break;
    }
    return {};
}

} // namespace pq::db
