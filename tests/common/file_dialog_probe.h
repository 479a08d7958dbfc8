#pragma once
// A file dialog tried as a person tries it: "/proc/" typed into its file
// name, then Esc. The window thread must stay answerable: no icon or type of
// a listed file may come from reading it (a read of /proc/kmsg blocks for
// good). A watchdog ends the test program with a message should the thread
// hang, so a blocked dialog fails the test instead of stopping the run. For
// the GUI tests (needs a QApplication).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "tests/common/x_keys.h"

namespace file_dialog_probe {

// Ends the program when not dismissed within the given time.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "the window thread hung in a file dialog\n");
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Types "/proc/" into the dialog's file name field, lets the dialog list
// it for a moment, then presses Esc as a person does (once more when the
// first only closed the field's completion list). Returns whether the
// dialog was gone within a second of the first Esc.
inline bool type_proc_then_escape(QFileDialog* dialog) {
    const Watchdog watchdog(std::chrono::seconds(20));
    const QPointer<QFileDialog> guard = dialog;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return false;
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("/proc/"));
    QElapsedTimer listing;
    listing.start();
    while (listing.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QElapsedTimer closing;
    closing.start();
    for (int presses = 0; guard && guard->isVisible() && closing.elapsed() < 1000;) {
        if (presses < 2) {
            // To the completion list when it is open, else to the dialog.
            QWidget* target = QApplication::activePopupWidget();
            if (!target) target = guard->focusWidget() ? guard->focusWidget() : guard.data();
            x_keys::click(target, Qt::Key_Escape);
            ++presses;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !guard || !guard->isVisible();
}

// One way a person opens a file dialog.
struct Opening {
    const char* name;
    std::function<void()> open;
};

// Opens the dialog each way, tries it by type_proc_then_escape, and expects
// each to have been asked and gone in time.
inline void expect_each_closes_on_proc_then_escape(const std::vector<Opening>& openings) {
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        bool asked = false, closed = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            auto* d = qobject_cast<QFileDialog*>(w.window);
            ASSERT_NE(d, nullptr);
            asked = true;
            closed = type_proc_then_escape(d);
        });
        opening.open();
        ClearModalAnswers();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(closed);
    }
}

} // namespace file_dialog_probe
