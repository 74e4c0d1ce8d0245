// The auto-fill combo box with 5,000 items, as a long payee or bank list: one completing
// keystroke (restricted with its list open, restricted opening its list, free typing), and
// selecting the last item by id.

#include "BenchMain.h"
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

// One keystroke that completes the last item. A restricted box opens its list at the first key
// and fits it to its items; `listOpen` measures the keys after that, else every key opens it.
void BM_CompletionKeystroke(benchmark::State &state, bool freeTyping, bool listOpen)
{
    BigList list(freeTyping);
    if (listOpen)
        list.typeZ();
    for (auto _ : state) {
        state.PauseTiming();
        if (!listOpen)
            list.box->setDroppedDown(false);
        list.box->setText(QString());
        state.ResumeTiming();
        list.typeZ();
    }
    if (list.box->listIndex() != ItemCount - 1)
        state.SkipWithError("the keystroke did not complete the last item");
}
BENCHMARK_CAPTURE(BM_CompletionKeystroke, restricted_list_open, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CompletionKeystroke, restricted_opening_list, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CompletionKeystroke, free_typing, true, false)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_GoToLastItem)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { pq::activex::setRegistryFolder(QStringLiteral(PAYQUILL_BIN_DIR)); });
}
