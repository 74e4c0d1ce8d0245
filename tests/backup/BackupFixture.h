#pragma once

// For the backup tests: a register in a temporary data folder whose payquill.ini holds its key,
// as an office's data folder does.

#include "TempDatabase.h"
#include "backup/FileBackup.h"

#include <QDir>
#include <QFile>
#include <QTest>

struct BackupFixture
{
    TempDatabase db;

    explicit BackupFixture(const QString &backupSettings = QString())
    {
        QFile ini(QDir(db.dir()).filePath(QStringLiteral("payquill.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            qFatal("payquill.ini cannot be written");
        ini.write("[Database]\nDatabasePassword=" + TempDatabase::Password.toUtf8() + "\n[Backup]\n"
                  + backupSettings.toUtf8() + "\n");
    }

    QString dataFolder() const { return db.dir(); }
    QString backupFolder() const { return QDir(db.dir()).filePath(QStringLiteral("backups")); }
    QStringList backupFiles() const
    {
        return QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Payments enough that a copy takes many of the engine's ticks.
    void fill(int payments)
    {
        pq::db::Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Filler"));
        c.execute({QStringLiteral("BEGIN"), {}});
        for (int i = 1; i <= payments; ++i) {
            TempDatabase::Entry e;
            e.bankId = bank;
            e.chequeNo = i;
            e.pay1 = QStringLiteral("A payee whose name fills a line %1").arg(i);
            TempDatabase::addEntry(c, e);
        }
        c.execute({QStringLiteral("COMMIT"), {}});
    }
};
