/*
 * Reaches the loaded plug-in and its texts through the global plugin pointer, and gives panels'
 * tree grids and tool buttons their common set-up.
 */
#include "gui/gui_common.h"

#include <cstdio>

#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "plugin/plugin.h"
#include "plugin_sdk/plugin_entry.h"

namespace gui {

Plugin* application() {
    // A cast from null gives null, so a missing plug-in needs no test here.
    return dynamic_cast<Plugin*>(plugin);
}

std::u16string hostText(const char* key) {
    if (!plugin) return {};
    const char16_t* text = plugin->get_text(key);
    return text ? std::u16string(text) : std::u16string();
}

void initPanelGrid(QV_tree_grid* grid, const char* layoutId, int colCount, int alignColId,
                   int treeColId, const GRID_COLUMN* columns, Smp_Node* first) {
    INIT_GRID init{};
    init.ColCount = colCount;
    init.RowCount = 2;
    init.AlignColId = alignColId;
    init.FixedCols = 1;
    init.FixedRows = 1;
    // An id longer than the buffer is cut short, but still ends with a zero.
    std::snprintf(init.Id, sizeof init.Id, "%s", layoutId);
    init.TreeColId = treeColId;
    grid->init_grid(&init, columns, first);
    grid->setShowButtonAndMenu(false);
}

void setButtonImages(const std::vector<QV_custom_button*>& buttons, TImageList* images) {
    for (QV_custom_button* button : buttons)
        if (!button->Separator()) button->setImageList(images);
}

} // namespace gui
