#pragma once
// The stand-in host's main window over QtWidgets: a menu to open models and
// projects, save projects and switch the theme; the ribbon (the tabs, groups
// and buttons the plug-ins create, with their captions, images and enabled
// states), the view area with the host's picture of the visible objects in
// their colours, the tab sheets the plug-ins fill (their windows are parented
// to the sheet windows the host hands out; only sheets made closable have a
// close button), and a progress bar with a cancel button. Message boxes and
// the host's open and save dialogs and folder picker are real dialogs here,
// unless the automation has queued an answer; the host's file dialogs are
// the GUI layer's, so that a script can answer them in words
// (answer_dialog), as it answers the plug-ins' own windows.
//
// The window and its menus are in the colours of the host's theme, and so
// is what a plug-in puts in a tab sheet without colours of its own: every
// text reads at 4.5:1 on what it is drawn on, a greyed one (and a hint in an
// empty field) in the nearest shade of grey that does.
//
// The window follows the host's state: when the host says that it changed,
// the window catches up once it is back in its event loop and rebuilds what
// changed; the view is painted again only when what it shows changed or the
// window was resized. Nothing runs while the window waits for the user.
//
// While a plug-in works with the progress bar shown, the window shows each
// new position at once and handles its events at a bounded rate inside the
// plug-in's call, so that the bar moves and its Cancel button can be
// pressed; the ribbon, the menu and the tab sheets wait meanwhile.
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/api/automation.h"

class QAction;

namespace orvana::gui {

class ViewArea;

class MainWindow : public QMainWindow, public WindowSystem {
public:
    explicit MainWindow(Automation& host);
    ~MainWindow() override;

    // WindowSystem.
    void* main_window() override { return static_cast<QWidget*>(this); }
    void* sheet_window(int32_t sheet, int32_t& width, int32_t& height) override;
    int32_t message_box(const std::u16string& caption, const std::u16string& text,
                        uint32_t flags) override;
    std::vector<std::u16string> open_files(const std::u16string& filter, bool multiple) override;
    std::u16string save_file(const std::u16string& filter,
                             const std::u16string& proposed_name) override;
    std::u16string choose_folder(const std::u16string& proposed_folder) override;
    void state_changed() override;
    void progress_changed() override;

    // Queues the answer of the next modal window of the GUI layer, the host's
    // file dialogs and the plug-ins' dialogs and message boxes alike (the
    // words of platform/vcl/forms/modal_words.h); false, with the reason,
    // for words that are no answer.
    bool answer_dialog(const std::vector<std::string>& words, std::string& error);
    // Presses the progress bar's Cancel button once a shown bar reaches
    // percent (-1: never), as a user watching it would.
    void cancel_progress_at(int32_t percent) { cancel_at_ = percent; }
    // Called after each change of the progress bar, inside the plug-in's
    // call (the script's watching commands run there).
    std::function<void()> on_progress;

    // Brings the window up to the host's state.
    void refresh();
    // Where the parts are, in the window's coordinates (for tests and the
    // script's grab): a ribbon button by caption (empty when there is none),
    // the view picture, the progress bar and its cancel button (empty while
    // hidden), a tab sheet by caption while it is the one shown (empty
    // otherwise).
    QRect button_rect(const std::u16string& caption) const;
    QRect view_rect() const;
    QRect progress_rect() const;
    QRect cancel_rect() const;
    QRect sheet_rect(const std::u16string& caption) const;
    // The window of the tab sheet with that caption while it is the one
    // shown; null otherwise.
    QWidget* sheet_widget(const std::u16string& caption) const;

    // The strip that says the loaded model is incomplete (hidden while the
    // open that loaded it found no problem; an open that fails leaves it as
    // it was): how many warnings, the first ones, and a button that shows
    // them all (warnings_all_dialog).
    QWidget* warnings_strip() const { return warnings_; }
    // The number of warnings the lines of Automation::load_warnings stand
    // for (a line "FILE: N more warnings" counts N).
    static size_t warning_count(const std::vector<std::string>& lines);
    // The warnings shown first in the strip.
    static constexpr size_t warnings_shown = 3;

    // The menu's actions, by what they do.
    QAction* open_model_action() const { return open_model_; }
    QAction* add_model_action() const { return add_model_; }
    QAction* open_project_action() const { return open_project_; }
    QAction* save_project_action() const { return save_project_; }
    QAction* theme_action(int32_t theme) const;

private:
    void build_menu();
    // The title names the loaded project or model.
    void refresh_title();
    void open_file(bool add, const std::u16string& filter);
    void save_project();
    void rebuild_ribbon();
    void refresh_sheets();
    void refresh_progress();
    void apply_theme();
    // The strip of the load's warnings (main_window_warnings.cpp).
    void build_warnings();
    void refresh_warnings();
    void show_all_warnings();

    Automation& host_;
    QTabWidget* ribbon_;
    ViewArea* view_;
    QTabWidget* sheets_;
    QProgressBar* progress_;
    QLabel* progress_caption_;
    QPushButton* cancel_;
    QAction* open_model_ = nullptr;
    QAction* add_model_ = nullptr;
    QAction* open_project_ = nullptr;
    QAction* save_project_ = nullptr;
    std::map<int32_t, QAction*> themes_;
    bool refresh_pending_ = false;
    uint64_t view_version_ = 0; // what the view shows
    int32_t theme_ = -1;        // the theme the window is coloured in
    int32_t cancel_at_ = -1;
    QElapsedTimer since_events_; // since events were last handled in a plug-in's call
    std::string ribbon_state_;   // what the ribbon was built from
    std::map<int32_t, QWidget*> sheet_windows_;
    std::map<int32_t, QWidget*> buttons_;
    QWidget* warnings_ = nullptr;
    QLabel* warnings_text_ = nullptr;
    QPushButton* warnings_all_ = nullptr;
    std::vector<std::string> warning_lines_; // what the strip shows
};

} // namespace orvana::gui
