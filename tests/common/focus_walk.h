#pragma once
// The focus walked with the Tab key through a shown window, as a keyboard
// user walks it: the controls it reaches in order, once round, and for each
// whether it looks different while it has the focus (its picture taken
// before and after Tab moves the focus on). For the GUI tests (needs a
// QApplication).
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "tests/common/x_keys.h"

namespace focus_walk {

struct Stop {
    QWidget* widget = nullptr;
    std::string kind;      // the widget's class
    bool shown = false;    // visible on the screen
    bool marked = false;   // its picture changed when it lost the focus
};

// Presses Tab from the focused control (or the window) until the focus
// comes back to a control reached before, at most `limit` times.
inline std::vector<Stop> walk(QWidget* window, int limit = 80) {
    std::vector<Stop> stops;
    window->activateWindow();
    QApplication::processEvents();
    for (int i = 0; i < limit; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused->window() != window) focused = nullptr;
        if (focused)
            for (const Stop& s : stops)
                if (s.widget == focused) return stops;
        const QImage with = focused ? focused->grab().toImage() : QImage();
        x_keys::click(focused ? focused : window, Qt::Key_Tab);
        QApplication::processEvents();
        if (!focused) continue;
        Stop stop;
        stop.widget = focused;
        stop.kind = focused->metaObject()->className();
        stop.shown = focused->isVisible();
        stop.marked = QApplication::focusWidget() != focused && focused->grab().toImage() != with;
        stops.push_back(stop);
    }
    return stops;
}

} // namespace focus_walk
