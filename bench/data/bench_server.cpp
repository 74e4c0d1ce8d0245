// The register of 100,000 payments on both engines in one run: the file, and a PostgreSQL server on
// a Unix socket (PAYQUILL_PG_SOCKET, as scripts/with-pg-server.sh gives it; the server's cases are
// skipped without one). Copying the file onto the server, what the payment form reads when it
// opens, and one save followed by the list's refresh.

#include "TempDatabase.h"

#include "data/ServerSetup.h"
#include "data/Statements.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int Payments = 100000;
constexpr int Banks = 20;

bool haveServer()
{
    return !qEnvironmentVariableIsEmpty("PAYQUILL_PG_SOCKET");
}

// TempDatabase makes the server's databases the way the tests do.
std::unique_ptr<TempDatabase> makeDatabase(bool onServer)
{
    qputenv("PAYQUILL_TEST_PG", onServer ? qgetenv("PAYQUILL_PG_SOCKET") : QByteArray());
    auto db = std::make_unique<TempDatabase>();
    qunsetenv("PAYQUILL_TEST_PG");
    return db;
}

void fill(pq::db::Connection &c)
{
    const QStringList first = {"Ram", "Sita", "Mohan", "Geeta", "Anil", "Rekha", "Suresh", "Priya"};
    const QStringList last = {"Kumar", "Sharma", "Patel", "Iyer", "Singh", "Das", "Rao", "Nair"};
    std::mt19937 random(42);
    pq::db::Transaction transaction(c);
    for (int b = 1; b <= Banks; ++b)
        TempDatabase::addBank(c, QStringLiteral("Bank %1 of Commerce").arg(b));
    const QString insert = QStringLiteral(
        "INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, ChequeDate, CurrencyId, Pay1, Pay2, "
        "Amount, PrintCheque, CancledFlag) VALUES (?, ?, ?, ?, 71, ?, ?, ?, ?, 0)");
    const QDate start(2021, 1, 1);
    for (int i = 0; i < Payments; ++i) {
        const QDate date = start.addDays(int(random() % 1100));
        c.execute({insert,
                   {int(random() % Banks) + 1, 100000 + i, date, i % 7 == 0 ? QVariant() : QVariant(date.addDays(3)),
                    first[int(random() % first.size())] + QStringLiteral(" ") + last[int(random() % last.size())],
                    i % 3 == 0 ? QStringLiteral("& Sons") : QString(),
                    QVariant::fromValue(pq::db::Money::fromRaw(qint64(random() % 100000000) * 100)), i % 10 == 0}});
    }
    transaction.commit();
}

// The file with 100,000 payments, made once; the server's copy of it, made by the copy benchmark
// (or on first use).
struct Registers
{
    std::unique_ptr<TempDatabase> file = makeDatabase(false);
    std::unique_ptr<TempDatabase> server;
    Registers()
    {
        pq::db::Connection c = file->connect();
        fill(c);
    }
};

Registers &registers()
{
    static Registers r;
    return r;
}

void copyToServer()
{
    Registers &r = registers();
    r.server = makeDatabase(true);
    pq::db::Connection server = r.server->connect();
    // An empty database, as an administrator makes it.
    server.execute({QStringLiteral("DROP SCHEMA public CASCADE"), {}});
    server.execute({QStringLiteral("CREATE SCHEMA public"), {}});
    pq::db::Connection file = r.file->connect();
    pq::data::copyDatabase(file, server);
}

TempDatabase *database(bool onServer)
{
    Registers &r = registers();
    if (!onServer)
        return r.file.get();
    if (!r.server)
        copyToServer();
    return r.server.get();
}

void copyFileToServer(benchmark::State &state)
{
    if (!haveServer()) {
        state.SkipWithError("no server: run through scripts/with-pg-server.sh");
        return;
    }
    registers();
    for (auto _ : state)
        copyToServer();
}
BENCHMARK(copyFileToServer)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the payment form reads when it opens: its own connection, the list and the editable set.
void paymentFormOpen(benchmark::State &state)
{
    const bool onServer = state.range(0) != 0;
    if (onServer && !haveServer()) {
        state.SkipWithError("no server: run through scripts/with-pg-server.sh");
        return;
    }
    TempDatabase *db = database(onServer);
    for (auto _ : state) {
        pq::db::Connection c = db->connect();
        pq::db::Recordset list;
        list.open(c, pq::data::Statements::paymentList());
        pq::db::Recordset entries;
        entries.open(c, pq::data::Statements::allEntries());
        pq::db::Recordset banks;
        banks.open(c, pq::data::Statements::bankList());
        pq::db::Recordset currencies;
        currencies.open(c, pq::data::Statements::currencyChoice());
        pq::db::Recordset payees;
        payees.open(c, pq::data::Statements::distinctPayees());
        benchmark::DoNotOptimize(list.recordCount() + entries.recordCount());
    }
}
BENCHMARK(paymentFormOpen)->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One saved payment (the duplicate check, the write) and the list read again to show it.
void saveAndRefreshList(benchmark::State &state)
{
    const bool onServer = state.range(0) != 0;
    if (onServer && !haveServer()) {
        state.SkipWithError("no server: run through scripts/with-pg-server.sh");
        return;
    }
    TempDatabase *db = database(onServer);
    pq::db::Connection c = db->connect();
    pq::db::Recordset list;
    list.open(c, pq::data::Statements::paymentList());
    pq::db::Recordset entries;
    entries.open(c, pq::data::Statements::newEntries());
    // Numbers new to the bank on every run of this benchmark.
    static qint64 chequeNo = 900000;
    for (auto _ : state) {
        ++chequeNo;
        pq::db::Recordset taken;
        taken.open(c, pq::data::Statements::entriesWithCheque(1, chequeNo));
        entries.addNew();
        entries.setValue(QStringLiteral("BankId"), 1);
        entries.setValue(QStringLiteral("ChequeNo"), chequeNo);
        entries.setValue(QStringLiteral("EntryDate"), QDate(2024, 3, 15));
        entries.setValue(QStringLiteral("CurrencyId"), 71);
        entries.setValue(QStringLiteral("Amount"), QStringLiteral("1,250.00"));
        entries.update();
        list.requery();
    }
}
BENCHMARK(saveAndRefreshList)->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The server's databases go before the application does.
    registers().server.reset();
    return 0;
}
