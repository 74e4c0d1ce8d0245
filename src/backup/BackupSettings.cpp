/*
 * Reads the [Backup] settings of a data folder: the backup folder, made absolute against the data
 * folder, and the three keep counts of the rotation.
 */
#include "backup/BackupSettings.h"

#include "platform/core/Settings.h"

#include <QDir>

namespace pq::backup {
namespace {

int count(const QString &dataFolder, QStringView key, int fallback)
{
    bool ok = false;
    const int value = settings::value(dataFolder, u"Backup", key).value_or(QString()).toInt(&ok);
    // A value that is not a number, or is negative, keeps the fallback: KeepDaily=-3 leaves the
    // default 7.
    return ok && value >= 0 ? value : fallback;
}

} // namespace

BackupSettings BackupSettings::read(const QString &dataFolder)
{
    BackupSettings s;
    const QString folder = settings::value(dataFolder, u"Backup", u"Folder").value_or(QString());
    // An empty Folder means "backups"; absoluteFilePath leaves an absolute path as it is and joins
    // a relative one onto the data folder.
    s.folder = QDir::cleanPath(QDir(dataFolder).absoluteFilePath(folder.isEmpty() ? QStringLiteral("backups") : folder));
    s.keep.daily = count(dataFolder, u"KeepDaily", s.keep.daily);
    s.keep.weekly = count(dataFolder, u"KeepWeekly", s.keep.weekly);
    s.keep.monthly = count(dataFolder, u"KeepMonthly", s.keep.monthly);
    return s;
}

} // namespace pq::backup
