// A plug-in module with windows, for the window layer's tests in the
// stand-in host: its object derives from the framework's window plug-in base.
//
// On load it makes a ribbon group "Windows" with two buttons and a tab
// sheet "Frame":
// - "Dialog" reloads its texts in the host's language, builds the test
//   dialog (caption, labels, hints, a combo box's items, a menu item and an
//   action, all text keys), localises it, writes every text to its record
//   and shows it modally; the modal result follows ("dialog result N").
// - "Show" shows a second dialog modeless and registers it, so that it is
//   open when the plug-in unloads.
// - The tab sheet, once placed, holds the test frame: a window of the
//   framework (Tag 1: GUI colour 1) filling the sheet, with a panel.
// On every GUI colour change, after the framework has recoloured its
// windows, the frame's colour and its rectangle in the host's main window
// follow ("frame colour RRGGBB at X Y W H"). Windows write "... ended" when
// they end, with whether the design still exists then.
//
// Every line goes to standard output (the orvana program's) and to the
// record, which the extra export window_test_events hands out. The unload's
// steps also reach the host's call log as debug_test values, which outlive
// the module: 90 unloading, 91 unloaded, 1 the frame ended and 2 a dialog
// ended (11 and 12 when the design was already gone).
#include <QWidget>
#include <cstdio>
#include <string>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/messages/qt_strings.h"
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/windows/update_design.h"
#include "plugin_sdk/windows/vcl_qv_plugin_base.h"
#include "plugin_sdk/windows/vcl_qv_window.h"

