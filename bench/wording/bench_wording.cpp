// The words, figures and fitting are rebuilt on every keystroke in the amount box and for every
// imported row: each must stay far below what a person can notice.

#include "wording/AmountFigures.h"
#include "wording/AmountInWords.h"
#include "wording/FitTwoLines.h"
#include "wording/LabelTextMeasurer.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

using namespace pq::wording;

namespace {

constexpr int kAmounts = 1000000;

// A million amounts below 10^12 with two decimals, of every length.
const std::vector<QString> &amountTexts()
{
    static const std::vector<QString> texts = [] {
        QRandomGenerator random(1234);
        std::vector<QString> t;
        t.reserve(kAmounts);
        for (int i = 0; i < kAmounts; ++i) {
            const quint64 cents = random.bounded(quint64(100000000000000)) >> random.bounded(40);
            t.push_back(QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')));
        }
        return t;
    }();
    return texts;
}

const std::vector<qint64> &storedAmounts()
{
    static const std::vector<qint64> amounts = [] {
        QRandomGenerator random(5678);
        std::vector<qint64> a;
        a.reserve(kAmounts);
        for (int i = 0; i < kAmounts; ++i) {
            const qint64 cents = qint64(random.bounded(quint64(100000000000000)) >> random.bounded(40));
            a.push_back((i % 7 == 0 ? -cents : cents) * 100);
        }
        return a;
    }();
    return amounts;
}

void amountInWords(benchmark::State &state, NumberingSystem system)
{
    const auto &texts = amountTexts();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AmountInWords(texts[i], system, u"", u"Paise"));
        if (++i == texts.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AmountInWords_Indian(benchmark::State &state) { amountInWords(state, NumberingSystem::Indian); }
void BM_AmountInWords_International(benchmark::State &state) { amountInWords(state, NumberingSystem::International); }

void BM_FormatAmountFigures(benchmark::State &state)
{
    const auto &amounts = storedAmounts();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAmountFigures(amounts[i], i % 2 ? HomeCurrencyId : 1));
        if (++i == amounts.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void fit(benchmark::State &state, const QString &text, int limit)
{
    const LabelTextMeasurer measurer(15);
    for (auto _ : state)
        benchmark::DoNotOptimize(FitTwoLines(text, limit, measurer));
    state.SetItemsProcessed(state.iterations());
}

// A typical payee: it fits on the first line at once.
void BM_FitTwoLines_Payee(benchmark::State &state)
{
    fit(state, QStringLiteral("Shree Ganesh Traders Pvt. Ltd."), 5500);
}

// A payee that has to be split, measured at every space from the end.
void BM_FitTwoLines_PayeeSplit(benchmark::State &state)
{
    fit(state, QStringLiteral("Shree Ganesh Traders Pvt. Ltd."), 1500);
}

// The longest words there are, on the same line.
void BM_FitTwoLines_Words(benchmark::State &state)
{
    fit(state, AmountInWords(u"777777777777.77", NumberingSystem::Indian, u"", u"Paise") + u' ', 5500);
}

} // namespace

BENCHMARK(BM_AmountInWords_Indian);
BENCHMARK(BM_AmountInWords_International);
BENCHMARK(BM_FormatAmountFigures);
BENCHMARK(BM_FitTwoLines_Payee)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitTwoLines_PayeeSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitTwoLines_Words)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The fitting measures with the cheque font, which needs a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
