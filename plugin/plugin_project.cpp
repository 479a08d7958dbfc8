// The current template in the project file: the entry "exporter.xml" under
// the plug-in's prefix "reports/", the template's XML document as it is.
#include <sstream>
#include <string>

#include "plugin/plugin.h"
#include "plugin_sdk/orv_entries.h"
#include "plugin_sdk/plugin_orv.h"
#include "report/utils/messages.h"

namespace {

constexpr char16_t EntryName[] = u"exporter.xml";

} // namespace

void Plugin::on_save_orv() {
    PluginORVWriter writer(plugin_id, u"reports/");
    if (!saveToOrv(writer)) utils::showError(*this, "message.CantSaveReportsData", u"");
}

bool Plugin::saveToOrv(ORVWriter& writer) {
    if (!current_template) return true;
    std::ostringstream stream;
    // The template is serialised before the entry is begun, so a failing
    // serialisation leaves no entry begun.
    if (!current_template->saveToStream(stream)) return false;
    std::string bytes = stream.str();
    if (bytes.size() > ORV_MAX_ENTRY_SIZE) return false;
    return write_orv_entry(writer, EntryName, bytes.data(), uint32_t(bytes.size()));
}

bool Plugin::loadFromOrv(ORVReader& reader) {
    if (!current_template) return false;
    std::string bytes;
    OrvRead result = read_orv_entry(reader, EntryName, bytes);
    if (result == OrvRead::missing) return true;
    bool ok = false;
    if (result == OrvRead::read) {
        try {
            // Read into a template of its own first: only an entry that reads
            // whole reaches the current template.
            exporter::Exporter staged;
            std::istringstream first(bytes);
            if (staged.loadFromStream(first)) {
                std::istringstream second(bytes);
                ok = current_template->loadFromStream(second);
            }
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) utils::showError(*this, "message.CantReadReportsData", u"");
    return ok;
}
