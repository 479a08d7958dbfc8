/*
 * Translates the captions of controls and bar components in place, using the text each one
 * currently holds as the key for the host's lookup. Both entry points choose the treatment by the
 * object's exact class, so an instance of a derived class is left untouched. Because the result
 * overwrites the key, a second run would look up the already translated text.
 */
#include "plugin_sdk/windows/localizer.h"

#include <typeinfo>

#include "platform/vcl/controls/std_controls.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"

namespace vcl_qv {

std::u16string Localizer::text(const std::u16string& key) const {
    // The UTF-8 key is a temporary that lives until the call returns. A null answer becomes an
    // empty text, so the caption is then cleared and does not keep its key.
    const char16_t* found = ::get_text(pluginId_, win::wide_to_utf8(key).c_str());
    return found ? found : u"";
}

void Localizer::setControlCaptionAndHint(vcl::TControlAccess* control) {
    if (!control) return;
    // Dereferencing yields the dynamic type, and an exact match is what makes the static_casts
    // below valid.
    const std::type_info& type = typeid(*control);
    // The counts are read again after each step.
    if (type == typeid(TTabControl)) {
        auto* tabs = static_cast<TTabControl*>(control);
        for (int i = 0; i < tabs->TabCount(); ++i)
            tabs->SetTab(i, text(tabs->Tab(i)));
    } else if (type == typeid(TRibbon)) {
        auto* ribbon = static_cast<TRibbon*>(control);
        for (int i = 0; i < ribbon->TabCount(); ++i)
            ribbon->SetTabCaption(i, text(ribbon->TabCaption(i)));
    } else if (type == typeid(TComboBox)) {
        auto* combo = static_cast<TComboBox*>(control);
        // The count is read again after each item.
        for (int i = 0; i < combo->ItemCount(); ++i)
            combo->SetItem(i, text(combo->Item(i)));
    }
}

void Localizer::setComponentCaptionAndHint(TComponent* component) {
    if (!component) return;
    const std::type_info& type = typeid(*component);
    if (type == typeid(TBarLargeButton) || type == typeid(TBarButton) ||
        type == typeid(TBarStatic)) {
        setCaptionAndHint(static_cast<TBarItem*>(component));
    } else if (type == typeid(TBarSeparator)) {
        setCaptionAndHint(static_cast<TBarSeparator*>(component));
    } else if (type == typeid(TBarManager)) {
        auto* manager = static_cast<TBarManager*>(component);
        for (int i = 0; i < manager->BarCount(); ++i)
            manager->Bars(i).Caption = text(manager->Bars(i).Caption);
    }
}

template void Localizer::setCaptionAndHint<TBarItem>(TBarItem*);
template void Localizer::setCaptionAndHint<TBarSeparator>(TBarSeparator*);

} // namespace vcl_qv
