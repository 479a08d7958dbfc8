#pragma once
// The main program of the window benchmarks: Qt's offscreen platform, the
// DejaVu fonts the figures were measured with, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontDatabase>
#include <QString>
#include <cstdlib>

inline int runOffscreenBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"})
        QFontDatabase::addApplicationFont(QString("/usr/share/fonts/truetype/dejavu/") + file);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
