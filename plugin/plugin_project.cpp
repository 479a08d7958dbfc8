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
// The largest template entry read (16 MiB): a template is a few KiB, and its
// document is read whole into memory.
constexpr uint32_t MaxTemplateEntrySize = uint32_t(16) << 20;

// The project's entries with the template's limit: an entry larger than
// that is not read (it counts as too large).
class TemplateEntryReader : public ORVReader {
public:
    explicit TemplateEntryReader(ORVReader& reader) : reader(reader) {}
    bool begin_read_orv(const char16_t* name) override { return reader.begin_read_orv(name); }
    uint32_t read_orv(void* buffer, uint32_t size) override {
        return reader.read_orv(buffer, size);
    }
    uint32_t get_orv_size() override {
        const uint32_t size = reader.get_orv_size();
        return size > MaxTemplateEntrySize ? UINT32_MAX : size;
    }

private:
    ORVReader& reader;
};

} // namespace

void Plugin::on_save_orv() {
    PluginORVWriter writer(plugin_id, u"reports/");
    if (saveToOrv(writer))
        templateSaved();
    else
        utils::showError(*this, "message.CantSaveReportsData", u"");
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
    TemplateEntryReader limited(reader);
    OrvRead result = read_orv_entry(limited, EntryName, bytes);
    if (result == OrvRead::missing) return true;
    if (result == OrvRead::too_large) {
        utils::showError(*this, "message.ReportsDataTooLarge", u"");
        return false;
    }
    bool ok = false;
    if (result == OrvRead::read) {
        try {
            // Read into a template of its own first: only an entry that reads
            // whole reaches the current template.
            exporter::Exporter staged;
            std::istringstream first(bytes);
            if (staged.loadFromStream(first)) {
                // A current template with changes not saved is replaced only
                // as its user says.
                if (!templateMayBeReplacedBy(staged)) return false;
                // The entry holds a whole template, written with what has
                // its default left out: the current template starts from the
                // defaults, so that nothing it held before stays behind.
                const exporter::Exporter defaults;
                current_template->copyFrom(defaults);
                current_template->selector.list.copyFlagsFrom(defaults.selector.list);
                current_template->selector.list.ids.clear();
                std::istringstream second(bytes);
                ok = current_template->loadFromStream(second);
            }
        } catch (...) {
            ok = false;
        }
    }
    if (ok)
        templateSaved();
    else
        utils::showError(*this, "message.CantReadReportsData", u"");
    return ok;
}
