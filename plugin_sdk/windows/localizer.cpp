#include "plugin_sdk/windows/localizer.h"

#include <typeinfo>

#include "platform/vcl/controls/std_controls.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"

namespace vcl_qv {

std::u16string Localizer::text(const std::u16string& key) const {
    const char16_t* found = ::get_text(pluginId_, win::wide_to_utf8(key).c_str());
    return found ? found : u"";
}

void Localizer::setControlCaptionAndHint(vcl::TControlAccess* control) {
    if (!control) return;
    if (typeid(*control) == typeid(TComboBox)) {
        auto* combo = static_cast<TComboBox*>(control);
        // The count is read again after each item.
        for (int i = 0; i < combo->ItemCount(); ++i)
            combo->SetItem(i, text(combo->Item(i)));
    }
}

void Localizer::setComponentCaptionAndHint(TComponent* component) {
    (void)component; // no component of this layer keeps texts the plain rule misses
}

} // namespace vcl_qv
