/*
 * Shows a selector's object list as grid rows. The ids are copied from the list into a vector with
 * two parallel vectors of host details, so index i in all three is grid row i plus the fixed rows.
 * updateView runs the whole path: copy the ids, fetch their details, sort, then size the grid;
 * gridOnCellData afterwards draws from the vectors alone. The add and remove actions change the
 * list itself and then go through updateView, which also sends the change notice. createControls
 * has to come before initControls and setImages, which use the controls unchecked.
 */
#include "gui/list_panel.h"

#include <QString>
#include <algorithm>

#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/tool_bar.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"
#include "report/objects/info.h"

namespace gui {

namespace {

// The position in this table is the column id that Sorter::sort and gridOnCellData switch on, so a
// column moved here has to move there too. The third field of a titled column is the key that
// gridOnCellData looks up for the header text.
const GRID_COLUMN listColumns[] = {
    {nullptr, nullptr, nullptr, 25, false},
    {"Entity", u"column.Entity", u"88888888888888888", 0, false},
    {"Name", u"column.Name", u"88888888888888888", 0, false},
    {"Description", u"column.Description", u"88888888888888888", 0, false},
    {"Guid", u"column.Guid", u"8W88888W88888W88888W88", 0, false},
};

// Compares by character code after case folding, not by the rules of a language: "é" sorts after
// "z".
int compareWide(const char16_t* a, const char16_t* b) {
    return QString::fromUtf16(a ? a : u"")
        .compare(QString::fromUtf16(b ? b : u""), Qt::CaseInsensitive);
}

// Decodes UTF-8 first, so that case is ignored for letters outside ASCII as well.
int compareNarrow(const char* a, const char* b) {
    return QString::fromUtf8(a ? a : "")
        .compare(QString::fromUtf8(b ? b : ""), Qt::CaseInsensitive);
}

// Either type text is enough for an object to count as known; with neither, gridOnCellData writes
// the invalid-object text in place of the name.
bool namesInModel(const viewer::ObjectInfo& info) {
    return info.entity_type || info.type_info;
}

} // namespace

// --- Sorter -----------------------------------------------------------------------------

bool Sorter::sortByEntityAscending(const Struct& a, const Struct& b) {
    return compareNarrow(a.info->entity_type, b.info->entity_type) < 0;
}
// Descending tests for > 0 instead of negating the ascending order: the negation would be true for
// equal rows, and std::sort requires a strict order.
bool Sorter::sortByEntityDescending(const Struct& a, const Struct& b) {
    return compareNarrow(a.info->entity_type, b.info->entity_type) > 0;
}
bool Sorter::sortByNameAscending(const Struct& a, const Struct& b) {
    return compareWide(a.info->name, b.info->name) < 0;
}
bool Sorter::sortByNameDescending(const Struct& a, const Struct& b) {
    return compareWide(a.info->name, b.info->name) > 0;
}
bool Sorter::sortByDescriptionAscending(const Struct& a, const Struct& b) {
    return compareWide(a.info->description, b.info->description) < 0;
}
bool Sorter::sortByDescriptionDescending(const Struct& a, const Struct& b) {
    return compareWide(a.info->description, b.info->description) > 0;
}
bool Sorter::sortByGuidAscending(const Struct& a, const Struct& b) {
    return compareWide(a.info2->guid, b.info2->guid) < 0;
}
bool Sorter::sortByGuidDescending(const Struct& a, const Struct& b) {
    return compareWide(a.info2->guid, b.info2->guid) > 0;
}

// Reorders only the ids. The infos keep their old order, so the caller must fetch them again
// before using an index across the vectors.
void Sorter::sort(int columnId, bool ascending) {
    Less less = nullptr;
    switch (columnId) {
    case 1:
        less = ascending ? sortByEntityAscending : sortByEntityDescending;
        break;
    case 2:
        less = ascending ? sortByNameAscending : sortByNameDescending;
        break;
    case 3:
        less = ascending ? sortByDescriptionAscending : sortByDescriptionDescending;
        break;
    case 4:
        less = ascending ? sortByGuidAscending : sortByGuidDescending;
        break;
    default:
        return;
    }
    // Row i is built from all three vectors at index i, so with unequal sizes nothing is sorted.
    if (ids.size() != infos.size() || ids.size() != infos2.size()) return;
    std::vector<Struct> rows(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        rows[i] = {ids[i], &infos[i], &infos2[i]};
    // std::sort is not stable: rows with equal texts may end up in any order among themselves.
    std::sort(rows.begin(), rows.end(), less);
    for (size_t i = 0; i < rows.size(); ++i)
        ids[i] = rows[i].id;
}

// --- ListPanel ----------------------------------------------------------------------------

ListPanel::~ListPanel() = default;

void ListPanel::gridOnCheckChanged(TObject*, TRange) {
    if (autoSelect) selectObjects(-1);
}

// Runs when the grid announces its end through controlsWatch. The controls belong to the parent
// and can go before this panel does; the nulled grid then makes sortObjectVector, setupGrid and
// setButtonsState return early.
void ListPanel::controlsEnding() {
    mainPanel = toolBar = nullptr;
    grid = nullptr;
    actionAddSelected = actionRemove = actionSelectAll = actionAutoSelect = nullptr;
    buttons.clear();
    buttonAutoSelect = nullptr;
    popupMenu = nullptr;
}

void ListPanel::createControls() {
    mainPanel = new QV_Panel(parentControl);
    mainPanel->SetParent(parentControl);
    mainPanel->SetAlign(align);
    mainPanel->SetBevelOuter(bvNone);

    toolBar = new ToolBar(parentControl, mainPanel, 38, 3);

    grid = new QV_tree_grid(parentControl);
    grid->SetParent(mainPanel);
    grid->SetAlign(alClient);
    grid->DblClickActivateEditor = true;
    grid->OnCellData = [this](TObject* s, GridCellData& c) { gridOnCellData(s, c); };
    grid->OnSelectCell = [this](TObject* s, int col, int row, bool& can) {
        gridOnSelectCell(s, col, row, can);
    };
    grid->OnCheckChanged = [this](TObject* s, TRange range) { gridOnCheckChanged(s, range); };
    grid->OnClickHead = [this](TObject* s, int col, int row) { gridOnClickHead(s, col, row); };
    // The first order is by entity type, ascending; sortObjectVector reads both settings back from
    // the grid.
    grid->setSortColNumber(1);
    grid->setSortColType(sctUp);
    controlsWatch = std::make_unique<ControlsWatch>([this] { controlsEnding(); });
    grid->FreeNotification(controlsWatch.get());

    // The handler captures this panel, so an action must not be executed once the panel is gone.
    auto listAction = [this](const char* key, const char16_t* shortcut, int image,
                             void (ListPanel::*handler)(TObject*)) {
        return makeAction(mainPanel, nullptr, {hostText(key), {}, shortcut, image},
                          [this, handler](TAction* sender) { (this->*handler)(sender); });
    };
    actionAddSelected =
        listAction("text.AddSelected", u"Ctrl+=", 0, &ListPanel::buttonAddSelectedOnClick);
    actionRemove = listAction("text.Remove", u"Del", 1, &ListPanel::buttonRemoveOnClick);
    actionSelectAll =
        listAction("text.SelectAll", u"Ctrl+A", 12, &ListPanel::buttonSelectAllOnClick);
    actionAutoSelect =
        listAction("text.AutoSelect", nullptr, 7, &ListPanel::buttonAutoSelectOnClick);

    // The buttons' pictures differ from their actions' for Select all and
    // Auto select; the menu shows the actions' pictures.
    toolBar->addButton(actionAddSelected);
    toolBar->addButton(actionRemove);
    toolBar->addButton(actionSelectAll, {false, 0, 11});
    toolBar->addSeparator();
    buttonAutoSelect = toolBar->addButton(actionAutoSelect, {true, 0, 6});
    buttons = toolBar->buttons();

    popupMenu = new TPopupMenu(mainPanel);
    // The null stands where the tool bar has its separator. It needs the cast because all elements
    // of the braced list must have one type.
    for (TAction* action : {actionAddSelected, actionRemove, actionSelectAll,
                            static_cast<TAction*>(nullptr), actionAutoSelect}) {
        addMenuItem(mainPanel, popupMenu, action);
    }
    grid->setPopupMenu(0, popupMenu);
}

void ListPanel::initControls() {
    initPanelGrid(grid, "GridObjectList", 5, -2, 0, listColumns, nullptr);
    grid->Columns().Column(2)->Align = true;
    grid->Columns().Column(3)->Align = true;
    setupGrid();
}

void ListPanel::setImages(TImageList* images) {
    popupMenu->SetImages(images);
    setButtonImages(buttons, images);
}

// Starts from blank entries, so no details of an earlier id remain at an index. Entry i then
// belongs to objectIds[i].
void ListPanel::fetchInfos() {
    objectInfos.assign(objectIds.size(), viewer::ObjectInfo{});
    objectInfos2.assign(objectIds.size(), viewer::ObjectInfo2{});
    if (objectIds.empty()) return;
    const viewer::PluginId host = objectsInfo.getPluginId();
    get_object_info(host, objectIds.data(), objectInfos.data(), uint32_t(objectIds.size()));
    get_object_info2(host, objectIds.data(), objectInfos2.data(), uint32_t(objectIds.size()));
}

void ListPanel::updateObjectsVectors() {
    if (!list) return;
    // Sorting works on this copy, so the order chosen in the grid never reaches the list.
    objectIds.assign(list->ids.begin(), list->ids.end());
    fetchInfos();
}

void ListPanel::sortObjectVector() {
    if (!grid) return;
    // SortColNumber is a column's place in the grid, while the sorter wants its id. Id 0, the row
    // numbers, has no order of its own.
    const int column = grid->get_col_id(grid->SortColNumber);
    if (column == 0) return;
    Sorter(objectIds, objectInfos, objectInfos2).sort(column, grid->SortColType == sctUp);
    // The sort moved the ids only; without this second fetch each row would show another object's
    // details.
    fetchInfos();
}

void ListPanel::setupGrid() {
    if (!grid) return;
    // An empty list still gets one row, which gridOnCellData fills with the no-objects text. With
    // one fixed row, 0 objects give 2 rows and 5 objects give 6.
    const int rows = grid->FixedRows() + std::max<int>(1, list ? int(list->ids.size()) : 1);
    // The same number of rows may now show other objects, so the view is refreshed explicitly.
    if (grid->RowCount() == rows)
        grid->UpdateView();
    else
        grid->SetRowCount(rows);
    // Checks belong to rows, not to objects, and after a rebuild a row may stand for a different
    // object.
    grid->ClearChecks();
    setButtonsState(-1);
}

void ListPanel::updateView(bool changed) {
    updateObjectsVectors();
    sortObjectVector();
    setupGrid();
    if (changed) notifyChange();
}

void ListPanel::setButtonsState(int row) {
    if (!grid) return;
    if (row < 0) row = grid->Row();
    // A disabled page (a selector mode without a list) edits nothing.
    const bool editable = grid->Enabled();
    // Keeps Remove off on the placeholder row: with one fixed row and no objects, row 1 gives 1 -
    // 1 = 0, which is not below 0.
    actionRemove->Enabled = editable && row - grid->FixedRows() < int(objectIds.size());
    actionAddSelected->Enabled =
        editable && get_selected(objectsInfo.getPluginId(), nullptr, 0) > 0;
    // autoSelect is shared by all list panels, so another one may have switched it; action and
    // button are both set from it here.
    actionAutoSelect->SetChecked(autoSelect);
    buttonAutoSelect->set_selected(autoSelect);
}

void ListPanel::selectObjects(int row) {
    std::vector<uint64_t> ids;
    GridIterator rows(grid, false);
    for (int r = rows.GetFirst(row); r >= 0; r = rows.GetNext()) {
        const int i = r - grid->FixedRows();
        // Leaves out the header, the placeholder row and ids of 0.
        if (i >= 0 && i < int(objectIds.size()) && objectIds[size_t(i)] != 0)
            ids.push_back(objectIds[size_t(i)]);
    }
    // With nothing to select, the host keeps the selection it has.
    if (!ids.empty()) objectsInfo.selectObjects(ids);
}

void ListPanel::buttonAddSelectedOnClick(TObject*) {
    const viewer::PluginId host = objectsInfo.getPluginId();
    const uint32_t count = get_selected(host, nullptr, 0);
    std::vector<uint64_t> ids(count);
    const uint32_t got = count ? get_selected(host, ids.data(), count) : 0;
    // The selection is asked for twice, first its size and then its ids, and the answers may
    // differ. With room for 5, an answer of 3 keeps 3 ids and an answer of 7 keeps 5.
    ids.resize(std::min(count, got));
    if (list)
        for (uint64_t id : ids)
            list->ids.insert(id);
    updateView(true);
}

void ListPanel::buttonRemoveOnClick(TObject*) {
    if (list && grid) {
        GridIterator rows(grid, false);
        for (int r = rows.GetFirst(-1); r >= 0; r = rows.GetNext()) {
            const int i = r - grid->FixedRows();
            // Only the list shrinks in this loop. objectIds stays as it is until updateView, so
            // the remaining row indices still point to the right objects.
            if (i >= 0 && i < int(objectIds.size())) list->ids.erase(objectIds[size_t(i)]);
        }
    }
    updateView(true);
}

void ListPanel::buttonSelectAllOnClick(TObject*) {
    grid->CheckAll();
}

void ListPanel::buttonAutoSelectOnClick(TObject*) {
    // Switching it on selects nothing by itself; the next move or change of checks does.
    autoSelect = !autoSelect;
    setButtonsState(-1);
}

void ListPanel::gridOnCellData(TObject*, GridCellData& cell) {
    if (cell.row == 0) {
        // A header cell arrives with its column's text key, which is replaced by the host's text
        // for it.
        cell.text = hostText(win::wide_to_utf8(cell.text).c_str());
        return;
    }
    const int i = cell.row - grid->FixedRows();
    // True for the placeholder row of an empty list, where reading objectInfos[0] would be out of
    // range.
    if (i >= int(objectIds.size())) {
        cell.SetEmptyText(hostText("text.NoObjects"));
        return;
    }
    const viewer::ObjectInfo& info = objectInfos[size_t(i)];
    switch (cell.colId) {
    case 0:
        cell.cellType = gctHeaderStyle;
        cell.text = win::utf8_to_wide(std::to_string(cell.row));
        break;
    case 1:
        cell.text = win::utf8_to_wide(info.entity_type ? info.entity_type : "");
        break;
    case 2:
        if (namesInModel(info)) {
            cell.text = info.name ? info.name : u"";
        } else {
            cell.text = hostText("text.InvalidObject");
            cell.textColor = GreyText;
        }
        break;
    case 3:
        cell.text = info.description ? info.description : u"";
        break;
    case 4:
        cell.text = objectInfos2[size_t(i)].guid ? objectInfos2[size_t(i)].guid : u"";
        break;
    default:
        break;
    }
}

void ListPanel::gridOnSelectCell(TObject*, int, int row, bool&) {
    if (autoSelect) {
        // A single check follows the user: moving to another row without Ctrl drops it, so that
        // the new row's object is selected instead. With Ctrl held, or with two or more rows
        // checked, the checks stay.
        if (grid->CheckCount() == 1 && !(KeyStateFromQt(VK_CONTROL) < 0)) {
            GridIterator rows(grid, false);
            if (rows.GetFirst(-1) != row) grid->ClearChecks();
        }
        const int i = row - grid->FixedRows();
        if (i >= 0 && i < int(objectIds.size())) selectObjects(row);
    }
    setButtonsState(row);
    // The row being moved to and the grid's current row can differ at this point, so both are
    // redrawn.
    grid->InvalidateRow(row);
    grid->InvalidateRow(grid->Row());
}

void ListPanel::gridOnClickHead(TObject*, int col, int) {
    if (grid->get_col_id(col) == 0) return;
    // A second click on the same header turns the direction round. Another header keeps it: after
    // entity descending, a click on the name sorts names descending.
    if (grid->SortColNumber == col)
        grid->setSortColType(grid->SortColType == sctUp ? sctDown : sctUp);
    else
        grid->setSortColNumber(col);
    sortObjectVector();
    grid->UpdateView();
}

} // namespace gui
