#include "platform/ui/SingleInstance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using pq::ui::SingleInstance;

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyIsRefusedWhileTheFirstRuns();
    void longRunningFirstCopyStillHolds();
    void differentKeysDoNotMeet();
    void folderWithoutLockDoesNotStopTheProgram();
};

void TestSingleInstance::secondCopyIsRefusedWhileTheFirstRuns()
{
    QTemporaryDir dir;
    {
        SingleInstance first(QStringLiteral("payquill"), dir.path());
        QVERIFY(first.acquire());
        QVERIFY(QFile::exists(first.lockFilePath()));

        SingleInstance second(QStringLiteral("payquill"), dir.path());
        QVERIFY(!second.acquire());
        QVERIFY(!second.isHeld());
        // Asking again does not change the answer, nor take the guard from the first.
        QVERIFY(!second.acquire());
        QVERIFY(first.acquire());
    }
    // The first copy ended: the next start is the only copy again.
    SingleInstance next(QStringLiteral("payquill"), dir.path());
    QVERIFY(next.acquire());
}

void TestSingleInstance::longRunningFirstCopyStillHolds()
{
    // A copy that has run for a day keeps its lock; only a dead owner makes it stale.
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("payquill"), dir.path());
    QVERIFY(first.acquire());
    QFile lock(first.lockFilePath());
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    lock.close();

    SingleInstance second(QStringLiteral("payquill"), dir.path());
    QVERIFY(!second.acquire());
}

void TestSingleInstance::differentKeysDoNotMeet()
{
    QTemporaryDir dir;
    SingleInstance a(QStringLiteral("payquill"), dir.path());
    SingleInstance b(QStringLiteral("other"), dir.path());
    QVERIFY(a.acquire());
    QVERIFY(b.acquire());
}

void TestSingleInstance::folderWithoutLockDoesNotStopTheProgram()
{
    QTemporaryDir dir;
    SingleInstance guard(QStringLiteral("payquill"), dir.filePath(QStringLiteral("missing/folder")));
    QVERIFY(guard.acquire());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
