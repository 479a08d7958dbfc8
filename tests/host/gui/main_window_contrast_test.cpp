// The host's main window reads in each of its themes (light, blue, dark), in
// process on Qt's offscreen platform: the menu bar and its menus (the current
// entry included), the ribbon's tab, group and buttons, the tab sheets'
// captions, the status bar's message, the strip that says a model is
// incomplete, and the fields, labels and list boxes a plug-in's window of
// plain widgets shows in a tab sheet, enabled and greyed, with a field's
// hint; the folder picker; and, while a plug-in works, the greyed ribbon,
// menus and sheets, the task's name, the bar's text and its Cancel button.
// Every text reads at 4.5:1 on what it is drawn on, measured on the window's
// pixels.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "host/app/plugin_loader.h"
#include "host/gui/main_window.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/temp_dir.h"
#include "tests/common/text_contrast.h"
#include "tests/host/damaged_models.h"
#include "tests/host/host_window_fixture.h"

namespace main_window_contrast_test {

using text_contrast::best_contrast;
using text_contrast::Findings;
using text_contrast::TextContrast;

std::string utf8(const QString& text) {
    return text.toStdString();
}

const char* theme_name(int32_t theme) {
    return theme == viewer::DarkTheme ? "dark" : theme == viewer::BlueTheme ? "blue" : "light";
}

// The rows of an item view shown, each without its picture.
void measure_items(QAbstractItemView* view, QWidget* window, const QImage& image,
                   const std::string& name, Findings& findings) {
    QWidget* viewport = view->viewport();
    const QPoint at = viewport->mapTo(window, QPoint(0, 0));
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        QRect r = view->visualRect(index) & viewport->rect();
        if (r.height() < 6 || r.width() < 6 || index.data().toString().isEmpty()) continue;
        if (index.data(Qt::DecorationRole).isValid())
            r.setLeft(r.left() + view->iconSize().width() + 4);
        const QRect text = r.adjusted(1, 1, -1, -1).translated(at);
        findings.add(name + " item \"" + utf8(index.data().toString()) + "\"",
                     best_contrast(image, text, text), TextContrast);
    }
}

// Every text of the window's own widgets (not of the windows it opened):
// its menu bar, tabs, group titles, buttons, labels, fields, lists, progress
// bar and status bar message. Greyed texts are measured as well.
void measure_window(QWidget* window, const std::string& when, Findings& findings) {
    QApplication::processEvents();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        const QPoint at = w->mapTo(window, QPoint(0, 0));
        const QRect whole = w->rect().translated(at);
        const std::string name = when + (w->isEnabled() ? "" : " greyed");
        const auto add = [&](const std::string& what, const QRect& text) {
            findings.add(name + " " + what, best_contrast(image, text, text), TextContrast);
        };
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* title : bar->actions())
                add("menu bar \"" + utf8(title->text()) + "\"",
                    bar->actionGeometry(title).adjusted(2, 2, -2, -2).translated(at));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                QRect r = tabs->tabRect(i).adjusted(3, 3, -3, -3);
                // The caption without the close button beside it.
                for (const auto side : {QTabBar::LeftSide, QTabBar::RightSide})
                    if (const QWidget* close = tabs->tabButton(i, side)) {
                        if (side == QTabBar::RightSide)
                            r.setRight(close->geometry().left() - 2);
                        else
                            r.setLeft(close->geometry().right() + 2);
                    }
                add("tab \"" + utf8(tabs->tabText(i)) + "\"", r.translated(at));
            }
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.textAlignment = box->alignment();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, box);
            add("group \"" + utf8(box->title()) + "\"", label.translated(at));
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (!tool->text().isEmpty() &&
                (tool->icon().isNull() || tool->toolButtonStyle() != Qt::ToolButtonIconOnly))
                add("button \"" + utf8(tool->text()) + "\"", whole.adjusted(4, 4, -4, -4));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect text =
                w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w);
            if (!button->text().isEmpty())
                add("button \"" + utf8(button->text()) + "\"", text.translated(at));
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            const QRect text = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w);
            add("check box \"" + utf8(check->text()) + "\"", text.translated(at));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().isEmpty()) add("label \"" + utf8(label->text()) + "\"", whole);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A combo box's field is measured with the combo box.
            if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
            const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
            if (!shown.isEmpty())
                add(std::string(edit->text().isEmpty() ? "placeholder" : "field") + " \"" +
                        utf8(shown) + "\"",
                    whole.adjusted(3, 3, -3, -3));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.currentText = combo->currentText();
            const QRect field = w->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, w);
            if (!combo->currentText().isEmpty())
                add("list box \"" + utf8(combo->currentText()) + "\"",
                    field.adjusted(1, 1, -1, -1).translated(at));
        } else if (auto* progress = qobject_cast<QProgressBar*>(w)) {
            // The text in the middle of the bar.
            const int width = progress->fontMetrics().horizontalAdvance(progress->text()) + 4;
            add("progress \"" + utf8(progress->text()) + "\"",
                QRect(whole.center().x() - width / 2, whole.top() + 3, width, whole.height() - 6));
        } else if (auto* status = qobject_cast<QStatusBar*>(w)) {
            const QString message = status->currentMessage();
            if (!message.isEmpty())
                add("status \"" + utf8(message) + "\"",
                    QRect(whole.left() + 2, whole.top() + 3,
                          status->fontMetrics().horizontalAdvance(message) + 8,
                          whole.height() - 6));
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (view->model()) measure_items(view, window, image, name + " list", findings);
        }
    }
}

