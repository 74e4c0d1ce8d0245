#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

// The main() of a benchmark of widgets: the registered benchmarks run inside an application on the
// offscreen platform (unless another was asked for). beforeRun runs once the application exists;
// afterRun while it still exists, for what must go before it does.
inline int runBenchmarks(int argc, char **argv, const std::function<void()> &beforeRun = {},
                         const std::function<void()> &afterRun = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (beforeRun)
        beforeRun();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    return 0;
}
