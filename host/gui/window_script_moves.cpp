// The window script's commands that move, size, close and look for windows
// as the user does through the window manager: move, resize, close, active.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <charconv>

#include "host/gui/window_script.h"

namespace orvana::gui {

namespace {

// How long the window manager may take to carry out a move or a resize (on
// a loaded machine it takes seconds now and then).
constexpr int window_manager_wait_ms = 10000;
// How long the active window, or a window's frame, must stay the same to be
// the answer: longer than the window manager's pauses between the steps of
// one change on a loaded machine.
constexpr int settled_ms = 500;

bool parse_number(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// The shown window of that title ("main" for the host's main window), a
// plug-in's window or dialog first.
QWidget* titled_window(QWidget* main, const std::string& title) {
    const QString wanted = QString::fromStdString(title);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->windowType() != Qt::Popup &&
            w->windowType() != Qt::ToolTip && w->windowTitle() == wanted)
            return w;
    return title == "main" || main->windowTitle() == wanted ? main : nullptr;
}

// Lets the window system work until the window's frame has stayed the same
// for a while (or the time is up).
void wait_still(QWidget* window) {
    QElapsedTimer since, unchanged;
    since.start();
    unchanged.start();
    QRect last = window->frameGeometry();
    while (since.elapsed() < window_manager_wait_ms && unchanged.elapsed() < settled_ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
        if (window->frameGeometry() != last) {
            last = window->frameGeometry();
            unchanged.start();
        }
    }
}

// The window manager frames a window and places it a little after it is
// shown; a person drags it once it is there. Without a window manager it
// never is framed.
void wait_framed(QWidget* window) {
    QElapsedTimer since;
    since.start();
    while (window->frameGeometry() == window->geometry() &&
           since.elapsed() < window_manager_wait_ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    wait_still(window);
}

// Lets the window system work until the window's frame is `wanted`, or the
// time is up; false then.
bool settle(QWidget* window, const QRect& wanted) {
    QElapsedTimer since;
    since.start();
    while (window->frameGeometry() != wanted) {
        if (since.elapsed() > window_manager_wait_ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    wait_still(window);
    return window->frameGeometry() == wanted;
}

std::string place_text(const QRect& r) {
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           " " + std::to_string(r.height());
}

} // namespace

bool WindowScript::move_window(const std::vector<std::string>& words, std::string& error) {
    int x = 0, y = 0;
    if (words.size() != 4 || !parse_number(words[2], x) || !parse_number(words[3], y)) {
        error = "move takes TITLE X Y";
        return false;
    }
    QWidget* window = titled_window(&window_, words[1]);
    if (!window) {
        error = "no window \"" + words[1] + "\" is shown";
        return false;
    }
    // The frame's top left corner goes there, as when the user drags the
    // title bar.
    wait_framed(window);
    QRect wanted = window->frameGeometry();
    wanted.moveTopLeft(QPoint(x, y));
    window->move(x, y);
    if (!settle(window, wanted)) {
        error = "the window \"" + words[1] + "\" is at " + place_text(window->frameGeometry()) +
                ", not at " + place_text(wanted);
        return false;
    }
    return true;
}

bool WindowScript::resize_window(const std::vector<std::string>& words, std::string& error) {
    int width = 0, height = 0;
    if (words.size() != 4 || !parse_number(words[2], width) || !parse_number(words[3], height) ||
        width <= 0 || height <= 0) {
        error = "resize takes TITLE WIDTH HEIGHT";
        return false;
    }
    QWidget* window = titled_window(&window_, words[1]);
    if (!window) {
        error = "no window \"" + words[1] + "\" is shown";
        return false;
    }
    // The lower right corner dragged: the frame keeps its top left corner
    // and is that large, the window within it smaller by the frame.
    wait_framed(window);
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    const QSize frame = outer.size() - inner.size();
    const QRect wanted(outer.topLeft(), QSize(width, height));
    window->resize(width - frame.width(), height - frame.height());
    if (!settle(window, wanted)) {
        error = "the window \"" + words[1] + "\" is " + place_text(window->frameGeometry()) +
                ", not " + place_text(wanted);
        return false;
    }
    return true;
}

void WindowScript::wait_placed(QWidget* window) {
    if (window != &window_ && window_.frameGeometry() != window_.geometry()) wait_framed(window);
}

bool WindowScript::close_window(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 2) {
        error = "close takes TITLE";
        return false;
    }
    QWidget* window = titled_window(&window_, words[1]);
    if (!window || window == &window_) {
        error = "no window \"" + words[1] + "\" of a plug-in is shown";
        return false;
    }
    // The close button of the title bar: the window system asks the window
    // to close.
    window->close();
    QApplication::processEvents();
    return true;
}

bool WindowScript::active_window(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 1) {
        error = "active takes nothing";
        return false;
    }
    // The window system tells the program which window is active a little
    // after a window closed or opened: the answer is the one that holds for
    // a while.
    QElapsedTimer since, unchanged;
    since.start();
    unchanged.start();
    QWidget* active = QApplication::activeWindow();
    while (since.elapsed() < window_manager_wait_ms &&
           (!active || unchanged.elapsed() < settled_ms)) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
        if (QApplication::activeWindow() != active) {
            active = QApplication::activeWindow();
            unchanged.start();
        }
    }
    if (active)
        out_ << "active \"" << active->windowTitle().toStdString() << "\"\n";
    else
        out_ << "active none\n";
    return true;
}

} // namespace orvana::gui
