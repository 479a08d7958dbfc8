/*
 * Turns call records into one-line text and host events into the callback names used for them.
 */
#include "host/api/automation.h"

namespace orvana {

std::string CallRecord::to_string() const {
    std::string text = to_plugin ? "host -> " + plugin + ": " : plugin + " -> host: ";
    text += function + "(" + arguments + ")";
    // A call whose result is not yet set prints like one without a result.
    if (!result.empty()) text += " = " + result;
    return text;
}

const char* event_name(Event event) {
    switch (event) {
    case Event::measure_change:
        return "on_measure_change";
    case Event::model_load:
        return "on_model_load";
    case Event::model_clear:
        return "on_model_clear";
    case Event::save_orv:
        return "on_save_orv";
    case Event::selection_change:
        return "on_selection_change";
    case Event::hover:
        return "on_hover";
    case Event::draw:
        return "on_draw";
    case Event::context_menu:
        return "on_context_menu";
    case Event::tab_change:
        return "on_tab_change";
    case Event::property_change:
        return "on_property_change";
    }
    // Reached only for a value outside the enumerators, since each case returns.
    return "?";
}

} // namespace orvana
