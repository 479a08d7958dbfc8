#pragma once
// The hourglass while the plug-in works through a command: a BusyCursor shows
// the window system's busy cursor over all of the application's windows for
// as long as it lives, and puts the cursor before it back when it ends, also
// when an exception ends the work. Busy cursors nest. Without a window system
// (a headless host) it does nothing.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown;
};
