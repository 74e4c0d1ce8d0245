// What must hold when several desks share one register on a PostgreSQL server: setting the server
// up, moving a file's register onto it, the server's own unique rules, clerks saving at once and a
// server lost in the middle of a save. Runs only against a server (PAYQUILL_TEST_PG).

#include "TempDatabase.h"

#include "data/SchemaVersion.h"
#include "data/Statements.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <csignal>
#include <cstring>
#include <iostream>

using pq::db::Connection;
using pq::db::Money;
using pq::db::Recordset;
namespace Statements = pq::data::Statements;

namespace {

constexpr int PaymentsPerClerk = 500;

int count(Connection &c, const QString &table)
{
    return c.scalar({QStringLiteral("SELECT count(*) FROM %1").arg(table), {}}).toInt();
}

// A clerk saving payments as the payment form does: look for the cheque number, then add the
// entry; when another desk took the number meanwhile, the refusal is reported and the number after
// the bank's highest is tried. Prints one line per save and per refusal.
int runClerk(const QString &connectionString, int bankA, int bankB)
{
    Connection c(connectionString);
    Recordset entries;
    entries.open(c, Statements::newEntries());
    for (int i = 1; i <= PaymentsPerClerk; ++i) {
        const int bank = i % 2 ? bankA : bankB;
        qint64 chequeNo = i;
        for (;;) {
            Recordset taken;
            taken.open(c, Statements::entriesWithCheque(bank, chequeNo));
            try {
                if (taken.recordCount() > 0)
                    throw pq::Error(QStringLiteral("Cheque No Already Exist"), pq::db::Duplicate);
                entries.addNew();
                entries.setValue(QStringLiteral("BankId"), bank);
                entries.setValue(QStringLiteral("ChequeNo"), chequeNo);
                entries.setValue(QStringLiteral("EntryDate"), QDate(2024, 3, 15));
                entries.setValue(QStringLiteral("CurrencyId"), pq::data::HomeCurrencyId);
                entries.setValue(QStringLiteral("Amount"), QStringLiteral("10.00"));
                entries.update();
                std::cout << "saved " << bank << ' ' << chequeNo << '\n';
                break;
            } catch (const pq::Error &e) {
                entries.cancelUpdate();
                if (e.code() != pq::db::Duplicate)
                    throw;
                std::cout << "refused " << bank << ' ' << chequeNo << '\n';
                chequeNo = c.scalar({QStringLiteral("SELECT max(ChequeNo) FROM Bank_Entry WHERE BankId = ?"), {bank}})
                               .toLongLong()
                    + 1;
            }
        }
    }
    std::cout.flush();
    return 0;
}

} // namespace

