#include "data/ConnectionSettings.h"
#include "data/Schema.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

class TestConnectionSettings : public QObject
{
    Q_OBJECT

private slots:
    void connectionString_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << "/opt/payquill/bin" << "Wbnrpx7Ke#64%93*TMJS"
                                << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/payquill/bin/mdac.dll;"
                                   "Jet OLEDB:Database Password=Wbnrpx7Ke#64%93*TMJS";
        // The folder is used as reported: at the root that gives a doubled separator.
        QTest::newRow("root") << "/" << "pw"
                              << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=//mdac.dll;"
                                 "Jet OLEDB:Database Password=pw";
    }
    void connectionString()
    {
        QFETCH(QString, dir);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        QCOMPARE(pq::data::buildConnectionString(dir, password), expected);
    }

    // payquill.ini as an office edits it by hand: the password is the text after "=".
    void passwordAsTyped_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("password");
        QTest::newRow("comma") << QByteArray("[Database]\nDatabasePassword=ab,cd\n") << "ab,cd";
        QTest::newRow("semicolon") << QByteArray("[Database]\nDatabasePassword=ab;cd\n") << "ab;cd";
        QTest::newRow("every sign") << QByteArray("[Database]\nDatabasePassword = a,b;c#d%e*f\\g\"h=i \n")
                                    << "a,b;c#d%e*f\\g\"h=i";
        QTest::newRow("quoted, with spaces") << QByteArray("[Database]\nDatabasePassword=\" pass word \"\n")
                                             << " pass word ";
        QTest::newRow("Windows file") << QByteArray("\xEF\xBB\xBF; settings\r\n[database]\r\ndatabasepassword=Kä,st;en\r\n")
                                      << "Kä,st;en";
        QTest::newRow("other section") << QByteArray("[Other]\nDatabasePassword=x\n[Database]\nKey=y\n")
                                       << "Wbnrpx7Ke#64%93*TMJS";
    }
    void passwordAsTyped()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, password);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("payquill.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        QCOMPARE(pq::data::databasePassword(dir.path()), password);

        // A database keyed with that password opens with the connection string built from it.
        pq::data::createDatabase(dir.filePath(QStringLiteral("mdac.dll")), password);
        pq::db::Connection connection(pq::data::buildConnectionString(dir.path(), pq::data::databasePassword(dir.path())));
        QVERIFY(connection.scalar({QStringLiteral("SELECT count(*) FROM Currency_Master"), {}}).toInt() > 0);
    }

    // [Database] Server= switches to a database server; only a password set in the file goes to it.
    void serverSetting_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no server: the file") << QByteArray("[Database]\nDatabasePassword=pw\n")
                                             << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/mdac.dll;"
                                                "Jet OLEDB:Database Password=pw";
        QTest::newRow("server with password")
            << QByteArray("[Database]\nServer=postgresql://clerk@ledger/payquill?sslmode=verify-full\nDatabasePassword=a;b\n")
            << "Provider=PostgreSQL;Server=postgresql://clerk@ledger/payquill?sslmode=verify-full;"
               "Jet OLEDB:Database Password=a;b";
        QTest::newRow("server, password from ~/.pgpass") << QByteArray("[Database]\nServer = service=payquill\n")
                                                         << "Provider=PostgreSQL;Server=service=payquill;"
                                                            "Jet OLEDB:Database Password=";
    }
    void serverSetting()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("payquill.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        QCOMPARE(pq::data::databaseConnectionString(dir.path()), expected.arg(dir.path()));
        // What the title shows of it never holds the password.
        QVERIFY(!pq::db::Connection::describeTarget(expected).contains(QStringLiteral("a;b")));
    }

    void passwordFromSettingOrDefault()
    {
        QTemporaryDir dir;
        QCOMPARE(pq::data::databasePassword(dir.path()), QStringLiteral("Wbnrpx7Ke#64%93*TMJS"));
        {
            QSettings ini(dir.filePath(QStringLiteral("payquill.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Database/DatabasePassword"), QStringLiteral("other;pw"));
        }
        QCOMPARE(pq::data::databasePassword(dir.path()), QStringLiteral("other;pw"));
    }

    // The server named in payquill.ini, as long as its URI keeps no password of its own.
    void serverUriWithoutAPassword_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("refused");
        QTest::newRow("user and host") << "postgresql://clerk@ledger/payquill?sslmode=verify-full" << false;
        QTest::newRow("service file") << "service=payquill" << false;
        QTest::newRow("password in the URI") << "postgresql://clerk:Pw42@ledger/payquill" << true;
        QTest::newRow("password as a key") << "host=ledger password=Pw42" << true;
    }
    void serverUriWithoutAPassword()
    {
        QFETCH(QString, uri);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("payquill.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\nServer=" + uri.toUtf8() + "\n");
        ini.close();
        try {
            QCOMPARE(pq::data::serverUri(dir.path()), uri);
            QCOMPARE(pq::data::databaseConnectionString(dir.path()),
                     pq::data::buildServerConnectionString(uri, QString()));
            QVERIFY(!refused);
        } catch (const pq::Error &e) {
            QVERIFY2(refused, qPrintable(e.description()));
            QVERIFY(!e.description().contains(QStringLiteral("Pw42")));
            QVERIFY_THROWS_EXCEPTION(pq::Error, pq::data::databaseConnectionString(dir.path()));
        }
    }

    // A program folder that can be written keeps the data; any other sends it to the user's
    // data folder, where the first start makes the database with the currency list, once.
    void dataFolderAndItsDatabase()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        QCOMPARE(pq::settings::dataFolder(program.path()), program.path());
        const QString user = home.filePath(QStringLiteral("payquill"));
        QCOMPARE(pq::settings::dataFolder(program.filePath(QStringLiteral("not there"))), user);
        if (geteuid() != 0) { // root writes anywhere
            QVERIFY(QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QCOMPARE(pq::settings::dataFolder(program.path()), user);
            QVERIFY(QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }

        QVERIFY(pq::data::createMissingDatabase(user));
        const QString database = user + QStringLiteral("/mdac.dll");
        const QDateTime made = QFileInfo(database).lastModified();
        QVERIFY(!pq::data::createMissingDatabase(user));
        QCOMPARE(QFileInfo(database).lastModified(), made);
        pq::db::Connection connection(pq::data::buildConnectionString(user, pq::data::databasePassword(user)));
        QCOMPARE(connection.scalar({QStringLiteral("SELECT count(*) FROM Currency_Master WHERE CurrencyId = 71"), {}}).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestConnectionSettings)
#include "tst_connectionsettings.moc"
