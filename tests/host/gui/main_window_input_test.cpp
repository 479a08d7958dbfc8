// The host's main window in process, on Qt's offscreen platform, as its user
// meets it: mouse clicks on the ribbon and on the progress bar's Cancel
// button while a plug-in works (the window handles its input inside the
// plug-in's call), a closed tab sheet brought back by the button of the
// plug-in's window in another sheet, a template not saved at File > Quit
// back at the next start, a changed template saved when the user answers
// the question a project opened over it asks, and a window that waits for
// its user, where nothing runs: no timer, no paint, no event at all.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/app/plugin_loader.h"
#include "host/gui/main_window.h"
#include "host/gui/window_script.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_words.h"
#include "tests/common/model_dump.h"
#include "tests/common/outside_tools.h"
#include "tests/common/temp_dir.h"
#include "tests/common/x_keys.h"
#include "tests/host/host_window_fixture.h"
#include "tests/host/report_workbook.h"

namespace main_window_input_test {

// The window with the plug-ins its tests load, shown and exposed.
class WindowInput : public HostWindowTest {
protected:
    void show() {
        window_->refresh();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // A mouse click at a point of the window, as the window system gives it.
    void click(const QPoint& at) {
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, at);
    }
};

// The user presses "Slow export" with the mouse and watches the bar; once it
// shows a fifth done, they click its Cancel button. Only a window that
// handles its events while the plug-in works shows the bar moving and takes
// that click: the export stops there and leaves no file.
TEST_F(WindowInput, AClickOnCancelWhileThePluginWorksStopsTheExport) {
    std::string error;
    ASSERT_TRUE(loader_->load(EXPORT_PLUGIN, error)) << error;
    show();
    TempDir dir;
    const std::filesystem::path file = dir.path() / "slow.txt";
    host().answer_save_dialog(file.u16string());

    // Where the plug-in's bar was each time it moved.
    std::vector<int32_t> positions;
    window_->on_progress = [&] {
        const orvana::ProgressBar bar = host().progress_bar();
        if (bar.shown) positions.push_back(bar.position);
    };
    // The user: what the bar showed them, and where it stood at their click.
    auto* bar = window_->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<int> seen;
    int clicked_at = -1;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        const QRect cancel = window_->cancel_rect();
        if (clicked_at >= 0 || cancel.isEmpty()) return;
        if (seen.empty() || seen.back() != bar->value()) seen.push_back(bar->value());
        if (bar->value() < 20) return;
        clicked_at = bar->value();
        click(cancel.center());
    });
    user.start();

    const QRect slow = window_->button_rect(u"Slow export");
    ASSERT_FALSE(slow.isEmpty());
    click(slow.center()); // returns once the plug-in is done
    user.stop();
    window_->on_progress = nullptr;

    ASSERT_GE(clicked_at, 20) << "the Cancel button was never clicked";
    EXPECT_GE(seen.size(), 2u); // the bar moved before the user's eyes
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), clicked_at); // no step after the click
    EXPECT_LT(positions.back(), 100);
    EXPECT_FALSE(host().progress_bar().shown);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    EXPECT_TRUE(window_->cancel_rect().isEmpty());
}

// The plug-ins of the build's plugins/ folder (tavro), with the house opened.
class WindowWithPlugins : public WindowInput {
protected:
    void SetUp() override {
        WindowInput::SetUp();
        std::vector<std::string> errors;
        loader_->load_folder(std::string(TAVRO_BINARY_DIR) + "/plugins", errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        std::string error;
        ASSERT_TRUE(host().open(house, false, error)) << error;
        show();
    }
    void TearDown() override {
        while (TakeModalAnswerWords()) {
        }
        ClearModalAnswers();
        WindowInput::TearDown();
    }
    // A window brought to the front and activated, as the user's click does.
    static void activate(QWidget* window) {
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // A click on the main window's menu and then on one of its entries.
    void choose(QAction* entry) {
        ASSERT_NO_FATAL_FAILURE(activate(window_.get()));
        QMenuBar* bar = window_->menuBar();
        for (QAction* title : bar->actions()) {
            QMenu* menu = title->menu();
            if (!menu || !menu->actions().contains(entry)) continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            QApplication::processEvents();
            return;
        }
        FAIL() << "no menu holds " << entry->text().toStdString();
    }
    // A key pressed in a window, where its focus is, with the text the X
    // server gives it.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        ASSERT_NO_FATAL_FAILURE(activate(window));
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        x_keys::click(target, key, modifiers);
        QApplication::processEvents();
    }
    // The shown top-level window of that title other than the main window.
    QWidget* shown_window(const QString& title) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window_.get() && w->isVisible() && w->windowTitle() == title) return w;
        return nullptr;
    }
    void answer(const QStringList& words) {
        std::string error;
        ASSERT_TRUE(QueueModalAnswerWords(words, error)) << error;
    }
    // The texts of the message boxes shown since the last call.
    std::vector<std::u16string> messages() {
        std::vector<std::u16string> texts;
        const auto boxes = host().message_boxes();
        for (size_t i = seen_boxes_; i < boxes.size(); ++i)
            texts.push_back(boxes[i].text);
        seen_boxes_ = boxes.size();
        return texts;
    }

    const std::string house = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc";
    size_t seen_boxes_ = 0;
};

