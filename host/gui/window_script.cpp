#include "host/gui/window_script.h"

#include <QAbstractButton>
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

namespace orvana::gui {

namespace {

constexpr int dialog_look_every_ms = 100;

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

QString without_ampersands(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

WindowScript::WindowScript(Automation& host, MainWindow& window, std::ostream& out,
                           std::ostream& errors)
    : host_(host), window_(window), out_(out), runner_(host, out, errors) {
    runner_.extra_commands["quit"] = [this](const std::vector<std::string>& words,
                                            std::string& error) {
        if (words.size() != 1) {
            error = "quit takes no argument";
            return false;
        }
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
    runner_.extra_commands["cancel-progress"] = [this](const std::vector<std::string>& words,
                                                       std::string& error) {
        int32_t percent = 0;
        if (words.size() != 2 || !parse_percent(words[1], percent)) {
            error = "cancel-progress needs a percentage";
            return false;
        }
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
        if (busy_ < 2) {
            error = "the progress bar did not reach " + words[2] + ": no plug-in is at work";
            return false;
        }
        waiting_ = percent;
        return true;
    };
    window_.on_progress = [this] { run_watching(); };
    dialogs_.setInterval(dialog_look_every_ms);
    QObject::connect(&dialogs_, &QTimer::timeout, [this] { watch_dialogs(); });
}

WindowScript::~WindowScript() {
    window_.on_progress = nullptr;
}

bool WindowScript::start(const std::string& path, std::function<void(bool ok, bool quit)> done) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    name_ = path;
    int number = 0;
    for (std::string text; std::getline(file, text);)
        lines_.push_back({text, ++number});
    done_ = std::move(done);
    dialogs_.start();
    QTimer::singleShot(0, &window_, [this] { run(); });
    return true;
}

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
    return bar.shown && bar.position >= waiting_;
}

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
        if (done_) done_(ok_, quit_ || !ok_);
    });
}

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
        if (waiting_ >= 0) wait_line_ = index;
    }
}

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
    if (ok && !unanswered_.empty()) {
        error = "no answer for the dialog \"" + unanswered_ + "\"";
        ok = false;
    }
    unanswered_.clear();
    out_.flush();
    return ok || fail(line, error);
}

bool WindowScript::fail(const Line& line, const std::string& error) {
    runner_.report(name_, line.number, error);
    finish(false);
    return false;
}

void WindowScript::finish(bool ok) {
    if (finished_) return;
    finished_ = true;
    ok_ = ok;
    dialogs_.stop();
    out_.flush();
}

void WindowScript::watch_dialogs() {
    QWidget* up = QApplication::activePopupWidget();
    if (!up) up = QApplication::activeModalWidget();
    if (up != dialog_) {
        dialog_ = up;
        dialog_since_.start();
        return;
    }
    // An answer the script gave is in the dialog by now.
    if (!up || dialog_since_.elapsed() < dialog_wait_ms) return;
    unanswered_ = up->windowTitle().toStdString();
    if (auto* dialog = qobject_cast<QDialog*>(up))
        dialog->reject();
    else
        up->close();
    dialog_ = nullptr;
}

bool WindowScript::grab(const std::vector<std::string>& words, std::string& error) {
    if (words.size() == 3) {
        QApplication::processEvents();
        const QString title = QString::fromStdString(words[2]);
        for (QWidget* w : other_windows(&window_)) {
            if (w->windowTitle() != title) continue;
            if (!w->grab().save(QString::fromStdString(words[1]), "PNG")) {
                error = "cannot write " + words[1];
                return false;
            }
            return true;
        }
        error = "no window \"" + words[2] + "\" is shown";
        return false;
    }
    if (words.size() != 2) {
        error = "grab needs a file name";
        return false;
    }
    window_.refresh();
    QApplication::processEvents();
    if (!window_.grab().save(QString::fromStdString(words[1]), "PNG")) {
        error = "cannot write " + words[1];
        return false;
    }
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

bool WindowScript::key(const std::vector<std::string>& words, std::string& error) {
    const QKeySequence sequence =
        words.size() == 2 ? QKeySequence(QString::fromStdString(words[1])) : QKeySequence();
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        error = "key needs one key, e.g. Ctrl+Shift+Left";
        return false;
    }
    const std::vector<QWidget*> others = other_windows(&window_);
    QWidget* window = QApplication::activeWindow();
    if (std::find(others.begin(), others.end(), window) == others.end())
        window = others.empty() ? static_cast<QWidget*>(&window_) : others.back();
    QPointer<QWidget> target = window->focusWidget() ? window->focusWidget() : window;
    const QKeyCombination combination = sequence[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(target, &press);
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
        QApplication::sendEvent(target, &release);
    }
    QApplication::processEvents();
    return true;
}

bool WindowScript::click(const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && words[2] != "right")) {
        error = "click takes a caption and, for the drop-down part, right";
        return false;
    }
    const QString caption = without_ampersands(QString::fromStdString(words[1]));
    // The topmost window with such a button; two such buttons shown there
    // would make the script's click a guess.
    QAbstractButton* found = nullptr;
    int shown = 0;
    for (QWidget* w : other_windows(&window_)) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && without_ampersands(b->text()) == caption) {
                found = b;
                ++shown;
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
    const QPoint at = words.size() == 3 ? QPoint(found->width() - 3, found->height() / 2)
                                        : found->rect().center();
    QPointer<QAbstractButton> button = found;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(found->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    if (button) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at),
                            QPointF(button->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    }
    QApplication::processEvents();
    return true;
}

} // namespace orvana::gui
