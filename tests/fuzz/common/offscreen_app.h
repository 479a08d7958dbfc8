// tests/fuzz/common/offscreen_app.h - the Qt application of the fuzz targets
// that make widgets: Qt's offscreen platform, made once in the target's
// LLVMFuzzerInitialize and kept for the life of the process.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace fuzz_app {

inline void MakeOffscreenApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tavro-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv); // lives until the process ends
    (void)app;
}

} // namespace fuzz_app
