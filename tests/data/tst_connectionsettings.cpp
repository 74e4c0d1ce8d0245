#include "data/ConnectionSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestConnectionSettings)
#include "tst_connectionsettings.moc"
