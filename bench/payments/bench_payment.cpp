// The payment form over 100,000 payments of 20 banks with 5,000 distinct payees: opening it,
// moving to the next entry, one keystroke in the amount box and in the payee box, saving a new
// payment with the list read again, and the memory taken with the form open.

#include "ResidentMemory.h"
#include "BenchMain.h"
#include "FormBench.h"
#include "LayoutFixtures.h"
#include "TempDatabase.h"

#include "chequebook/ChequeLayout.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "payments/frmPayment.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Transaction.h"
#include "platform/ui/GraphicalButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

using pq::chequebook::ChequeLayout;
using pq::payments::frmPayment;

constexpr int Payments = 100000;
constexpr int Banks = 20;
constexpr int Payees = 5000;

struct Fixture
{
    TempDatabase db;
    BenchDialogs dialogs;

    Fixture()
    {
        pq::db::Connection connection = db.connect();
        pq::db::Transaction transaction(connection);
        for (int b = 1; b <= Banks; ++b)
            pq::chequebook::addBank(connection, {QStringLiteral("Bank %1 of Commerce").arg(b, 2, 10, QLatin1Char('0')),
                                                 71, ChequeLayout::defaults(), QStringLiteral("001234567"),
                                                 QStringLiteral("For Traders"), QStringLiteral("Signatory")});

        const QStringList first = {"Ram", "Sita", "Mohan", "Geeta", "Anil", "Rekha", "Suresh", "Priya"};
        const QStringList last = {"Kumar", "Sharma", "Patel", "Iyer", "Singh", "Das", "Rao", "Nair"};
        const QString insert = QStringLiteral(
            "INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, ChequeDate, CurrencyId, Pay1, Pay2, Amount, "
            "Rupees1, Rupees2, AccountNo, PayesAC, PrintCheque, CancledFlag) "
            "VALUES (?, ?, ?, ?, 71, ?, ?, ?, 'One Thousand', 'Only', '001234567', 1, ?, 0)");
        std::mt19937 random(42);
        const QDate start(2021, 1, 1);
        for (int i = 0; i < Payments; ++i) {
            const QDate date = start.addDays(int(random() % 1100));
            const int payee = int(random() % Payees);
            connection.execute({insert,
                                {int(random() % Banks) + 1, 100000 + i, date,
                                 i % 7 == 0 ? QVariant() : QVariant(date.addDays(3)),
                                 QStringLiteral("%1 %2 %3").arg(first[payee % 8], last[payee / 8 % 8]).arg(payee),
                                 payee % 3 == 0 ? QStringLiteral("& Sons") : QString(),
                                 QVariant::fromValue(pq::db::Money::fromRaw(qint64(random() % 100000000) * 100)),
                                 i % 10 == 0}});
        }
        transaction.commit();
        startForms(db.connectionString(), dialogs);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

frmPayment &form()
{
    return frmPayment::instance();
}

void openForm()
{
    form().load();
    QApplication::processEvents();
}

QLineEdit *editOf(QWidget *host)
{
    return host->findChild<QLineEdit *>();
}

// Clicks into a box; keys then go where the click put the focus, as a user's would.
QWidget *clickInto(QWidget *host)
{
    QTest::mouseClick(editOf(host), Qt::LeftButton);
    return QApplication::focusWidget();
}

// Into adding with a bank chosen, as a user does it.
void startNewPayment()
{
    form().cmdAdd->click();
    QWidget *bank = clickInto(form().cmbBankName);
    QTest::keyClicks(bank, QStringLiteral("Bank 07"));
    QTest::keyClick(bank, Qt::Key_Return);
}

void BM_OpenForm(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        openForm();
        state.PauseTiming();
        state.counters["rss_MB"] = residentMegabytes();
        if (form().txtChequeNo->text() == QLatin1String("0"))
            state.SkipWithError("no entry shown");
        form().unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenForm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NextEntry(benchmark::State &state)
{
    fixture();
    openForm();
    for (auto _ : state)
        form().cmdNext->click();
    state.counters["rss_MB"] = residentMegabytes();
    form().unload();
}
BENCHMARK(BM_NextEntry)->Unit(benchmark::kMillisecond);

void BM_AmountKeystroke(benchmark::State &state)
{
    fixture();
    openForm();
    startNewPayment();
    QWidget *amount = clickInto(form().txtAmount);
    QTest::keyClick(amount, Qt::Key_Home);
    QTest::keyClick(amount, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(amount, QStringLiteral("98765432"));
    bool typeDigit = true;
    for (auto _ : state) {
        // One digit more, then one less: each keystroke rewords and refits the amount.
        QTest::keyClick(amount, typeDigit ? Qt::Key_1 : Qt::Key_Backspace);
        typeDigit = !typeDigit;
    }
    if (form().lblRupees1->text().isEmpty())
        state.SkipWithError("no words");
    form().unload();
}
BENCHMARK(BM_AmountKeystroke)->Unit(benchmark::kMicrosecond);

void BM_PayeeKeystroke(benchmark::State &state)
{
    fixture();
    openForm();
    startNewPayment();
    QWidget *payee = clickInto(form().cmbPay1);
    for (auto _ : state) {
        // "z" begins no payee: the completion looks through all 5,000.
        QTest::keyClick(payee, Qt::Key_Z);
        state.PauseTiming();
        if (form().cmbPay1->text() != QLatin1String("z"))
            state.SkipWithError("the keystroke did not reach the payee box");
        QTest::keyClick(payee, Qt::Key_Backspace);
        state.ResumeTiming();
    }
    state.counters["payees"] = form().cmbPay1->listCount();
    form().unload();
}
BENCHMARK(BM_PayeeKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SaveNewPayment(benchmark::State &state)
{
    fixture();
    openForm();
    for (auto _ : state) {
        state.PauseTiming();
        startNewPayment();
        QWidget *amount = clickInto(form().txtAmount);
        QTest::keyClick(amount, Qt::Key_Home);
        QTest::keyClick(amount, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(amount, QStringLiteral("1500"));
        state.ResumeTiming();
        form().cmdAdd->click();
    }
    if (form().mode() != pq::forms::DataForm::Mode::Browse)
        state.SkipWithError("not saved");
    form().unload();
}
BENCHMARK(BM_SaveNewPayment)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
