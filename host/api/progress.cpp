/*
 * Holds the bar's state for one run at a time and decides, from the position that update stores,
 * whether that run is stopped.
 */
#include "host/api/progress.h"

#include "host/api/host_text.h"

namespace orvana::api {

void Progress::show(bool shown, const char16_t* caption) {
    state_.shown = shown;
    state_.position = 0;
    state_.message.clear();
    state_.cancelled = false;
    state_.caption = shown ? std::u16string(view_of(caption)) : std::u16string();
}

bool Progress::update(int32_t position, const char16_t* message) {
    state_.position = position;
    if (message) state_.message = message;
    return !stopped();
}

bool Progress::stopped() {
    // With a limit of 50, position 49 goes on; 50, or a jump to 80, stops.
    if (cancel_at_ >= 0 && state_.position >= cancel_at_) {
        // The request is used up by the run it stops.
        state_.cancelled = true;
        cancel_at_ = -1;
    }
    return state_.cancelled;
}

} // namespace orvana::api
