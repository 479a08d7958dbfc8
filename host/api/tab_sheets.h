#pragma once
// The host's tab sheets: sheets in the tab area that plug-ins fill with a
// window of their own. A new sheet is placed (the plug-in hears
// on_tab_sheet_placement with a parent window and size) once the plug-in's
// current call has returned, so that the plug-in knows the sheet's id by then.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "host/api/automation.h"

namespace orvana::api {

class TabSheets {
public:
    // Client size of a sheet in the tab area.
    static constexpr int32_t width = 360;
    static constexpr int32_t height = 640;

    int32_t create(const std::string& plugin, std::u16string caption, bool closable);
    // These do nothing for an unknown sheet.
    void show(int32_t sheet, bool visible);
    void close(int32_t sheet);
    void activate(int32_t sheet);
    bool is_active(int32_t sheet) const { return sheet != 0 && sheet == active_; }
    bool exists(int32_t sheet) const { return sheets_.count(sheet) != 0; }
    // The owner of a sheet; empty for an unknown sheet.
    std::string owner(int32_t sheet) const;

    // The next sheet waiting to be placed, 0 when none.
    int32_t next_to_place();

    void remove_plugin(const std::string& plugin);
    std::vector<TabSheet> list() const;

private:
    int32_t last_id_ = 0;
    int32_t active_ = 0;
    std::map<int32_t, TabSheet> sheets_;
    std::deque<int32_t> to_place_;
};

} // namespace orvana::api
