#pragma once
// vcl_qv::Localizer: the texts of controls that the plain caption and hint
// rule (vcl_window.h) does not reach, each designed text a key replaced by
// the host's text for it. The vcl_qv windows send every control and
// component through it first, then through the plain rule.
//
// Rules go by the exact class (a class derived from a named one is left
// alone). Controls: a tab control's tabs and a ribbon's tabs, every one in
// order, empty or not; a combo box's list items likewise. Components: a
// bar button, large button or static item, and a separator, their caption
// and their hint when not empty (setCaptionAndHint); a bar manager's bars'
// captions, every one in order. (A colour combo box, whose hint the rule
// would take, has no counterpart in this GUI layer.)
#include "platform/vcl/forms/bars.h"
#include "plugin_sdk/viewer_types.h"
#include "plugin_sdk/windows/vcl_window.h"

namespace vcl_qv {

class Localizer {
public:
    explicit Localizer(viewer::PluginId pluginId) : pluginId_(pluginId) {}

    viewer::PluginId pluginId() const { return pluginId_; }

    void setControlCaptionAndHint(vcl::TControlAccess* control);
    void setComponentCaptionAndHint(TComponent* component);
    // A bar item's caption, then its hint, each when not empty.
    template <class Item> void setCaptionAndHint(Item* item);

    // The host's text for a key (UTF-8 of the text); empty without one.
    std::u16string text(const std::u16string& key) const;

private:
    viewer::PluginId pluginId_;
};

template <class Item> void Localizer::setCaptionAndHint(Item* item) {
    if (!item) return;
    if (!item->Caption().empty()) item->SetCaption(text(item->Caption()));
    if (!item->Hint().empty()) item->SetHint(text(item->Hint()));
}

extern template void Localizer::setCaptionAndHint<TBarItem>(TBarItem*);
extern template void Localizer::setCaptionAndHint<TBarSeparator>(TBarSeparator*);

} // namespace vcl_qv
