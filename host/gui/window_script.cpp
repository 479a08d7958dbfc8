/*
 * Runs a script's lines one after another against the main window, from within the Qt event loop.
 * A line may block, in a plug-in's call or in a modal dialog, and the lines after it then go on
 * from inside: run_watching takes them on a progress change, watch_dialogs on a timer, and both
 * advance the same next_ that run uses. busy_ counts how deep run_line is nested, which tells
 * these cases apart. A failing line ends the script through fail and finish, and done_ hears of
 * the end from the event loop. The commands themselves find widgets, send them made-up key and
 * mouse events, and write what they see to out_.
 */
#include "host/gui/window_script.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <charconv>
#include <fstream>

#include "platform/vcl/messages/keys.h"

namespace orvana::gui {

namespace {

// Also the least time a queued answer has: a dialog is noted at one look and acted on at a later
// one.
constexpr int dialog_look_every_ms = 100;

// Takes a whole number from 0 up with nothing after it: "50" passes, while "", "50%" and "-1"
// fail. There is no upper limit. Negative values must stay out, because -1 means no wait in
// waiting_ and no cancelling in the main window. The value may have been written even when the
// result is false.
bool parse_percent(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty() && value >= 0;
}

std::string rect_text(const QRect& r) {
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           " " + std::to_string(r.height());
}

// The shown top-level windows other than the main window, newest last (Qt
// lists top-level widgets in the order they were made).
std::vector<QWidget*> other_windows(const QWidget* main) {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->isWindow() && !(w->windowType() == Qt::Popup) &&
            !(w->windowType() == Qt::ToolTip))
            windows.push_back(w);
    return windows;
}

// Lets a script name a button without its shortcut mark: "&Open" and "Open" compare equal. Both
// sides of a comparison have to go through here, as a doubled && is removed as well.
QString without_ampersands(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

// The commands and the progress callback capture this, so the object must stay at its address
// while they are registered. In every command words[0] is the command's own name, so a size of 1
// means no argument.
WindowScript::WindowScript(Automation& host, MainWindow& window, std::ostream& out,
                           std::ostream& errors)
    : host_(host), window_(window), out_(out), runner_(host, out, errors) {
    runner_.extra_commands["quit"] = [this](const std::vector<std::string>& words,
                                            std::string& error) {
        if (words.size() != 1) {
            error = "quit takes no argument";
            return false;
        }
        // Does not stop the script: the lines that follow still run, and done_ is given the flag
        // at the end.
        quit_ = true;
        return true;
    };
    runner_.extra_commands["dialog"] = [this](const std::vector<std::string>& words,
                                              std::string& error) {
        return window_.answer_dialog(words, error);
    };
    runner_.extra_commands["grab"] = [this](const std::vector<std::string>& words,
                                            std::string& error) { return grab(words, error); };
    runner_.extra_commands["key"] = [this](const std::vector<std::string>& words,
                                           std::string& error) { return key(words, error); };
    runner_.extra_commands["click"] = [this](const std::vector<std::string>& words,
                                             std::string& error) { return click(words, error); };
    runner_.extra_commands["type"] = [this](const std::vector<std::string>& words,
                                            std::string& error) { return type(words, error); };
    runner_.extra_commands["read"] = [this](const std::vector<std::string>& words,
                                            std::string& error) { return read(words, error); };
    runner_.extra_commands["move"] = [this](const std::vector<std::string>& words,
                                            std::string& error) { return move_window(words, error); };
    runner_.extra_commands["resize"] = [this](const std::vector<std::string>& words,
                                              std::string& error) {
        return resize_window(words, error);
    };
    runner_.extra_commands["close"] = [this](const std::vector<std::string>& words,
                                             std::string& error) { return close_window(words, error); };
    runner_.extra_commands["active"] = [this](const std::vector<std::string>& words,
                                              std::string& error) {
        return active_window(words, error);
    };
    runner_.extra_commands["cancel-progress"] = [this](const std::vector<std::string>& words,
                                                       std::string& error) {
        int32_t percent = 0;
        if (words.size() != 2 || !parse_percent(words[1], percent)) {
            error = "cancel-progress needs a percentage";
            return false;
        }
        // Returns at once and leaves the pressing to the window, so the line can stand before the
        // one that starts the plug-in.
        window_.cancel_progress_at(percent);
        return true;
    };
    runner_.extra_commands["wait"] = [this](const std::vector<std::string>& words,
                                            std::string& error) {
        int32_t percent = 0;
        if (words.size() != 3 || words[1] != "progress" || !parse_percent(words[2], percent)) {
            error = "wait takes progress PERCENT";
            return false;
        }
        // run_line has already counted this line itself. Run from run it sees 1; run by
        // run_watching inside a plug-in's line it sees 2, and only then can the bar still move.
        if (busy_ < 2) {
            error = "the progress bar did not reach " + words[2] + ": no plug-in is at work";
            return false;
        }
        // Just notes the goal. run_watching holds back the next lines until it is met, because
        // blocking here would stop the plug-in whose progress is awaited.
        waiting_ = percent;
        return true;
    };
    window_.on_progress = [this] { run_watching(); };
    dialogs_.setInterval(dialog_look_every_ms);
    QObject::connect(&dialogs_, &QTimer::timeout, [this] { watch_dialogs(); });
}

// The window may live longer than the script, and its callback captures this.
WindowScript::~WindowScript() {
    window_.on_progress = nullptr;
}

// False means the file could not be opened, and done is then not called. Otherwise the whole file
// is read first, with lines numbered from 1 for the error reports.
bool WindowScript::start(const std::string& path, std::function<void(bool ok, bool quit)> done) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    name_ = path;
    int number = 0;
    for (std::string text; std::getline(file, text);)
        lines_.push_back({text, ++number});
    done_ = std::move(done);
    dialogs_.start();
    // Posted, so that start returns before the first line runs.
    QTimer::singleShot(0, &window_, [this] { run(); });
    return true;
}

// Tells which lines may run inside a plug-in's call: those that watch the bar, take pictures,
// print or queue answers. The first line of another kind stays for run, once the plug-in has
// returned. Blank lines and comments pass, so that they do not hold up the lines behind them.
bool WindowScript::watching(const std::string& line) const {
    std::vector<std::string> words;
    std::string error;
    if (!app::ScriptRunner::split(line, words, error)) return true; // fails when run
    if (words.empty() || words[0][0] == '#') return true;
    static const char* const commands[] = {"wait",   "grab",   "print",
                                           "dialog", "answer", "cancel-progress"};
    for (const char* command : commands)
        if (words[0] == command) return true;
    return false;
}

bool WindowScript::wait_met() const {
    const ProgressBar bar = host_.progress_bar();
    // At least, not exactly: a bar that jumps from 40 to 60 meets a wait for 50. A hidden bar does
    // not meet it, whatever its position.
    return bar.shown && bar.position >= waiting_;
}

// The main loop. While run_line is blocked, the nested runners may advance next_ by several lines,
// so it is read afresh on each turn. The result of run_line is not needed here, since a failure
// sets finished_ and that ends the loop.
void WindowScript::run() {
    if (busy_ != 0) return;
    while (!finished_) {
        if (waiting_ >= 0) {
            // The plug-in is done and its bar never got there.
            const int32_t percent = waiting_;
            waiting_ = -1;
            fail(lines_[wait_line_], "the progress bar did not reach " + std::to_string(percent));
            break;
        }
        if (next_ >= lines_.size()) {
            finish(true);
            break;
        }
        run_line(lines_[next_++]);
    }
    // Told from the event loop, not from inside a plug-in's call.
    QTimer::singleShot(0, &window_, [this] {
        // A failed script asks to quit too, whether or not it held a quit line.
        if (done_) done_(ok_, quit_ || !ok_);
    });
}

// Called on each change of the bar. With "wait progress 50" and "grab a.png" next, a change to 30
// runs the wait, which sets waiting_, and returns on the next turn; a change to 60 clears waiting_
// and runs the grab inside the same plug-in call.
void WindowScript::run_watching() {
    // Only inside a line that runs a plug-in, never inside a watching line.
    if (busy_ != 1) return;
    while (!finished_) {
        if (waiting_ >= 0) {
            if (!wait_met()) return;
            waiting_ = -1;
        }
        if (next_ >= lines_.size() || !watching(lines_[next_].text)) return;
        const size_t index = next_++;
        if (!run_line(lines_[index])) return;
        // Kept for run, which reports the wait's own line if the plug-in ends before the bar gets
        // there; next_ has moved on by then.
        if (waiting_ >= 0) wait_line_ = index;
    }
}

// Runs one line with busy_ raised, which is how the nested runners know that a line is under way.
// A standard exception becomes the line's error, so that busy_ comes down again and nothing is
// thrown through Qt's event handling.
bool WindowScript::run_line(const Line& line) {
    ++busy_;
    std::string error;
    bool ok = false;
    try {
        ok = runner_.run_line(line.text, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    --busy_;
    // watch_dialogs dismissed a dialog while this line was blocked in it. The line fails even if
    // its command succeeded; a line that failed by itself keeps its own error.
    if (ok && !unanswered_.empty()) {
        error = "no answer for the dialog \"" + unanswered_ + "\"";
        ok = false;
    }
    // Cleared in either case, or the next line would be blamed for this dialog.
    unanswered_.clear();
    out_.flush();
    // fail returns false, so a failing line is reported and gives false in one step.
    return ok || fail(line, error);
}

bool WindowScript::fail(const Line& line, const std::string& error) {
    runner_.report(name_, line.number, error);
    finish(false);
    return false;
}

// The first outcome stands: when a nested line has failed, the outer line that returns later
// cannot turn the script into a success.
void WindowScript::finish(bool ok) {
    if (finished_) return;
    finished_ = true;
    ok_ = ok;
    dialogs_.stop();
    out_.flush();
}

// Tells which lines work in an open dialog. Unlike in watching, a line that cannot be split gives
// false and is left for later, and wait, answer and cancel-progress are not among the commands.
bool WindowScript::in_dialog(const std::string& line) const {
    std::vector<std::string> words;
    std::string error;
    if (!app::ScriptRunner::split(line, words, error)) return false;
    if (words.empty() || words[0][0] == '#') return true;
    static const char* const commands[] = {"key",    "type",  "click",  "read",   "grab",
                                           "print",  "dialog", "move", "resize", "close",
                                           "active"};
    for (const char* command : commands)
        if (words[0] == command) return true;
    return false;
}

// Runs the next lines from the timer, inside the dialog's own event loop, while the line that
// opened it is still blocked. Returns false when no line was run, so that the caller goes on
// counting the time the dialog has been up.
bool WindowScript::run_in_dialog(QWidget* dialog) {
    // Once for each dialog: a line run in it that opens another one is
    // blocked until that one closes, and the lines go on in the newer one.
    for (const QPointer<QWidget>& running : in_dialogs_)
        if (running == dialog) return false;
    if (next_ >= lines_.size() || !in_dialog(lines_[next_].text)) return false;
    in_dialogs_.push_back(dialog);
    // A line may close the dialog or even destroy it, for example by clicking its button. The loop
    // then ends, and the remaining lines wait for the blocked line to return.
    const QPointer<QWidget> guard = dialog;
    while (!finished_ && guard && guard->isVisible() && next_ < lines_.size() &&
           in_dialog(lines_[next_].text))
        if (!run_line(lines_[next_++])) break;
    // Dialogs opened over one another finish here in reverse order, so the last entry is this
    // dialog's own.
    in_dialogs_.pop_back();
    return true;
}

// Takes a popup or modal window through steps, one look at a time: the first look notes it, later
// ones run the script's lines in it, and if none fit, it is dismissed after dialog_wait_ms and the
// line that was blocked in it fails.
void WindowScript::watch_dialogs() {
    QWidget* up = QApplication::activePopupWidget();
    if (!up) up = QApplication::activeModalWidget();
    // Lines are running in the dialog (or in a list or menu over it).
    for (const QPointer<QWidget>& running : in_dialogs_)
        if (running && (running == up || running->isAncestorOf(up) ||
                        QApplication::activeModalWidget() == running)) {
            dialog_ = up;
            // Restarts the clock, so the time the script's own lines spend in the dialog does not
            // count against it.
            dialog_since_.start();
            return;
        }
    // Newly up: an answer the script queued for it acts first.
    if (up != dialog_) {
        dialog_ = up;
        dialog_since_.start();
        return;
    }
    if (!up) return;
    // Still up with no answer: a modal dialog the user works in, where the
    // next lines that work in it run.
    if (!QApplication::activePopupWidget() && busy_ > 0 && waiting_ < 0 && !finished_ &&
        run_in_dialog(up)) {
        // If the dialog is still up after its lines, the next look takes it for a new one and its
        // time starts again from zero.
        dialog_ = nullptr;
        return;
    }
    if (dialog_since_.elapsed() < dialog_wait_ms) return;
    // Set before the dialog is closed: closing lets the blocked line return to run_line, which
    // looks for this title, and the window may be gone by then.
    unanswered_ = up->windowTitle().toStdString();
    if (auto* dialog = qobject_cast<QDialog*>(up))
        dialog->reject();
    else
        up->close();
    dialog_ = nullptr;
}

// With a title after the file name it pictures that window; without one, the main window, followed
// by the places of its parts. The window's own place is on the screen and includes the frame,
// while the parts are in the main window's coordinates.
bool WindowScript::grab(const std::vector<std::string>& words, std::string& error) {
    if (words.size() == 3) {
        QApplication::processEvents();
        const QString title = QString::fromStdString(words[2]);
        for (QWidget* w : other_windows(&window_)) {
            if (w->windowTitle() != title) continue;
            // A window just shown is framed and placed by the window
            // manager a little later; the picture and place are taken then.
            wait_placed(w);
            if (!w->grab().save(QString::fromStdString(words[1]), "PNG")) {
                error = "cannot write " + words[1];
                return false;
            }
            out_ << "window " << rect_text(w->frameGeometry()) << "\n";
            return true;
        }
        error = "no window \"" + words[2] + "\" is shown";
        return false;
    }
    if (words.size() != 2) {
        error = "grab needs a file name";
        return false;
    }
    // The window catches up with the host from its event loop, which may not have run since the
    // last line, so the picture could show an older state.
    window_.refresh();
    // Widgets the refresh made are shown, and laid out, by events it posted,
    // and those post more: all of them are handled before the picture.
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    if (!window_.grab().save(QString::fromStdString(words[1]), "PNG")) {
        error = "cannot write " + words[1];
        return false;
    }
    out_ << "window " << rect_text(window_.frameGeometry()) << "\n";
    out_ << "view " << rect_text(window_.view_rect()) << "\n";
    for (const RibbonButton& b : host_.ribbon_buttons()) {
        const QRect r = window_.button_rect(b.caption);
        if (r.isEmpty()) continue;
        out_ << "button \""
             << QString::fromUtf16(b.caption.data(), qsizetype(b.caption.size())).toStdString()
             << "\" " << rect_text(r) << "\n";
    }
    for (const TabSheet& sheet : host_.tab_sheets()) {
        const QRect r = window_.sheet_rect(sheet.caption);
        // Only the sheet on top has a rectangle; the others are left out of the output.
        if (r.isEmpty()) continue;
        out_ << "sheet \""
             << QString::fromUtf16(sheet.caption.data(), qsizetype(sheet.caption.size()))
                    .toStdString()
             << "\" " << rect_text(r) << "\n";
    }
    if (const QRect r = window_.progress_rect(); !r.isEmpty())
        out_ << "progress " << rect_text(r) << "\n";
    if (const QRect r = window_.cancel_rect(); !r.isEmpty())
        out_ << "cancel " << rect_text(r) << "\n";
    return true;
}

QWidget* WindowScript::key_target() {
    // An open drop-down list or menu has the keyboard, as it has a user's;
    // then a modal dialog.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    const std::vector<QWidget*> others = other_windows(&window_);
    QWidget* window = QApplication::activeWindow();
    // The active window counts if it is one of the others. If the main window or none is active,
    // the newest other window gets the keys, and the main window gets them when no other is shown.
    if (std::find(others.begin(), others.end(), window) == others.end())
        window = others.empty() ? static_cast<QWidget*>(&window_) : others.back();
    return window->focusWidget() ? window->focusWidget() : window;
}

// Delivers press and release directly, without the window system, so it does not matter which
// window has the real focus. The press may destroy the target, as Enter in a dialog can, and the
// release is then dropped. If the press opens a modal dialog, this call blocks until it closes,
// and the script goes on through watch_dialogs.
void WindowScript::send_key(QWidget* target, int key, Qt::KeyboardModifiers modifiers,
                            const QString& text) {
    QPointer<QWidget> guard = target;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(guard, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(guard, &release);
    }
    // Handles what the key set off, such as a repaint or a new window, before the next line looks
    // at it.
    QApplication::processEvents();
}

bool WindowScript::key(const std::vector<std::string>& words, std::string& error) {
    const QKeySequence sequence =
        words.size() == 2 ? QKeySequence(QString::fromStdString(words[1])) : QKeySequence();
    // One test covers every bad form: a wrong number of words gives an empty sequence with count
    // 0, and "Ctrl+K, Ctrl+C" has count 2.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        error = "key needs one key, e.g. Ctrl+Shift+Left";
        return false;
    }
    const QKeyCombination combination = sequence[0];
    // Sent with the text the X server gives the key (Delete 127, Ctrl+A 1).
    send_key(key_target(), combination.key(), combination.keyboardModifiers(),
             XServerKeyText(combination.key(), combination.keyboardModifiers()));
    return true;
}

bool WindowScript::type(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 2 || words[1].empty()) {
        error = "type needs a text (in \"double quotes\" when it holds blanks)";
        return false;
    }
    for (const QChar c : QString::fromStdString(words[1])) {
        // Letters and digits by their keys, as a keyboard gives them; the
        // text carries the character itself.
        const QChar upper = c.toUpper();
        // "a" gives key 65 without a modifier and "A" gives key 65 with Shift. A character such as
        // "é" or "!" gives key 0 and arrives by its text alone. The target is looked up again for
        // each character, as one of them may move the focus.
        const int key = upper.unicode() < 128 && upper.isLetterOrNumber() ? upper.unicode()
                        : c == u' '                                       ? int(Qt::Key_Space)
                                                                          : 0;
        send_key(key_target(), key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
    return true;
}

namespace {

// Whether a screen reader names the widget so.
bool named(QWidget* widget, const QString& name) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface && iface->text(QAccessible::Name) == name;
}

// The names a screen reader reads in a widget: its own and those of its
// simple parts (a grid's cells), then those of its shown child widgets.
void read_names(QWidget* widget, std::vector<QString>& names) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget)) {
        if (const QString name = iface->text(QAccessible::Name); !name.isEmpty())
            names.push_back(name);
        const int children = iface->childCount();
        for (int i = 0; i < children; ++i) {
            QAccessibleInterface* child = iface->child(i);
            // A part that has an object of its own is left out here, as a child widget is reached
            // by the recursion below and would be read twice.
            if (!child || (child->object() && child->object() != widget)) continue;
            if (const QString name = child->text(QAccessible::Name); !name.isEmpty())
                names.push_back(name);
        }
    }
    // Goes down one level at a time, so a hidden child takes everything under it out of the
    // reading.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) read_names(child, names);
}

} // namespace

