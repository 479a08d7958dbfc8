// The host's file dialogs in its window: asked there when the automation
// has no answer queued, and answered by a script in words like the plug-ins'
// own dialogs. In process, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/gui/main_window.h"
#include "tests/common/temp_dir.h"
#include "tests/host/host_library_fixture.h"

namespace {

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

::testing::Environment* const application =
    ::testing::AddGlobalTestEnvironment(new Application);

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

} // namespace

TEST_F(WindowDialogs, TheSaveDialogIsAskedInTheWindowUnlessAnAnswerIsQueued) {
    TempDir dir;
    auto set_params = HOST_FUNCTION(set_save_dialog_params);
    auto save_dialog = HOST_FUNCTION(save_dialog);
    auto save_name = HOST_FUNCTION(get_save_dialog_name);
    set_params(nullptr, u"Workbook|*.xlsx|Text|*.csv", u"report", 0);

    // The window's dialog, answered in words; the name gets the filter's
    // extension.
    answer({"dialog", "file", (dir.path() / "report").string()});
    ASSERT_TRUE(save_dialog(nullptr, true));
    EXPECT_EQ(std::u16string(save_name(nullptr)), u16((dir.path() / "report.xlsx").string()));
    answer({"dialog", "cancel"});
    EXPECT_FALSE(save_dialog(nullptr, true));

    // An answer the automation queued comes first; the window is not asked.
    host().answer_save_dialog(u"/queued.xlsx");
    answer({"dialog", "cancel"});
    ASSERT_TRUE(save_dialog(nullptr, true));
    EXPECT_EQ(std::u16string(save_name(nullptr)), u"/queued.xlsx");
    EXPECT_FALSE(save_dialog(nullptr, true)); // the window's, cancelled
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
