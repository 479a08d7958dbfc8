// The host's main window in process, on Qt's offscreen platform: its file
// dialogs and folder picker, asked there when the automation has no answer
// queued and answered by a script in words like the plug-ins' own dialogs;
// its menu; the theme; the close buttons of the tab sheets; the ribbon's
// pages; the view, painted only when what it shows changed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/app/plugin_loader.h"
#include "host/gui/leak_check.h"
#include "host/gui/main_window.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/file_dialog_probe.h"
#include "tests/common/temp_dir.h"
#include "tests/common/x_keys.h"
#include "tests/host/damaged_models.h"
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
        orvana::gui::start_qt_thread_pool();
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

// A damaged model opened from the menu: the window says it is incomplete,
// how many warnings the reader gave and the first ones; the button shows
// them all. A sound model opened next takes the strip away.
TEST_F(WindowDialogs, TheWindowSaysADamagedModelIsIncomplete) {
    TempDir dir;
    QWidget* strip = window_->warnings_strip();
    ASSERT_NE(strip, nullptr);
    const auto open = [&](const std::string& name, const std::string& text) {
        const std::string path = write_file(dir.path() / name, text).string();
        answer({"dialog", "file", path});
        window_->open_model_action()->trigger();
        QApplication::processEvents();
        return path;
    };
    for (const damaged_models::Damage& damage : damaged_models::damages) {
        SCOPED_TRACE(damage.kind);
        const std::string path = open("damaged.ifc", damage.text);
        ASSERT_TRUE(strip->isVisibleTo(window_.get()));
        const QString said = strip->findChild<QLabel*>()->text();
        const QString count = damage.warnings == 1
                                  ? QStringLiteral("1 warning")
                                  : QStringLiteral("%1 warnings").arg(damage.warnings);
        EXPECT_TRUE(said.startsWith("The model is incomplete: " + count)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromStdString(path + ": " + damage.warning)))
            << said.toStdString();
        open("sound.ifc", damaged_models::sound.text);
        EXPECT_FALSE(strip->isVisibleTo(window_.get()));
    }

    // More warnings than the strip shows: the button lists them all.
    std::string references;
    for (int i = 0; i < 12; ++i)
        references += ",#" + std::to_string(90 + i);
    const std::string many =
        damaged_models::walls("IFC4", damaged_models::wall_b, "", "#10,#11" + references);
    const std::string path = open("many.ifc", many);
    const QString said = strip->findChild<QLabel*>()->text();
    EXPECT_TRUE(said.startsWith("The model is incomplete: 12 warnings")) << said.toStdString();
    EXPECT_EQ(said.count('\n'), int(orvana::gui::MainWindow::warnings_shown));
    QPushButton* all = strip->findChild<QPushButton*>();
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(all->isVisibleTo(window_.get()));
    QString listed;
    QueueModalAnswer([&](const TModalWindow& w) {
        if (auto* text = w.window->findChild<QPlainTextEdit*>()) listed = text->toPlainText();
        if (auto* dialog = qobject_cast<QDialog*>(w.window)) dialog->reject();
    });
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(listed.split('\n').size(), 12) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QString::fromStdString(
        path + ": line 13: #12: reference to the missing record #101 ignored")))
        << listed.toStdString();
}

