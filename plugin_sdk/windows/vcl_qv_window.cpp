/*
 * Layers a shared design, a localiser and stored dialog geometry over the plain window and dialog
 * classes. The three helpers test the static pointers at each call, so the windows work before
 * these are set and after they are cleared. Window and Dialog repeat the same overrides because
 * they derive from separate plain bases; only Dialog loads and stores geometry.
 */
#include "plugin_sdk/windows/vcl_qv_window.h"

#include "platform/win/code_page.h"
#include "plugin_sdk/windows/localizer.h"
#include "plugin_sdk/windows/update_design.h"

namespace vcl_qv {

viewer::PluginId _pid = nullptr;
UpdateDesign* Window::updateDesign = nullptr;
Localizer* Window::localizer = nullptr;
QV_windows_config* Dialog::windowsConfig = nullptr;

namespace {

void update_look(TCustomForm* form) {
    if (Window::updateDesign) Window::updateDesign->updateForm(form);
}

void localize_control(vcl::TControlAccess* control) {
    if (Window::localizer) Window::localizer->setControlCaptionAndHint(control);
}

void localize_component(TComponent* component) {
    if (Window::localizer) Window::localizer->setComponentCaptionAndHint(component);
}

} // namespace

// --- Window ----------------------------------------------------------------------------

Window::Window(vcl::PluginBase* plugin) : vcl::Window(plugin) {}

Window::Window(vcl::PluginBase* plugin, int) : vcl::Window(plugin, 0) {}

void Window::AfterConstruction() {
    vcl::Window::AfterConstruction();
    updateLook();
}

void Window::updateLook() {
    update_look(this);
}

void Window::onGuiColorsChange(bool) {
    // The plain version is not called, so the host's GUI colour 1 is not applied here; without a
    // design the form keeps its colours.
    updateLook();
}

void Window::setControlCaptionAndHint(vcl::TControlAccess* control) {
    // Must run before the plain rule, which overwrites caption and hint with the host's texts; the
    // localiser still sees the original keys.
    localize_control(control);
    vcl::Window::setControlCaptionAndHint(control);
}

void Window::setComponentCaptionAndHint(TComponent* component) {
    localize_component(component);
    vcl::Window::setComponentCaptionAndHint(component);
}

// --- Dialog ----------------------------------------------------------------------------

Dialog::Dialog(vcl::PluginBase* plugin) : vcl::Dialog(plugin) {}

Dialog::Dialog(vcl::PluginBase* plugin, int) : vcl::Dialog(plugin, 0) {}

Dialog::~Dialog() {
    // The flag avoids a second save after BeforeDestruction. A virtual call in a destructor
    // reaches Dialog's own saveGeometry, so a derived override runs only from BeforeDestruction.
    if (!geometrySaved_) saveGeometry();
}

void Dialog::AfterConstruction() {
    vcl::Dialog::AfterConstruction();
    loadGeometry();
    updateLook();
}

void Dialog::BeforeDestruction() {
    saveGeometry();
    geometrySaved_ = true;
    vcl::Dialog::BeforeDestruction();
}

void Dialog::updateLook() {
    update_look(this);
}

void Dialog::onGuiColorsChange(bool) {
    updateLook();
}

void Dialog::setControlCaptionAndHint(vcl::TControlAccess* control) {
    localize_control(control);
    vcl::Dialog::setControlCaptionAndHint(control);
}

void Dialog::setComponentCaptionAndHint(TComponent* component) {
    localize_component(component);
    vcl::Dialog::setComponentCaptionAndHint(component);
}

void Dialog::loadGeometry() {
    if (!windowsConfig) return;
    QV_window_config* item = windowsConfig->find_item(win::wide_to_utf8(Name));
    // A damaged item is left alone: the dialog opens as designed.
    if (!item || !item->usable()) return;
    item->get(this);
    // Keeps the place just applied; another Position value could move the form when it is shown.
    Position = poDesigned;
}

void Dialog::saveGeometry() {
    if (windowsConfig) windowsConfig->destruct_form(win::wide_to_utf8(Name), this, std::string());
}

} // namespace vcl_qv
