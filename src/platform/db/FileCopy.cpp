#include "platform/db/FileCopy.h"

#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

namespace pq::db {
namespace {

const QString CopySchema = QStringLiteral("pq_copy");
// Engine steps between two ticks: often enough for a prompt Cancel, rarely enough to cost nothing.
constexpr int StepsPerTick = 10000;

SqliteConnection &fileOf(Connection &connection)
{
    auto *file = dynamic_cast<SqliteConnection *>(connection.impl().get());
    if (!file || !file->isOpen())
        throw Error(QStringLiteral("Only an open database file can be copied this way."), NotOpen);
    return *file;
}

void run(SqliteConnection &db, const QString &sql, const QVariantList &params = {})
{
    auto rows = db.run(sql, params);
    while (rows->next()) {
    }
}

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

FileContents contentsOf(SqliteConnection &db, const QString &schema)
{
    FileContents contents;
    QStringList tables;
    {
        auto rows = db.run(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY name")
                               .arg(quoted(schema)),
                           {});
        while (rows->next())
            tables << rows->variant(0).toString();
    }
    for (const QString &table : std::as_const(tables)) {
        auto rows = db.run(QStringLiteral("SELECT count(*) FROM %1.%2").arg(quoted(schema), quoted(table)), {});
        rows->next();
        contents.tables.append({table, rows->integer(0)});
    }
    auto version = db.run(QStringLiteral("PRAGMA %1.user_version").arg(quoted(schema)), {});
    version->next();
    contents.schemaVersion = int(version->integer(0));
    return contents;
}

// The copy's file attached to the source's connection for as long as it is written.
class Attached
{
public:
    Attached(SqliteConnection &db, const QString &path, const QString &password) : m_db(db)
    {
        // Bound, the key stays out of the statement's text and so out of any message about it.
        // Without a KEY this SQLCipher writes the attached file in the clear.
        run(db, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(CopySchema), {path, password});
    }
    ~Attached()
    {
        try {
            run(m_db, QStringLiteral("DETACH DATABASE %1").arg(CopySchema));
        } catch (...) {
            // Closing the connection detaches it anyway.
        }
    }
    Attached(const Attached &) = delete;
    Attached &operator=(const Attached &) = delete;

private:
    SqliteConnection &m_db;
};

// A deferred transaction: it reads a snapshot of the source and takes no lock on it, so writers
// elsewhere go on; only the attached copy is written.
class ReadTransaction
{
public:
    explicit ReadTransaction(SqliteConnection &db) : m_db(db) { run(db, QStringLiteral("BEGIN")); }
    ~ReadTransaction()
    {
        if (!m_open)
            return;
        try {
            run(m_db, QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;
    void commit()
    {
        run(m_db, QStringLiteral("COMMIT"));
        m_open = false;
    }

private:
    SqliteConnection &m_db;
    bool m_open = true;
};

struct TickState
{
    const CopyTicker *tick;
    qint64 ticks = 0;
    bool cancelled = false;
};

int onProgress(void *context)
{
    auto *state = static_cast<TickState *>(context);
    if (state->tick && *state->tick && !(*state->tick)(++state->ticks))
        state->cancelled = true;
    return state->cancelled ? 1 : 0;
}

// The engine's progress handler for as long as the object lives.
class Ticking
{
public:
    Ticking(SqliteConnection &db, TickState &state) : m_db(db.handle())
    {
        sqlite3_progress_handler(m_db, StepsPerTick, onProgress, &state);
    }
    ~Ticking() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    Ticking(const Ticking &) = delete;
    Ticking &operator=(const Ticking &) = delete;

private:
    sqlite3 *m_db;
};

void syncFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
        throw Error(QStringLiteral("The copy \"%1\" could not be written to disk.").arg(path), SqlFailed);
}

void removeCopy(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

FileContents exportFileCopy(Connection &source, const QString &password, const QString &target, const CopyTicker &tick)
{
    SqliteConnection &db = fileOf(source);
    {
        // The connection may not create files; the engine takes an empty one for a new database.
        // NewOnly: a file that is there already is never touched.
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                throw Error(QStringLiteral("The file \"%1\" exists already and is left as it is.").arg(target),
                            FileExists);
            throw Error(QStringLiteral("The file \"%1\" cannot be made (%2).").arg(target, file.errorString()),
                        SqlFailed);
        }
    }
    TickState state{&tick};
    FileContents contents;
    try {
        {
            Attached copy(db, target, password);
            ReadTransaction snapshot(db);
            // The first read fixes the snapshot that the export then copies.
            contents = contentsOf(db, QStringLiteral("main"));
            {
                Ticking ticking(db, state);
                run(db, QStringLiteral("SELECT sqlcipher_export(?)"), {CopySchema});
            }
            // The export leaves the schema version behind.
            run(db, QStringLiteral("PRAGMA %1.user_version = %2").arg(CopySchema).arg(contents.schemaVersion));
            snapshot.commit();
        }
        syncFile(target);
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly) || file.read(16).startsWith("SQLite format 3"))
            throw Error(QStringLiteral("The copy was not encrypted; it was not kept."), NoEncryption);
    } catch (...) {
        removeCopy(target);
        if (state.cancelled)
            throw Error(QStringLiteral("Cancelled."), CopyCancelled);
        throw;
    }
    return contents;
}

FileContents checkFileCopy(Connection &copy)
{
    SqliteConnection &db = fileOf(copy);
    {
        auto rows = db.run(QStringLiteral("PRAGMA integrity_check"), {});
        const QString answer = rows->next() ? rows->variant(0).toString() : QString();
        if (answer != QLatin1String("ok"))
            throw Error(QStringLiteral("the integrity check found: %1").arg(answer), CopyCheckFailed);
    }
    {
        // Newer SQLCipher checks every page's authentication code here; older ones know no such
        // pragma and answer nothing. Any row is a fault.
        auto rows = db.run(QStringLiteral("PRAGMA cipher_integrity_check"), {});
        if (rows->next())
            throw Error(QStringLiteral("the cipher check found: %1").arg(rows->variant(0).toString()),
                        CopyCheckFailed);
    }
    {
        auto rows = db.run(QStringLiteral("PRAGMA foreign_key_check"), {});
        if (rows->next())
            throw Error(QStringLiteral("row %1 of %2 refers to a missing row of %3")
                            .arg(rows->variant(1).toString(), rows->variant(0).toString(),
                                 rows->variant(2).toString()),
                        CopyCheckFailed);
    }
    return contentsOf(db, QStringLiteral("main"));
}

} // namespace pq::db
