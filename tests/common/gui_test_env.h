#pragma once
// The application of a GUI test program: Qt's offscreen platform and the
// DejaVu fonts (fonts-dejavu-core) loaded into it, so that text is drawn and
// measured alike on every machine. Including this header in a test program
// makes the application once for all its tests: a QGuiApplication, or a
// QApplication in a program compiled with TAVRO_TEST_WIDGETS defined. Also small helpers to read
// pixels of an image as Windows colour values.
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>
#ifdef TAVRO_TEST_WIDGETS
#include <QApplication>
#endif

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/gui/leak_check.h"

template <class App> class GuiTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "tavro-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<App>(argc, argv);
        orvana::gui::start_qt_thread_pool();
        const std::string folder = "/usr/share/fonts/truetype/dejavu/";
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                 "DejaVuSans-BoldOblique.ttf", "DejaVuSansMono.ttf",
                                 "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf"}) {
            if (QFontDatabase::addApplicationFont(QString::fromStdString(folder + file)) < 0)
                ADD_FAILURE() << "cannot load the font " << folder << file;
        }
    }
    void TearDown() override {
        // What the last test left queued (a call posted for later, an object
        // to delete later) is delivered before the application goes, so that
        // nothing of it is left behind unfreed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app_.reset();
    }

private:
    std::unique_ptr<App> app_;
};

#ifdef TAVRO_TEST_WIDGETS
inline ::testing::Environment* const gui_test_environment =
    ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment<QApplication>);
#else
inline ::testing::Environment* const gui_test_environment =
    ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment<QGuiApplication>);
#endif

// A pixel of an image as a Windows colour value (0x00BBGGRR).
inline int32_t pixel_color(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return int32_t(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
}

// The pixels of a row (or column) as a text of one character per pixel:
// '#' where the pixel has the colour, '.' elsewhere; for exact comparisons.
inline std::string pixel_row(const QImage& image, int y, int x0, int x1, int32_t color) {
    std::string row;
    for (int x = x0; x < x1; ++x)
        row += pixel_color(image, x, y) == color ? '#' : '.';
    return row;
}
inline std::string pixel_column(const QImage& image, int x, int y0, int y1, int32_t color) {
    std::string column;
    for (int y = y0; y < y1; ++y)
        column += pixel_color(image, x, y) == color ? '#' : '.';
    return column;
}
