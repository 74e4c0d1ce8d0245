// The Debian package as an office installs it: what it holds, what it needs, and the program started
// from it on a user's fresh data folder.

#include "data/ConnectionSettings.h"
#include "data/SchemaVersion.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString Package = QStringLiteral(PQ_PACKAGE_FILE);
const QString ProgramDir = QStringLiteral("/" PQ_PROGRAM_DIR);

// Runs a tool to its end; its standard output, or a failed check naming the tool.
QString run(const QString &program, const QStringList &args)
{
    // Waits up to two minutes. A timeout, a crash or a non-zero exit logs the tool's errors and
    // gives an empty string, so the caller's next check fails and the tool's own message stays in
    // the log.
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << args.join(u' ') << "failed:" << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The paths of the package's entries ("opt/payquill/bin/payquill"), links as "path -> target".
QStringList packageEntries()
{
    QStringList entries;
    // dpkg-deb --contents lists the entries the way tar does, one line each, and the path comes
    // last.
    for (const QString &line : run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), Package})
                                   .split(u'\n', Qt::SkipEmptyParts)) {
        // "-rwxr-xr-x root/root  12345 2026-12-16 21:00 ./opt/payquill/bin/payquill"
        const qsizetype at = line.indexOf(QLatin1String(" ./"));
        // Only lines with " ./" hold a path. Cutting three characters after it drops the leading
        // "./", so an entry reads "opt/...", and a link keeps its " -> target" tail.
        if (at >= 0)
            entries.append(line.mid(at + 3));
    }
    return entries;
}

// True once the database in folder opens and holds the home currency: made to its end.
bool holdsTheCurrencyList(const QString &folder)
{
    // A folder without the database file reads as not made yet, without trying to open anything.
    if (!QFile::exists(folder + QLatin1Char('/') + QLatin1String(pq::data::DatabaseFileName)))
        return false;
    try {
        pq::db::Connection connection =
            pq::data::openDatabase(pq::data::buildConnectionString(folder, pq::data::databasePassword(folder)));
        pq::db::Recordset currencies;
        // The seeded currency row with id 71 is taken as the sign that the database was made to
        // its end.
        currencies.open(connection, {QStringLiteral("SELECT CurrencyId FROM Currency_Master WHERE CurrencyId = 71"), {}});
        return currencies.recordCount() == 1;
    } catch (const pq::Error &) {
        return false; // still being made
    }
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsTheProgramAndItsDesktopEntry();
    void dependsOnTheRuntimePackages();
    void startsOnAFreshDataFolderOfTheUser();
};

void TestPackage::initTestCase()
{
    // Every test here reads the built package, so a missing file stops the run at once and names
    // the path that was looked for.
    QVERIFY2(QFile::exists(Package), qPrintable(Package));
}

void TestPackage::holdsTheProgramAndItsDesktopEntry()
{
    const QStringList entries = packageEntries();
    // The entries have no leading slash, so the install folder is compared without it.
    const QString program = ProgramDir.mid(1) + QLatin1Char('/');
    // A link is listed with its target, so the entry for the command on PATH must point at the
    // absolute program path.
    for (const QString &expected : {program + QStringLiteral("payquill"), program + QStringLiteral("libmasktext.so"),
                                    program + QStringLiteral("libfillcombo.so"), program + QStringLiteral("controls.json"),
                                    QStringLiteral("usr/bin/payquill -> ") + ProgramDir + QStringLiteral("/payquill"),
                                    QStringLiteral("usr/share/applications/payquill.desktop"),
                                    QStringLiteral("usr/share/icons/hicolor/48x48/apps/payquill.png"),
                                    QStringLiteral("usr/share/icons/hicolor/scalable/apps/payquill.svg"),
                                    QStringLiteral("usr/share/doc/payquill/copyright"),
                                    QStringLiteral("usr/share/man/man1/payquill.1.gz")})
        QVERIFY2(entries.contains(expected), qPrintable(expected));

    // Everything the build puts beside the program for it to run is in the package, but the data.
    const QDir bin(qEnvironmentVariable("PAYQUILL_BIN_DIR"));
    // Every file that the build puts in bin is compared with the package: it must be packaged
    // exactly when it is not one of the data files. These are the database, the files whose names
    // start "mdac.dll-", and the settings file.
    const QStringList built = bin.entryList(QDir::Files);
    QVERIFY(built.contains(QStringLiteral("payquill")));
    for (const QString &file : built) {
        const bool data = file == QLatin1String(pq::data::DatabaseFileName) || file.startsWith(QLatin1String("mdac.dll-"))
                          || file == QLatin1String(pq::settings::FileName);
        QCOMPARE(entries.contains(program + file), !data);
    }
    // No entry anywhere in the package, in any folder, may carry the mdac.dll name.
    for (const QString &entry : entries)
        QVERIFY2(!entry.contains(QLatin1String("mdac.dll")), qPrintable(entry));
}