// A model the host refuses (a record cut off by the end of the file, after
// a damaged one that alone would only cost a warning) leaves the loaded
// model and the strip that speaks of it as they were: hidden after a sound
// model, the damaged model's words after a damaged one.
TEST_F(WindowDialogs, ARefusedModelLeavesTheStripAsItWas) {
    TempDir dir;
    QWidget* strip = window_->warnings_strip();
    ASSERT_NE(strip, nullptr);
    const auto open = [&](const std::string& name, const std::string& text, bool refused) {
        const std::string path = write_file(dir.path() / name, text).string();
        answer({"dialog", "file", path});
        if (refused) answer({"dialog", "ok"}); // the message that says why
        window_->open_model_action()->trigger();
        QApplication::processEvents();
        return path;
    };
    const damaged_models::Damage& unclosed = damaged_models::damages[0];
    std::string cut = unclosed.text.substr(0, unclosed.text.find("#12="));
    cut += "#12=IFCRELCONTAINEDINSPATIALSTRUCTURE('0000000000000000000012',$,$,$,(#10";
    const auto label = [&] { return strip->findChild<QLabel*>()->text(); };

    open("sound.ifc", damaged_models::sound.text, false);
    ASSERT_FALSE(strip->isVisibleTo(window_.get()));
    const std::string refused = open("cut.ifc", cut, true);
    // The host heard the warnings of the refused file, and kept its model.
    ASSERT_FALSE(host().load_warnings().empty());
    EXPECT_EQ(host().loaded_path(), (dir.path() / "sound.ifc").string());
    EXPECT_FALSE(strip->isVisibleTo(window_.get())) << label().toStdString();

    const std::string damaged = open("damaged.ifc", unclosed.text, false);
    ASSERT_TRUE(strip->isVisibleTo(window_.get()));
    const QString before = label();
    ASSERT_TRUE(before.contains(QString::fromStdString(damaged))) << before.toStdString();
    open("cut.ifc", cut, true);
    EXPECT_TRUE(strip->isVisibleTo(window_.get()));
    EXPECT_EQ(label(), before);
    EXPECT_FALSE(label().contains(QString::fromStdString(refused))) << label().toStdString();
}

// The window, shown and active, as a user has it before they press a key.
void show_active(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The open dialog of the menu (Ctrl+O) shows its filter once, as "IFC
// models (*.ifc)"; the window's title names the model opened, or the project.
TEST_F(WindowDialogs, TheOpenDialogNamesItsFilterOnceAndTheTitleTheModel) {
    ASSERT_NO_FATAL_FAILURE(show_active(*window_));
    EXPECT_EQ(window_->windowTitle(), "orvana");
    QStringList filters;
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QFileDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        filters = d->nameFilters();
        d->selectFile(QString::fromStdString(features));
        QMetaObject::invokeMethod(d, "accept");
    });
    x_keys::click(window_.get(), Qt::Key_O, Qt::ControlModifier);
    ClearModalAnswers();
    EXPECT_EQ(filters, (QStringList{"IFC models (*.ifc)", "All files (*)"}));
    EXPECT_EQ(window_->windowTitle(), "ifc4_features.ifc - orvana");

    TempDir dir;
    const std::string project = (dir.path() / "house.orv").string();
    answer({"dialog", "file", project});
    ASSERT_NO_FATAL_FAILURE(show_active(*window_));
    x_keys::click(window_.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(std::filesystem::exists(project));
    answer({"dialog", "file", project});
    ASSERT_NO_FATAL_FAILURE(show_active(*window_));
    x_keys::click(window_.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window_->windowTitle(), "house.orv - orvana");
}

// In the folder picker a typed name that is no folder (none at all, or a
// file) keeps the picker open with a message naming it; the folder shown is
// never taken in its place. The folder typed then is taken.
TEST_F(WindowDialogs, ANameThatIsNoFolderKeepsTheFolderPickerOpen) {
    TempDir dir;
    const std::string shown = (dir.path() / "shown").string();
    const std::string chosen = (dir.path() / "chosen").string();
    const std::string file = (dir.path() / "file.txt").string();
    std::filesystem::create_directory(shown);
    std::filesystem::create_directory(chosen);
    std::ofstream(file) << "a file";
    HOST_FUNCTION(set_save_dialog_params)(nullptr, u"Workbook|*.xlsx", u16(shown).c_str(), 0);
    std::vector<std::string> messages;
    std::vector<bool> open_after;
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QFileDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // The name as the user leaves it in the field (typed, or completed
        // by the field's own completion), then Enter; the picker is active
        // again once a message over it is gone, as a window manager makes it.
        auto type = [&](const std::string& text) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            name->setFocus();
            name->setText(QString::fromStdString(text));
            x_keys::click(name, Qt::Key_Return);
            QApplication::processEvents();
        };
        for (const std::string& wrong : {(dir.path() / "nowhere").string(), file}) {
            QueueModalAnswer([&](const TModalWindow& box) {
                auto* message = qobject_cast<QMessageBox*>(box.window);
                ASSERT_NE(message, nullptr);
                messages.push_back(message->text().toStdString());
                message->button(QMessageBox::Ok)->click();
            });
            type(wrong);
            open_after.push_back(d->isVisible());
        }
        type(chosen);
    });
    ASSERT_TRUE(HOST_FUNCTION(save_dialog)(nullptr, true));
    ClearModalAnswers();
    EXPECT_EQ(std::u16string(HOST_FUNCTION(get_save_dialog_name)(nullptr)), u16(chosen + "/"));
    EXPECT_EQ(open_after, (std::vector<bool>{true, true}));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find((dir.path() / "nowhere").string()), std::string::npos)
        << messages[0];
    EXPECT_NE(messages[1].find(file), std::string::npos) << messages[1];
}

