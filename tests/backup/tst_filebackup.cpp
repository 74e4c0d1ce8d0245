// Backups of the register file: consistent while others save, encrypted, checked, and never
// counted half-made.

#include "BackupFixture.h"
#include "backup/BackupFolder.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstring>
#include <iostream>

using namespace pq;

namespace {

const QDateTime Earlier(QDate(2024, 3, 14), QTime(17, 30));
const QDateTime Now(QDate(2024, 3, 15), QTime(9, 0));

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString backupConnection(const QString &path, const QString &password = TempDatabase::Password)
{
    return data::buildFileConnectionString(path, password);
}

// Child process: saves count payments of a bank of its own, one transaction each, which also
// writes how many there are onto the bank; says "saved n" after each.
int savePayments(const QString &dataFolder, int count)
{
    db::Connection c(data::buildConnectionString(dataFolder, TempDatabase::Password));
    const int bank = TempDatabase::addBank(c, QStringLiteral("Writer"));
    for (int i = 1; i <= count; ++i) {
        db::Transaction save(c);
        TempDatabase::Entry e;
        e.bankId = bank;
        e.chequeNo = i;
        e.amount = QStringLiteral("%1.25").arg(i);
        TempDatabase::addEntry(c, e);
        c.execute({QStringLiteral("UPDATE Bank_Master SET Signature = ? WHERE BankId = ?"), {QString::number(i), bank}});
        save.commit();
        std::cout << "saved " << i << std::endl;
    }
    return 0;
}

// Child process: backs up and, on reaching the stage asked for, says so and waits to be killed.
int backUpAndHang(const QString &dataFolder, const QString &stage)
{
    const backup::Stage hangAt = stage == QLatin1String("copying") ? backup::Stage::Copying : backup::Stage::Checking;
    int calls = 0;
    backup::backUp(dataFolder, Now, backup::Kind::Manual, [&](backup::Stage s, int) {
        // The first report comes before the copy starts; the later ones from inside it.
        if (s == hangAt && (s == backup::Stage::Checking || ++calls > 1)) {
            std::cout << "hanging" << std::endl;
            for (;;)
                QThread::sleep(1);
        }
        return true;
    });
    return 1;
}

void waitForLine(QProcess &process, const QByteArray &start)
{
    for (;;) {
        while (!process.canReadLine())
            QVERIFY2(process.waitForReadyRead(), qPrintable(process.readAllStandardError()));
        if (process.readLine().startsWith(start))
            return;
    }
}

void damage(const QString &path, const QString &how)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    if (how == QLatin1String("truncated")) {
        QVERIFY(file.resize(size / 2));
        return;
    }
    file.seek(how == QLatin1String("first page") ? 100 : size / 2);
    file.write(QByteArray(64, '\x5a'));
}

db::FileContents contentsOf(const QString &connectionString)
{
    db::Connection c(connectionString);
    return db::checkFileCopy(c);
}

} // namespace

class tst_FileBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupIsEncryptedCheckedAndComplete();
    void backupWhileAnotherProcessSaves();
    void failedCheckIsRemovedAndReported_data();
    void failedCheckIsRemovedAndReported();
    void killDuringBackupLeavesEverythingIntact_data();
    void killDuringBackupLeavesEverythingIntact();
    void cancelLeavesNothing();
    void turnsRemoveOldBackupsOnlyAfterACheckedOne();
    void failuresNameTheFolderAndTheReason_data();
    void failuresNameTheFolderAndTheReason();
};

void tst_FileBackup::backupIsEncryptedCheckedAndComplete()
{
    BackupFixture f;
    f.fill(50);
    const backup::MadeBackup made = backup::backUp(f.dataFolder(), Now, backup::Kind::Manual);

    QCOMPARE(made.path, QDir(f.backupFolder()).filePath(QStringLiteral("mdac-2024-03-15-090000-manual.bak")));
    QCOMPARE(f.backupFiles(), QStringList{QFileInfo(made.path).fileName()});
    QFile file(made.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.read(16).startsWith("SQLite format 3"));
    QVERIFY2(!(file.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)),
             "a backup is kept read-only");

    // Every table, its rows and the schema version, as the register holds them.
    const db::FileContents register_ = contentsOf(f.db.connectionString());
    QCOMPARE(made.contents, register_);
    QCOMPARE(contentsOf(backupConnection(made.path)), register_);
    QVERIFY(register_.schemaVersion > 0);
    QVERIFY(register_.tables.size() >= 3);

    try {
        db::Connection wrong(backupConnection(made.path, QStringLiteral("not the key")));
        QFAIL("a backup opened with another key");
    } catch (const Error &e) {
        QCOMPARE(e.code(), int(db::WrongPasswordOrDamaged));
        QVERIFY(!e.description().contains(TempDatabase::Password));
    }
}