void TestPackage::dependsOnTheRuntimePackages()
{
    // With no field named, --field prints the whole control part, one "Name: value" line per
    // field.
    const QString control = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), Package});
    QVERIFY(control.contains(QLatin1String("Package: payquill\n")));
    QVERIFY(control.contains(QLatin1String("Architecture: amd64\n")));
    // With a field named, only its value is printed: here the list of packages depended on.
    const QString depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), Package, QStringLiteral("Depends")});
    for (const char *needed : {"libqt6widgets6", "libqt6printsupport6", "libqt6svg6", "libsqlcipher0", "libxlsxwriter",
                               "fonts-liberation", "fonts-noto-core", "xdg-utils", "libc6"})
        QVERIFY2(depends.contains(QLatin1String(needed)), qPrintable(QStringLiteral("%1 in: %2").arg(QLatin1String(needed), depends)));
}

void TestPackage::startsOnAFreshDataFolderOfTheUser()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString root = temp.filePath(QStringLiteral("root"));
    const QString home = temp.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
    // dpkg -x only unpacks the files under root. No maintainer script runs and nothing is
    // registered, so no root rights are needed for it.
    run(QStringLiteral("dpkg"), {QStringLiteral("-x"), Package, root});
    const QString programDir = root + ProgramDir;
    QVERIFY(QFile::exists(programDir + QStringLiteral("/payquill")));

    // The installed program's folder belongs to the system: the user cannot write there. Root
    // can write anywhere, so under root the program runs as an ordinary user.
    QStringList command{programDir + QStringLiteral("/payquill")};
    if (geteuid() == 0) {
        // The unprivileged account that the program is run under when the test itself runs as
        // root.
        const passwd *user = getpwnam("nobody");
        QVERIFY(user);
        // The temporary folder keeps write rights for its owner only, but others may enter and
        // read it, so the ordinary user reaches the program and its home yet cannot write in the
        // program's folder.
        QVERIFY(QFile::setPermissions(temp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                       | QFileDevice::ExeOther));
        // Home and its run folder are given to that user, because the program must write its data
        // and runtime files there.
        for (const QString &dir : {home, home + QStringLiteral("/run")})
            QCOMPARE(chown(QFile::encodeName(dir).constData(), user->pw_uid, user->pw_gid), 0);
        // setpriv starts the program under the user's ids, with the groups of root dropped.
        command = QStringList{QStringLiteral("--reuid=%1").arg(user->pw_uid), QStringLiteral("--regid=%1").arg(user->pw_gid),
                              QStringLiteral("--clear-groups"), QStringLiteral("--")}
                  + command;
        command.prepend(QStringLiteral("setpriv"));
    } else {
        // Without root the test takes away its own write right on the program folder, so a write
        // there fails as it would for a user. The right is given back at the end.
        QVERIFY(QFile::setPermissions(programDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    // A fresh environment: only PATH is passed on, and every folder the program may write to lies
    // inside the temporary home.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    // This folder was made before the start (and handed to the user under root), because the
    // program is started with it set.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    // The program's output goes straight into the test's log.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The first word is the program to start: the packaged program itself, or setpriv when the
    // test runs as root.
    program.start(command.takeFirst(), command);
    QVERIFY(program.waitForStarted());

    // After the splash the database is made in the user's data folder, with the currency list,
    // and the program goes on running.
    const QString dataDir = home + QStringLiteral("/data/payquill");
    // Polled for up to two minutes: it stops early when the database is ready, or when the program
    // has ended, which the next check then reports.
    QTRY_VERIFY_WITH_TIMEOUT(holdsTheCurrencyList(dataDir) || program.state() != QProcess::Running, 120000);
    // The program must still be running once its data is made; it is then ended by the test.
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
    QVERIFY(holdsTheCurrencyList(dataDir));
    // Nothing was written beside the installed program.
    QVERIFY(!QFile::exists(programDir + QLatin1Char('/') + QLatin1String(pq::data::DatabaseFileName)));
    // Write rights come back to the program folder so that the temporary folder can be removed.
    QFile::setPermissions(programDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