// A menu opened from the menu bar: each entry, and the first one again as
// the current entry (the one under the mouse or chosen by the arrow keys).
void measure_menu(QMenu* menu, const std::string& when, Findings& findings) {
    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (const bool current : {false, true}) {
        QAction* first = nullptr;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && !first) first = action;
        menu->setActiveAction(current ? first : nullptr);
        QApplication::processEvents();
        const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || (current && action != first)) continue;
            // The entry without its check mark.
            QRect r = menu->actionGeometry(action).adjusted(2, 2, -2, -2);
            if (action->isCheckable()) r.setLeft(r.left() + r.height());
            findings.add(when + (action->isEnabled() && menu->isEnabled() ? "" : " greyed") +
                             (current ? " current" : "") + " menu entry \"" + utf8(action->text()) +
                             "\"",
                         best_contrast(image, r, r), TextContrast);
        }
    }
    menu->hide();
    QApplication::processEvents();
}

void measure_menus(QMainWindow* window, const std::string& when, Findings& findings) {
    for (QAction* title : window->menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (!menu) continue;
        ASSERT_NO_FATAL_FAILURE(measure_menu(menu, when, findings));
        for (QAction* entry : menu->actions()) {
            if (entry->menu()) {
                ASSERT_NO_FATAL_FAILURE(measure_menu(entry->menu(), when, findings));
            }
        }
    }
}

class WindowContrast : public HostWindowTest {
protected:
    void SetUp() override {
        HostWindowTest::SetUp();
        std::string error;
        ASSERT_TRUE(loader_->load(EXPORT_PLUGIN, error)) << error;
    }
    void TearDown() override {
        ClearModalAnswers();
        HostWindowTest::TearDown();
    }

    // A tab sheet of the plug-in's, placed where the host places it, with
    // fields, labels and a list box as a plug-in's window of plain widgets
    // shows them in the window's colours: a row of them enabled and a row
    // greyed.
    void add_sheet_of_fields() {
        const viewer::PluginId plugin = host().plugins().front().id;
        const int32_t sheet = HOST_FUNCTION(create_tab_sheet)(plugin, u"Fields", true);
        ASSERT_NE(sheet, 0);
        int32_t width = 0, height = 0;
        auto* page = static_cast<QWidget*>(window_->sheet_window(sheet, width, height));
        ASSERT_NE(page, nullptr);
        auto* column = new QVBoxLayout(page);
        for (const bool enabled : {true, false}) {
            auto* label = new QLabel(QStringLiteral("Name"));
            auto* field = new QLineEdit(QStringLiteral("Wall 12"));
            auto* empty = new QLineEdit;
            empty->setPlaceholderText(QStringLiteral("Type a filter"));
            auto* list = new QComboBox;
            list->addItem(QStringLiteral("Storey 1"));
            auto* check = new QCheckBox(QStringLiteral("Only visible"));
            for (QWidget* w : std::initializer_list<QWidget*>{label, field, empty, list, check}) {
                w->setEnabled(enabled);
                column->addWidget(w);
            }
        }
        column->addStretch(1);
        window_->refresh();
    }
};

TEST_F(WindowContrast, EveryTextReadsInEveryThemeEnabledAndGreyed) {
    ASSERT_NO_FATAL_FAILURE(add_sheet_of_fields());
    TempDir dir;
    // A model read with warnings: the strip that says so.
    std::string error;
    const damaged_models::Damage& damage = damaged_models::damages[0];
    ASSERT_TRUE(
        host().open(write_file(dir.path() / "damaged.ifc", damage.text).string(), false, error))
        << error;
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->refresh();
    ASSERT_TRUE(window_->warnings_strip()->isVisible());
    for (const char* folder : {"models", "reports"})
        std::filesystem::create_directories(dir.path() / folder);

    for (const int32_t theme : {viewer::LightTheme, viewer::BlueTheme, viewer::DarkTheme}) {
        SCOPED_TRACE(theme_name(theme));
        host().set_gui_theme(theme);
        window_->refresh();
        window_->statusBar()->showMessage(QStringLiteral("Model opened"));
        Findings findings;
        const std::string name = theme_name(theme);
        measure_window(window_.get(), name, findings);
        ASSERT_NO_FATAL_FAILURE(measure_menus(window_.get(), name, findings));
        window_->statusBar()->clearMessage();

        // The folder picker: its labels, fields, folder list and buttons.
        bool picked = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            picked = true;
            measure_window(w.window, name + " folder picker", findings);
            static_cast<QDialog*>(w.window)->reject();
        });
        window_->choose_folder(dir.path().u16string());
        EXPECT_TRUE(picked);

        // While the slow export works: everything but the bar greyed.
        host().answer_save_dialog((dir.path() / "slow.txt").u16string());
        bool working = false;
        window_->on_progress = [&] {
            if (working || host().progress_bar().position < 1) return;
            working = true;
            measure_window(window_.get(), name + " working", findings);
            measure_menus(window_.get(), name + " working", findings);
            host().cancel_progress();
        };
        ASSERT_TRUE(host().click_button(host().find_button(u"Slow export"), error)) << error;
        window_->on_progress = nullptr;
        EXPECT_TRUE(working);

        EXPECT_GT(findings.measured, 60);
        EXPECT_TRUE(findings.low.empty()) << findings.text();
    }
}

} // namespace main_window_contrast_test
