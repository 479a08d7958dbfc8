/*
 * Runs OnTimer from a QTimer; both setters go through update(), which stops the wait and starts it
 * afresh if the timer may run.
 */
#include "platform/vcl/messages/timers.h"

#include "platform/vcl/messages/messages.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        Guarded("TTimer.OnTimer", [this] {
            if (OnTimer) OnTimer(this);
        });
    });
    update();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(uint32_t ms) {
    // Setting the same interval again must not restart a wait in progress.
    if (ms == interval_) return;
    interval_ = ms;
    update();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    update();
}

void TTimer::update() {
    // QTimer takes an int, so larger intervals are capped.
    timer_.stop();
    // A timer without an interval does not run (the VCL's rule).
    if (enabled_ && interval_ > 0) timer_.start(int(std::min<uint32_t>(interval_, INT32_MAX)));
}
