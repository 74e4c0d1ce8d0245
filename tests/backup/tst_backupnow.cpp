// Back Up Now, from the main window, as a clerk uses it.

#include "BackupFixture.h"
#include "app/MDIForm1.h"
#include "backup/BackupFolder.h"
#include "platform/core/Settings.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QtTest>
#include <memory>

using namespace pq;

class tst_BackUpNow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        app::MDIForm1::instance().show();
        m_dialogs = std::make_unique<ui::ScriptedDialogs>();
        m_dialogs->setNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    }
    void cleanup()
    {
        const int unused = m_dialogs->unusedAnswers();
        m_dialogs.reset();
        QCOMPARE(unused, 0);
    }
    void makesACheckedBackup_data();
    void makesACheckedBackup();
    void failureSaysTheFolderAndTheReason();
    void cancelKeepsNothing();
    void closingBacksUpOnceADay();
    void failedBackupAtClosingIsTold();

private:
    // The clerk's keys go to the main window, active as after a click on it.
    static void pressCtrlB()
    {
        QWidget *window = app::MDIForm1::instance().window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_B, Qt::ControlModifier);
    }

    std::unique_ptr<ui::ScriptedDialogs> m_dialogs;
};

void tst_BackUpNow::makesACheckedBackup_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("Ctrl+B") << false;
    QTest::newRow("its button") << true;
}

void tst_BackUpNow::makesACheckedBackup()
{
    QFETCH(bool, byMouse);
    BackupFixture f;
    f.fill(200);
    settings::setCurrentDataFolder(f.dataFolder());
    m_dialogs->answer(ui::MsgAnswer::Ok);
    if (byMouse)
        QTest::mouseClick(app::MDIForm1::instance().cmdBackup, Qt::LeftButton);
    else
        pressCtrlB();

    const QString made = QDir(f.backupFolder()).filePath(QStringLiteral("mdac-2024-03-15-090000-manual.bak"));
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages().first().text, QStringLiteral("The backup was made and checked:\n") + made);
    QCOMPARE(m_dialogs->messages().first().icon, ui::MsgIcon::Information);
    db::Connection source = f.db.connect();
    QCOMPARE(backup::checkBackup(made, f.dataFolder()), db::checkFileCopy(source));
    QCOMPARE(m_dialogs->progressRuns().size(), 1);
    QCOMPARE(m_dialogs->progressRuns().first().steps.last(), 100);
}

void tst_BackUpNow::failureSaysTheFolderAndTheReason()
{
    BackupFixture f(QStringLiteral("Folder=payquill.ini"));
    settings::setCurrentDataFolder(f.dataFolder());
    m_dialogs->answer(ui::MsgAnswer::Ok);
    pressCtrlB();
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral("No backup was made in \"%1/payquill.ini\": the folder cannot be made.")
                             .arg(f.dataFolder())});
}

void tst_BackUpNow::cancelKeepsNothing()
{
    BackupFixture f;
    f.fill(3000);
    settings::setCurrentDataFolder(f.dataFolder());
    m_dialogs->cancelProgressAt(1);
    m_dialogs->answer(ui::MsgAnswer::Ok);
    pressCtrlB();
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral("The backup was cancelled; nothing was kept in \"%1\".").arg(f.backupFolder())});
    QVERIFY(m_dialogs->progressRuns().first().cancelled);
    QCOMPARE(QDir(f.backupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_BackUpNow::closingBacksUpOnceADay()
{
    BackupFixture f;
    f.fill(200);
    settings::setCurrentDataFolder(f.dataFolder());
    const auto closeByExit = [this](const QDateTime &when) {
        m_dialogs->setNow(when);
        app::MDIForm1::instance().show();
        QTest::mouseClick(app::MDIForm1::instance().cmdExit, Qt::LeftButton);
        QVERIFY(!app::MDIForm1::instance().isLoaded());
    };
    const auto made = [&f] {
        QStringList names;
        for (const backup::BackupFile &b : backup::BackupFolder(f.backupFolder()).list())
            names << QFileInfo(b.path).fileName();
        return names;
    };

    closeByExit(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    QCOMPARE(made(), QStringList{QStringLiteral("mdac-2024-03-15-090000-auto.bak")});
    // A backup by hand keeps the day's own, and the day's own is made once.
    m_dialogs->setNow(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    m_dialogs->answer(ui::MsgAnswer::Ok);
    app::MDIForm1::instance().show();
    pressCtrlB();
    closeByExit(QDateTime(QDate(2024, 3, 15), QTime(17, 45)));
    QCOMPARE(made(), QStringList({QStringLiteral("mdac-2024-03-15-090000-auto.bak"),
                                  QStringLiteral("mdac-2024-03-15-120000-manual.bak")}));
    // The next day's, and the turns keep the 15th's newest.
    closeByExit(QDateTime(QDate(2024, 3, 16), QTime(8, 30)));
    QCOMPARE(made(), QStringList({QStringLiteral("mdac-2024-03-15-120000-manual.bak"),
                                  QStringLiteral("mdac-2024-03-16-083000-auto.bak")}));
    QCOMPARE(m_dialogs->messages().size(), 1); // the one made by hand
    db::Connection source = f.db.connect();
    QCOMPARE(backup::checkBackup(QDir(f.backupFolder()).filePath(made().last()), f.dataFolder()),
             db::checkFileCopy(source));
}

void tst_BackUpNow::failedBackupAtClosingIsTold()
{
    BackupFixture f(QStringLiteral("Folder=payquill.ini"));
    settings::setCurrentDataFolder(f.dataFolder());
    m_dialogs->answer(ui::MsgAnswer::Ok);
    QTest::mouseClick(app::MDIForm1::instance().cmdExit, Qt::LeftButton);
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral("No backup was made in \"%1/payquill.ini\": the folder cannot be made.")
                             .arg(f.dataFolder())});
}

QTEST_MAIN(tst_BackUpNow)
#include "tst_backupnow.moc"
