#pragma once
// The host's progress bar. The user's "stop" comes from the automation (once
// the position reaches the given percentage) or from the bar's Cancel button
// in the host's window; from then on the bar reports a stop (false) to every
// update until it is hidden.
#include <cstdint>

#include "host/api/automation.h"

namespace orvana::api {

class Progress {
public:
    void show(bool shown, const char16_t* caption);
    // False when the user asked to stop.
    bool update(int32_t position, const char16_t* message);
    // -1: never.
    void cancel_at(int32_t percent) { cancel_at_ = percent; }
    // The user pressed Cancel on the shown bar; nothing when it is hidden.
    void cancel() { state_.cancelled = state_.shown; }
    // Whether the user asked to stop the run the bar shows.
    bool stopped();
    const ProgressBar& state() const { return state_; }

private:
    ProgressBar state_;
    int32_t cancel_at_ = -1;
};

} // namespace orvana::api
