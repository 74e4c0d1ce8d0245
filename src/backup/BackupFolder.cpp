/*
 * Names, lists and clears backup files in one folder. pathFor builds "mdac-", a timestamp, the
 * kind and ".bak". list parses the same pattern back and sorts it oldest first, and
 * removeUnfinished deletes leftover ".part" files.
 */
#include "backup/BackupFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace pq::backup {
namespace {

// The fixed-width, seconds-resolution format parses back exactly; two backups of one kind made
// within the same second get the same name.
const QString DateFormat = QStringLiteral("yyyy-MM-dd-HHmmss");

QString kindName(Kind kind)
{
    return kind == Kind::Manual ? QStringLiteral("manual") : QStringLiteral("auto");
}

} // namespace

QString BackupFolder::pathFor(const QDateTime &made, Kind kind) const
{
    return QDir(m_folder).filePath(QStringLiteral("mdac-%1-%2.bak").arg(made.toString(DateFormat), kindName(kind)));
}

QList<BackupFile> BackupFolder::list() const
{
    // Only exact names pass: four-digit year, two-digit month and day, six-digit time, then manual
    // or auto.
    static const QRegularExpression name(QStringLiteral("^mdac-(\\d{4}-\\d\\d-\\d\\d-\\d{6})-(manual|auto)\\.bak$"));
    QList<BackupFile> files;
    const QDir dir(m_folder);
    for (const QString &entry : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        const QDateTime made = QDateTime::fromString(match.captured(1), DateFormat);
        // A well-formed but impossible time, such as month 13, fails to parse and the file is
        // skipped.
        if (!made.isValid())
            continue;
        files.append({dir.filePath(entry), made,
                      match.captured(2) == QLatin1String("manual") ? Kind::Manual : Kind::Automatic});
    }
    // Oldest first; std::sort keeps no set order among files with equal times.
    std::sort(files.begin(), files.end(), [](const BackupFile &a, const BackupFile &b) { return a.made < b.made; });
    return files;
}

void BackupFolder::removeUnfinished() const
{
    const QDir dir(m_folder);
    // Deletes any file whose name has ".bak.part" after the "mdac-" prefix and whatever follows
    // it.
    for (const QString &entry : dir.entryList({QStringLiteral("mdac-*.bak.part*")}, QDir::Files))
        QFile::remove(dir.filePath(entry));
}

} // namespace pq::backup
