// The payment register report of 100,000 listed entries of 20 banks and 3 currencies: the list's
// rows read into the report, paged and printed into a PDF file.

#include "BenchMain.h"
#include "TempDatabase.h"

#include "data/Statements.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/printer/PrintPreview.h"
#include "platform/printer/QtPrinter.h"
#include "reports/PaymentReport.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Entries are spread over the banks in turn, and over the three currencies in turn.
constexpr int Entries = 100000;
constexpr int Banks = 20;

// Holds the filled database, an open connection and the payment list read once; it is made in
// main's setup and destroyed in its teardown.
struct Fixture
{
    TempDatabase db;
    pq::db::Connection connection;
    pq::db::Recordset list;
    QString pdfPath;

    // The connection is made from db in the initialiser list, which relies on db being declared
    // before connection.
    Fixture() : connection(db.connect())
    {
        pdfPath = QDir(db.dir()).filePath(QStringLiteral("register.pdf"));
        {
            pq::db::Transaction transaction(connection);
            QList<int> banks;
            for (int b = 0; b < Banks; ++b)
                banks << TempDatabase::addBank(connection, QStringLiteral("Bank %1 of Commerce").arg(b + 1));
            const int currencies[] = {pq::data::HomeCurrencyId, 1, 2};
            for (int i = 0; i < Entries; ++i) {
                TempDatabase::Entry e;
                e.bankId = banks[i % Banks];
                e.chequeNo = 100000 + i;
                e.entryDate = QDate(2026, 1, 1).addDays(i % 365);
                // Entry 3 gets "1021.03": whole part 1000 + 3 * 7, cents i % 100 padded to two
                // digits.
                e.amount = QStringLiteral("%1.%2").arg(1000 + i * 7).arg(i % 100, 2, 10, QLatin1Char('0'));
                e.pay1 = QStringLiteral("Payee number %1 of the office").arg(i);
                e.currencyId = currencies[i % 3];
                TempDatabase::addEntry(connection, e);
            }
            transaction.commit();
        }
        // Opened after the commit, so the list holds all the entries.
        list.open(connection, pq::data::Statements::paymentList());
    }
};

std::unique_ptr<Fixture> fixture;

void BM_PaymentRegisterReport(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh printer on every iteration, set to the fixture's file and to A4, so each
        // iteration times reading the rows, laying out the pages and printing.
        pq::printer::QtPrinter printer;
        printer.settings().setOutputFileName(fixture->pdfPath);
        printer.settings().setPageSize(QPageSize(QPageSize::A4));
        const QList<pq::reports::ReportEntry> entries = pq::reports::listedEntries(fixture->list);
        // A fixed print time keeps each run's output the same.
        pq::reports::paymentRegister(entries, {}, QDateTime(QDate(2026, 12, 16), QTime(14, 2)))
            .print(printer);
    }
    // Set once after the loop, from the list and from the file the last iteration wrote.
    state.counters["entries"] = double(fixture->list.recordCount());
    state.counters["pdf_bytes"] = double(QFileInfo(fixture->pdfPath).size());
}
BENCHMARK(BM_PaymentRegisterReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// Its parts: the list's rows read, the pages laid out, and the printing of laid-out pages.
void BM_ReadListedEntries(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pq::reports::listedEntries(fixture->list));
}
BENCHMARK(BM_ReadListedEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LayOutPages(benchmark::State &state)
{
    // Read once outside the loop, so only the page layout is timed.
    const QList<pq::reports::ReportEntry> entries = pq::reports::listedEntries(fixture->list);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pq::reports::paymentRegister(entries, {}, QDateTime(QDate(2026, 12, 16), QTime(14, 2))).pages(75));
    }
}
BENCHMARK(BM_LayOutPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(
        argc, argv,
        [] {
            // The report straight to its PDF: the preview would wait for a person.
            pq::printer::setPreviewWanted(false);
            // Made only after the preview is turned off, and before any benchmark runs.
            fixture = std::make_unique<Fixture>();
        },
        [] { fixture.reset(); });
}