void tst_FileBackup::backupWhileAnotherProcessSaves()
{
    BackupFixture f;
    f.fill(3000);
    constexpr int Saves = 500;
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--save-payments"), f.dataFolder(), QString::number(Saves)});
    waitForLine(writer, "saved 10");

    // Once the copy has begun, the writer saves all the rest while the copy goes on.
    int calls = 0;
    const backup::MadeBackup made = backup::backUp(f.dataFolder(), Now, backup::Kind::Manual,
                                                   [&](backup::Stage stage, int) {
                                                       if (stage == backup::Stage::Copying && ++calls == 2)
                                                           writer.waitForFinished(-1);
                                                       return true;
                                                   });
    QVERIFY(writer.state() == QProcess::NotRunning || writer.waitForFinished(-1));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);

    db::Connection source = f.db.connect();
    db::Connection copy(backupConnection(made.path));
    const auto writerBank = QStringLiteral("(SELECT BankId FROM Bank_Master WHERE BankName = 'Writer')");
    const qlonglong copied = copy.scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry WHERE BankId = ") + writerBank, {}}).toLongLong();
    QCOMPARE(source.scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry WHERE BankId = ") + writerBank, {}}).toLongLong(),
             qlonglong(Saves));
    QVERIFY2(copied >= 10 && copied < Saves, qPrintable(QString::number(copied)));
    // Each save whole: its payment and its count on the bank, both or neither.
    QCOMPARE(copy.scalar({QStringLiteral("SELECT Signature FROM Bank_Master WHERE BankName = 'Writer'"), {}}).toString(),
             QString::number(copied));
    QCOMPARE(copy.scalar({QStringLiteral("SELECT max(ChequeNo) FROM Bank_Entry WHERE BankId = ") + writerBank, {}}).toLongLong(),
             copied);
    // And the payments copied are those of the register, field for field.
    const auto rows = QStringLiteral("SELECT group_concat(EntryId || '|' || ChequeNo || '|' || Amount || '|' || Pay1 "
                                     "|| '|' || EntryDate, ';') FROM (SELECT * FROM Bank_Entry WHERE EntryId <= ? "
                                     "ORDER BY EntryId)");
    const qlonglong last = copy.scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toLongLong();
    QCOMPARE(copy.scalar({rows, {last}}).toString(), source.scalar({rows, {last}}).toString());
    QCOMPARE(made.contents, backup::checkBackup(made.path, f.dataFolder()));
}

void tst_FileBackup::failedCheckIsRemovedAndReported_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a page in the middle") << QStringLiteral("middle");
    QTest::newRow("the first page") << QStringLiteral("first page");
    QTest::newRow("cut short") << QStringLiteral("truncated");
}

void tst_FileBackup::failedCheckIsRemovedAndReported()
{
    QFETCH(QString, damage);
    BackupFixture f;
    f.fill(500);
    const QString earlier = backup::backUp(f.dataFolder(), Earlier, backup::Kind::Manual).path;

    // The copy is spoilt after it was written, before it is checked.
    const QString part = backup::BackupFolder::partOf(
        backup::BackupFolder(f.backupFolder()).pathFor(Now, backup::Kind::Manual));
    try {
        backup::backUp(f.dataFolder(), Now, backup::Kind::Manual, [&](backup::Stage stage, int) {
            if (stage == backup::Stage::Checking)
                ::damage(part, damage);
            return true;
        });
        QFAIL("a damaged backup was counted");
    } catch (const Error &e) {
        QVERIFY2(e.description().startsWith(QStringLiteral("No backup was made in \"%1\": the copy failed its check (")
                                                .arg(f.backupFolder())),
                 qPrintable(e.description()));
        QVERIFY(!e.description().contains(TempDatabase::Password));
    }
    const QList<backup::BackupFile> left = backup::BackupFolder(f.backupFolder()).list();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().path, earlier);
    QVERIFY(!QFileInfo::exists(part));
}

void tst_FileBackup::killDuringBackupLeavesEverythingIntact_data()
{
    QTest::addColumn<QString>("stage");
    QTest::newRow("while copying") << QStringLiteral("copying");
    QTest::newRow("while checking") << QStringLiteral("checking");
}

