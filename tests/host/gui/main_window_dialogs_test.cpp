// The host's main window in process, on Qt's offscreen platform: its file
// dialogs and folder picker, asked there when the automation has no answer
// queued and answered by a script in words like the plug-ins' own dialogs;
// its menu; the theme; the close buttons of the tab sheets; the ribbon's
// pages; the view, painted only when what it shows changed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/app/plugin_loader.h"
#include "host/gui/main_window.h"
#include "tests/common/temp_dir.h"
#include "tests/host/host_library_fixture.h"

namespace main_window_dialogs_test {

// One application for the tests of this program, on the offscreen platform,
// ended before the program ends; the environment is left as it was for the
// programs other tests start.
class Application : public ::testing::Environment {
public:
    void SetUp() override {
        const char* before = std::getenv("QT_QPA_PLATFORM");
        const std::string saved = before ? before : "";
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "host-gui-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        if (before)
            setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
        else
            unsetenv("QT_QPA_PLATFORM");
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

::testing::Environment* const application = ::testing::AddGlobalTestEnvironment(new Application);

class WindowDialogs : public HostLibraryTest {
protected:
    void SetUp() override {
        HostLibraryTest::SetUp();
        window_ = std::make_unique<orvana::gui::MainWindow>(host());
        host().set_window_system(window_.get());
    }
    void TearDown() override {
        host().set_window_system(nullptr);
        window_.reset();
        HostLibraryTest::TearDown();
    }
    void answer(const std::vector<std::string>& words) {
        std::string error;
        ASSERT_TRUE(window_->answer_dialog(words, error)) << error;
    }
    std::unique_ptr<orvana::gui::MainWindow> window_;
};

std::u16string u16(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

TEST_F(WindowDialogs, TheSaveDialogIsAskedInTheWindowUnlessAnAnswerIsQueued) {
    TempDir dir;
    auto set_params = HOST_FUNCTION(set_save_dialog_params);
    auto save_dialog = HOST_FUNCTION(save_dialog);
    auto save_name = HOST_FUNCTION(get_save_dialog_name);
    set_params(nullptr, u"Workbook|*.xlsx|Text|*.csv", u"report", 0);

    // The window's dialog, answered in words; the name gets the filter's
    // extension.
    answer({"dialog", "file", (dir.path() / "report").string()});
    ASSERT_TRUE(save_dialog(nullptr, false));
    EXPECT_EQ(std::u16string(save_name(nullptr)), u16((dir.path() / "report.xlsx").string()));
    answer({"dialog", "cancel"});
    EXPECT_FALSE(save_dialog(nullptr, false));

    // An answer the automation queued comes first; the window is not asked.
    host().answer_save_dialog(u"/queued.xlsx");
    answer({"dialog", "cancel"});
    ASSERT_TRUE(save_dialog(nullptr, false));
    EXPECT_EQ(std::u16string(save_name(nullptr)), u"/queued.xlsx");
    EXPECT_FALSE(save_dialog(nullptr, false)); // the window's, cancelled
}

// With its folder flag the save dialog is a folder picker, answered with the
// folder, with or without its closing "/"; the name it gives ends with "/".
TEST_F(WindowDialogs, TheSaveDialogForAFolderIsAFolderPicker) {
    TempDir dir;
    const std::string folder = (dir.path() / "out").string();
    std::filesystem::create_directory(folder);
    auto set_params = HOST_FUNCTION(set_save_dialog_params);
    auto save_dialog = HOST_FUNCTION(save_dialog);
    auto save_name = HOST_FUNCTION(get_save_dialog_name);
    set_params(nullptr, u"Workbook|*.xlsx", u16(dir.path().string()).c_str(), 0);
    for (const std::string& answered : {folder + "/", folder}) {
        answer({"dialog", "file", answered});
        ASSERT_TRUE(save_dialog(nullptr, true)) << answered;
        EXPECT_EQ(std::u16string(save_name(nullptr)), u16(folder + "/"));
    }
    answer({"dialog", "cancel"});
    EXPECT_FALSE(save_dialog(nullptr, true));
}

TEST_F(WindowDialogs, TheOpenDialogChoosesFilesInTheWindow) {
    TempDir dir;
    const std::string a = (dir.path() / "a.xlsx").string(), b = (dir.path() / "b.xlsx").string();
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    auto set_params = HOST_FUNCTION(set_open_dialog_params);
    auto open_dialog = HOST_FUNCTION(open_file_dialog);
    auto count = HOST_FUNCTION(get_open_dialog_file_count);
    auto file = HOST_FUNCTION(get_open_dialog_file_nr);
    set_params(nullptr, u"Workbook|*.xlsx", 0);
    answer({"dialog", "file", a, b});
    ASSERT_TRUE(open_dialog(nullptr, true));
    ASSERT_EQ(count(nullptr), 2);
    EXPECT_EQ(std::u16string(file(nullptr, 0)), u16(a));
    EXPECT_EQ(std::u16string(file(nullptr, 1)), u16(b));
    answer({"dialog", "cancel"});
    EXPECT_FALSE(open_dialog(nullptr, false));
    EXPECT_EQ(count(nullptr), 0);

    std::string error;
    EXPECT_FALSE(window_->answer_dialog({"dialog", "perhaps"}, error));
    EXPECT_NE(error.find("not a dialog answer"), std::string::npos) << error;
}

const std::string features = std::string(TAVRO_TEST_DATA) + "/host/ifc4_features.ifc";

// The menu opens models and projects and saves projects, through the
// window's file dialogs; a file that is no model is refused with a message.
TEST_F(WindowDialogs, TheMenuOpensModelsAndSavesProjects) {
    EXPECT_EQ(window_->open_model_action()->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(window_->save_project_action()->shortcut(), QKeySequence(QKeySequence::Save));
    answer({"dialog", "file", features});
    window_->open_model_action()->trigger();
    EXPECT_NE(host().find_object("0000000000000000000020"), 0u);

    TempDir dir;
    const std::string project = (dir.path() / "house.orv").string();
    answer({"dialog", "file", project});
    window_->save_project_action()->trigger();
    EXPECT_TRUE(std::filesystem::exists(project));

    const std::string junk = (dir.path() / "junk.ifc").string();
    std::ofstream(junk) << "no model";
    answer({"dialog", "file", junk});
    answer({"dialog", "ok"}); // the message that says why
    window_->open_model_action()->trigger();
    EXPECT_NE(host().find_object("0000000000000000000020"), 0u); // still loaded

    answer({"dialog", "file", project});
    window_->open_project_action()->trigger();
    EXPECT_NE(host().find_object("0000000000000000000020"), 0u);
    EXPECT_EQ(std::u16string(HOST_FUNCTION(get_loaded_ifc_path)(nullptr)), u16(project));
}

// The theme from the menu: the host's theme, and the window in its colours.
TEST_F(WindowDialogs, TheThemeMenuRecoloursTheWindow) {
    window_->theme_action(viewer::DarkTheme)->trigger();
    EXPECT_EQ(host().gui_theme(), viewer::DarkTheme);
    window_->refresh();
    const uint32_t dark = host().gui_color(0);
    EXPECT_EQ(window_->palette().color(QPalette::Window),
              QColor(int(dark & 0xFF), int((dark >> 8) & 0xFF), int((dark >> 16) & 0xFF)));
    EXPECT_TRUE(window_->theme_action(viewer::DarkTheme)->isChecked());
    host().set_gui_theme(viewer::LightTheme);
    window_->refresh();
    EXPECT_EQ(window_->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(window_->theme_action(viewer::LightTheme)->isChecked());
}

// With a plug-in that makes sheets and a button: only the sheet made closable
// has a close button, and a ribbon built anew frees the pages it replaced.
TEST_F(WindowDialogs, SheetsAndRibbonPages) {
    orvana::app::PluginLoader loader(host());
    std::string error;
    ASSERT_TRUE(loader.load(RECORDING_PLUGIN, error)) << error;
    const viewer::PluginId recording = host().plugins().at(0).id;
    HOST_FUNCTION(create_tab_sheet)(recording, u"Fixed", false);
    const int32_t button = host().find_button(u"Record");
    ASSERT_NE(button, 0);
    ASSERT_TRUE(host().click_button(button, error)) << error; // places the new sheet
    window_->refresh();

    auto* sheets = window_->findChild<QTabWidget*>("sheets");
    ASSERT_NE(sheets, nullptr);
    ASSERT_EQ(sheets->count(), 2);
    const auto side = QTabBar::ButtonPosition(
        sheets->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, sheets));
    for (int i = 0; i < sheets->count(); ++i) {
        const bool closable = sheets->tabText(i) == "Records";
        EXPECT_EQ(sheets->tabBar()->tabButton(i, side) != nullptr, closable)
            << sheets->tabText(i).toStdString();
    }

    auto* ribbon = window_->findChild<QTabWidget*>("ribbon");
    ASSERT_NE(ribbon, nullptr);
    const QPointer<QWidget> page = ribbon->widget(0);
    ASSERT_FALSE(page.isNull());
    HOST_FUNCTION(set_button_text)(recording, button, u"Record again", nullptr);
    window_->refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    ASSERT_EQ(ribbon->count(), 1);
    const auto buttons = ribbon->widget(0)->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "Record again");
    EXPECT_TRUE(loader.unload_all());
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Lets the window handle its events for a while.
void handle_events(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The view is painted again when what it shows changes, and not while the
// window waits.
TEST_F(WindowDialogs, TheViewIsPaintedOnlyWhenWhatItShowsChanged) {
    std::string error;
    ASSERT_TRUE(host().open(features, false, error)) << error;
    window_->show();
    handle_events(200);
    QWidget* view = window_->findChild<QWidget*>("view");
    ASSERT_NE(view, nullptr);
    PaintCounter counter;
    view->installEventFilter(&counter);
    handle_events(600);
    EXPECT_EQ(counter.paints, 0);

    // A plug-in colours an object and asks for a redraw.
    HOST_FUNCTION(set_object_color)(nullptr, 5, viewer::Color{255, 0, 0, 255}, false);
    HOST_FUNCTION(invalidate)(nullptr);
    handle_events(200);
    EXPECT_GE(counter.paints, 1);
    // The user selects an object.
    counter.paints = 0;
    host().select_objects({6});
    handle_events(200);
    EXPECT_GE(counter.paints, 1);
    counter.paints = 0;
    handle_events(400);
    EXPECT_EQ(counter.paints, 0);
    view->removeEventFilter(&counter);
}

} // namespace main_window_dialogs_test