bool WindowScript::read(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 2) {
        error = "read needs the caption of a tab sheet or the title of a window";
        return false;
    }
    QApplication::processEvents();
    const QString caption = QString::fromStdString(words[1]);
    // A shown tab sheet comes before a window of the same title, and of several such windows the
    // first in the list is read.
    QWidget* shown = window_.sheet_widget(caption.toStdU16String());
    for (QWidget* w : other_windows(&window_))
        if (!shown && w->windowTitle() == caption) shown = w;
    if (!shown) {
        error = "no tab sheet or window \"" + words[1] + "\" is shown";
        return false;
    }
    std::vector<QString> names;
    read_names(shown, names);
    // Works on a copy, since replace changes the string. Line breaks are written as \n, so that
    // each name stays on one line of the output.
    for (QString name : names)
        out_ << "read \"" << name.replace(u'\n', QStringLiteral("\\n")).toStdString() << "\"\n";
    return true;
}

namespace {

// A click of the left mouse button at a point of a widget, delivered to the
// innermost widget there, as the window system delivers it.
void click_at(QWidget* widget, const QPoint& at) {
    // Null where no child covers the point; the widget then takes the click itself.
    QWidget* inner = widget->childAt(at);
    QPointer<QWidget> target = inner ? inner : widget;
    const QPoint local = target->mapFrom(widget, at);
    const QPointF global(target->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The press can destroy the widget it hits, and then there is nothing left to release on.
    if (target) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    QApplication::processEvents();
}

} // namespace

// Searches the windows other than the main one, buttons first. The click goes to the centre of the
// part found, or near its right edge when asked.
bool WindowScript::click(const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && words[2] != "right")) {
        error = "click takes a caption and, for the drop-down part, right";
        return false;
    }
    const QString caption = without_ampersands(QString::fromStdString(words[1]));
    std::vector<QWidget*> windows = other_windows(&window_);
    // A modal dialog up has the user's clicks.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Moves the modal dialog to the front of the search; the other windows stay behind it in
        // their order.
        windows.erase(std::remove(windows.begin(), windows.end(), modal), windows.end());
        windows.insert(windows.begin(), modal);
    }
    // The topmost window with such a button, else with another part a screen
    // reader names so (a grid by its name); two shown there would make the
    // script's click a guess.
    QWidget* found = nullptr;
    int shown = 0;
    // The first pass takes buttons by their text, the second other widgets by their accessible
    // name. A button in the last window thus still wins over a grid in the first.
    for (const bool buttons : {true, false}) {
        for (QWidget* w : windows) {
            for (QWidget* part : w->findChildren<QWidget*>()) {
                if (!part->isVisible()) continue;
                auto* button = qobject_cast<QAbstractButton*>(part);
                if (buttons ? !button || without_ampersands(button->text()) != caption
                            : button || !named(part, caption))
                    continue;
                found = part;
                ++shown;
            }
            // Stops after the first window with a match, so shown counts within that window. The
            // same caption in a window behind it is not taken as a doubt.
            if (found) break;
        }
        if (found) break;
    }
    if (!found) {
        error = "no button \"" + words[1] + "\" is shown";
        return false;
    }
    if (shown > 1) {
        error = std::to_string(shown) + " buttons \"" + words[1] + "\" are shown";
        return false;
    }
    // For a button 80 wide and 24 high, right gives the point (77, 12), within the drop-down part
    // at the edge, and a plain click gives (39, 11).
    click_at(found, words.size() == 3 ? QPoint(found->width() - 3, found->height() / 2)
                                      : found->rect().center());
    return true;
}

} // namespace orvana::gui