void tst_FileBackup::killDuringBackupLeavesEverythingIntact()
{
    QFETCH(QString, stage);
    BackupFixture f;
    f.fill(3000);
    const QString earlier = backup::backUp(f.dataFolder(), Earlier, backup::Kind::Manual).path;
    const QByteArray earlierHash = fileHash(earlier);
    const db::FileContents registerBefore = contentsOf(f.db.connectionString());

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--back-up"), f.dataFolder(), stage});
    waitForLine(child, "hanging");
    const QStringList during = f.backupFiles();
    QVERIFY2(std::any_of(during.cbegin(), during.cend(), [](const QString &name) { return name.endsWith(QLatin1String(".part")); }),
             qPrintable(during.join(u' ')));
    child.kill(); // SIGKILL
    QVERIFY(child.waitForFinished(-1));

    QCOMPARE(fileHash(earlier), earlierHash);
    QCOMPARE(contentsOf(f.db.connectionString()), registerBefore);
    const QList<backup::BackupFile> left = backup::BackupFolder(f.backupFolder()).list();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().path, earlier);

    // The next backup is made as usual and clears what the killed one left.
    const backup::MadeBackup next = backup::backUp(f.dataFolder(), Now, backup::Kind::Manual);
    QCOMPARE(backup::BackupFolder(f.backupFolder()).list().size(), 2);
    for (const QString &name : f.backupFiles())
        QVERIFY2(!name.contains(QLatin1String(".part")), qPrintable(name));
    QCOMPARE(next.contents, registerBefore);
}

void tst_FileBackup::cancelLeavesNothing()
{
    BackupFixture f;
    f.fill(3000);
    int calls = 0;
    try {
        backup::backUp(f.dataFolder(), Now, backup::Kind::Manual, [&](backup::Stage, int) { return ++calls < 3; });
        QFAIL("a cancelled backup was made");
    } catch (const Error &e) {
        QCOMPARE(e.code(), int(db::CopyCancelled));
        QCOMPARE(e.description(),
                 QStringLiteral("The backup was cancelled; nothing was kept in \"%1\".").arg(f.backupFolder()));
    }
    QCOMPARE(f.backupFiles(), QStringList());
    // The register's connection is left usable: the next one goes through.
    QCOMPARE(backup::backUp(f.dataFolder(), Now, backup::Kind::Manual).contents, contentsOf(f.db.connectionString()));
}

void tst_FileBackup::turnsRemoveOldBackupsOnlyAfterACheckedOne()
{
    // Another folder, named relative to the data folder, and two days kept.
    BackupFixture f(QStringLiteral("Folder=kept/here\nKeepDaily=2\nKeepWeekly=0\nKeepMonthly=0"));
    const QString folder = QDir(f.dataFolder()).filePath(QStringLiteral("kept/here"));
    QVERIFY(QDir().mkpath(folder));
    const QStringList before{QStringLiteral("mdac-2024-03-12-090000-auto.bak"),
                             QStringLiteral("mdac-2024-03-13-090000-manual.bak"),
                             QStringLiteral("mdac-2024-03-14-173000-auto.bak"), QStringLiteral("notes.txt")};
    for (const QString &name : before) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString part =
        backup::BackupFolder::partOf(backup::BackupFolder(folder).pathFor(Now, backup::Kind::Manual));
    QVERIFY_THROWS_EXCEPTION(Error, backup::backUp(f.dataFolder(), Now, backup::Kind::Manual,
                                                   [&](backup::Stage stage, int) {
                                                       if (stage == backup::Stage::Checking)
                                                           ::damage(part, QStringLiteral("middle"));
                                                       return true;
                                                   }));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), before);

    const backup::MadeBackup made = backup::backUp(f.dataFolder(), Now, backup::Kind::Manual);
    QCOMPARE(made.removed, QStringList({QDir(folder).filePath(before.at(0)), QDir(folder).filePath(before.at(1))}));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({before.at(2), QFileInfo(made.path).fileName(), before.at(3)}));
}

void tst_FileBackup::failuresNameTheFolderAndTheReason_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder is a file") << QStringLiteral("Folder=payquill.ini") << QStringLiteral("the folder cannot be made");
    QTest::newRow("on a server") << QString() << QStringLiteral("the register is on a database server");
}

void tst_FileBackup::failuresNameTheFolderAndTheReason()
{
    QFETCH(QString, setting);
    QFETCH(QString, reason);
    BackupFixture f(setting);
    if (setting.isEmpty()) {
        QFile ini(QDir(f.dataFolder()).filePath(QStringLiteral("payquill.ini")));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("[Database]\nServer=postgresql://clerk@ledger/payquill\n");
    }
    const QString folder = setting.isEmpty() ? f.backupFolder() : QDir(f.dataFolder()).filePath(QStringLiteral("payquill.ini"));
    try {
        backup::backUp(f.dataFolder(), Now, backup::Kind::Manual);
        QFAIL("no failure");
    } catch (const Error &e) {
        QVERIFY2(e.description().startsWith(QStringLiteral("No backup was made in \"%1\": %2").arg(folder, reason)),
                 qPrintable(e.description()));
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--save-payments") == 0)
        return savePayments(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    if (argc == 4 && std::strcmp(argv[1], "--back-up") == 0)
        return backUpAndHang(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    tst_FileBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filebackup.moc"
