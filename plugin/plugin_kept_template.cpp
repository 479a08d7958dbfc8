// The current template's saved state: the template's document as last saved
// or read. A template that differs from it is not replaced by a project's
// unasked, and at unload it is written beside the settings and read back at
// the next load. Saving the template to a file (the report window's "Save to
// file" too) makes it saved.
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/vcl/forms/dialogs.h"
#include "platform/win/code_page.h"
#include "plugin/plugin.h"
#include "plugin/settings.h"
#include "report/utils/messages.h"

namespace {

// The template's document as the project file and the library hold it;
// empty when it cannot be made.
std::string templateDocument(const exporter::Exporter& item) {
    std::ostringstream stream;
    return item.saveToStream(stream) ? stream.str() : std::string();
}

std::filesystem::path nativePath(const UnicodeString& path) {
    return std::filesystem::path(win::wide_to_utf8(path));
}

} // namespace

void Plugin::templateSaved() {
    savedTemplate = current_template ? templateDocument(*current_template) : std::string();
}

bool Plugin::templateChanged() const {
    if (!current_template) return false;
    const std::string now = templateDocument(*current_template);
    return now.empty() || now != savedTemplate;
}

bool Plugin::saveTemplateToFile() {
    // The dialog needs the windows; without them nothing is saved.
    if (!current_template || !windowsAvailable()) return false;
    TSaveDialog dialog;
    dialog.Options |= ofOverwritePrompt;
    dialog.DefaultExt = hostText("extension.Template");
    dialog.Filter = getFilterText("text.TemplateFiles", "extension.Template");
    dialog.FileName = current_template->name;
    if (!dialog.Execute()) return false;
    bool saved = false;
    try {
        saved = current_template->saveToFile(dialog.FileName);
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) {
        utils::showError(*this, "message.CantWriteTemplateFile", dialog.FileName);
        return false;
    }
    templateSaved();
    return true;
}

bool Plugin::templateMayBeReplacedBy(const exporter::Exporter& other) {
    if (!templateChanged()) return true;
    // The same template loses nothing.
    const std::string now = templateDocument(*current_template);
    if (!now.empty() && now == templateDocument(other)) return true;
    switch (utils::askYesNoCancelQuestion(*this, "message.SaveChangedTemplate")) {
    case utils::Answer::yes:
        // A cancelled dialog or a failed write keeps the template.
        return saveTemplateToFile();
    case utils::Answer::no:
        return true;
    case utils::Answer::cancel:
        break;
    }
    return false;
}

void Plugin::keepChangedTemplate() {
    const UnicodeString path = keptTemplatePath();
    std::error_code failure;
    if (!templateChanged()) {
        // Saved or unchanged: nothing to bring back at the next start.
        std::filesystem::remove(nativePath(path), failure);
        return;
    }
    std::filesystem::create_directories(nativePath(path).parent_path(), failure);
    if (!current_template->saveToFile(path))
        utils::showError(*this, "message.CantWriteTemplateFile", path);
}

void Plugin::restoreKeptTemplate() {
    if (!current_template) return;
    const UnicodeString path = keptTemplatePath();
    std::error_code failure;
    if (!std::filesystem::exists(nativePath(path), failure)) return;
    // Only a whole file reaches the current template.
    if (!current_template->loadWholeFile(path, this)) return;
    current_template->needRefresh = true;
    // Saved nowhere yet: kept again at the next unload unless saved.
    savedTemplate.clear();
}
