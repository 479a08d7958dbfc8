// A plug-in module with windows in the stand-in host: loaded into this
// program with the window system of plain widgets, and in the orvana
// program's own window under xvfb-run. Its test dialog reads English and
// Polish from the host's language files, its frame in a host tab sheet
// takes the host's GUI colours when the theme changes, and its windows end
// once, before the framework's objects, when it unloads with them open.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QDialog>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/app/plugin_loader.h"
#include "plugin_sdk/viewer.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/common/temp_home.h"
#include "tests/plugin_sdk/windows/window_test_host.h"

using namespace window_test;

namespace {

const std::string module_path = std::string(WINDOW_HOST) + "/plugins/window_test.so";

// How often a line occurs in a text.
int lines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    std::string l;
    int n = 0;
    while (std::getline(in, l))
        n += l == line;
    return n;
}

// The frame's lines: its colour (a Windows colour value) and rectangle.
struct FrameLine {
    TColor color;
    QRect rect;
};
std::vector<FrameLine> frame_lines(const std::string& text) {
    std::vector<FrameLine> found;
    const std::regex pattern("frame colour ([0-9A-F]{6}) at (-?\\d+) (-?\\d+) (\\d+) (\\d+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        const unsigned rgb = std::stoul((*it)[1].str(), nullptr, 16);
        found.push_back({RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF),
                         QRect(std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]),
                               std::stoi((*it)[5]))});
    }
    return found;
}

// The share of the pixels of a rectangle of a picture that have the colour.
double share(const QImage& picture, const QRect& rect, TColor color) {
    int hits = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!picture.rect().contains(x, y)) continue;
            ++all;
            hits += pixel_color(picture, x, y) == color;
        }
    return all ? double(hits) / all : 0.0;
}

} // namespace

using WindowPlugin = WindowHostTest;

TEST_F(WindowPlugin, UnloadingWithItsWindowsOpenEndsEachOnceBeforeTheFramework) {
    orvana::app::PluginLoader loader(host());
    std::string error;
    ASSERT_TRUE(loader.load(module_path, error)) << error;
    auto events = reinterpret_cast<const char* (*)()>(
        dlsym(loader.plugins().front().module, "window_test_events"));
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(lines(events(), "frame placed"), 1) << events();

    // A modeless dialog owned by the host's window, open at the unload.
    ASSERT_TRUE(host().click_button(host().find_button(u"Show"), error)) << error;
    EXPECT_EQ(lines(events(), "dialog shown"), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows->mainWindow()));

    // The theme switch recolours the frame in its sheet: GUI colour 1.
    host().set_gui_theme(2);
    const std::vector<FrameLine> frames = frame_lines(events());
    ASSERT_EQ(frames.size(), 1u) << events();
    EXPECT_EQ(frames[0].color, TColor(::get_gui_color(nullptr, 1)));
    QWidget* sheet = windows->sheets().currentWidget();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(frames[0].rect.size(), sheet->size());
    const QImage picture = windows->mainWindow().grab().toImage();
    // The frame's area without its bottom panel (20 pixels).
    EXPECT_GT(share(picture, frames[0].rect.adjusted(0, 0, 0, -21), frames[0].color), 0.99);

    // The sheet follows the host's window; the frame follows the sheet.
    windows->mainWindow().resize(700, 450);
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)[0]->size(),
              sheet->size());

    host().clear_call_log();
    EXPECT_TRUE(loader.unload_all()); // the module leaves the process
    // Its steps in the host's call log: each window ended once, while the
    // design still existed, between the unload's start and end.
    std::vector<std::string> steps;
    for (const orvana::CallRecord& call : host().call_log())
        if (call.function == "debug_test") steps.push_back(call.to_string());
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps.front(), "window_test -> host: debug_test(90) = 0");
    EXPECT_EQ(steps.back(), "window_test -> host: debug_test(91) = 0");
    std::sort(steps.begin() + 1, steps.end() - 1);
    EXPECT_EQ(steps[1], "window_test -> host: debug_test(1) = 0");
    EXPECT_EQ(steps[2], "window_test -> host: debug_test(2) = 0");
    // Nothing of the plug-in is left in the host's window.
    EXPECT_TRUE(sheet->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(windows->mainWindow().findChildren<QDialog*>().isEmpty());
    // The application goes on without it.
    windows->mainWindow().resize(800, 500);
    QCoreApplication::processEvents();
}