class TestServer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TempDatabase::onServer())
            QSKIP("needs a PostgreSQL server (PAYQUILL_TEST_PG)");
    }

    void createdDatabaseIsCurrentAndSetUpOnlyOnce()
    {
        TempDatabase db;
        Connection c = db.connect();
        QCOMPARE(c.engine(), pq::db::Engine::PostgreSQL);
        QCOMPARE(pq::data::schemaVersion(c), pq::data::currentSchemaVersion());
        QVERIFY(!c.displayName().isEmpty());
        QVERIFY(count(c, QStringLiteral("Currency_Master")) > 100);
        // The key sequence stands past the shipped currencies.
        const int bank = TempDatabase::addBank(c, QStringLiteral("B"));
        c.execute({QStringLiteral("INSERT INTO Currency_Master (Country) VALUES ('X')"), {}});
        QVERIFY(TempDatabase::lastId(c) > count(c, QStringLiteral("Currency_Master")) - 1);
        QVERIFY(bank > 0);
        try {
            pq::data::createServerDatabase(c);
            QFAIL("set up twice");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::NotEmpty));
            QVERIFY2(e.description().contains(QStringLiteral("bank_entry")), qPrintable(e.description()));
        }
        QCOMPARE(count(c, QStringLiteral("Bank_Master")), 1);
    }

    // A file's register moves whole: ids, money, dates, NULLs and texts with quotes, and new rows
    // get new keys afterwards.
    void copyKeepsEveryRowAndId()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mdac.dll"));
        pq::data::createDatabase(path, TempDatabase::Password);
        Connection file(pq::data::buildConnectionString(dir.path(), TempDatabase::Password));
        TempDatabase::addBank(file, QStringLiteral("First"));
        file.execute({QStringLiteral("DELETE FROM Bank_Master"), {}});
        const int bank = TempDatabase::addBank(file, QStringLiteral("O'Neil \"Bank\""));
        QCOMPARE(bank, 2);
        int last = 0;
        for (int i = 1; i <= 250; ++i)
            last = TempDatabase::addEntry(file, {.bankId = bank, .chequeNo = i, .amount = QStringLiteral("1234.5678"),
                                                 .pay2 = i % 3 ? QVariant() : QVariant(QStringLiteral("Kumar")),
                                                 .chequeDate = i % 2 ? QVariant() : QVariant(QDate(2024, 2, 29)),
                                                 .print = i % 5 == 0});
        file.execute({QStringLiteral("DELETE FROM Bank_Entry WHERE ChequeNo = 7"), {}});
        // The leaves' tables and the print register come along.
        file.execute({QStringLiteral("INSERT INTO Cheque_Book (BookId, BankId, FirstLeaf, LastLeaf, DateReceived) "
                                     "VALUES (5, ?, 1, 300, '2024-01-31')"),
                      {bank}});
        file.execute({QStringLiteral("INSERT INTO Spoiled_Leaf (BankId, ChequeNo, Reason) VALUES (?, 7, 'torn')"),
                      {bank}});
        file.execute({QStringLiteral("INSERT INTO Print_Job (StartedAt, Device) VALUES ('2024-02-01 10:00:00', 'PDF')"),
                      {}});
        file.execute({QStringLiteral("INSERT INTO Printed_Cheque (JobId, PageNo, EntryId, ChequeNo, PrintedAt) "
                                     "VALUES (1, 1, ?, 250, '2024-02-01 10:00:01')"),
                      {last}});

        // An empty server database, as an office's administrator makes it.
        TempDatabase target;
        Connection server = target.connect();
        server.execute({QStringLiteral("DROP SCHEMA public CASCADE"), {}});
        server.execute({QStringLiteral("CREATE SCHEMA public"), {}});
        QStringList steps;
        const QList<pq::data::CopiedTable> copied =
            pq::data::copyDatabase(file, server, [&steps](const QString &step) { steps << step; });
        QStringList tables;
        for (const pq::data::CopiedTable &t : copied)
            tables << t.table + u' ' + QString::number(t.rows);
        QCOMPARE(tables, QStringList({QStringLiteral("Currency_Master %1").arg(count(file, QStringLiteral("Currency_Master"))),
                                      QStringLiteral("Bank_Master 1"), QStringLiteral("Bank_Entry 249"),
                                      QStringLiteral("Cheque_Book 1"), QStringLiteral("Spoiled_Leaf 1"),
                                      QStringLiteral("Print_Job 1"), QStringLiteral("Printed_Cheque 1")}));
        QVERIFY(!steps.isEmpty());

        QCOMPARE(TempDatabase::storedEntryValue(server, last, QStringLiteral("Amount")).toLongLong(), 12345678);
        QCOMPARE(server.scalar({QStringLiteral("SELECT BankName FROM Bank_Master WHERE BankId = 2"), {}}).toString(),
                 QStringLiteral("O'Neil \"Bank\""));
        QCOMPARE(server.scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry WHERE ChequeDate IS NULL"), {}}).toInt(),
                 124); // the odd cheques but 7, deleted
        QCOMPARE(pq::data::schemaVersion(server), pq::data::currentSchemaVersion());
        QCOMPARE(TempDatabase::addEntry(server, {.bankId = bank, .chequeNo = 1000}), last + 1);
        server.execute({QStringLiteral("INSERT INTO Cheque_Book (BankId, FirstLeaf, LastLeaf) VALUES (?, 1001, 1100)"),
                        {bank}});
        QCOMPARE(TempDatabase::lastId(server), 6);
        // The entry printed and changed since is marked so on the server too.
        server.execute({QStringLiteral("UPDATE Bank_Entry SET Amount = 1 WHERE EntryId = ?"), {last}});
        QCOMPARE(server.scalar({QStringLiteral("SELECT Printed FROM Entry_Printed"), {}}).toString(),
                 QStringLiteral("2024-02-01 10:00 changed"));

        // A second copy finds the tables there and changes nothing.
        try {
            pq::data::copyDatabase(file, server);
            QFAIL("copied over a register");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::NotEmpty));
        }
        QCOMPARE(count(server, QStringLiteral("Bank_Entry")), 250);
    }

    // A copy stopped part way (Ctrl+C at the command line) keeps nothing: the server database stays
    // empty and a second copy goes through.
    void stoppedCopyKeepsNothing()
    {
        QTemporaryDir dir;
        pq::data::createDatabase(dir.filePath(QStringLiteral("mdac.dll")), TempDatabase::Password);
        Connection file(pq::data::buildConnectionString(dir.path(), TempDatabase::Password));
        const int bank = TempDatabase::addBank(file, QStringLiteral("State Bank"));
        TempDatabase::addEntry(file, {.bankId = bank, .chequeNo = 1});

        TempDatabase target;
        Connection server = target.connect();
        server.execute({QStringLiteral("DROP SCHEMA public CASCADE"), {}});
        server.execute({QStringLiteral("CREATE SCHEMA public"), {}});
        const auto stopAtEntries = [](const QString &step) {
            if (step.contains(QStringLiteral("Bank_Entry")))
                throw pq::Error(QStringLiteral("Cancelled"));
        };
        QVERIFY_THROWS_EXCEPTION(pq::Error, pq::data::copyDatabase(file, server, stopAtEntries));
        QCOMPARE(server.scalar({QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                               "WHERE table_schema = 'public'"),
                                {}})
                     .toInt(),
                 0);
        QCOMPARE(pq::data::copyDatabase(file, server).size(), 7);
        QCOMPARE(count(server, QStringLiteral("Bank_Entry")), 1);
    }

    // The server keeps the rules the forms check by, for desks that check at the same moment.
    void uniqueRules_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("bank name, other case") << QStringLiteral("State Bank") << QStringLiteral("STATE bank");
        QTest::newRow("bank name, other script's case") << QStringLiteral("ΤΡΑΠΕΖΑ") << QStringLiteral("τραπεζα");
    }
    void uniqueRules()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, first);
        try {
            TempDatabase::addBank(c, second);
            QFAIL("second bank of one name saved");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::Duplicate));
        }
        // The form's look-up finds the name the same way.
        Recordset named;
        named.open(c, Statements::bankByName(second));
        QCOMPARE(named.recordCount(), 1);

        const int other = TempDatabase::addBank(c, first + QStringLiteral(" 2"));
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 12});
        TempDatabase::addEntry(c, {.bankId = other, .chequeNo = 12});
        try {
            TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 12});
            QFAIL("cheque number saved twice for one bank");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::Duplicate));
        }
        QCOMPARE(count(c, QStringLiteral("Bank_Entry")), 2);
    }

    // A clerk's role without the grants of the set-up is told that it lacks the rights, whether or
    // not it may use the schema.
    void roleWithoutGrantsIsToldSo_data()
    {
        QTest::addColumn<QString>("grant");
        QTest::newRow("nothing granted") << QString();
        QTest::newRow("schema usage only") << QStringLiteral("GRANT USAGE ON SCHEMA public TO %1");
    }
    void roleWithoutGrantsIsToldSo()
    {
        QFETCH(QString, grant);
        static int made = 0;
        const QString role = QStringLiteral("clerk_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        {
            TempDatabase db;
            Connection c = db.connect();
            c.execute({QStringLiteral("CREATE ROLE %1 LOGIN").arg(role), {}});
            c.execute({QStringLiteral("REVOKE ALL ON SCHEMA public FROM PUBLIC"), {}});
            if (!grant.isEmpty())
                c.execute({grant.arg(role), {}});
            try {
                pq::data::openDatabase(db.connectionStringAs(role));
                QFAIL("opened without rights");
            } catch (const pq::Error &e) {
                QCOMPARE(e.code(), int(pq::db::NoRights));
                QVERIFY2(e.description().startsWith(QStringLiteral("The database server does not allow this "
                                                                   "(permission denied")),
                         qPrintable(e.description()));
            }
        }
        Connection server(pq::data::buildServerConnectionString(
            QStringLiteral("host='%1' dbname=postgres").arg(TempDatabase::serverSocketDir()), QString()));
        server.execute({QStringLiteral("DROP ROLE %1").arg(role), {}});
    }

    // An open list learns of another desk's saves, not of its own.
    void savesElsewhereAreNoticed()
    {
        TempDatabase db;
        Connection clerk = db.connect();
        Connection otherDesk = db.connect();
        // Told once, a moment after the other desk's commit.
        auto noticed = [&clerk] {
            QDeadlineTimer deadline(5000);
            while (!deadline.hasExpired()) {
                if (clerk.changedElsewhere())
                    return true;
                QTest::qWait(20);
            }
            return false;
        };
        QVERIFY(!clerk.changedElsewhere());
        const int bank = TempDatabase::addBank(clerk, QStringLiteral("Own"));
        QTest::qWait(200);
        QVERIFY(!clerk.changedElsewhere());
        TempDatabase::addEntry(otherDesk, {.bankId = bank, .chequeNo = 1});
        QVERIFY(noticed());
        QVERIFY(!clerk.changedElsewhere());
        // Nothing is told before the other desk commits.
        {
            pq::db::Transaction transaction(otherDesk);
            otherDesk.execute({QStringLiteral("UPDATE Bank_Entry SET Narration = 'x'"), {}});
            QTest::qWait(200);
            QVERIFY(!clerk.changedElsewhere());
            transaction.commit();
        }
        QVERIFY(noticed());
    }

    // Two clerks at two desks save 500 payments each for the same banks, with the same cheque
    // numbers: every payment is saved once, no number twice, every refusal told to its clerk.
    void clerksSavingAtOnce()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bankA = TempDatabase::addBank(c, QStringLiteral("A"));
        const int bankB = TempDatabase::addBank(c, QStringLiteral("B"));
        QProcess clerks[2];
        for (QProcess &clerk : clerks)
            clerk.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--clerk"), db.connectionString(), QString::number(bankA), QString::number(bankB)});
        QSet<QString> saved;
        int refusals = 0;
        for (QProcess &clerk : clerks) {
            QVERIFY(clerk.waitForFinished(300000));
            QCOMPARE(clerk.exitCode(), 0);
            const QStringList lines = QString::fromUtf8(clerk.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            int savedHere = 0;
            for (const QString &line : lines) {
                if (line.startsWith(QLatin1String("saved "))) {
                    ++savedHere;
                    QVERIFY2(!saved.contains(line), qPrintable(line));
                    saved.insert(line);
                } else {
                    QVERIFY2(line.startsWith(QLatin1String("refused ")), qPrintable(line));
                    ++refusals;
                }
            }
            QCOMPARE(savedHere, PaymentsPerClerk);
        }
        QCOMPARE(count(c, QStringLiteral("Bank_Entry")), 2 * PaymentsPerClerk);
        QCOMPARE(c.scalar({QStringLiteral("SELECT count(DISTINCT (BankId, ChequeNo)) FROM Bank_Entry"), {}}).toInt(),
                 2 * PaymentsPerClerk);
        Recordset rows;
        rows.open(c, Statements::allEntries());
        for (int row = 0; row < rows.recordCount(); ++row) {
            const QString line = QStringLiteral("saved %1 %2")
                                     .arg(rows.valueAt(row, rows.fieldIndex(QStringLiteral("BankId"))).toInt())
                                     .arg(rows.valueAt(row, rows.fieldIndex(QStringLiteral("ChequeNo"))).toInt());
            QVERIFY2(saved.contains(line), qPrintable(line));
        }
        // Both started on the same numbers: the later one was turned away at least once.
        QVERIFY(refusals > 0);
    }

    // The server goes away in the middle of a save: the save is whole or absent, the failure says
    // so, and the next action connects again.
    void serverLostDuringASave()
    {
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));

        // The server recovers from a kill in a moment; on a busy machine that may take a while.
        auto killServerProcess = [&c] {
            qint64 pid = 0;
            for (QDeadlineTimer deadline(30000); pid == 0 && !deadline.hasExpired();) {
                try {
                    pid = c.scalar({QStringLiteral("SELECT pg_backend_pid()"), {}}).toLongLong();
                } catch (const pq::Error &) {
                    QTest::qWait(200);
                }
            }
            QVERIFY(pid > 0);
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        };
        auto expectLost = [](const std::function<void()> &step) {
            try {
                step();
                QFAIL("went through");
            } catch (const pq::Error &e) {
                QCOMPARE(e.code(), int(pq::db::ConnectionLost));
                QVERIFY2(e.description().contains(QStringLiteral("connection to the database server was lost")),
                         qPrintable(e.description()));
                QVERIFY(!e.description().contains(TempDatabase::Password));
            }
        };

        // Lost before the commit of a transaction: nothing of it stays.
        {
            pq::db::Transaction transaction(c);
            TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 1});
            killServerProcess();
            expectLost([&] { transaction.commit(); });
        }
        // The next action connects again (the server takes a moment to recover from the kill).
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                try {
                    return count(c, QStringLiteral("Bank_Entry")) == 0;
                } catch (const pq::Error &) {
                    return false;
                }
            }(),
            30000);
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 2});
        QCOMPARE(count(c, QStringLiteral("Bank_Entry")), 1);
    }

    // The server is stopped while a clerk works: a save says the server cannot be reached and
    // keeps nothing; once the server runs again, the first action connects again and saves.
    void serverStoppedAndStartedAgain()
    {
        if (!TempDatabase::canStopServer())
            QSKIP("needs the test server's stop and start (PAYQUILL_PG_CTL)");
        TempDatabase db;
        Connection c = db.connect();
        const int bank = TempDatabase::addBank(c, QStringLiteral("Bank"));
        Recordset entries;
        entries.open(c, Statements::allEntries());
        QVERIFY(!c.changedElsewhere());

        QVERIFY(TempDatabase::runServer(false));
        TempDatabase::RestartServer restart;
        entries.addNew();
        entries.setValue(QStringLiteral("BankId"), bank);
        entries.setValue(QStringLiteral("ChequeNo"), 1);
        entries.setValue(QStringLiteral("EntryDate"), QDate(2024, 3, 15));
        for (int attempt = 1; attempt <= 2; ++attempt) {
            try {
                entries.update();
                QFAIL("saved with the server stopped");
            } catch (const pq::Error &e) {
                QVERIFY2(e.code() == pq::db::ServerUnreachable, qPrintable(e.description()));
                QVERIFY2(e.description().startsWith(QStringLiteral("The database server cannot be reached")),
                         qPrintable(e.description()));
            }
        }

        restart.stopped = false;
        QVERIFY(TempDatabase::runServer(true));
        entries.update();
        QCOMPARE(entries.value(QStringLiteral("ChequeNo")).toInt(), 1);
        QCOMPARE(count(c, QStringLiteral("Bank_Entry")), 1);
        // Other desks' saves in the meantime were not heard: the lists read again.
        QVERIFY(c.changedElsewhere());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--clerk") == 0) {
        QCoreApplication app(argc, argv);
        try {
            return runClerk(QString::fromUtf8(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
        } catch (const pq::Error &e) {
            std::cerr << e.description().toStdString() << '\n';
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    TestServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_server.moc"
