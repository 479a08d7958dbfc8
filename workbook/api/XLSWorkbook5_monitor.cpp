// The file monitor of the workbook component: the folder of the workbook's
// file is watched (inotify) on a thread of its own, which enables the
// component's timer at every change of a file's last-write time there; the
// timer fires OnMonitorFile on the component's thread.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <thread>

#include "platform/win/code_page.h"
#include "workbook/api/XLSWorkbook5.h"

// The wait on the folder notification: a thread that polls the notification
// and a wake-up descriptor by which the wait is cancelled.
class TXLSMonitorWait {
public:
    TXLSMonitorWait(int notification, TXLSTimer& timer)
        : FNotification(notification), FTimer(timer) {
        FCancel = eventfd(0, EFD_CLOEXEC);
        if (FCancel < 0) throw VURORException("Can not watch the workbook's folder");
        FThread = std::thread([this] { Wait(); });
    }
    ~TXLSMonitorWait() {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(FCancel, &one, sizeof one);
        FThread.join();
        close(FCancel);
    }
    TXLSMonitorWait(const TXLSMonitorWait&) = delete;
    TXLSMonitorWait& operator=(const TXLSMonitorWait&) = delete;

private:
    void Wait() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{FNotification, POLLIN, 0}, {FCancel, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) {
                if (fds[0].revents) return; // the notification went away
                continue;
            }
            // Every event read; the wait is armed again by the loop.
            if (read(FNotification, buffer, sizeof buffer) <= 0 && errno != EINTR) return;
            FTimer.SetEnabled(true);
        }
    }

    int FNotification;
    int FCancel = -1;
    TXLSTimer& FTimer;
    std::thread FThread;
};

void TXLSMonitorWaitDeleter::operator()(TXLSMonitorWait* wait) const {
    delete wait;
}

bool DARAViroZuzudER5::GetMonitorFile() const {
    return FHMonitorFile >= 0;
}

void DARAViroZuzudER5::SetMonitorFile(bool value) {
    StopMonitor();
    if (value) ArmMonitor();
}

void DARAViroZuzudER5::ArmMonitor() {
    const UnicodeString& name = GetFilename();
    if (name.empty()) return;
    const size_t slash = name.find_last_of(u'/');
    const std::string folder =
        slash == UnicodeString::npos ? "." : win::wide_to_utf8(name.substr(0, slash + 1));
    const int notification = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (notification < 0) return;
    // Changes of the folder's files' last-write times, not of sub-folders.
    if (inotify_add_watch(notification, folder.c_str(),
                          IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ATTRIB |
                              IN_ONLYDIR) < 0) {
        close(notification);
        return;
    }
    try {
        FHMonitorObj.reset(new TXLSMonitorWait(notification, *FMonitorFileTimer));
    } catch (...) {
        close(notification);
        return;
    }
    FHMonitorFile = notification;
}

void DARAViroZuzudER5::StopMonitor() {
    FHMonitorObj.reset();
    if (FHMonitorFile >= 0) close(FHMonitorFile);
    FHMonitorFile = -1;
    FMonitorFileTimer->SetEnabled(false);
}

void DARAViroZuzudER5::MonitorFileTimerEvent() {
    if (FMonitorFileEvent) FMonitorFileEvent(*this);
}