// Every file dialog of the window (the menu's open and save dialogs, the
// plug-ins' open and save dialogs and folder picker), "/proc/" typed into
// its name and Esc: the window thread never reads a listed file, and the
// dialog is gone within a second.
TEST_F(WindowDialogs, EveryFileDialogClosesOnEscapeAfterProcIsTyped) {
    auto set_save = HOST_FUNCTION(set_save_dialog_params);
    auto set_open = HOST_FUNCTION(set_open_dialog_params);
    set_save(nullptr, u"Workbook|*.xlsx", u"report", 0);
    set_open(nullptr, u"Workbook|*.xlsx", 0);
    auto open_dialog = HOST_FUNCTION(open_file_dialog);
    auto save_dialog = HOST_FUNCTION(save_dialog);
    file_dialog_probe::expect_each_closes_on_proc_then_escape({
        {"File > Open (Ctrl+O)",
         [this] {
             ASSERT_NO_FATAL_FAILURE(show_active(*window_));
             x_keys::click(window_.get(), Qt::Key_O, Qt::ControlModifier);
         }},
        {"add a model", [this] { window_->add_model_action()->trigger(); }},
        {"open a project", [this] { window_->open_project_action()->trigger(); }},
        {"save the project", [this] { window_->save_project_action()->trigger(); }},
        {"a plug-in's open dialog", [&] { open_dialog(nullptr, false); }},
        {"a plug-in's save dialog", [&] { save_dialog(nullptr, false); }},
        {"a plug-in's folder picker", [&] { save_dialog(nullptr, true); }},
    });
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

// A click in the view selects the object drawn there, which becomes the
// host's current object and is framed in the view; a click on the
// background clears the selection.
TEST_F(WindowDialogs, AClickInTheViewSelectsTheObjectThere) {
    std::string error;
    ASSERT_TRUE(host().open(
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-pcert-building-hvac.ifc", false, error))
        << error;
    window_->refresh();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QWidget* view = window_->findChild<QWidget*>("view");
    ASSERT_NE(view, nullptr);
    // A point of an object's tile and one of the background.
    QPoint on_object, on_background(-1, -1);
    viewer::ObjectId object = 0;
    for (int y = 2; y < view->height(); y += 5)
        for (int x = 2; x < view->width(); x += 5) {
            const viewer::ObjectId id = host().view_object_at(view->width(), view->height(), x, y);
            if (id && !object) object = id, on_object = QPoint(x, y);
            if (!id) on_background = QPoint(x, y);
        }
    ASSERT_NE(object, 0u);
    ASSERT_GE(on_background.x(), 0);
    auto framed = [&] {
        const QImage picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int pixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                pixels += QColor(picture.pixel(x, y)) == QColor(0, 90, 255);
        return pixels;
    };
    EXPECT_EQ(framed(), 0);

    QTest::mouseClick(view, Qt::LeftButton, {}, on_object);
    handle_events(100);
    EXPECT_EQ(host().selected_objects(), std::vector<viewer::ObjectId>{object});
    EXPECT_EQ(HOST_FUNCTION(get_current_product)(nullptr), object);
    EXPECT_GT(framed(), 0);

    QTest::mouseClick(view, Qt::LeftButton, {}, on_background);
    handle_events(100);
    EXPECT_TRUE(host().selected_objects().empty());
    EXPECT_EQ(HOST_FUNCTION(get_current_product)(nullptr), 0u);
    EXPECT_EQ(framed(), 0);
}

} // namespace main_window_dialogs_test
