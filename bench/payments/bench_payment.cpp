// The payment form over 100,000 payments of 20 banks with 5,000 distinct payees: opening it,
// moving to the next entry, one keystroke in the amount box and in the payee box, saving a new
// payment with the list read again, and the memory taken with the form open.

#include "app/MDIForm1.h"
#include "chequebook/ChequeLayout.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "data/ConnectionSettings.h"
#include "data/Schema.h"
#include "forms/FormResources.h"
#include "payments/frmPayment.h"
#include "platform/activex/Registry.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GraphicalButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

using pq::chequebook::ChequeLayout;
using pq::chequebook::LayoutItem;
using pq::payments::frmPayment;

constexpr int Payments = 100000;
constexpr int Banks = 20;
constexpr int Payees = 5000;
const QString Password = QStringLiteral("bench;pass#%*");

// No person answers here: a message box would be a fault of the run, so it is printed.
class PrintedDialogs final : public pq::ui::Dialogs
{
public:
    pq::ui::MsgAnswer message(const pq::ui::Message &message, QWidget *) override
    {
        std::fprintf(stderr, "message box: %s\n", qPrintable(message.text));
        return pq::ui::buttonsOf(message.buttons).first();
    }
    QString openFileName(const pq::ui::OpenFileRequest &, QWidget *) override { return {}; }
    bool choosePrinter(QPrinter &, QWidget *) override { return false; }
    QDate today() override { return QDate(2024, 6, 1); }
};

struct Fixture
{
    QTemporaryDir dir;
    PrintedDialogs dialogs;

    Fixture()
    {
        pq::data::createDatabase(dir.filePath(QStringLiteral("mdac.dll")), Password);
        pq::db::Connection connection(pq::data::buildConnectionString(dir.path(), Password));
        pq::db::Transaction transaction(connection);
        QStringList columns{"BankName", "CurrencyId", "AccountNo", "ForName", "Signature", "ChequeWidth", "ChequeHeight"};
        const ChequeLayout layout = ChequeLayout::defaults();
        QVariantList bankValues{QString(), 71, QStringLiteral("001234567"), QStringLiteral("For Traders"),
                                QStringLiteral("Signatory"), layout.chequeWidth, layout.chequeHeight};
        for (int i = 0; i < pq::chequebook::LayoutItemCount; ++i) {
            const auto item = LayoutItem(i);
            columns << ChequeLayout::startXColumn(item) << ChequeLayout::startYColumn(item);
            bankValues << layout[item].startX << layout[item].startY;
            if (ChequeLayout::isLine(item)) {
                columns << ChequeLayout::endXColumn(item);
                bankValues << layout[item].endX;
            }
        }
        const QString insertBank = QStringLiteral("INSERT INTO Bank_Master (%1) VALUES (%2)")
                                       .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
        for (int b = 1; b <= Banks; ++b) {
            bankValues[0] = QStringLiteral("Bank %1 of Commerce").arg(b, 2, 10, QLatin1Char('0'));
            connection.execute({insertBank, bankValues});
        }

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

        pq::ui::Dialogs::install(&dialogs);
        pq::activex::setRegistryFolder(QStringLiteral(PQ_BIN_DIR));
        // The main window's pictures and pointer go to the forms; the window itself stays closed.
        pq::app::MDIForm1::instance();
        pq::forms::FormResources::setConnectionString(pq::data::buildConnectionString(dir.path(), Password));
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

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
