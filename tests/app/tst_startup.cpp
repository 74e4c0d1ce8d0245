#include "app/MDIForm1.h"
#include "forms/FormResources.h"
#include "app/frmSplash.h"
#include "platform/printer/PrintPreview.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

using namespace pq::app;
using namespace pq::ui;

namespace {
QString programPath()
{
    return qEnvironmentVariable("PAYQUILL_BIN_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"))
        + QStringLiteral("/payquill");
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Runs one case of this program again in a child process, as the ordinary user "nobody".
void runAsOrdinaryUser(const char *testFunction)
{
    const passwd *user = getpwnam("nobody");
    QVERIFY(user);
    QTemporaryDir home;
    QCOMPARE(chown(QFile::encodeName(home.path()).constData(), user->pw_uid, user->pw_gid), 0);
    // The build folder may lie where that user cannot reach (a clone under /root): run a copy of
    // this program from a folder every user may enter.
    QTemporaryDir bin;
    QVERIFY(QFile::setPermissions(bin.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString copy = bin.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(user->pw_uid), QStringLiteral("--regid=%1").arg(user->pw_gid),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"), copy,
                 QLatin1String(testFunction)});
    QVERIFY(child.waitForFinished(-1));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
}

const QString Prefix = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
const QString DefaultPassword = QStringLiteral("Jet OLEDB:Database Password=Wbnrpx7Ke#64%93*TMJS");
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void splashThenTheMainWindowAfterTheTick();
    void connectionStringFromTheProgramFolder_data();
    void connectionStringFromTheProgramFolder();
    void failedTickIsShownAndRetriedByTheTimer();
    void passwordInTheServerUriIsRefused_data();
    void passwordInTheServerUriIsRefused();
    void installedProgramReadsTheDataFoldersSettings();
    void secondCopyOfTheProgramEndsAtOnce();

private:
    QTemporaryDir m_folder;
    ScriptedDialogs m_dialogs;
};

void TestStartup::initTestCase()
{
    // Our own runtime folder: the start-up guard of this test meets no other program. Static, so
    // that it outlives the splash, which keeps its guard until the very end.
    static QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

void TestStartup::cleanup()
{
    frmSplash::instance().unload();
    MDIForm1::instance().unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pq::forms::FormResources::setConnectionString(QString());
    QCOMPARE(m_dialogs.unusedAnswers(), 0);
    m_dialogs.clearMessages();
}

void TestStartup::splashThenTheMainWindowAfterTheTick()
{
    frmSplash &splash = frmSplash::instance();
    splash.setProgramDir(m_folder.path());
    QVERIFY(splash.start());

    QVERIFY(splash.window->isVisible());
    QVERIFY(splash.window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.window->size(), QSize(452, 170)); // 6780 x 2550 twips
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY((splash.window->geometry().center() - screen.center()).manhattanLength() <= 2);
    QCOMPARE(splash.lblProductName->text(), QStringLiteral("Scrivel"));
    QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 5.4"));
    QVERIFY(splash.lblCompany->isHidden());
    QCOMPARE(splash.lblCompany->text(), QStringLiteral("Company : Orvane (support@orvane.example.com)"));
    QCOMPARE(splash.Timer1->interval(), 2000);
    QVERIFY(splash.Timer1->isActive());
    QVERIFY(!MDIForm1::instance().isLoaded());
    QVERIFY(pq::forms::FormResources::current().ConnectionString.isEmpty());

    // The real timer hands over.
    QTRY_VERIFY(MDIForm1::instance().isLoaded());
    QVERIFY(!splash.isLoaded());
    QVERIFY(MDIForm1::instance().window()->isMaximized());
    QCOMPARE(pq::forms::FormResources::current().ConnectionString, Prefix + m_folder.path() + QStringLiteral("/mdac.dll;") + DefaultPassword);
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestStartup::connectionStringFromTheProgramFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("iniPassword");
    QTest::addColumn<QString>("expected");

    const QString temp = m_folder.path();
    QTest::newRow("program folder") << temp << QString()
                                    << Prefix + temp + QStringLiteral("/mdac.dll;") + DefaultPassword;
    // A folder the program can write to is a portable one, taken as reported.
    QTest::newRow("trailing separator kept") << temp + QStringLiteral("/") << QString()
                                             << Prefix + temp + QStringLiteral("//mdac.dll;") + DefaultPassword;
    QTest::newRow("password setting beside the program")
        << temp + QStringLiteral("/office") << QStringLiteral("Ledger;42")
        << Prefix + temp + QStringLiteral("/office/mdac.dll;Jet OLEDB:Database Password=Ledger;42");
}

void TestStartup::connectionStringFromTheProgramFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, iniPassword);
    QFETCH(QString, expected);
    QVERIFY(QDir().mkpath(folder));
    if (!iniPassword.isEmpty()) {
        QSettings ini(folder + QStringLiteral("/payquill.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/DatabasePassword"), iniPassword);
    }

    frmSplash &splash = frmSplash::instance();
    QVERIFY(splash.start());
    splash.setProgramDir(folder);
    splash.timer1Tick();

    QCOMPARE(pq::forms::FormResources::current().ConnectionString, expected);
    QVERIFY(MDIForm1::instance().isLoaded());
    QVERIFY(!splash.isLoaded());
}

