/*
 * Keeps the plug-ins' tab sheets in a map by id, beside one active id and a queue of ids still to
 * be placed. create fills both map and queue; close and remove_plugin take sheets out of the map
 * alone, and next_to_place drops the leftover ids later.
 */
#include "host/api/tab_sheets.h"

namespace orvana::api {

int32_t TabSheets::create(const std::string& plugin, std::u16string caption, bool closable) {
    TabSheet sheet;
    // Ids count up from 1, so 0 can mean no sheet, and an id left in the queue cannot match a
    // newer sheet.
    sheet.id = ++last_id_;
    sheet.plugin = plugin;
    sheet.caption = std::move(caption);
    sheet.closable = closable;
    sheets_[sheet.id] = sheet;
    to_place_.push_back(sheet.id);
    return sheet.id;
}

void TabSheets::show(int32_t sheet, bool visible) {
    auto found = sheets_.find(sheet);
    if (found == sheets_.end()) return;
    found->second.visible = visible;
    // Showing the sheet again does not make it active; that takes a new activate.
    if (!visible && active_ == sheet) active_ = 0;
}

void TabSheets::close(int32_t sheet) {
    sheets_.erase(sheet);
    if (active_ == sheet) active_ = 0;
}

void TabSheets::activate(int32_t sheet) {
    auto found = sheets_.find(sheet);
    if (found != sheets_.end() && found->second.visible) active_ = sheet;
}

std::string TabSheets::owner(int32_t sheet) const {
    auto found = sheets_.find(sheet);
    return found == sheets_.end() ? std::string() : found->second.plugin;
}

int32_t TabSheets::next_to_place() {
    while (!to_place_.empty()) {
        const int32_t sheet = to_place_.front();
        to_place_.pop_front();
        // A sheet closed before its turn is passed over here.
        if (sheets_.count(sheet)) return sheet;
    }
    return 0;
}

void TabSheets::remove_plugin(const std::string& plugin) {
    std::erase_if(sheets_, [&](const auto& entry) { return entry.second.plugin == plugin; });
    if (!sheets_.count(active_)) active_ = 0;
}

std::vector<TabSheet> TabSheets::list() const {
    std::vector<TabSheet> sheets;
    for (const auto& [id, sheet] : sheets_)
        sheets.push_back(sheet);
    return sheets;
}

} // namespace orvana::api