namespace {

std::string events;

void record(const std::string& line) {
    events += line + "\n";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string utf8(const std::u16string& text) {
    return ToQString(text).toStdString();
}

std::string hex(TColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

const char* design_state() {
    return vcl_qv::Window::updateDesign ? "with the design" : "without the design";
}

// A step of the unload, in the host's call log.
void tell_host(int32_t value) {
    debug_test(vcl_qv::_pid, vcl_qv::Window::updateDesign ? value : value + 10);
}

// The dialog of the localisation test: every text a key.
class TestDialog : public vcl_qv::Dialog {
public:
    explicit TestDialog(vcl::PluginBase* plugin) : vcl_qv::Dialog(plugin) {
        Name = u"TestDialog";
        SetCaption(u"text.TestDialog");
        Position = poOwnerFormCenter;
        SetBounds(0, 0, 320, 200);
        auto* panel = new TPanel(this);
        panel->SetParent(this);
        panel->SetAlign(alClient);
        auto* inner = new TPanel(this); // a panel inside a panel
        inner->SetParent(panel);
        inner->SetAlign(alTop);
        name = new TLabel(this);
        name->SetParent(inner);
        name->SetCaption(u"text.Name");
        name->SetHint(u"hint.Name");
        empty = new TLabel(this); // no caption: stays empty, its hint translated
        empty->SetParent(inner);
        empty->SetHint(u"hint.Value");
        remember = new TCheckBox(this);
        remember->SetParent(panel);
        remember->SetCaption(u"text.Remember");
        kind = new TComboBox(this, csDropDownList);
        kind->SetParent(panel);
        kind->AddItem(u"item.First");
        kind->AddItem(u"item.Second");
        close = new TButton(this);
        close->SetParent(panel);
        close->SetCaption(u"text.Close");
        close->ModalResult = mrOk;
        close->SetBounds(200, 150, 100, 28);
        auto* menu = new TPopupMenu(this);
        copy = new TMenuItem(this);
        copy->Caption = u"menu.Copy";
        menu->Items()->Add(copy);
        panel->SetPopupMenu(menu);
        remove = new TAction(this); // owned by the form, listed by the list
        remove->SetActionList(new TActionList(this));
        remove->Caption = u"action.Delete";
        remove->Hint = u"hint.Delete";
    }
    ~TestDialog() override {
        record("dialog ended " + std::string(design_state()));
        tell_host(2);
    }

    void report() {
        record("dialog caption " + utf8(Caption()));
        record("label " + utf8(name->Caption()) + " | " + utf8(name->Hint()));
        record("empty label '" + utf8(empty->Caption()) + "' | " + utf8(empty->Hint()));
        record("check box " + utf8(remember->Caption()));
        record("combo " + utf8(kind->Item(0)) + ", " + utf8(kind->Item(1)));
        record("button " + utf8(close->Caption()));
        record("menu item " + utf8(copy->Caption));
        record("action " + utf8(remove->Caption) + " | " + utf8(remove->Hint));
    }

private:
    TLabel *name, *empty;
    TCheckBox* remember;
    TComboBox* kind;
    TButton* close;
    TMenuItem* copy;
    TAction* remove;
};

// The window in the host's tab sheet.
class TestFrame : public vcl_qv::Window {
public:
    explicit TestFrame(vcl::PluginBase* plugin) : vcl_qv::Window(plugin) {
        Name = u"TestFrame";
        Tag = 1; // GUI colour 1
        SetAlign(alClient);
        auto* panel = new TPanel(this);
        panel->SetParent(this);
        panel->SetAlign(alBottom);
        panel->SetHeight(20);
    }
    ~TestFrame() override {
        record("frame ended " + std::string(design_state()));
        tell_host(1);
    }
};

class WindowTestPlugin : public vcl_qv::PluginBase {
public:
    explicit WindowTestPlugin(viewer::ModuleHandle module)
        : vcl_qv::PluginBase(module, u"WINDOWS") {}

    void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle window) override {
        vcl_qv::PluginBase::on_plugin_load(id, flag, window);
        const int32_t group = create_group(plugin_id, 0, u"Windows");
        dialogButton = create_button(plugin_id, group, click_callback);
        set_button_text(plugin_id, dialogButton, u"Dialog", nullptr);
        showButton = create_button(plugin_id, group, click_callback);
        set_button_text(plugin_id, showButton, u"Show", nullptr);
        sheet = create_tab_sheet(plugin_id, u"Frame", false);
        record("loaded");
    }

    void on_plugin_unload() override {
        record("unloading");
        debug_test(plugin_id, 90);
        vcl_qv::PluginBase::on_plugin_unload();
        frame = nullptr;
        record("unloaded");
        debug_test(plugin_id, 91);
    }

    void on_button_click(int32_t id) override {
        if (id == dialogButton) {
            set_language(); // the host's language now
            TestDialog* dialog = vcl_create<TestDialog>(this);
            dialog->localize();
            dialog->report();
            const int result = dialog->ShowModal();
            record("dialog result " + std::to_string(result));
            dialog->Free();
        } else if (id == showButton) {
            TestDialog* dialog = vcl_create<TestDialog>(this);
            registerWindow(dialog);
            dialog->Show();
            record("dialog shown");
        }
    }

    void on_tab_sheet_placement(viewer::TabSheetPlacement* placement) override {
        if (!placement || placement->id != sheet || frame) return;
        frame = vcl_create<TestFrame>(this);
        registerWindow(frame);
        frame->SetParentWindow(static_cast<QWidget*>(placement->parent));
        frame->Show();
        record("frame placed");
    }

    void on_gui_colors_change() override {
        vcl_qv::PluginBase::on_gui_colors_change();
        if (!frame || !frame->Widget()) return;
        QWidget* top = frame->Widget()->window();
        const QPoint at = frame->Widget()->mapTo(top, QPoint(0, 0));
        record("frame colour " + hex(ColorToRGB(frame->Color())) + " at " + std::to_string(at.x()) +
               " " + std::to_string(at.y()) + " " + std::to_string(frame->Width()) + " " +
               std::to_string(frame->Height()));
    }

private:
    int32_t dialogButton = 0, showButton = 0, sheet = 0;
    TestFrame* frame = nullptr;
};

} // namespace

cpp::PluginBase* cpp::create_plugin(viewer::ModuleHandle module) {
    return new WindowTestPlugin(module);
}

extern "C" __attribute__((visibility("default"))) const char* window_test_events() {
    return events.c_str();
}
