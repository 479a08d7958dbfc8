#pragma once
// A script run in the host's window (orvana --script FILE without
// --headless): the commands of host/app/script.h, one line after another from
// the window's event loop, and these of the window:
//
//   grab FILE                 save the window as a PNG and print where it is
//                             on the screen, with its frame ("window X Y W
//                             H"), and where in it the view and the ribbon
//                             buttons are ("view X Y W H", "button "CAPTION"
//                             X Y W H") and, while shown, the progress bar and
//                             its Cancel button ("progress X Y W H", "cancel
//                             X Y W H")
//   grab FILE TITLE           save the shown window of that title (a
//                             plug-in's window, a dialog) as a PNG and print
//                             where it is on the screen ("window X Y W H")
//   key SEQUENCE              the user presses the keys (e.g. Ctrl+Shift+Left)
//                             in a plug-in's window: the active one, else the
//                             newest shown (the main window when none is);
//                             the key goes to the control with the focus there
//                             (to an open drop-down list or menu first)
//   type TEXT                 the user types the text there, key by key
//   read CAPTION              print what a screen reader reads in the shown
//                             tab sheet of that caption, or else in the shown
//                             window of that title: the names of its parts
//                             (labels, buttons, each grid cell), one
//                             "read "NAME"" line each
//   click CAPTION [right]     the user clicks the shown button with the
//                             caption ('&' left out) in a plug-in's window
//                             (a modal dialog's first), else the part of the
//                             window a screen reader names so (a grid by its
//                             name), at its middle or 3 pixels from its right
//                             edge (where a tool button keeps its drop-down
//                             part)
//   dialog ANSWER             the next dialog or message box of the GUI layer
//                             (the host's file dialogs and folder picker, the
//                             plug-ins' own windows) answers ok, cancel, yes,
//                             no, abort, retry, ignore, "click CAPTION",
//                             "file PATH..." (a folder: "file DIR/") or
//                             "grab FILE" (a PNG of the window as it shows,
//                             then closed as cancelled)
//   cancel-progress PERCENT   press the progress bar's Cancel button once a
//                             shown bar reaches PERCENT
//   wait progress PERCENT     go on once the progress bar of the plug-in at
//                             work reaches PERCENT
//   move TITLE X Y            the user drags the window of that title ("main":
//                             the host's), once the window manager has
//                             framed it, so that its frame's top left
//                             corner is at X, Y on the screen
//   resize TITLE W H          the user drags its lower right corner so that
//                             it is W by H pixels, frame included
//   close TITLE               the user clicks its close button
//   active                    print the window the window system has made
//                             active ("active "TITLE"", or "active none")
//   quit                      end the program once the script is done
//
// While a command has a plug-in at work that shows its progress bar (a button
// pressed for an export), the script goes on inside the plug-in's call with
// the commands that only look or answer: wait, grab, print, dialog, answer and
// cancel-progress. Any other command waits until the plug-in is done; a wait
// the bar did not reach by then fails.
//
// A modal dialog that a command opened (a plug-in's own dialog) is worked
// in as the user does: while it is up, the next lines that work in it (key,
// type, click, read, grab, print, dialog, move, resize, close, active) run
// there, until one of them closes it; the command that opened it then ends and the script goes on.
//
// A dialog that comes up while the script runs, with no answer queued for
// it and no line to work in it, is closed after a short wait, and the command
// that brought it up fails with "no answer for the dialog "CAPTION"".
// Failures are reported as "FILE:LINE: reason", and end the script.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/api/automation.h"
#include "host/app/script.h"
#include "host/gui/main_window.h"

namespace orvana::gui {

class WindowScript {
public:
    // How long a dialog without an answer stays up while a script runs.
    static constexpr int dialog_wait_ms = 3000;

    // Prints go to out, failures to errors. The window must outlive the script.
    WindowScript(Automation& host, MainWindow& window, std::ostream& out, std::ostream& errors);
    ~WindowScript();
    WindowScript(const WindowScript&) = delete;
    WindowScript& operator=(const WindowScript&) = delete;

    // Reads the script and runs it once the event loop runs; done is called
    // when it has ended, with whether every command succeeded and whether
    // the script asked to quit. False when the file cannot be read.
    bool start(const std::string& path, std::function<void(bool ok, bool quit)> done);

private:
    struct Line {
        std::string text;
        int number = 0;
    };
    // From the event loop: the lines until the end, a failure or a wait.
    void run();
    // Inside a plug-in's call that reports progress: the next lines that
    // only look or answer, while their wait is met.
    void run_watching();
    bool watching(const std::string& line) const;
    // Runs one line; false when it failed (reported, the script ends).
    bool run_line(const Line& line);
    bool fail(const Line& line, const std::string& error);
    void finish(bool ok);
    // A wait met: the bar is shown and at the percentage.
    bool wait_met() const;
    void watch_dialogs();
    // Whether a line works in a modal dialog that a line before opened (key,
    // type, click, read, grab, print, dialog, move, resize, close,
    // active).
    bool in_dialog(const std::string& line) const;
    // Runs the next such lines in the dialog while it stays up; false when
    // none ran.
    bool run_in_dialog(QWidget* dialog);
    bool grab(const std::vector<std::string>& words, std::string& error);
    bool key(const std::vector<std::string>& words, std::string& error);
    bool type(const std::vector<std::string>& words, std::string& error);
    bool read(const std::vector<std::string>& words, std::string& error);
    // Where the user's keys go: an open drop-down list or menu, else the
    // focused control of the active plug-in window, else of the newest shown
    // one, else of the main window.
    QWidget* key_target();
    // Presses and releases one key there.
    void send_key(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text);
    bool click(const std::vector<std::string>& words, std::string& error);
    // move, resize, close, active (window_script_moves.cpp).
    bool move_window(const std::vector<std::string>& words, std::string& error);
    bool resize_window(const std::vector<std::string>& words, std::string& error);
    bool close_window(const std::vector<std::string>& words, std::string& error);
    bool active_window(const std::vector<std::string>& words, std::string& error);
    // Under a window manager (the main window is framed), waits until the
    // window is framed and its frame stays still: where a person sees it.
    void wait_placed(QWidget* window);

    Automation& host_;
    MainWindow& window_;
    std::ostream& out_;
    app::ScriptRunner runner_;
    std::string name_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    int busy_ = 0;          // lines running (a watching one inside another)
    int32_t waiting_ = -1;  // the percentage the script waits for
    size_t wait_line_ = 0;  // the line of that wait
    bool finished_ = false; // the script ended (done was called, or will be)
    bool ok_ = true;
    bool quit_ = false;
    std::function<void(bool, bool)> done_;
    QTimer dialogs_;           // looks for unanswered dialogs while the script runs
    QPointer<QWidget> dialog_; // the one up now
    QElapsedTimer dialog_since_;
    std::string unanswered_; // the caption of a dialog closed for want of an answer
    std::vector<QPointer<QWidget>> in_dialogs_; // the dialogs lines run in, innermost last
};

} // namespace orvana::gui
