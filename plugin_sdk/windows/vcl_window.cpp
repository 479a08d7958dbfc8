/*
 * Connects forms to the host: a window copies the main window and plugin id from its plug-in, then
 * uses the id to fetch texts, colours and the view rectangle. Localizing walks the controls and
 * components and replaces each text in place, so the key is lost and a second pass would look up
 * the translated text. Active-control requests go to the form that holds the window, which need
 * not be the window itself.
 */
#include "plugin_sdk/windows/vcl_window.h"

#include <typeinfo>

#include "platform/vcl/controls/walk.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/windows/vcl_plugin_base.h"

namespace vcl {

namespace {

// The host's text for a caption or hint used as a key.
void translate(const Window& window, std::u16string& text) {
    if (!text.empty()) text = window.hostText(text);
}

} // namespace

Frame::Frame() : TForm(nullptr) {}

Frame::Frame(int) : TForm(nullptr) {}

// A null plug-in is accepted and leaves both host handles null.
Window::Window(PluginBase* plugin)
    : hostMainWindow(plugin ? plugin->main_window : nullptr),
      hostPluginId(plugin ? plugin->plugin_id : nullptr), plugin(plugin) {}

Window::Window(PluginBase* plugin, int) : Window(plugin) {}

std::u16string Window::hostText(const std::u16string& key) const {
    const char16_t* text = ::get_text(hostPluginId, win::wide_to_utf8(key).c_str());
    // A key without a host text gives an empty string, so the caption that held it becomes empty
    // and does not show the key.
    return text ? text : u"";
}

void Window::onGuiColorsChange(bool) {
    SetColor(TColor(::get_gui_color(hostPluginId, 1)));
}

void Window::localize() {
    localizeControl(this);
}

void Window::localizeControl(TWinControl* container) {
    WalkControls(
        container, [this](TControl* control) { setControlCaptionAndHint(control); },
        [this](TComponent* component) { setComponentCaptionAndHint(component); });
}

void Window::setControlCaptionAndHint(TControlAccess* control) {
    if (!control) return;
    if (!control->Caption().empty()) control->SetCaption(hostText(control->Caption()));
    if (!control->Hint().empty()) control->SetHint(hostText(control->Hint()));
}

void Window::setComponentCaptionAndHint(TComponent* component) {
    if (!component) return;
    // Exact type match: an object of a class derived from TMenuItem or TAction is not translated
    // here.
    if (typeid(*component) == typeid(TMenuItem)) {
        auto* item = static_cast<TMenuItem*>(component);
        translate(*this, item->Caption);
        translate(*this, item->Hint);
    } else if (typeid(*component) == typeid(TAction)) {
        auto* action = static_cast<TAction*>(component);
        translate(*this, action->Caption);
        translate(*this, action->Hint);
    }
}

TWinControl* Window::getActiveControl() {
    TCustomForm* form = GetParentForm(this);
    return form ? form->ActiveControl() : nullptr;
}

void Window::setActiveControl(TWinControl* control) {
    if (!control) return;
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    // Starts at the control itself and stops before the form, so the form's own visibility is not
    // tested.
    for (const TControl* c = control; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return;
    form->SetActiveControl(control);
}

Dialog::Dialog(PluginBase* plugin) : Window(plugin) {
    // A window of its own, owned by the host's main window.
    SetPopupParent(static_cast<QWidget*>(hostMainWindow));
}

Dialog::Dialog(PluginBase* plugin, int) : Window(plugin, 0) {}

void Dialog::localize() {
    // The walk below covers what is inside the form, not the form's own caption.
    SetCaption(hostText(Caption()));
    localizeControl(this);
}

void Dialog::setPosition(int position) {
    // Relies on the enum values being contiguous, with ViewCenter lowest and ViewTopLeft highest.
    if (position < ViewCenter || position > ViewTopLeft) return;
    viewer::ViewRect view{0, 0, 0, 0};
    ::get_view_rect(hostPluginId, &view);
    // A view from 100 to 900 and a dialog 300 wide give 500 - 150 = 350 as the left edge.
    int left = (view.left + view.right) / 2 - GetWidth() / 2;
    int top = (view.top + view.bottom) / 2 - GetHeight() / 2;
    if (position == ViewTopCenter) top = view.top + 20;
    if (position == ViewTopLeft) {
        left = view.left + 20;
        top = view.top + 20;
    }
    SetLeft(left);
    SetTop(top);
}

} // namespace vcl
