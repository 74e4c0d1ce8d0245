// Opening the payment form on 20,000 payments with a screen reader reading it, against without one.
// The reader reads the opened window as a screen reader does when it gets the focus: the name, role
// and state of every control, and of a list the headings and the rows in view. The greedy reader
// reads every row of every list, as a client that caches the whole tree would.

#include "BenchMain.h"
#include "FormBench.h"
#include "LayoutFixtures.h"
#include "TempDatabase.h"

#include "chequebook/ChequeLayout.h"
#include "payments/frmPayment.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Transaction.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using pq::payments::frmPayment;

constexpr int Payments = 20000;

enum class Reader { None, ScreenReader, Greedy };
Reader g_reader = Reader::None;
long g_reads = 0;

void read(QAccessibleInterface *item, int depth);

void readTable(QAccessibleInterface *item)
{
    QAccessibleTableInterface *table = item->tableInterface();
    const int columns = table->columnCount();
    int first = 0;
    int last = table->rowCount() - 1;
    if (g_reader == Reader::ScreenReader) {
        // The rows in view, as the list shows them.
        auto *view = qobject_cast<QAbstractItemView *>(item->object());
        if (view) {
            first = std::max(0, view->indexAt(QPoint(1, 1)).row());
            const int bottom = view->indexAt(QPoint(1, view->viewport()->height() - 2)).row();
            last = bottom < 0 ? std::min(last, first + 40) : bottom;
        }
    }
    for (int c = 0; c < columns; ++c)
        g_reads += table->columnDescription(c).size();
    for (int r = first; r <= last; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (QAccessibleInterface *cell = table->cellAt(r, c))
                g_reads += cell->text(QAccessible::Name).size() + int(cell->role());
        }
    }
}

void read(QAccessibleInterface *item, int depth)
{
    if (!item || depth > 40)
        return;
    g_reads += item->text(QAccessible::Name).size() + item->text(QAccessible::Description).size() + int(item->role())
               + (item->state().focused ? 1 : 0);
    if (item->tableInterface()) {
        readTable(item);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i)
        read(item->child(i), depth + 1);
}

struct Fixture
{
    TempDatabase db;
    BenchDialogs dialogs;

    Fixture()
    {
        pq::db::Connection connection = db.connect();
        pq::db::Transaction transaction(connection);
        pq::chequebook::addBank(connection, {QStringLiteral("State Bank"), 71, pq::chequebook::ChequeLayout::defaults(),
                                             QStringLiteral("001234567"), QStringLiteral("For Traders"),
                                             QStringLiteral("Signatory")});
        const QString insert = QStringLiteral(
            "INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, ChequeDate, CurrencyId, Pay1, Pay2, Amount, "
            "Rupees1, Rupees2, AccountNo, PayesAC, PrintCheque, CancledFlag) "
            "VALUES (1, ?, ?, ?, 71, ?, '', ?, 'One Thousand', 'Only', '001234567', 1, 0, 0)");
        const QDate start(2022, 1, 1);
        for (int i = 0; i < Payments; ++i) {
            const QDate date = start.addDays(i % 900);
            connection.execute({insert,
                                {100000 + i, date, date.addDays(2), QStringLiteral("Payee %1").arg(i % 3000),
                                 QVariant::fromValue(pq::db::Money::fromRaw(qint64(1000 + i) * 10000))}});
        }
        transaction.commit();
        startForms(db.connectionString(), dialogs);
    }
};

void BM_OpenPaymentForm(benchmark::State &state)
{
    static Fixture fixture;
    g_reader = Reader(state.range(0));
    g_reads = 0;
    for (auto _ : state) {
        frmPayment::instance().load();
        QApplication::processEvents();
        // The offscreen platform has no accessibility bus to carry events, so the reader reads the
        // opened window itself, as a screen reader does when a window gets the focus.
        if (g_reader != Reader::None)
            read(QAccessible::queryAccessibleInterface(frmPayment::instance().form()), 0);
        state.PauseTiming();
        frmPayment::instance().unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["reads"] = double(g_reads) / double(state.iterations());
    g_reader = Reader::None;
}
BENCHMARK(BM_OpenPaymentForm)->ArgName("reader")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
