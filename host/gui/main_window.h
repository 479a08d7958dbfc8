#pragma once
// The stand-in host's main window over QtWidgets: the ribbon (the tabs,
// groups and buttons the plug-ins create, with their captions, images and
// enabled states), the view area with the host's picture of the visible
// objects in their colours, the tab sheets the plug-ins fill (their windows
// are parented to the sheet windows the host hands out), and a progress bar
// with a cancel button. Message boxes and the host's open and save dialogs are
// real dialogs here, unless the automation has queued an answer; the host's
// file dialogs are the GUI layer's, so that a script can answer them in
// words (answer_dialog), as it answers the plug-ins' own windows.
//
// The window follows the host's state: it looks at it again after every
// button it clicks and a few times a second, and rebuilds what changed.
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "host/api/automation.h"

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

    // Queues the answer of the next modal window of the GUI layer, the host's
    // file dialogs and the plug-ins' dialogs and message boxes alike (the
    // words of platform/vcl/forms/modal_words.h); false, with the reason,
    // for words that are no answer.
    bool answer_dialog(const std::vector<std::string>& words, std::string& error);

    // Brings the window up to the host's state.
    void refresh();
    // Where the parts are, in the window's coordinates (for tests): a ribbon
    // button by caption (empty when there is none) and the view picture.
    QRect button_rect(const std::u16string& caption) const;
    QRect view_rect() const;

private:
    void rebuild_ribbon();
    void refresh_sheets();
    void refresh_progress();

    Automation& host_;
    QTabWidget* ribbon_;
    ViewArea* view_;
    QTabWidget* sheets_;
    QProgressBar* progress_;
    QLabel* progress_caption_;
    QPushButton* cancel_;
    QTimer timer_;
    std::string ribbon_state_; // what the ribbon was built from
    std::map<int32_t, QWidget*> sheet_windows_;
    std::map<int32_t, QWidget*> buttons_;
};

} // namespace orvana::gui
