/*
 * Holds one fixed sequence of callback names for tests; comparing whole vectors with it catches a
 * swapped, missing or extra name.
 */
#pragma once
// The fifteen host callbacks a plug-in registers at load, in their order.
#include <string>
#include <vector>

inline const std::vector<std::string>& callback_registrations() {
    // Built on the first call and kept afterwards, so the returned reference stays valid.
    static const std::vector<std::string> names = {
        "on_measure_change",
        "on_model_load",
        "on_model_clear",
        "on_save_orv",
        "on_selection_change",
        "on_hover",
        "on_draw",
        "on_draw_object_click",
        "on_context_menu",
        "on_gallery_item_context_menu",
        "on_tab_change",
        "on_tab_sheet_placement",
        "on_tab_sheet_change",
        "on_plugin_message",
        "on_property_change",
    };
    return names;
}
