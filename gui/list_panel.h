#pragma once
// gui::ListPanel: the List page of the selector editor, the selector's
// explicit object list: one row per object with its row number, entity
// type, name, description and GUID as the host reports them. The user adds
// the host's selected objects, removes the checked rows (or the current
// one), checks all rows and may have moving through the list select the
// row's objects in the host. A header click sorts the rows (gui::Sorter).
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/predicate_panel.h"
#include "plugin_sdk/viewer_types.h"
#include "report/predicate/predicate.h"

class QV_tree_grid;
class QV_custom_button;
struct TRange;

namespace gui {

class ToolBar;

// Sorts the object ids of the list by one column, without regard to case.
class Sorter {
public:
    struct Struct {
        uint64_t id = 0;
        const viewer::ObjectInfo* info = nullptr;
        const viewer::ObjectInfo2* info2 = nullptr;
    };
    using Less = bool (*)(const Struct& a, const Struct& b);

    Sorter(std::vector<uint64_t>& ids, const std::vector<viewer::ObjectInfo>& infos,
           const std::vector<viewer::ObjectInfo2>& infos2)
        : ids(ids), infos(infos), infos2(infos2) {}
    // Column ids 1 entity, 2 name, 3 description, 4 GUID; others nothing.
    void sort(int columnId, bool ascending);

    // Whether a goes before b, without regard to case; a missing text counts
    // as the empty text.
    static bool sortByEntityAscending(const Struct& a, const Struct& b);
    static bool sortByEntityDescending(const Struct& a, const Struct& b);
    static bool sortByNameAscending(const Struct& a, const Struct& b);
    static bool sortByNameDescending(const Struct& a, const Struct& b);
    static bool sortByDescriptionAscending(const Struct& a, const Struct& b);
    static bool sortByDescriptionDescending(const Struct& a, const Struct& b);
    static bool sortByGuidAscending(const Struct& a, const Struct& b);
    static bool sortByGuidDescending(const Struct& a, const Struct& b);

private:
    std::vector<uint64_t>& ids;
    const std::vector<viewer::ObjectInfo>& infos;
    const std::vector<viewer::ObjectInfo2>& infos2;
};

class ListPanel : public ObjectCountPanel {
public:
    ListPanel() = default;
    ~ListPanel() override;
    ListPanel(const ListPanel&) = delete;
    ListPanel& operator=(const ListPanel&) = delete;

    void createControls() override;
    void initControls();
    void setImages(TImageList* images);
    // Rows again from the list and the host; with changed the change notice.
    void updateView(bool changed);
    void setupGrid();
    void updateObjectsVectors();
    void sortObjectVector();
    void setButtonsState(int row);
    // Selects the checked rows' objects (or the row's) in the host.
    void selectObjects(int row);

    // Takes the checked rows' objects (or the current row's) out of the
    // list: the Remove button's and the report window's Del.
    void buttonRemoveOnClick(TObject* sender);

    predicate::List* list = nullptr;
    std::vector<uint64_t> objectIds;
    std::vector<viewer::ObjectInfo> objectInfos;
    std::vector<viewer::ObjectInfo2> objectInfos2;
    // Shared by every list panel; off at start.
    static inline bool autoSelect = false;

    QV_Panel* mainPanel = nullptr;
    ToolBar* toolBar = nullptr;
    QV_tree_grid* grid = nullptr;
    TAction* actionAddSelected = nullptr;
    TAction* actionRemove = nullptr;
    TAction* actionSelectAll = nullptr;
    TAction* actionAutoSelect = nullptr;
    std::vector<QV_custom_button*> buttons; // left to right, the separator included
    QV_custom_button* buttonAutoSelect = nullptr;
    TPopupMenu* popupMenu = nullptr;

private:
    // --- What the actions do -------------------------------------------------
    void buttonAddSelectedOnClick(TObject* sender);
    void buttonSelectAllOnClick(TObject* sender);
    void buttonAutoSelectOnClick(TObject* sender);

    // --- Handlers of the grid -------------------------------------------------
    void gridOnCellData(TObject* sender, GridCellData& cell);
    void gridOnSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void gridOnClickHead(TObject* sender, int col, int row);
    // With auto-select on, the checked rows' objects are selected in the host.
    void gridOnCheckChanged(TObject* sender, TRange range);

    void fetchInfos();
    void controlsEnding();
    std::unique_ptr<TComponent> controlsWatch;
};

} // namespace gui
