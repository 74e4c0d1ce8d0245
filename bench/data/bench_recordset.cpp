// The payment list over 100,000 payments of 20 banks: opening it into a Recordset against stepping
// the same statement raw, filtering, sorting, finding, and the memory the rows take.

#include "ResidentMemory.h"
#include "data/ConnectionSettings.h"
#include "data/Schema.h"
#include "data/Statements.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Each whole-list benchmark expects exactly this many rows back, because the fixture inserts
// exactly this many Bank_Entry rows; rawStepping and recordsetOpen mark any other count as an
// error.
constexpr int Payments = 100000;
// A bank id is random() % Banks + 1, so it always falls in 1..20; a draw of 47, for example, gives
// bank 8.
constexpr int Banks = 20;
const QString Password = QStringLiteral("bench;pass#%*");

// The one database that every benchmark in this file reads. It is built on the first call to
// fixture() and kept for the whole run.
struct Fixture
{
    QTemporaryDir dir;
    pq::db::Connection connection;
    int lastEntryId = 0;

    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("mdac.dll"));
        // The file is made and keyed with Password, and the Connection opens its folder with the
        // same password; rawStepping has to key its own handle with it too.
        pq::data::createDatabase(path, Password);
        connection.open(pq::data::buildConnectionString(dir.path(), Password));
        const QStringList first = {"Ram", "Sita", "Mohan", "Geeta", "Anil", "Rekha", "Suresh", "Priya"};
        const QStringList last = {"Kumar", "Sharma", "Patel", "Iyer", "Singh", "Das", "Rao", "Nair"};
        // The fixed seed makes every run build the same rows, so timings can be compared between
        // runs.
        std::mt19937 random(42);
        // All 100,020 inserts go into one transaction, which is committed once at the end.
        pq::db::Transaction transaction(connection);
        for (int b = 1; b <= Banks; ++b)
            connection.execute({QStringLiteral("INSERT INTO Bank_Master (BankName, CurrencyId) VALUES (?, 71)"),
                                {QStringLiteral("Bank %1 of Commerce").arg(b)}});
        const QString insert = QStringLiteral(
            "INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, ChequeDate, CurrencyId, Pay1, Pay2, "
            "Amount, PrintCheque, CancledFlag) VALUES (?, ?, ?, ?, 71, ?, ?, ?, ?, 0)");
        const QDate start(2021, 1, 1);
        for (int i = 0; i < Payments; ++i) {
            // random() % 1100 spreads the entry dates over 1,100 days starting at 2021-01-01.
            const QDate date = start.addDays(int(random() % 1100));
            // Every seventh row (i % 7 == 0) has no cheque date, every third row has "& Sons" as
            // Pay2, and every tenth row is marked to print.
            connection.execute({insert,
                                {int(random() % Banks) + 1, 100000 + i, date,
                                 i % 7 == 0 ? QVariant() : QVariant(date.addDays(3)),
                                 first[int(random() % first.size())] + QStringLiteral(" ")
                                     + last[int(random() % last.size())],
                                 i % 3 == 0 ? QStringLiteral("& Sons") : QString(),
                                 QVariant::fromValue(pq::db::Money::fromRaw(qint64(random() % 100000000) * 100)),
                                 i % 10 == 0, }});
        }
        transaction.commit();
        // findNearTheEnd aims ten ids below this value.
        lastEntryId = connection.scalar({QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"), {}}).toInt();
    }
};

Fixture &fixture()
{
    // This is a function-local static, so the fill runs inside the first benchmark to call
    // fixture(), before that benchmark's timed loop.
    static Fixture f;
    return f;
}

// First, while the heap is fresh: what keeping the 100,000 rows costs.
void residentMemoryOfRows(benchmark::State &state)
{
    Fixture &f = fixture();
    double grown = 0;
    for (auto _ : state) {
        // Freed heap goes back to the kernel first, so that the reading taken before the open is
        // not inflated by pages already released.
        malloc_trim(0);
        const double before = residentMegabytes();
        auto rs = std::make_unique<pq::db::Recordset>();
        rs->open(f.connection, pq::data::Statements::paymentList());
        // The growth is read while rs still holds its rows; rs is freed only at the end of the
        // pass.
        grown = residentMegabytes() - before;
        benchmark::DoNotOptimize(rs->recordCount());
    }
    state.counters["rss_MB"] = grown;
}
BENCHMARK(residentMemoryOfRows)->Iterations(1)->Unit(benchmark::kMillisecond);

