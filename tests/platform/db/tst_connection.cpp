#include "TempDatabase.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using pq::db::Connection;
using pq::db::Transaction;

namespace {

// Hashes the whole file with SHA-256 so a test can show the file was not rewritten. A file that
// cannot be opened, such as a removed one, gives an empty array, so a file missing both before and
// after still compares equal.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Replaces the file's contents with bytes. If the open fails, QVERIFY records the failure and
// returns from this helper only, so nothing is written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Runs count(*) over the named table and turns the single value into an int.
int count(Connection &c, const QString &table)
{
    return c.scalar({QStringLiteral("SELECT count(*) FROM ") + table, {}}).toInt();
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    // Every connection must come up with cipher support, foreign keys enforced, write-ahead
    // logging, full synchronous writes and a busy wait of at least 5000 ms. A blank cipher_version
    // answer would mean no cipher support is built in.
    void settingsOfEveryConnection()
    {
        TempDatabase db;
        Connection c = db.connect();
        QVERIFY(c.isOpen());
        QCOMPARE(c.filePath(), db.path());
        QVERIFY(!c.scalar({QStringLiteral("PRAGMA cipher_version"), {}}).toString().isEmpty());
        QCOMPARE(c.scalar({QStringLiteral("PRAGMA foreign_keys"), {}}).toInt(), 1);
        QCOMPARE(c.scalar({QStringLiteral("PRAGMA journal_mode"), {}}).toString(), QStringLiteral("wal"));
        QCOMPARE(c.scalar({QStringLiteral("PRAGMA synchronous"), {}}).toInt(), 2); // FULL
        QVERIFY(c.scalar({QStringLiteral("PRAGMA busy_timeout"), {}}).toInt() >= 5000);
    }

    // Opening and reading never change the file: not its journal mode, and not a file marked
    // read-only, which lists and refuses writes by name.
    void openingLeavesTheFileAsItIs_data()
    {
        // rollbackJournal switches the source file to DELETE journal mode before it is copied.
        // readOnly strips every write permission from the copy.
        QTest::addColumn<bool>("rollbackJournal");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("rollback journal") << true << false;
        QTest::newRow("read-only copy") << false << true;
        QTest::newRow("read-only copy, rollback journal") << true << true;
    }
    void openingLeavesTheFileAsItIs()
    {
        QFETCH(bool, rollbackJournal);
        QFETCH(bool, readOnly);
        TempDatabase made;
        if (rollbackJournal) {
            Connection c = made.connect();
            // Set on the original before copying, so the copy carries a rollback journal that the
            // connection must then leave as it is.
            c.scalar({QStringLiteral("PRAGMA journal_mode=DELETE"), {}});
        }
        QTemporaryDir copyDir;
        // The connection string below names only the directory, so the copy must carry the file
        // name the connection looks for there.
        const QString path = copyDir.filePath(QStringLiteral("mdac.dll"));
        QVERIFY(QFile::copy(made.path(), path));
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Taken before opening. The comparison after the connection's scope ends shows that
        // neither the open, the reads nor the refused write changed a byte.
        const QByteArray before = digest(path);
        {
            Connection c(pq::data::buildConnectionString(copyDir.path(), TempDatabase::Password));
            QVERIFY(c.scalar({QStringLiteral("SELECT count(*) FROM Currency_Master"), {}}).toInt() > 0);
            // The reported mode must be the file's own: delete for the rollback copies and wal
            // otherwise, so opening never switches it.
            QCOMPARE(c.scalar({QStringLiteral("PRAGMA journal_mode"), {}}).toString(),
                     rollbackJournal ? QStringLiteral("delete") : QStringLiteral("wal"));
            if (readOnly) {
                try {
                    // Any update will do. It must be refused with ReadOnly and a message that
                    // names the copy's path.
                    c.execute({QStringLiteral("UPDATE Currency_Master SET Symbol = 'x' WHERE CurrencyId = 71"), {}});
                    QFAIL("a read-only database took a write");
                } catch (const pq::Error &e) {
                    QCOMPARE(e.code(), int(pq::db::ReadOnly));
                    QCOMPARE(e.description(),
                             QStringLiteral("The database \"%1\" is read-only: nothing can be saved in it.").arg(path));
                }
            }
        }
        // Runs after c is destroyed, so closing the connection is covered as well.
        QCOMPARE(digest(path), before);
    }

    // Every failure to open names the problem, never the password, and leaves the file alone.
    void openFailures_data()
    {
        // kind picks how openFailures spoils the database and code is the error expected. Only a
        // removed file maps to FileMissing; every present but unreadable file maps to
        // WrongPasswordOrDamaged.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("missing") << "missing" << int(pq::db::FileMissing);
        QTest::newRow("wrong password") << "wrong password" << int(pq::db::WrongPasswordOrDamaged);
        QTest::newRow("garbage") << "garbage" << int(pq::db::WrongPasswordOrDamaged);
        QTest::newRow("damaged first page") << "damaged first page" << int(pq::db::WrongPasswordOrDamaged);
        QTest::newRow("empty file") << "empty file" << int(pq::db::WrongPasswordOrDamaged);
        QTest::newRow("plain header") << "plain header" << int(pq::db::WrongPasswordOrDamaged);
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        TempDatabase db;
        QString password = TempDatabase::Password;
        if (kind == u"missing") {
            QVERIFY(QFile::remove(db.path()));
        } else if (kind == u"wrong password") {
            // Includes a semicolon, which separates connection-string settings.
            // buildConnectionString must carry it intact for the open to fail as a wrong password
            // and not as a bad string.
            password = QStringLiteral("Wrong;pass#word%*");
        } else if (kind == u"garbage") {
            // 8192 bytes with no valid database header at all.
            writeFile(db.path(), QByteArray(8192, 'x'));
        } else if (kind == u"damaged first page") {
            QFile file(db.path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Overwrites 64 bytes at offset 100, inside the first page, and leaves the rest of the
            // file intact.
            file.seek(100);
            file.write(QByteArray(64, '\0'));
        } else if (kind == u"empty file") {
            writeFile(db.path(), {});
        } else if (kind == u"plain header") {
            // The 16 bytes include the terminating zero, which gives an unencrypted database
            // header padded to 4096 bytes. An open with a password must reject it like any damage.
            writeFile(db.path(), QByteArray("SQLite format 3", 16) + QByteArray(4080, '\0'));
        }
        const QByteArray before = digest(db.path());
        // The directory listing is taken as well, so a failed open must leave no journal, wal or
        // other side file behind.
        const QStringList filesBefore = QDir(db.dir()).entryList(QDir::Files);

        try {
            Connection c(pq::data::buildConnectionString(db.dir(), password));
            QFAIL("opened");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), code);
            QVERIFY2(e.description().contains(db.path()), qPrintable(e.description()));
            // The password must appear neither in the description nor in what(), even though the
            // path must.
            QVERIFY(!e.description().contains(password));
            QVERIFY(!QString::fromUtf8(e.what()).contains(password));
            if (code == pq::db::WrongPasswordOrDamaged)
                QVERIFY(e.description().contains(QStringLiteral("wrong password or damaged database")));
        }
        QCOMPARE(digest(db.path()), before);
        QCOMPARE(QDir(db.dir()).entryList(QDir::Files), filesBefore);
    }

