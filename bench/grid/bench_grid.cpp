// Typing one letter into the filter bar of the currency grid bound to 100,000 rows: the time from
// the filter cell's text change to the view painted with the filtered rows.

#include "BenchMain.h"
#include "data/ConnectionSettings.h"
#include "data/Schema.h"
#include "data/Statements.h"
#include "forms/GridList.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Rows written into Currency_Master; this is the number of rows the one-letter filter has to
// narrow down.
constexpr int RowCount = 100000;

// Appends length random letters from 'a' to 'z' and capitalises the first, so length 3 gives
// something like "Qzb"; length must be at least 1 because word[0] is indexed.
QString randomWord(QRandomGenerator &random, int length)
{
    QString word;
    for (int i = 0; i < length; ++i)
        word += QChar(u'a' + random.bounded(26));
    word[0] = word[0].toUpper();
    return word;
}

// Members are destroyed in reverse order, so the grid goes before the recordset it points to
// through setDataSource, the recordset before its connection, and the temporary directory, with
// the database in it, last.
struct BigCurrencyList
{
    QTemporaryDir dir;
    pq::db::Connection connection;
    pq::db::Recordset rs;
    pq::grid::DataGrid grid;
    QString sortText;

    BigCurrencyList()
    {
        const QString password = QStringLiteral("bench");
        pq::data::createDatabase(dir.filePath(QLatin1String(pq::data::DatabaseFileName)), password);
        connection.open(pq::data::buildConnectionString(dir.path(), password));
        // The fixed seed gives the same rows on every run, so figures from different runs stay
        // comparable.
        QRandomGenerator random(42);
        // All RowCount inserts share this one transaction, which is committed below before the
        // recordset opens on the table.
        pq::db::Transaction transaction(connection);
        for (int i = 0; i < RowCount; ++i) {
            connection.execute({QStringLiteral("INSERT INTO Currency_Master (Country, ShortName, Currecny, "
                                               "SubCurrency, Symbol, CalcMillion) VALUES (?, ?, ?, ?, ?, ?)"),
                                {randomWord(random, 10), randomWord(random, 3), randomWord(random, 8),
                                 randomWord(random, 6), randomWord(random, 2), i % 2}});
        }
        transaction.commit();
        rs.open(connection, pq::data::Statements::currencyList());

        grid.addColumn(QStringLiteral("Country"), QStringLiteral("Country"));
        grid.addColumn(QStringLiteral("Currency"), QStringLiteral("Currecny"));
        grid.setDataSource(&rs);
        grid.resize(273, 273); // 4095 x 4095 twips
        grid.show();
        // As the currency form does.
        pq::forms::GridList::filterAndSortOn(grid, [this] { return &rs; }, sortText);
        QApplication::processEvents();
    }
};

// Made by the first run and dropped in main() while the application still exists: a widget must
// not outlive it.
std::unique_ptr<BigCurrencyList> bigList;

void BM_TypeOneLetterFilter(benchmark::State &state)
{
    // Built on the first call and reused by later runs, so the 100,000 inserts happen once per
    // process.
    if (!bigList)
        bigList = std::make_unique<BigCurrencyList>();
    BigCurrencyList &list = *bigList;
    QLineEdit *cell = list.grid.filterCell(0);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    int next = 0;
    qint64 shown = 0;
    for (auto _ : state) {
        // Cycles through 'A' to 'Z'; the 27th iteration uses 'A' again because next % 26 wraps to
        // 0.
        cell->setText(letters.at(next++ % letters.size()));
        // repaint() paints at once rather than queueing, so the paint falls inside the timed part.
        list.grid.viewport()->repaint();
        // Untimed: the filtered count is read, then the filter is cleared and repainted so each
        // iteration starts again from all rows.
        state.PauseTiming();
        shown += list.rs.recordCount();
        cell->clear();
        list.grid.viewport()->repaint();
        state.ResumeTiming();
    }
    // kAvgIterations divides the summed counts by the iteration count, giving the mean rows shown
    // per letter.
    state.counters["rows shown"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypeOneLetterFilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The teardown drops the fixture before the application goes away, as the comment on bigList
    // requires.
    return runBenchmarks(argc, argv, {}, [] { bigList.reset(); });
}
