#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace pq::backup {

// How a backup came to be; part of its name.
enum class Kind { Manual, Automatic };

struct BackupFile
{
    QString path;
    QDateTime made;
    Kind kind = Kind::Manual;
};

// The backups of one folder, named "mdac-YYYY-MM-DD-HHMMSS-manual.bak" (or "-auto"), so that a
// listing sorts them by date, then kind. A file is being written under its name plus ".part" and
// takes the name only once it has been checked: nothing else in the folder counts as a backup.
class BackupFolder
{
public:
    explicit BackupFolder(QString folder) : m_folder(std::move(folder)) {}

    const QString &path() const { return m_folder; }
    QString pathFor(const QDateTime &made, Kind kind) const;
    static QString partOf(const QString &backupPath) { return backupPath + QStringLiteral(".part"); }

    // The backups there, oldest first.
    QList<BackupFile> list() const;
    // Removes what a backup stopped half-way left behind (its ".part" file and journal). Call it
    // only while holding the folder's lock: then no other backup is writing there.
    void removeUnfinished() const;

private:
    QString m_folder;
};

} // namespace pq::backup
