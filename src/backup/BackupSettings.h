#pragma once

#include "backup/Rotation.h"

#include <QString>

namespace pq::backup {

// The [Backup] settings of payquill.ini: Folder (default: "backups" beside the database; a
// relative one counts from the data folder) and KeepDaily, KeepWeekly, KeepMonthly (the turns;
// a missing or unreadable number keeps its default).
struct BackupSettings
{
    QString folder;
    Rotation::Keep keep;

    static BackupSettings read(const QString &dataFolder);
};

} // namespace pq::backup
