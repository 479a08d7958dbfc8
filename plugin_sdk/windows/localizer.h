#pragma once
// vcl_qv::Localizer: the texts of controls that the plain caption and hint
// rule (vcl_window.h) does not reach, each designed text a key replaced by
// the host's text for it. The vcl_qv windows send every control and
// component through it first, then through the plain rule.
//
// Rules go by the exact class (a class derived from a named one is left
// alone): a combo box's list items, every one in order, empty or not. The
// other components whose texts the plain rule misses (tab controls with
// tabs of their own, ribbons, colour combo boxes, bar managers and their
// items) have no counterpart in this GUI layer, and no window uses them.
#include "plugin_sdk/viewer_types.h"
#include "plugin_sdk/windows/vcl_window.h"

namespace vcl_qv {

class Localizer {
public:
    explicit Localizer(viewer::PluginId pluginId) : pluginId_(pluginId) {}

    viewer::PluginId pluginId() const { return pluginId_; }

    void setControlCaptionAndHint(vcl::TControlAccess* control);
    void setComponentCaptionAndHint(TComponent* component);

    // The host's text for a key (UTF-8 of the text); empty without one.
    std::u16string text(const std::u16string& key) const;

private:
    viewer::PluginId pluginId_;
};

} // namespace vcl_qv
