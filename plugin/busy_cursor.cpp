/*
 * Pairs one push on Qt's override cursor stack with one pop, testing for the QApplication again at
 * the end because it may be gone by then.
 */
#include "plugin/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace {

bool windowSystem() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

BusyCursor::BusyCursor() : shown(windowSystem()) {
    if (shown) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    if (shown && windowSystem()) QApplication::restoreOverrideCursor();
}