TEST_F(WindowPlugin, UnloadingAfterTheHostEndedTheSheetEndsTheFrameOnce) {
    orvana::app::PluginLoader loader(host());
    std::string error;
    ASSERT_TRUE(loader.load(module_path, error)) << error;
    QWidget* sheet = windows->sheets().widget(0);
    ASSERT_NE(sheet, nullptr);
    delete sheet; // the host's window ends the sheet (and the frame's widget)
    QCoreApplication::processEvents();
    host().set_gui_theme(1); // the frame without its widget hears of it
    EXPECT_TRUE(loader.unload_all());
}

namespace {

// The orvana program of the window test folder, its window under xvfb-run.
class OrvanaWindow : public ::testing::Test {
protected:
    ProgramResult run(const std::string& script) {
        const std::string file = write_file(dir.path() / "session.script", script);
        return run_program(
            {"/usr/bin/xvfb-run", "-a", std::string(WINDOW_HOST) + "/orvana", "--script", file});
    }
    std::string path(const std::string& name) const { return (dir.path() / name).string(); }
    TempDir dir;
};

} // namespace

TEST_F(OrvanaWindow, TheDialogReadsEnglishAndPolishFromTheHostsLanguageFile) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    // The answers name the buttons in the dialog's own language: a caption
    // that were not translated would leave the dialog cancelled (2).
    const ProgramResult result = run("language en\n"
                                     "dialog click Close\n"
                                     "press Dialog\n"
                                     "language pl\n"
                                     "dialog click Zamknij\n"
                                     "press Dialog\n"
                                     "quit\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    const std::string& out = result.out;
    for (const char* line :
         {"dialog caption Test dialog", "label Name | The object's name",
          "empty label '' | Its value", "check box Remember", "combo First, Second", "button Close",
          "menu item Copy", "action Delete | Deletes the row", "dialog caption Okno testowe",
          "label Nazwa | Nazwa obiektu", "empty label '' | Jego wartość", "check box Zapamiętaj",
          "combo Pierwszy, Drugi", "button Zamknij", "menu item Kopiuj",
          "action Usuń | Usuwa wiersz"})
        EXPECT_EQ(lines(out, line), 1) << line << "\n" << out;
    EXPECT_EQ(lines(out, "dialog result 1"), 2) << out;
    EXPECT_EQ(lines(out, "dialog ended with the design"), 2) << out;
}

TEST_F(OrvanaWindow, TheThemeSwitchRecoloursTheFrameInTheHostsTabSheet) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    const ProgramResult result = run("theme light\n"
                                     "grab " +
                                     path("light.png") +
                                     "\n"
                                     "theme dark\n"
                                     "grab " +
                                     path("dark.png") +
                                     "\n"
                                     "press Show\n"
                                     "quit\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    const std::vector<FrameLine> frames = frame_lines(result.out);
    ASSERT_EQ(frames.size(), 2u) << result.out;
    // The host's GUI colour 1 of each theme.
    host().set_gui_theme(0);
    const TColor light = TColor(::get_gui_color(nullptr, 1));
    host().set_gui_theme(2);
    const TColor dark = TColor(::get_gui_color(nullptr, 1));
    host().set_gui_theme(0);
    EXPECT_EQ(frames[0].color, light);
    EXPECT_EQ(frames[1].color, dark);
    for (const auto& [file, frame] :
         {std::pair{path("light.png"), frames[0]}, std::pair{path("dark.png"), frames[1]}}) {
        QImage picture(QString::fromStdString(file));
        ASSERT_FALSE(picture.isNull()) << file;
        picture = picture.convertToFormat(QImage::Format_RGB32);
        ASSERT_GT(frame.rect.width(), 50);
        ASSERT_GT(frame.rect.height(), 50);
        EXPECT_TRUE(picture.rect().contains(frame.rect)) << file;
        EXPECT_GT(share(picture, frame.rect.adjusted(0, 0, 0, -21), frame.color), 0.99) << file;
    }
    // Unloaded with the frame and a dialog open: each ended once, before the
    // framework's design.
    EXPECT_EQ(lines(result.out, "frame ended with the design"), 1) << result.out;
    EXPECT_EQ(lines(result.out, "dialog ended with the design"), 1) << result.out;
    EXPECT_LT(result.out.find("unloading"), result.out.find("frame ended"));
    EXPECT_LT(result.out.find("frame ended"), result.out.find("unloaded"));
}
