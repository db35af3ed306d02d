#pragma once

// The main of a benchmark program that needs widgets and no servers: an offscreen
// application object (unless a platform is set), then the benchmarks.
#include <QApplication>
#include <benchmark/benchmark.h>

namespace widgetbench {

inline int run(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace widgetbench
