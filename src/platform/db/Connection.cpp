#include "platform/db/Connection.h"

#include "platform/core/Error.h"
#include "platform/db/ConnectionImpl.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <sqlite3.h>

namespace pq::db {
namespace {

struct Target
{
    QString path;
    QString password;
};

// "...Data Source=<path>;Jet OLEDB:Database Password=<password>": the password is everything after
// its key (it may hold ';'); the path ends at the ';' that starts the next "Key=" or the text.
Target parseConnectionString(const QString &text)
{
    static const QString passwordKey = QStringLiteral("Jet OLEDB:Database Password=");
    static const QString sourceKey = QStringLiteral("Data Source=");
    const qsizetype passwordAt = text.indexOf(passwordKey, 0, Qt::CaseInsensitive);
    if (passwordAt < 0 || passwordAt + passwordKey.size() == text.size())
        throw Error(QStringLiteral("The connection string gives no database password."),
                    BadConnectionString);
    const QString head = text.left(passwordAt);
    const qsizetype sourceAt = head.indexOf(sourceKey, 0, Qt::CaseInsensitive);
    if (sourceAt < 0)
        throw Error(QStringLiteral("The connection string gives no Data Source."), BadConnectionString);
    const QString rest = head.mid(sourceAt + sourceKey.size());
    qsizetype end = rest.size();
    for (qsizetype semi = rest.indexOf(u';'); semi >= 0; semi = rest.indexOf(u';', semi + 1)) {
        const QString following = rest.mid(semi + 1).section(u';', 0, 0);
        const qsizetype equals = following.indexOf(u'=');
        if (following.isEmpty() || (equals > 0 && !following.left(equals).contains(u'/'))) {
            end = semi;
            break;
        }
    }
    Target target{rest.left(end), text.mid(passwordAt + passwordKey.size())};
    if (target.path.isEmpty())
        throw Error(QStringLiteral("The connection string gives no Data Source."), BadConnectionString);
    return target;
}

ConnectionImpl &live(const std::shared_ptr<ConnectionImpl> &d)
{
    if (!d || !d->isOpen())
        throw Error(QStringLiteral("The database connection is closed."), NotOpen);
    return *d;
}

} // namespace

Connection::Connection() : d(std::make_shared<ConnectionImpl>()) {}

Connection::Connection(const QString &connectionString) : Connection()
{
    open(connectionString);
}

Connection::~Connection() = default;
Connection::Connection(Connection &&) noexcept = default;
Connection &Connection::operator=(Connection &&) noexcept = default;

Connection Connection::createNew(const QString &path, const QString &password)
{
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
    try {
        connection.d->open(path, password, true);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return connection;
}

void Connection::open(const QString &connectionString)
{
    const Target target = parseConnectionString(connectionString);
    if (!d)
        d = std::make_shared<ConnectionImpl>();
    d->open(target.path, target.password, false);
}

void Connection::close() noexcept
{
    if (d)
        d->close();
}

bool Connection::isOpen() const
{
    return d && d->isOpen();
}

QString Connection::filePath() const
{
    return d ? d->path() : QString();
}

int Connection::execute(const Statement &statement)
{
    Query query(live(d), statement.sql, statement.params);
    while (query.next()) {
    }
    return query.changes();
}

QVariant Connection::scalar(const Statement &statement)
{
    Query query(live(d), statement.sql, statement.params);
    if (!query.next())
        return {};
    sqlite3_stmt *stmt = query.stmt();
    switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, 0)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, 0));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                 sqlite3_column_bytes(stmt, 0));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, 0)),
                          sqlite3_column_bytes(stmt, 0));
    default:
        return {};
    }
}

} // namespace pq::db
