/*
 * Makes a checked backup of the file register. It takes the backup folder's lock and clears what
 * an unfinished backup left there. It then exports the register into a ".part" file and reopens
 * that file read-only to compare it with what was exported. Only then does it rename the file to
 * its backup name and sync the folder. The rotation then picks which older backups to delete.
 * backUp wraps this so that any Error it throws names the folder; automaticBackupDue looks for the
 * day's automatic backup, and checkBackup reruns the read-back check on an existing file.
 */
#include "backup/FileBackup.h"

#include "backup/BackupSettings.h"
#include "backup/Rotation.h"
#include "data/ConnectionSettings.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace pq::backup {
namespace {

// Engine ticks a MiB of register takes to copy, as measured here: enough for a fair progress bar.
constexpr double TicksPerMiB = 11.0;
// Copying reports 0 to 79 and the check starts at 80, so the bar cannot reach 100 before the copy
// has its name.
constexpr int CopyingShare = 80; // percent of the whole; the check takes the rest

// A rename is kept only once the folder that holds it is synced.
void syncFolder(const QString &folder)
{
    // O_DIRECTORY makes open fail unless the path is a folder; fsync on that descriptor writes the
    // folder's entries, which is where a rename is recorded.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw Error(QStringLiteral("the folder could not be written to disk"));
}

// Names the first difference it finds: schema version, then a copied table the read copy lacks or
// counts differently. When all of those agree, it blames tables the read copy has beyond them.
QString describeDifference(const db::FileContents &copied, const db::FileContents &read)
{
    if (copied.schemaVersion != read.schemaVersion)
        return QStringLiteral("the copy has schema version %1, the register %2")
            .arg(read.schemaVersion)
            .arg(copied.schemaVersion);
    for (const db::TableRows &t : copied.tables) {
        const auto found = std::find_if(read.tables.begin(), read.tables.end(),
                                        [&t](const db::TableRows &r) { return r.table == t.table; });
        if (found == read.tables.end())
            return QStringLiteral("the copy lacks the table %1").arg(t.table);
        if (found->rows != t.rows)
            return QStringLiteral("the copy has %1 rows in %2, the register had %3")
                .arg(found->rows)
                .arg(t.table)
                .arg(t.rows);
    }
    return QStringLiteral("the copy has tables the register had not");
}

db::FileContents checkCopy(const QString &path, const QString &password)
{
    // Without write bits the file is opened read-only, and a backup stays as it was made.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    // The copy is opened with the register's password because it was exported under that same key.
    db::Connection copy(data::buildFileConnectionString(path, password));
    return db::checkFileCopy(copy);
}

MadeBackup makeBackup(const QString &dataFolder, const BackupSettings &settings, const QDateTime &when, Kind kind,
                      const BackupProgress &progress)
{
    // report turns a false answer from the callback into a CopyCancelled Error, unwinding out of
    // the lock and the copy.
    const auto report = [&progress](Stage stage, int percent) {
        if (progress && !progress(stage, percent))
            throw Error(QStringLiteral("Cancelled."), db::CopyCancelled);
    };
    // A register on a server is refused before any folder is made or locked.
    if (!data::serverUri(dataFolder).isEmpty())
        throw Error(QStringLiteral("the register is on a database server; back it up there with pg_dump"));
    if (!QDir().mkpath(settings.folder))
        throw Error(QStringLiteral("the folder cannot be made"));
    QLockFile lock(QDir(settings.folder).filePath(QStringLiteral(".backup.lock")));
    // tryLock(0) does not wait, so a second backup into the same folder fails at once.
    // LockFailedError means another holder has the lock; any other error means the lock file could
    // not be made.
    if (!lock.tryLock(0))
        throw Error(lock.error() == QLockFile::LockFailedError ? QStringLiteral("another backup is being made there")
                                                                : QStringLiteral("the folder cannot be written"));
    const BackupFolder folder(settings.folder);
    // This runs only once the lock is held, as BackupFolder requires, so the ".part" it removes
    // belongs to no running backup.
    folder.removeUnfinished();

    MadeBackup made;
    made.path = folder.pathFor(when, kind);
    // Two backups of one kind in the same second share a name; the second one is refused rather
    // than written over the first.
    if (QFileInfo::exists(made.path))
        throw Error(QStringLiteral("a backup named %1 is there already").arg(QFileInfo(made.path).fileName()));
    const QString part = BackupFolder::partOf(made.path);
    const QString password = data::databasePassword(dataFolder);
    report(Stage::Copying, 0);
    {
        const QString databasePath = QDir(dataFolder).filePath(QLatin1String(data::DatabaseFileName));
        // Progress is estimated from the file size: a 10 MiB register expects 110 ticks, and at 55
        // ticks the bar shows int(0.5 × 80) = 40. The floor of 1 keeps an empty file from dividing
        // by zero.
        const double expectedTicks = std::max(1.0, TicksPerMiB * double(QFileInfo(databasePath).size()) / (1 << 20));
        // The source connection belongs to this block, so it is closed before the copy is opened
        // for the check.
        db::Connection source(data::buildFileConnectionString(databasePath, password));
        made.contents = db::exportFileCopy(source, password, part, [&](qint64 ticks) {
            const int percent = int(std::min(0.99, double(ticks) / expectedTicks) * CopyingShare);
            // A false answer from the callback stops the export.
            return !progress || progress(Stage::Copying, percent);
        });
    }
    // An Error from the check, a cancel included, removes the ".part" file. A cancel is rethrown
    // unchanged; anything else is rewrapped with its reason and keeps its code.
    try {
        report(Stage::Checking, CopyingShare);
        const db::FileContents read = checkCopy(part, password);
        if (read != made.contents)
            throw Error(describeDifference(made.contents, read), db::CopyCheckFailed);
    } catch (const Error &e) {
        QFile::remove(part);
        if (e.code() == db::CopyCancelled)
            throw;
        throw Error(QStringLiteral("the copy failed its check (%1) and was removed").arg(e.description()), e.code());
    }
    // QFile::rename does not overwrite an existing file, so a file that took the name in the
    // meantime makes this fail, and the copy is removed.
    if (!QFile::rename(part, made.path)) {
        QFile::remove(part);
        throw Error(QStringLiteral("the checked copy could not be named %1").arg(QFileInfo(made.path).fileName()));
    }
    // The sync comes before any older backup is deleted, so the new name is on disk first.
    syncFolder(settings.folder);
    // The callback's answer is ignored here: the backup already exists under its name.
    if (progress)
        progress(Stage::Checking, 100); // made: too late to cancel

    // Only now that the new one counts may older ones go.
    QList<QDateTime> times;
    const QList<BackupFile> files = folder.list();
    for (const BackupFile &f : files)
        times.append(f.made);
    // The new backup is in the list, so its day counts as the newest day, and every backup of that
    // day is kept.
    QList<QDateTime> expired = Rotation(settings.keep).toRemove(times);
    // One file for each time given back: two made in the same second are two backups.
    for (const BackupFile &f : files)
        if (f.path != made.path && expired.removeOne(f.made) && QFile::remove(f.path))
            made.removed.append(f.path);
    // removed names only the files that were actually deleted; a file that fails to delete stays
    // and is not reported.
    return made;
}

} // namespace

