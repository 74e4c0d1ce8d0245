#pragma once

#include "backup/BackupFolder.h"
#include "platform/db/FileCopy.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pq::backup {

enum class Stage { Copying, Checking };
// Told the stage and how far the whole backup has come (0 to 100) now and then; false cancels it.
using BackupProgress = std::function<bool(Stage stage, int percent)>;

struct MadeBackup
{
    QString path;
    db::FileContents contents; // the register's tables and rows, as copied and as read back
    QStringList removed;       // older backups removed in turns
};

// Backs up the register file of dataFolder (mdac.dll, keyed with its DatabasePassword) into its
// backups folder (BackupSettings) while other connections and processes go on saving: a copy
// under a temporary name, encrypted with the same key, synced, opened read-only and checked
// against what the register held when it was copied, and only then given its backup name. Then
// the older backups are thinned out in turns. One backup runs into a folder at a time.
// Throws pq::Error whose description names the folder and the reason (db::CopyCancelled when
// cancelled); no half-made or unchecked file is then left as a backup.
MadeBackup backUp(const QString &dataFolder, const QDateTime &when, Kind kind, const BackupProgress &progress = {});

// True when the program should back up on its own: the register is a file that is there (a
// server's is backed up on the server) and its backups folder holds no automatic backup of day.
bool automaticBackupDue(const QString &dataFolder, const QDate &day);

// Opens a backup read-only with the register's key and checks it as backUp does. Throws pq::Error
// with the reason when it fails.
db::FileContents checkBackup(const QString &path, const QString &dataFolder);

} // namespace pq::backup
