#pragma once
// An export's progress on the host's progress bar.
//
// While a report is written the bar is shown with the caption "Quorvant";
// it first gets position 0 with the message "Test message" (whose answer is
// ignored), then each percentage without a message; the host's false answer
// means that the user asked to stop. A host without a progress bar (it lacks
// update_progress_bar, whose wrapper then answers false) lets every export go
// on instead of stopping it at its first report.
#include "plugin_sdk/viewer_types.h"

namespace exporter {

// The percentage to the host's bar; false when the user asked to stop. True
// when the host has no progress bar.
bool hostProgress(viewer::PluginId plugin, int percent);

// The host's progress bar, shown while the object lives and hidden at its
// end, also when the export raises.
class HostProgressBar {
public:
    explicit HostProgressBar(viewer::PluginId plugin);
    ~HostProgressBar();
    HostProgressBar(const HostProgressBar&) = delete;
    HostProgressBar& operator=(const HostProgressBar&) = delete;

    bool operator()(int percent) const { return hostProgress(plugin, percent); }

private:
    viewer::PluginId plugin;
};

} // namespace exporter
