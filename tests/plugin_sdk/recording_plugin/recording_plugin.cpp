// A plug-in module for the framework's tests: it records every event that
// reaches its plug-in object, one line per event, and hands the record out
// through one extra export. On load it makes a ribbon group with one button
// ("Record") and a tab sheet, so that clicks and placements can reach it. It
// keeps the entry "reports/exporter.xml" in project files: written on every
// project save, recorded ("entry ...") when a loaded project has it.
#include <string>

#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/plugin_orv.h"
#include "plugin_sdk/viewer.h"

namespace {

std::string events;

void record(const std::string& line) {
    events += line + "\n";
}

class RecordingPlugin : public cpp::PluginBase {
public:
    explicit RecordingPlugin(viewer::ModuleHandle module) : cpp::PluginBase(module, u"RECORDING") {}
    // Tells the host when the object ends.
    ~RecordingPlugin() override { debug_test(plugin_id, 99); }

    void on_get_api_verion(const viewer::ApiVersion* version) override {
        record("on_get_api_verion " + std::to_string(version ? version->first : -1) + " " +
               std::to_string(version ? version->second : -1));
    }
    void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle window) override {
        cpp::PluginBase::on_plugin_load(id, flag, window);
        record("on_plugin_load");
        const int32_t group = create_group(plugin_id, 0, u"Recording");
        button = create_button(plugin_id, group, click_callback);
        set_button_text(plugin_id, button, u"Record", nullptr);
        sheet = create_tab_sheet(plugin_id, u"Records", true);
    }
    void on_plugin_unload() override { record("on_plugin_unload"); }
    void on_gui_colors_change() override { record("on_gui_colors_change"); }
    void on_measure_change() override { record("on_measure_change"); }
    void on_model_load() override {
        cpp::PluginBase::on_model_load();
        record("on_model_load");
        PluginORVReader reader(plugin_id, u"reports/");
        std::string bytes;
        const OrvRead read = read_orv_entry(reader, u"exporter.xml", bytes);
        if (read != OrvRead::missing) record("entry " + (read == OrvRead::read ? bytes : "failed"));
    }
    void on_model_clear() override { record("on_model_clear"); }
    void on_save_orv() override {
        record("on_save_orv");
        PluginORVWriter writer(plugin_id, u"reports/");
        write_orv_entry(writer, u"exporter.xml", saved_entry.data(), uint32_t(saved_entry.size()));
    }
    void on_selection_change() override { record("on_selection_change"); }
    void on_hover() override { record("on_hover"); }
    void on_draw() override { record("on_draw"); }
    void on_draw_object_click(uint32_t id) override {
        record("on_draw_object_click " + std::to_string(id));
    }
    void on_context_menu() override { record("on_context_menu"); }
    void on_gallery_item_context_menu(int32_t id) override {
        record("on_gallery_item_context_menu " + std::to_string(id));
    }
    void on_tab_change() override { record("on_tab_change"); }
    void on_property_change() override { record("on_property_change"); }
    void on_button_click(int32_t id) override {
        record("on_button_click " + std::string(id == button ? "own " : "other ") +
               std::to_string(id));
    }
    void on_tab_sheet_placement(viewer::TabSheetPlacement* placement) override {
        record("on_tab_sheet_placement " +
               std::string(placement->id == sheet ? "own " : "unknown ") +
               std::to_string(placement->width) + "x" + std::to_string(placement->height));
    }
    void on_tab_sheet_change(viewer::TabSheetChange* change) override {
        record("on_tab_sheet_change " +
               std::string(int32_t(change->id) == sheet ? "own " : "other ") +
               std::to_string(change->kind));
    }
    void on_plugin_message(const char16_t* sender, viewer::PluginMessage* message) override {
        record("on_plugin_message " + std::to_string(sender ? std::u16string(sender).size() : 0) +
               " " + std::to_string(message ? message->code : 0));
    }

    int32_t button = 0;
    int32_t sheet = 0;
    const std::string saved_entry = "<Exporter name=\"W\xC3\xA4nde\"/>";
};

} // namespace

cpp::PluginBase* cpp::create_plugin(viewer::ModuleHandle module) {
    return new RecordingPlugin(module);
}

extern "C" __attribute__((visibility("default"))) const char* recorded_events() {
    return events.c_str();
}