// The house loaded and the report window on its Preview page; the Revit
// model opened through the menu (Ctrl+O in the main window). Ctrl+E in the
// report window then saves nothing: a message says the report is of the
// model loaded before. After Ctrl+R the workbook saved holds the Revit
// model's objects, each entity's count and every object's name as the
// model's dump has them, and its legend names the Revit model's file; the
// progress bar names the task while it is written.
TEST_F(WindowWithPlugins, AReportOfTheModelBeforeIsNotSavedUnderTheNewModelsName) {
    TempDir dir, no_programs;
    ScopedEnv path("PATH", no_programs.path().c_str()); // nothing opens the workbook
    const std::string revit =
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-revit-structure-example.ifc";
    click(window_->button_rect(u"Reports").center());
    QWidget* report = shown_window("Quorvant");
    ASSERT_NE(report, nullptr);
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(
            press(report, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
    messages();

    answer({"file", QString::fromStdString(revit)});
    ASSERT_NO_FATAL_FAILURE(choose(window_->open_model_action()));
    ASSERT_EQ(host().model_files(), std::vector<std::string>{revit});

    // Refused: the host's message box (answered here), no save dialog (a
    // dialog that came would take the queued "cancel").
    int boxes = 0;
    QueueModalAnswer([&boxes](const TModalWindow& w) {
        if (auto* box = qobject_cast<QMessageBox*>(w.window)) {
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer({"cancel"});
    ASSERT_NO_FATAL_FAILURE(press(report, Qt::Key_E, Qt::ControlModifier));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(QueuedModalAnswerWords(), 1u) << "a save dialog came";
    while (TakeModalAnswerWords()) {
    }
    ClearModalAnswers();
    const std::vector<std::u16string> said = messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(u"model loaded before"), std::u16string::npos)
        << QString::fromStdU16String(said[0]).toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // Built again from the Revit model, then saved.
    const std::string workbook = (dir.path() / "revit.xlsx").string();
    ASSERT_NO_FATAL_FAILURE(press(report, Qt::Key_R, Qt::ControlModifier));
    answer({"file", QString::fromStdString(workbook)});
    // The progress bar names the task, not the plug-in's product, once the
    // plug-in has told it (at once after showing the bar).
    std::set<std::string> captions;
    auto* caption = window_->findChild<QLabel*>("progress caption");
    ASSERT_NE(caption, nullptr);
    int changes = 0;
    window_->on_progress = [&] {
        if (host().progress_bar().shown && changes++ > 0)
            captions.insert(caption->text().toStdString());
    };
    ASSERT_NO_FATAL_FAILURE(press(report, Qt::Key_E, Qt::ControlModifier));
    window_->on_progress = nullptr;
    EXPECT_EQ(captions, std::set<std::string>{"Saving the report"});
    EXPECT_EQ(QueuedModalAnswerWords(), 0u);
    ASSERT_TRUE(std::filesystem::exists(workbook));
    EXPECT_TRUE(messages().empty());

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    report_workbook::Cells cells;
    std::string error;
    ASSERT_TRUE(report_workbook::read(workbook, cells, error)) << error;
    const int file_row = cells.row_of(1, "File name");
    ASSERT_GT(file_row, 0);
    EXPECT_EQ(cells.at(file_row, 2), revit);
    const int header = cells.row_of(1, "No.");
    ASSERT_GT(header, 0);
    const auto [counted, listed] = report_workbook::grouped_rows(cells, header);
    const dump::Model model = report_workbook::dumped(revit);
    std::map<std::string, int> expected;
    std::multiset<std::pair<std::string, std::string>> objects;
    for (const auto& [id, object] : model.objects) {
        ++expected[object.entity];
        objects.emplace(object.entity, object.name);
    }
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(listed, objects);
}

// The user exports the classification workbooks, imports one of them back,
// closes its tab and brings it back with the "Show the closed tabs" button of
// the "External properties" sheet, by clicks where the window shows them: the
// window in that sheet fills the sheet at every size of the main window, so
// the button at its bottom is whole in sight.
TEST_F(WindowWithPlugins, AClosedImportTabComesBackByTheButtonInItsSheet) {
    TempDir dir;
    ScopedEnv path("PATH", dir.path().c_str()); // nothing opens the workbooks
    const QString folder = QString::fromStdString(dir.path().string()) + "/";
    answer({"file", folder});
    answer({"ok"});
    click(window_->button_rect(u"Export classifications").center());
    const QString workbook = folder + "ifc4-fzk-haus - Unclassified.xlsx";
    ASSERT_TRUE(std::filesystem::exists(workbook.toStdString()));
    answer({"file", workbook});
    answer({"ok"});
    click(window_->button_rect(u"Import properties").center());
    EXPECT_EQ(QueuedModalAnswerWords(), 0u);
    window_->refresh();

    auto* sheets = window_->findChild<QTabWidget*>("sheets");
    ASSERT_NE(sheets, nullptr);
    const auto tab_of = [sheets](const QString& caption) {
        for (int i = 0; i < sheets->count(); ++i)
            if (sheets->tabText(i) == caption && sheets->isTabVisible(i)) return i;
        return -1;
    };
    const QString file_tab = "ifc4-fzk-haus - Unclassified.xlsx";
    const int closable = tab_of(file_tab);
    ASSERT_GE(closable, 0);
    const auto side = QTabBar::ButtonPosition(
        sheets->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, sheets));
    // Brought into sight (the tab bar scrolls to it), as the user's click
    // on the bar's arrow does.
    sheets->setCurrentIndex(closable);
    QApplication::processEvents();
    QWidget* close = sheets->tabBar()->tabButton(closable, side);
    ASSERT_NE(close, nullptr);
    click(close->mapTo(window_.get(), close->rect().center()));
    QApplication::processEvents();
    ASSERT_EQ(tab_of(file_tab), -1);

    const int all = tab_of("External properties");
    ASSERT_GE(all, 0);
    QTabBar* bar = sheets->tabBar();
    click(bar->mapTo(window_.get(), bar->tabRect(all).center()));
    QApplication::processEvents();
    for (const QSize size : {QSize(1100, 700), QSize(900, 480)}) {
        SCOPED_TRACE(size.height());
        window_->resize(size);
        QApplication::processEvents();
        const QRect sheet = window_->sheet_rect(u"External properties");
        ASSERT_FALSE(sheet.isEmpty());
        QPushButton* button = nullptr;
        for (QPushButton* b : window_->findChildren<QPushButton*>())
            if (b->text() == "Show the closed tabs") button = b;
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        const QRect shown(button->mapTo(window_.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(sheet.contains(shown)) << "the button lies outside its sheet";
        // The window fills the sheet: the button stands at the sheet's bottom,
        // as wide as the sheet.
        EXPECT_EQ(shown.bottom(), sheet.bottom());
        EXPECT_EQ(shown.width(), sheet.width());
    }
    QPushButton* button = nullptr;
    for (QPushButton* b : window_->findChildren<QPushButton*>())
        if (b->text() == "Show the closed tabs") button = b;
    ASSERT_NE(button, nullptr);
    click(button->mapTo(window_.get(), button->rect().center()));
    QApplication::processEvents();
    window_->refresh();
    EXPECT_GE(tab_of(file_tab), 0) << "the closed tab did not come back";
    EXPECT_FALSE(button->isEnabled());
}

// The window with the plug-ins, their settings and kept files in a home of
// the test's own.
class WindowWithPluginsAtHome : public WindowWithPlugins {
protected:
    // The report window's name box: the text box at its top.
    QWidget* name_box() const {
        QWidget* report = shown_window("Quorvant");
        if (!report) return nullptr;
        QWidget* top = nullptr;
        for (QWidget* box : report->findChildren<QWidget*>()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
            if (!box->isVisible() || !a || a->role() != QAccessible::EditableText) continue;
            if (!top || box->mapTo(report, QPoint()).y() < top->mapTo(report, QPoint()).y())
                top = box;
        }
        return top;
    }
    static QString text_of(QWidget* box) {
        return QAccessible::queryAccessibleInterface(box)->text(QAccessible::Value);
    }
    // The template renamed by keys in the report window's name box.
    void rename_template(const char* name) {
        QWidget* box = name_box();
        ASSERT_NE(box, nullptr);
        ASSERT_NO_FATAL_FAILURE(activate(box->window()));
        QTest::mouseClick(box, Qt::LeftButton);
        x_keys::click(box, Qt::Key_End);
        x_keys::click(box, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(box, name);
        QApplication::processEvents();
        ASSERT_EQ(text_of(box), name);
    }

    TempDir home_;
    ScopedEnv data_{"XDG_DATA_HOME", (home_.path() / "data").c_str()};
    ScopedEnv config_{"XDG_CONFIG_HOME", (home_.path() / "config").c_str()};
};

// The user renames the report template in the report window, by keys, and
// quits with File > Quit without saving it anywhere. At the next start the
// report window shows the template as it was left.
TEST_F(WindowWithPluginsAtHome, ATemplateNotSavedAtFileQuitIsBackAtTheNextStart) {
    click(window_->button_rect(u"Reports").center());
    ASSERT_NO_FATAL_FAILURE(rename_template("Walls kept over the quit"));

    QAction* quit = nullptr;
    for (QAction* title : window_->menuBar()->actions())
        if (title->menu())
            for (QAction* entry : title->menu()->actions())
                if (entry->text() == "&Quit") quit = entry;
    ASSERT_NE(quit, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(quit));
    EXPECT_FALSE(window_->isVisible());
    // What the program does once its window has closed: the plug-ins end.
    ASSERT_TRUE(loader_->unload_all());

    // The next start.
    std::vector<std::string> errors;
    loader_->load_folder(std::string(TAVRO_BINARY_DIR) + "/plugins", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    std::string error;
    ASSERT_TRUE(host().open(house, false, error)) << error;
    show();
    click(window_->button_rect(u"Reports").center());
    QWidget* name = name_box();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(text_of(name), "Walls kept over the quit");
}

// The user saves the house as a project (File > Save project), renames the
// report template by keys and, without saving the template, opens the
// project again (File > Open project).
// The plug-in's box asks whether to save the changes before the project's
// template replaces them; Enter takes its default, Yes, and the template's
// Save As dialog saves it where the user says. Then the report window shows
// the project's template, and the file holds the renamed one.
TEST_F(WindowWithPluginsAtHome, OpeningAProjectAsksToSaveAChangedTemplateFirst) {
    TempDir dir;
    const std::string project = (dir.path() / "house.orv").string();
    const std::string kept = (dir.path() / "walls.tvt").string();
    click(window_->button_rect(u"Reports").center());
    QWidget* name = name_box();
    ASSERT_NE(name, nullptr);
    const QString saved_name = text_of(name);
    answer({"file", QString::fromStdString(project)});
    ASSERT_NO_FATAL_FAILURE(choose(window_->save_project_action()));
    ASSERT_TRUE(std::filesystem::exists(project));
    ASSERT_NO_FATAL_FAILURE(rename_template("Walls mine"));

    // The host's Open dialog, then the plug-in's question in the host's box;
    // the plug-in's Save As dialog takes the words.
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QFileDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        auto* file = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(file, nullptr);
        file->setFocus();
        file->setText(QString::fromStdString(project));
        x_keys::click(file, Qt::Key_Return);
    });
    QString asked;
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* box = qobject_cast<QMessageBox*>(w.window);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        x_keys::click(box, Qt::Key_Return);
    });
    answer({"file", QString::fromStdString(kept)});
    ASSERT_NO_FATAL_FAILURE(choose(window_->open_project_action()));
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(QueuedModalAnswerWords(), 0u);
    EXPECT_TRUE(asked.startsWith("The report template has changes that are not saved."))
        << asked.toStdString();
    EXPECT_EQ(window_->windowTitle(), "house.orv - orvana");
    name = name_box();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(text_of(name), saved_name);
    std::ifstream file(kept);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_NE(content.str().find("<Name>Walls mine</Name>"), std::string::npos) << content.str();
}

// Counts every event the application delivers, by type and receiver, except
// those of one object (the test's own clock).
class EventCounter : public QObject {
public:
    explicit EventCounter(const QObject* ignored) : ignored_(ignored) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int total = 0;
    std::map<std::string, int> seen; // "type N to CLASS"

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (receiver == ignored_) return false;
        ++total;
        ++seen["type " + std::to_string(int(event->type())) + " to " +
               receiver->metaObject()->className()];
        return false;
    }

private:
    const QObject* ignored_;
};

// Lets the event loop wait for ms; the clock that ends the wait is the
// counter's ignored object.
void wait_in_event_loop(QTimer& clock, int ms) {
    QEventLoop loop;
    QObject::connect(&clock, &QTimer::timeout, &loop, &QEventLoop::quit);
    clock.start(ms);
    loop.exec();
    QObject::disconnect(&clock, nullptr, &loop, nullptr);
}

std::string listed(const std::map<std::string, int>& seen) {
    std::ostringstream text;
    for (const auto& [what, count] : seen)
        text << what << ": " << count << "\n";
    return text.str();
}

// The window as the orvana program shows it (the plug-ins of plugins/, the
// house, a script run to its end) waits for its user: once what its start
// left to do is done, the event loop delivers nothing at all over a second
// and a half, so no timer runs and nothing is painted; no widget of the
// window holds a timer either. Counted, not timed: a busy machine makes the
// start slower, never the wait less quiet.
TEST_F(WindowInput, AWindowWaitingForItsUserRunsNothing) {
    std::vector<std::string> errors;
    loader_->load_folder(std::string(TAVRO_BINARY_DIR) + "/plugins", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(host().plugins().empty());
    std::string error;
    ASSERT_TRUE(host().open(std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc",
                            false, error))
        << error;
    show();
    TempDir dir;
    const std::string script = (dir.path() / "ready.script").string();
    std::ofstream(script) << "print redraws\n";
    std::ostringstream out, failures;
    orvana::gui::WindowScript runner(host(), *window_, out, failures);
    bool done = false;
    QEventLoop running;
    ASSERT_TRUE(runner.start(script, [&](bool ok, bool) {
        EXPECT_TRUE(ok) << failures.str();
        done = true;
        running.quit();
    }));
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &running, &QEventLoop::quit);
    limit.start(60000);
    running.exec();
    limit.stop();
    ASSERT_TRUE(done);
    EXPECT_EQ(out.str().rfind("redraws ", 0), 0u) << out.str();

    QTimer clock;
    clock.setSingleShot(true);
    EventCounter counter(&clock);
    // What the start left to do (paints, deferred deletes): until a quarter
    // of a second passes without an event, for at most half a minute.
    for (int round = 0; round < 120; ++round) {
        counter.total = 0;
        wait_in_event_loop(clock, 250);
        if (counter.total == 0) break;
    }
    counter.total = 0;
    counter.seen.clear();
    wait_in_event_loop(clock, 1500);
    EXPECT_EQ(counter.total, 0) << listed(counter.seen);

    // Timers of a longer period than the wait.
    std::vector<std::string> timers;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (QWidget* widget : QApplication::allWidgets()) {
        std::vector<QObject*> objects{widget};
        for (QObject* child : widget->findChildren<QObject*>(Qt::FindDirectChildrenOnly))
            if (!child->isWidgetType()) objects.push_back(child);
        for (QObject* object : objects)
            if (!dispatcher->registeredTimers(object).isEmpty())
                timers.push_back(object->metaObject()->className());
    }
    EXPECT_TRUE(timers.empty()) << timers.front();
}

} // namespace main_window_input_test
