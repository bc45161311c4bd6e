#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <fstream>
#include <string>

// A field of /proc/self/status in megabytes (VmRSS now, VmHWM the peak).
inline double status_mo(const char* field)
{
    std::ifstream f("/proc/self/status");
    std::string ligne;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(f, ligne))
        if (ligne.rfind(prefix, 0) == 0)
            return std::stod(ligne.substr(prefix.size())) / 1024.0;
    return 0;
}

// Resident memory of this process in megabytes.
inline double rss_mo()
{
    return status_mo("VmRSS");
}

// The main() of every benchmark program: the offscreen platform unless one is
// chosen, then the Qt application the benchmarks need (QGuiApplication for
// drawing, QApplication for widgets), then Google Benchmark.
template <class Application>
int principal_bench(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
