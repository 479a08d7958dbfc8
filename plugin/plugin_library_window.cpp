/*
 * Shows the template and selector libraries in a modal window, either to pick an item or to store
 * one. Two function templates do this for both kinds of item, and the Plugin methods bind them to
 * a library and a caption. Without a library no window opens. After the current template has been
 * offered for saving, its document is compared with the library's copy to decide whether it counts
 * as saved.
 */
#include <sstream>

#include "plugin/gui_library.h"
#include "plugin/plugin.h"

namespace {

template <class T>
T* library_window_open(Plugin& plugin, library::Library<T>* library, const char* caption) {
    if (!library) return nullptr;
    auto* window = vcl_create<library::TformLibrary<T>>(&plugin, *library, plugin.settings.get());
    window->SetCaption(plugin.hostText(caption));
    window->setMode(library::lmOpen);
    T* chosen = nullptr;
    // The choice is read before Free, while the window still exists; closing it with another
    // result than mrOk leaves null.
    if (window->ShowModal() == mrOk) chosen = window->currentItem();
    window->Free();
    return chosen;
}

template <class T>
void library_window_save(Plugin& plugin, library::Library<T>* library, const char* caption,
                         T* item) {
    if (!library || !item) return;
    auto* window = vcl_create<library::TformLibrary<T>>(&plugin, *library, plugin.settings.get());
    window->SetCaption(plugin.hostText(caption));
    window->setMode(library::lmSave);
    window->setItemToSave(item);
    window->ShowModal();
    window->Free();
}

} // namespace

exporter::Exporter* Plugin::loadExporterFromLibrary() {
    return library_window_open(*this, template_library.get(), "text.TemplateLibrary");
}

predicate::Selector* Plugin::loadSelectorFromLibrary() {
    return library_window_open(*this, selector_library.get(), "text.SelectorLibrary");
}

void Plugin::saveExporterToLibrary(exporter::Exporter* item) {
    library_window_save(*this, template_library.get(), "text.TemplateLibrary", item);
    // Compared by address: storing another template, even one with equal content, does not touch
    // the current template's saved state.
    if (!item || item != current_template.get() || !template_library) return;
    // Saved when the library now holds the template as it is (a save the
    // user cancelled, or that failed, leaves it changed).
    const auto found = template_library->userItems.find(item->guid);
    if (found == template_library->userItems.end()) return;
    std::ostringstream held, current;
    if (found->second->saveToStream(held) && item->saveToStream(current) &&
        held.str() == current.str())
        templateSaved();
}

void Plugin::saveSelectorToLibrary(predicate::Selector* item) {
    library_window_save(*this, selector_library.get(), "text.SelectorLibrary", item);
}
