/*
 * Passes an export's percentages to the host's progress bar, which one object shows when
 * constructed and hides when destroyed.
 */
#include "report/exporter/progress.h"

#include "plugin_sdk/viewer.h"

namespace exporter {

bool hostProgress(viewer::PluginId plugin, int percent) {
    // Tested first because the wrapper's false would read as a stop.
    if (!viewer::p_update_progress_bar) return true;
    return update_progress_bar(plugin, percent, nullptr, 0, 0);
}

HostProgressBar::HostProgressBar(viewer::PluginId plugin) : plugin(plugin) {
    show_progress_bar(plugin, true, 0, u"Quorvant");
    update_progress_bar(plugin, 0, u"Test message", 0, 0);
}

HostProgressBar::~HostProgressBar() {
    show_progress_bar(plugin, false, 0, nullptr);
}

} // namespace exporter