void rawStepping(benchmark::State &state)
{
    Fixture &f = fixture();
    sqlite3 *db = nullptr;
    // This handle bypasses Connection and opens the same file directly, so it has to be keyed
    // before any read.
    sqlite3_open_v2(f.connection.filePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = Password.toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    // The same page cache as a Connection, so that only the copying into rows is compared.
    sqlite3_exec(db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    const QByteArray sql = pq::data::Statements::paymentList().sql.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        // The statement is prepared inside the loop, because each Recordset open prepares its
        // statement too.
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        qint64 sum = 0;
        int rows = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                // A text column adds its length and its first byte, so its data is actually
                // touched. Any other column adds its int64 value. The sum is kept only so the
                // reads are not optimized away.
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    sum += sqlite3_column_bytes(stmt, c) + *sqlite3_column_text(stmt, c);
                else
                    sum += sqlite3_column_int64(stmt, c);
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
        if (rows != Payments)
            state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
}
BENCHMARK(rawStepping)->Unit(benchmark::kMillisecond);

void recordsetOpen(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        pq::db::Recordset rs;
        // The full open with every row copied in; set against rawStepping, the difference is the
        // cost of the copy.
        rs.open(f.connection, pq::data::Statements::paymentList());
        if (rs.recordCount() != Payments)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(recordsetOpen)->Unit(benchmark::kMillisecond);

// Opened once per benchmark; each iteration does the one operation.
struct OpenList
{
    pq::db::Recordset rs;
    // The list is opened in the constructor, before the benchmark's timed loop begins.
    OpenList() { rs.open(fixture().connection, pq::data::Statements::paymentList()); }
};

void filterTwoColumns(benchmark::State &state, const char *expression)
{
    OpenList list;
    const QString filter = QString::fromLatin1(expression);
    for (auto _ : state) {
        // The same filter string is set on every pass.
        list.rs.setFilter(filter);
        benchmark::DoNotOptimize(list.rs.recordCount());
    }
    // The number of rows the filter keeps, reported next to the time.
    state.counters["rows"] = list.rs.recordCount();
}
// The pattern is written as 'bank 1*' against names stored as "Bank 1 of Commerce" through "Bank
// 19 of Commerce"; the rows counter shows how many rows the match keeps.
BENCHMARK_CAPTURE(filterTwoColumns, text, "BankName LIKE 'bank 1*' AND PayName LIKE 'ram*'")
    ->Unit(benchmark::kMillisecond);
// The date and money columns are matched with LIKE patterns, as text.
BENCHMARK_CAPTURE(filterTwoColumns, date_money, "EntryDate LIKE '2022-0*' AND Amount LIKE '1*'")
    ->Unit(benchmark::kMillisecond);

void sortByAmount(benchmark::State &state)
{
    OpenList list;
    bool descending = false;
    for (auto _ : state) {
        // The direction alternates, so each sort starts from the opposite order instead of from a
        // list that is already in place.
        list.rs.setSort(descending ? QStringLiteral("Amount Desc") : QStringLiteral("Amount Asc"));
        descending = !descending;
    }
}
BENCHMARK(sortByAmount)->Unit(benchmark::kMillisecond);

void findNearTheEnd(benchmark::State &state)
{
    OpenList list;
    // With the list sorted by id, the target lies ten rows before the end, and find, starting from
    // moveFirst, walks almost the whole list.
    list.rs.setSort(QStringLiteral("EntryId Asc"));
    // If the largest id is 100000, the criteria text becomes "EntryId=99990".
    const QString criteria = QStringLiteral("EntryId=%1").arg(fixture().lastEntryId - 10);
    for (auto _ : state) {
        list.rs.moveFirst();
        list.rs.find(criteria);
        if (list.rs.isEOF())
            state.SkipWithError("not found");
    }
}
BENCHMARK(findNearTheEnd)->Unit(benchmark::kMillisecond);

} // namespace

// This supplies main; no Qt application object is created.
BENCHMARK_MAIN();