MadeBackup backUp(const QString &dataFolder, const QDateTime &when, Kind kind, const BackupProgress &progress)
{
    // The settings are read outside the try, so the folder is known for the message even when
    // making the backup fails.
    const BackupSettings settings = BackupSettings::read(dataFolder);
    try {
        return makeBackup(dataFolder, settings, when, kind, progress);
    } catch (const Error &e) {
        // A cancel gets its own message and keeps CopyCancelled, so callers can tell it from a
        // failure.
        if (e.code() == db::CopyCancelled)
            throw Error(QStringLiteral("The backup was cancelled; nothing was kept in \"%1\".").arg(settings.folder),
                        e.code());
        QString reason = e.description();
        // The trailing full stop is dropped so that the reason fits inside the sentence, as in "No
        // backup was made in "X": another backup is being made there."
        if (reason.endsWith(u'.'))
            reason.chop(1);
        throw Error(QStringLiteral("No backup was made in \"%1\": %2.").arg(settings.folder, reason), e.code());
    }
}

bool automaticBackupDue(const QString &dataFolder, const QDate &day)
{
    // A bad server setting throws here; it counts as not due instead of failing.
    try {
        if (!data::serverUri(dataFolder).isEmpty()
            || !QFileInfo::exists(QDir(dataFolder).filePath(QLatin1String(data::DatabaseFileName))))
            return false;
    } catch (const Error &) {
        return false; // a setting start-up refuses already
    }
    // Only automatic backups on the same calendar day count, so a manual backup made that day
    // still leaves the automatic one due.
    const QList<BackupFile> files = BackupFolder(BackupSettings::read(dataFolder).folder).list();
    return std::none_of(files.begin(), files.end(),
                        [&day](const BackupFile &f) { return f.kind == Kind::Automatic && f.made.date() == day; });
}

db::FileContents checkBackup(const QString &path, const QString &dataFolder)
{
    // Runs only the read-back half of a backup, using the register's current password; like
    // backUp, it also makes the file read-only.
    return checkCopy(path, data::databasePassword(dataFolder));
}

} // namespace pq::backup
