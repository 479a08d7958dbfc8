// The host's main window, in the orvana program under a virtual X server
// (xvfb-run): the window shows the plug-in's ribbon button with its caption
// and picture and the host's view picture, and a button pressed through the
// automation reaches the plug-in.
#include <gtest/gtest.h>

#include <QImage>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/common/temp_home.h"
#include "tests/host/host_library_fixture.h"

namespace {

const std::string orvana_program = std::string(TAVRO_BINARY_DIR) + "/orvana";
const std::string model = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc";

// "NAME X Y W H" lines of the grab command.
bool find_rect(const std::string& out, const std::string& name, QRect& rect) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + " ", 0) != 0) continue;
        std::istringstream numbers(line.substr(name.size()));
        int x, y, w, h;
        if (!(numbers >> x >> y >> w >> h)) return false;
        rect = QRect(x, y, w, h);
        return true;
    }
    return false;
}

// Pixels in a part of the picture that pass a test.
template <class Test> int count(const QImage& image, const QRect& area, Test test) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(QColor(image.pixel(x, y)));
    return n;
}

using MainWindow = HostLibraryTest;

} // namespace

TEST_F(MainWindow, ShowsTheRibbonAndTheViewAndPressesButtons) {
    TempDir dir;
    const std::string picture = (dir.path() / "window.png").string();
    const std::string script =
        write_file(dir.path() / "window.script",
                   "grab " + picture + "\ndialog cancel\npress Reports\nprint log\nquit\n");
    const ProgramResult run =
        run_program({"/usr/bin/xvfb-run", "-a", orvana_program, "--script", script, model});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("host -> tavro: button_click(4)"), std::string::npos) << run.out;

    QImage window(QString::fromStdString(picture));
    ASSERT_FALSE(window.isNull());
    window = window.convertToFormat(QImage::Format_RGB32);
    QRect button, view;
    ASSERT_TRUE(find_rect(run.out, "button \"Reports\"", button)) << run.out;
    ASSERT_TRUE(find_rect(run.out, "view", view)) << run.out;
    ASSERT_TRUE(window.rect().contains(button) && window.rect().contains(view));

    // The button: its picture (green) above, its caption (dark text) below.
    const QRect upper(button.x(), button.y(), button.width(), button.height() / 2);
    const QRect lower(button.x(), button.y() + button.height() * 2 / 3, button.width(),
                      button.height() / 3);
    EXPECT_GT(count(window, upper,
                    [](QColor c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; }),
              20);
    EXPECT_GT(count(window, lower, [](QColor c) { return c.lightness() < 100; }), 20);

    // The view: exactly the host's picture of the model at that size.
    std::string error;
    ASSERT_TRUE(host().open(model, false, error)) << error;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(host().draw_view(view.width(), view.height(), rgb));
    int different = 0;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) {
            const uint8_t* p = &rgb[(size_t(view.height() - 1 - y) * view.width() + x) * 3];
            different += window.pixel(view.x() + x, view.y() + y) != qRgb(p[0], p[1], p[2]);
        }
    EXPECT_EQ(different, 0);
}

TEST(OrvanaWindow, WithoutADisplayTheProgramSaysSo) {
    const ProgramResult run = run_program({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                           "-u", "QT_QPA_PLATFORM", orvana_program, model});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}
