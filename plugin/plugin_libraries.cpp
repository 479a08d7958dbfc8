// The plug-in's template and selector libraries: program items in the data
// folder, user items under the user's roaming application data.
#include <filesystem>
#include <system_error>

#include "base/paths.h"
#include "platform/win/code_page.h"
#include "plugin/plugin.h"
#include "report/objects/info.h"

namespace {

template <class T>
std::unique_ptr<library::Library<T>> makeLibrary(Plugin& plugin, const char16_t* kind,
                                                 const char* extensionKey) {
    UnicodeString programPath = plugin.data_folder + kind;
    UnicodeString userPath = combine_paths(get_app_data_path(AppDataRoaming),
                                           UnicodeString(u"Orvana/plugins/reports/") + kind);
    std::error_code ignored;
    std::filesystem::create_directories(win::wide_to_utf8(userPath), ignored);
    if (!userPath.empty() && userPath.back() == u'/') userPath.pop_back();
    const char16_t* extension = plugin.get_text(extensionKey);
    auto library = std::make_unique<library::Library<T>>(objectsInfo);
    try {
        library->load(programPath, userPath, extension ? extension : u"");
    } catch (const library::CantLoadFromPathException&) {
        // A program library that is not there (or cannot be read) leaves
        // the user's items: the user folder is read on its own.
        try {
            library->loadPathToMap(library->userItems, userPath);
        } catch (const library::CantLoadFromPathException&) {
        }
    }
    return library;
}

} // namespace

void Plugin::loadLibraries() {
    loadExporterLibraries();
    loadSelectorLibraries();
}

void Plugin::loadExporterLibraries() {
    template_library =
        makeLibrary<exporter::Exporter>(*this, u"TemplateLibrary", "extension.Template");
}

void Plugin::loadSelectorLibraries() {
    selector_library =
        makeLibrary<predicate::Selector>(*this, u"SelectorLibrary", "extension.Selector");
}