    // Three connection strings that each lack a required part: a password, a non-empty password,
    // or a data source. Each must throw BadConnectionString.
    void badConnectionStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no password") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/x/mdac.dll;";
        QTest::newRow("empty password")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/x/mdac.dll;Jet OLEDB:Database Password=";
        QTest::newRow("no data source") << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw";
    }
    void badConnectionStrings()
    {
        QFETCH(QString, text);
        try {
            Connection c(text);
            QFAIL("opened");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::BadConnectionString));
        }
    }

    // Three transactions run the same insert. One ends by leaving scope, one commits and one rolls
    // back explicitly, and only the committed row may remain.
    void transactions()
    {
        TempDatabase db;
        Connection c = db.connect();
        // The parameter looks like SQL that would close a string and drop the table. Bound as a
        // value, it must be stored character for character, as the check below confirms.
        const pq::db::Statement insert{QStringLiteral("INSERT INTO Bank_Master (BankName) VALUES (?)"),
                                       {QStringLiteral("x'); DROP TABLE Bank_Master; --")}};
        {
            Transaction t(c);
            c.execute(insert);
            // not committed: rolled back here
        }
        // Destroying t without commit rolled the insert back, so the table is still empty.
        QCOMPARE(count(c, QStringLiteral("Bank_Master")), 0);
        {
            Transaction t(c);
            c.execute(insert);
            t.commit();
        }
        {
            Transaction t(c);
            c.execute(insert);
            t.rollback();
        }
        // A value is stored as it is, never read as SQL.
        QCOMPARE(c.scalar({QStringLiteral("SELECT BankName FROM Bank_Master"), {}}).toString(),
                 insert.params.first().toString());
        // Exactly one row remains, from the commit; the explicit rollback discarded the third
        // insert.
        QCOMPARE(count(c, QStringLiteral("Bank_Master")), 1);
        // Another connection sees what was committed.
        Connection other = db.connect();
        QCOMPARE(count(other, QStringLiteral("Bank_Master")), 1);
    }

    // Another connection's commit is noticed (another form, or another program on the file); the
    // connection's own writes are not.
    void changesElsewhereAreNoticed()
    {
        // changedElsewhere reports a commit by another connection since the previous call and then
        // clears, so the second call after other's write gives false. form's own insert never sets
        // it.
        TempDatabase db;
        Connection form = db.connect();
        Connection other = db.connect();
        QVERIFY(!form.changedElsewhere());
        TempDatabase::addBank(form, QStringLiteral("Own"));
        QVERIFY(!form.changedElsewhere());
        TempDatabase::addBank(other, QStringLiteral("Other"));
        QVERIFY(form.changedElsewhere());
        QVERIFY(!form.changedElsewhere());
    }

    void failuresAfterClose()
    {
        TempDatabase db;
        Connection c = db.connect();
        // After close, every execute throws NotOpen instead of reopening.
        c.close();
        QVERIFY(!c.isOpen());
        try {
            c.execute({QStringLiteral("SELECT 1"), {}});
            QFAIL("ran");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::NotOpen));
        }
        try {
            // A fresh connection shows that SQL errors carry SqlFailed and the engine's message,
            // which names the missing table.
            Connection fresh = db.connect();
            fresh.execute({QStringLiteral("SELECT * FROM NoSuchTable"), {}});
            QFAIL("ran");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(pq::db::SqlFailed));
            QVERIFY(e.description().contains(QStringLiteral("NoSuchTable")));
        }
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