void TestStartup::failedTickIsShownAndRetriedByTheTimer()
{
    frmSplash &splash = frmSplash::instance();
    QVERIFY(splash.start());
    splash.setProgramDir(QString());
    m_dialogs.answer(MsgAnswer::Ok);
    splash.timer1Tick();

    const QList<Message> expected{
        {QStringLiteral("The program's folder is not known."), QStringLiteral("Scrivel"), MsgIcon::None, MsgButtons::Ok}};
    QCOMPARE(m_dialogs.messages(), expected);
    QVERIFY(splash.isLoaded());
    QVERIFY(splash.window->isVisible());
    QVERIFY(splash.Timer1->isActive());
    QVERIFY(!MDIForm1::instance().isLoaded());

    // The next tick of the timer tries again, and now succeeds.
    splash.setProgramDir(m_folder.path());
    QTRY_VERIFY(MDIForm1::instance().isLoaded());
    QVERIFY(!splash.isLoaded());
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY(pq::forms::FormResources::current().ConnectionString.contains(m_folder.path() + QStringLiteral("/mdac.dll;")));
}

void TestStartup::passwordInTheServerUriIsRefused_data()
{
    QTest::addColumn<QString>("uri");
    QTest::newRow("URI") << QStringLiteral("postgresql://clerk:S3cret@ledger/payquill");
    QTest::newRow("URI parameter") << QStringLiteral("postgresql://clerk@ledger/payquill?password=S3cret");
    QTest::newRow("keys and values") << QStringLiteral("host=ledger user=clerk password=S3cret dbname=payquill");
}

// A password written into the server's URI in payquill.ini is refused at start with the words the
// command line uses for it, and nothing connects.
void TestStartup::passwordInTheServerUriIsRefused()
{
    QFETCH(QString, uri);
    QTemporaryDir program;
    QFile ini(program.filePath(QStringLiteral("payquill.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nServer=" + uri.toUtf8() + "\nDatabasePassword=Other\n");
    ini.close();

    QProcess command;
    command.start(programPath(), {QStringLiteral("--create-database"), uri});
    QVERIFY(command.waitForFinished());
    QCOMPARE(command.exitCode(), 2);
    const QString refusal = QString::fromLocal8Bit(command.readAllStandardError()).trimmed();
    QVERIFY2(refusal.contains(QStringLiteral("holds a password")), qPrintable(refusal));
    QVERIFY(!refusal.contains(QStringLiteral("S3cret")));

    frmSplash &splash = frmSplash::instance();
    QVERIFY(splash.start());
    splash.setProgramDir(program.path());
    m_dialogs.answer(MsgAnswer::Ok);
    splash.timer1Tick();
    const QList<Message> expected{{refusal, QStringLiteral("Scrivel"), MsgIcon::None, MsgButtons::Ok}};
    QCOMPARE(m_dialogs.messages(), expected);
    QVERIFY(!MDIForm1::instance().isLoaded());
    QVERIFY(pq::forms::FormResources::current().ConnectionString.isEmpty());
}

// Installed, the program's folder cannot be written by its user: every setting then comes from
// payquill.ini in the user's data folder, beside the database, never from the program's folder.
void TestStartup::installedProgramReadsTheDataFoldersSettings()
{
    if (geteuid() == 0) // root writes anywhere
        return runAsOrdinaryUser(QTest::currentTestFunction());
    QTemporaryDir program;
    QTemporaryDir home;
    writeFile(program.filePath(QStringLiteral("payquill.ini")), "[Printing]\nShowPreview=true\n");
    QVERIFY(QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString data = home.filePath(QStringLiteral("payquill"));
    QVERIFY(QDir().mkpath(data));
    writeFile(data + QStringLiteral("/payquill.ini"), "[Database]\nDatabasePassword=Own\n[Printing]\nShowPreview=false\n");

    frmSplash &splash = frmSplash::instance();
    QVERIFY(splash.start());
    splash.setProgramDir(program.path());
    splash.timer1Tick();
    QVERIFY(MDIForm1::instance().isLoaded());
    QCOMPARE(pq::forms::FormResources::current().ConnectionString,
             Prefix + data + QStringLiteral("/mdac.dll;Jet OLEDB:Database Password=Own"));
    QVERIFY(!pq::printer::previewWanted());
    QVERIFY(QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestStartup::secondCopyOfTheProgramEndsAtOnce()
{
    const QString program = programPath();
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QTemporaryDir runtime; // a user of their own: no copy runs yet
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY(QFile::exists(runtime.filePath(QStringLiteral("payquill.lock"))));
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    QVERIFY(second.waitForFinished());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
