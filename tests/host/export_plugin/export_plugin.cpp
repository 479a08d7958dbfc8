// A plug-in module for the host's tests, loaded with orvana --plugin: two
// exports under a ribbon group "Exports".
//
// "New report" asks the host's open dialog for a report template (cancelled:
// a new template, with its default columns) and the host's save dialog for a
// workbook, builds the report over the loaded model and writes it, with the
// host's progress bar, as the report window does.
//
// "Slow export" asks the save dialog for a file and writes it for about two
// seconds, reporting every percent on the host's progress bar; the file is
// written to a temporary beside it and renamed at the end, and a stop asked
// for on the bar ends the export with no file at all.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win/code_page.h"
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "report/exporter/exporter.h"
#include "report/exporter/progress.h"
#include "report/objects/info.h"

namespace {

constexpr auto step = std::chrono::milliseconds(20);

class ExportPlugin : public cpp::PluginBase {
public:
    explicit ExportPlugin(viewer::ModuleHandle module) : cpp::PluginBase(module, u"EXPORTS") {}

    void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle window) override {
        cpp::PluginBase::on_plugin_load(id, flag, window);
        objectsInfo.setPluginId(plugin_id);
        const int32_t group = create_group(plugin_id, 0, u"Exports");
        report_button = create_button(plugin_id, group, click_callback);
        set_button_text(plugin_id, report_button, u"New report", nullptr);
        slow_button = create_button(plugin_id, group, click_callback);
        set_button_text(plugin_id, slow_button, u"Slow export", nullptr);
    }

    void on_model_load() override {
        cpp::PluginBase::on_model_load();
        objectsInfo.allObjects =
            viewer::read_list<uint64_t>([this](uint64_t* buffer, uint32_t capacity) {
                return get_all_objects(plugin_id, buffer, capacity);
            });
        objectsInfo.internalGetObjectsInfo();
    }

    void on_button_click(int32_t id) override {
        if (id == report_button) write_report();
        if (id == slow_button) slow_export();
    }

    void write_report() {
        exporter::Exporter report;
        set_open_dialog_params(plugin_id, u"Templates|*.xml", 0);
        if (open_file_dialog(plugin_id, false) && get_open_dialog_file_count(plugin_id) == 1 &&
            !report.loadFromFile(get_open_dialog_file_nr(plugin_id, 0)))
            return;
        set_save_dialog_params(plugin_id, u"Workbooks|*.xlsx", u"", 0);
        if (!save_dialog(plugin_id, false)) return;
        const UnicodeString path = get_save_dialog_name(plugin_id);
        report.createSheet();
        const exporter::HostProgressBar bar(plugin_id);
        report.exportToFile(path, [&bar](int percent) { return bar(percent); });
    }

    void slow_export() {
        set_save_dialog_params(plugin_id, u"Text|*.txt", u"", 0);
        if (!save_dialog(plugin_id, false)) return;
        const std::string path = win::wide_to_utf8(get_save_dialog_name(plugin_id));
        const std::string part = path + ".part";
        show_progress_bar(plugin_id, true, 0, u"Slow export");
        bool done = true;
        {
            std::ofstream file(part, std::ios::binary);
            for (int percent = 0; percent <= 100 && done; ++percent) {
                file << "line " << percent << "\n";
                std::this_thread::sleep_for(step);
                done = update_progress_bar(plugin_id, percent, nullptr, 0, 0);
            }
            done = done && file.good();
        }
        if (done)
            std::rename(part.c_str(), path.c_str());
        else
            std::remove(part.c_str());
        show_progress_bar(plugin_id, false, 0, nullptr);
    }

    int32_t report_button = 0;
    int32_t slow_button = 0;
};

} // namespace

cpp::PluginBase* cpp::create_plugin(viewer::ModuleHandle module) {
    return new ExportPlugin(module);
}
