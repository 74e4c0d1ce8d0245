// The auto-fill combo box with 5,000 items, as a long payee or bank list: one completing
// keystroke (restricted with its list open, restricted opening its list, free typing), and
// selecting the last item by id.

#include "controls/host/AutoComboHost.h"
#include "platform/activex/Registry.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int ItemCount = 5000;

struct BigList
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    pq::controls::AutoComboHost *box;

    explicit BigList(bool freeTyping)
    {
        window->resize(600, 200);
        box = new pq::controls::AutoComboHost(window.get(), QRect(150, 150, 4695, 315), {{QStringLiteral("Text"), QString()}});
        box->setAutoFillOpt(freeTyping);
        // The one item starting with "Z" is the last: the search runs through the whole list.
        for (int i = 1; i < ItemCount; ++i)
            box->addItem(QStringLiteral("Payee %1 and Sons").arg(i, 4, 10, QLatin1Char('0')), i);
        box->addItem(QStringLiteral("Zenith Traders"), ItemCount);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()) || !box->hasFocus())
            qFatal("the combo box did not get the keyboard");
    }

    void typeZ() const { QTest::keyClick(window->windowHandle(), Qt::Key_Z); }
};

void checkCompleted(benchmark::State &state, const BigList &list)
{
    if (list.box->listIndex() != ItemCount - 1)
        state.SkipWithError("the keystroke did not complete the last item");
}

void BM_CompletionKeystroke_ListOpen(benchmark::State &state)
{
    BigList list(false);
    list.typeZ(); // opens and fits the list once
    for (auto _ : state) {
        state.PauseTiming();
        list.box->setText(QString());
        state.ResumeTiming();
        list.typeZ();
    }
    checkCompleted(state, list);
}
BENCHMARK(BM_CompletionKeystroke_ListOpen)->Unit(benchmark::kMillisecond);

void BM_CompletionKeystroke_OpeningList(benchmark::State &state)
{
    BigList list(false);
    for (auto _ : state) {
        state.PauseTiming();
        list.box->setDroppedDown(false);
        list.box->setText(QString());
        state.ResumeTiming();
        list.typeZ(); // opens the list, which is fitted to its 5,000 items first
    }
    checkCompleted(state, list);
}
BENCHMARK(BM_CompletionKeystroke_OpeningList)->Unit(benchmark::kMillisecond);

void BM_CompletionKeystroke_FreeTyping(benchmark::State &state)
{
    BigList list(true);
    for (auto _ : state) {
        state.PauseTiming();
        list.box->setText(QString());
        state.ResumeTiming();
        list.typeZ();
    }
    checkCompleted(state, list);
}
BENCHMARK(BM_CompletionKeystroke_FreeTyping)->Unit(benchmark::kMillisecond);

void BM_GoToLastItem(benchmark::State &state)
{
    BigList list(false);
    for (auto _ : state) {
        state.PauseTiming();
        list.box->goToItem(1);
        state.ResumeTiming();
        list.box->goToItem(ItemCount);
    }
    if (list.box->listIndex() != ItemCount - 1)
        state.SkipWithError("GoToItem did not select the last item");
}
BENCHMARK(BM_GoToLastItem)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pq::activex::setRegistryFolder(QStringLiteral(PAYQUILL_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
