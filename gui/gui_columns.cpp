/*
 * Shows the columns of a report template in a grid and edits them there, through cells, tool bar,
 * menu and keys. The grid holds no column data: it asks gridOnCellData for each cell, which finds
 * the column by row number through getColumn. Edits of the list go through changeColumns, which
 * swaps in a finished copy and so invalidates every column pointer taken earlier; an accepted
 * gradient is written into its column directly. Property cells open their chooser by a posted
 * message, and columnChanges tells afterwards whether the list is still the one the dialog was
 * opened on. The row count must follow the list before rows or buttons are set, because both are
 * worked out from it.
 */
#include "gui/gui_columns.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gfx.h"
#include "gui/gui_common.h"
#include "gui/gui_gradient.h"
#include "gui/gui_property_choose.h"
#include "gui/tool_bar.h"
#include "gui/tool_pictures.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "plugin/plugin.h"
#include "plugin_sdk/viewer.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "report/utils/messages.h"

namespace gui {

namespace {

// The grid's columns; the id of a column is its position.
const GRID_COLUMN columnsTable[] = {
    {"None", nullptr, nullptr, 25, false},
    {"PropertyName", u"column.PropertyName", u"88888888888888888", 50, false},
    {"PropertySet", u"column.PropertySet", u"88888888888888888", 50, false},
    {"Group", u"column.Group", nullptr, 0, false},
    {"Summary", u"column.Summary", nullptr, 0, false},
    {"DontDistinct", u"column.DontDistinct", nullptr, 0, false},
    {"Color", u"column.Color", nullptr, 55, false},
};

// Indexed by column id, so the order must match ColumnId and columnsTable. The empty first entry
// stands for ColNone, whose header stays blank: gridOnCellData looks up captions for ids above 0
// only.
const char* const columnsCaptionKeys[] = {
    "",
    "column.PropertyName",
    "column.PropertySet",
    "column.Group",
    "column.Summary",
    "column.DontDistinct",
    "column.Color",
};

// The text of a failed change for the message.
UnicodeString columnsFailureText(const std::exception& error) {
    // The program's own exceptions carry their text ready to show; for others what() is taken as
    // UTF-8 and widened.
    if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
    return win::utf8_to_wide(error.what());
}

// Sets a flag for its lifetime.
class ColumnsChoosing {
public:
    // The destructor clears the flag also when the dialog raises or the handler returns early;
    // otherwise the page would refuse to open another editor. It sets false rather than the
    // earlier value, so an inner instance would clear the flag for an outer one.
    explicit ColumnsChoosing(bool& flag) : flag(flag) { flag = true; }
    ~ColumnsChoosing() { flag = false; }
    ColumnsChoosing(const ColumnsChoosing&) = delete;
    ColumnsChoosing& operator=(const ColumnsChoosing&) = delete;

private:
    // A reference, so the flag must outlive this object; here it is a member of the page and the
    // object a local of its methods.
    bool& flag;
};

} // namespace

// The template pointer is borrowed from the plug-in, not owned, and may be null. It is set before
// initGrid, because showRows there counts its columns. editGradient is a replaceable function: the
// default opens the gradient editor, and an empty one makes gridOnCustomEditor do nothing.
TformColumns::TformColumns() {
    if (Plugin* p = application()) exporter = p->current_template.get();
    editGradient = [this](exporter::Column& column) { return defaultEditGradient(column); };
    SetClientWidth(601);
    SetClientHeight(486);
    createControls();
    initGrid();
}

TformColumns::~TformColumns() = default;

// --- Building ------------------------------------------------------------------------

void TformColumns::createControls() {
    actionManager = new TActionList(this);
    images = new TImageList(this, 16, 16);
    drawColumnsImages(*images);
    // Builds an action from text keys, an optional shortcut and a picture index, and calls the
    // handler through a member pointer on this page. The same action then serves the tool button,
    // the menu item and the key.
    auto columnsAction = [this](const char* caption, const char* hint, const char16_t* key,
                                int image, void (TformColumns::*handler)()) {
        return makeAction(this, actionManager, {hostText(caption), hostText(hint), key, image},
                          [this, handler](TAction*) { (this->*handler)(); });
    };
    actionAdd = columnsAction("text.Add", "text.AddMultiple", u"Ins", ColumnsAddPicture,
                              &TformColumns::actionAddOnExecute);
    actionRemove = columnsAction("text.Remove", "text.Remove", u"Del", ColumnsRemovePicture,
                                 &TformColumns::actionRemoveOnExecute);
    actionMoveUp = columnsAction("text.MoveUp", "text.MoveUp", u"Ctrl+Up", ColumnsMoveUpPicture,
                                 &TformColumns::actionMoveUpOnExecute);
    actionMoveDown = columnsAction("text.MoveDown", "text.MoveDown", u"Ctrl+Down",
                                   ColumnsMoveDownPicture, &TformColumns::actionMoveDownOnExecute);
    actionUpdateColors =
        columnsAction("text.UpdateColors", "text.UpdateColorsHint", nullptr,
                      ColumnsUpdateColorsPicture, &TformColumns::actionUpdateColorsOnExecute);
    // An index of -1 gives the action no picture; it is reached from the drop-down of the Update
    // colours button.
    actionRestoreDefaultColors =
        columnsAction("text.RestoreDefaultColors", "text.RestoreDefaultColors", nullptr, -1,
                      &TformColumns::actionRestoreDefaultColorsOnExecute);

    panelTop = new ToolBar(this, this, 35, 3);
    buttonAdd = panelTop->addButton(actionAdd);
    buttonRemove = panelTop->addButton(actionRemove);
    separator1 = panelTop->addSeparator();
    buttonMoveUp = panelTop->addButton(actionMoveUp);
    buttonMoveDown = panelTop->addButton(actionMoveDown);
    separator2 = panelTop->addSeparator();
    buttonUpdateColors = panelTop->addButton(actionUpdateColors);
    setButtonImages(panelTop->buttons(), images);
    popupUpdateColors = new TMenuItem(this);
    itemRestoreDefaultColors = new TMenuItem(this);
    itemRestoreDefaultColors->SetAction(actionRestoreDefaultColors);
    popupUpdateColors->Add(itemRestoreDefaultColors);
    buttonUpdateColors->setMenuItem(popupUpdateColors);
    // The menu drops down from the button's right part, filled from the item.
    buttonUpdateColors->SetPopupMenu(new TPopupMenu(this));

    // The menu's items enable themselves with the buttons; the actions (and
    // their keys) stay enabled.
    popup = new TPopupMenu(this);
    // Owner drawing is what brings in OnMeasureItem, through which the items get their extra
    // height.
    popup->OwnerDraw = true;
    popup->SetImages(images);
    // Makes a menu item that copies the action's texts, key and picture instead of being bound to
    // it, so that setButtonsState can disable the item while the action itself stays enabled.
    // Without an action the caption "-" makes a separator line.
    auto item = [this](TAction* a, bool measured) {
        auto* i = new TMenuItem(this);
        if (a) {
            i->Caption = a->Caption;
            i->Hint = a->Hint;
            i->ShortCut = a->ShortCut;
            i->ImageIndex = a->ImageIndex;
            i->OnClick = [a](TObject*) { a->Execute(); };
        } else {
            i->Caption = u"-";
        }
        if (measured)
            i->OnMeasureItem = [this](TObject* s, TCanvas& c, int& w, int& h) {
                menuItemOnMeasureItem(s, c, w, h);
            };
        popup->Items()->Add(i);
        return i;
    };
    itemAdd = item(actionAdd, true);
    itemRemove = item(actionRemove, true);
    itemSeparator = item(nullptr, true);
    itemMoveUp = item(actionMoveUp, true);
    itemMoveDown = item(actionMoveDown, true);
    itemUpdateColors = item(actionUpdateColors, false);

    // The handlers are connected before initGrid gives the grid its rows, so the cells can be
    // answered from the first paint on.
    grid = new QV_tree_grid(this);
    grid->SetParent(this);
    grid->SetAlign(alClient);
    grid->setShowBorder(false);
    grid->DblClickActivateEditor = true;
    grid->setPopupMenu(0, popup);
    grid->OnSelectCell = [this](TObject* s, int col, int row, bool& can) {
        gridOnSelectCell(s, col, row, can);
    };
    grid->OnCellData = [this](TObject* s, GridCellData& c) { gridOnCellData(s, c); };
    grid->OnCellFinish = [this](TObject* s, TCanvas* canvas, TRect r, GridCellData& c) {
        gridOnCellFinish(s, canvas, r, c);
    };
    grid->OnCheckChanged = [this](TObject* s, TRange range) { gridOnCheckChanged(s, range); };
    grid->OnBeforeMouseDown = [this](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        gridOnBeforeMouseDown(s, b, shift, x, y);
    };
    grid->OnCheckboxClick = [this](TObject* s, GridCellData& c) { gridOnCheckboxClick(s, c); };
    grid->OnCustomEditor = [this](TObject* s, GridEditorCell& c) { gridOnCustomEditor(s, c); };
}

// The 7 is the number of entries in columnsTable and must grow with it. Row checks are switched
// off after initPanelGrid, since that call turns them on, and the rows are set before the buttons
// because setButtonsState reads the row count.
void TformColumns::initGrid() {
    initPanelGrid(grid, "GridColumns", 7, -2, ColPropertyName, columnsTable, nullptr);
    // The grid's set-up turns row checks on; this grid has none, so Ctrl+A
    // checks nothing and Remove takes the current row alone.
    grid->setUseChecks(false);
    grid->UseChecksOptions = 0;
    grid->Columns().Column(ColPropertyName)->Align = true;
    grid->Columns().Column(ColPropertySet)->Align = true;
    showRows();
    setButtonsState(-1);
}

// --- The view ----------------------------------------------------------------------------

int TformColumns::countGrouping() const {
    // Counted from the template each time rather than kept up step by step, so the result is right
    // also after a failed change or a removal of several columns. Without a template it is 0.
    if (!exporter) return 0;
    int count = 0;
    for (const auto& column : exporter->columns.items)
        if (column->grouping) ++count;
    return count;
}

// Gives the grid its fixed rows, one row per column and the add row: with one fixed row and three
// columns that is 1 + 3 + 1 = 5 rows, the last of them row 4. Call it after the list has changed
// length and before moving the current row or setting the buttons.
void TformColumns::showRows() {
    const int n = exporter ? int(exporter->columns.size()) : 0;
    const int rows = grid->FixedRows() + n + 1;
    if (grid->RowCount() != rows) grid->SetRowCount(rows);
    grid->ClearChecks();
    grid->UpdateView();
}

// Stepping columnChanges first makes columnAgain reject the result of a dialog that was open when
// the template's columns were replaced.
void TformColumns::updateView() {
    // The template may hold other columns now.
    ++columnChanges;
    groupingCount = countGrouping();
    showRows();
    setButtonsState(-1);
}

void TformColumns::updateGrid() {
    showRows();
    setButtonsState(-1);
}

// The pointer leads into the live list and holds only until the next successful changeColumns,
// which replaces all the column objects. Code that opens a dialog or changes the list must keep
// the index instead.
exporter::Column* TformColumns::getColumn(int row) {
    if (!exporter) return nullptr;
    if (row < 0) row = grid->Row();
    const int index = row - grid->FixedRows();
    if (index < 0 || index >= int(exporter->columns.size())) return nullptr;
    return &exporter->columns[size_t(index)];
}

// With one fixed row and three columns the grid has 5 rows. Move up is then enabled for 1 < row <
// 4, rows 2 and 3, and Move down for 1 <= row < 3, rows 1 and 2: the first column can't go up, the
// last can't go down, and the add row 4 can do neither. Remove needs a column in the row or a
// checked row.
void TformColumns::setButtonsState(int row) {
    if (row < 0) row = grid->Row();
    const int rows = grid->RowCount(), fixed = grid->FixedRows();
    const bool up = 1 < row && row < rows - fixed;
    const bool down = row >= fixed && row < rows - 1 - fixed;
    const bool remove = getColumn(row) != nullptr || grid->IsChecked();
    buttonMoveUp->SetEnabled(up);
    itemMoveUp->Enabled = up;
    buttonMoveDown->SetEnabled(down);
    itemMoveDown->Enabled = down;
    buttonRemove->SetEnabled(remove);
    itemRemove->Enabled = remove;
}

// --- Cells ---------------------------------------------------------------------------------

void TformColumns::postEditMessage(GridCellData& cell) {
    // Asked for an editor, the cell refuses its own and a message is posted instead: the modal
    // chooser then opens after the grid has finished handling the cell, not from inside its
    // request. editPending is cleared when the message arrives, and choosing takes over while the
    // chooser is open.
    if (cell.editorRequest) {
        // One chooser for one gesture: the grid may ask again before the
        // message arrives or while the chooser is open (the second press of
        // a double click, its Enter).
        if (!editPending && !choosing) {
            editPending = true;
            PostMessage(Widget(), WM_COLUMNS_EDIT, WPARAM(intptr_t(cell.row)), LPARAM(cell.colId));
        }
        cell.DisableEditor();
    } else {
        cell.EnableEditor();
    }
}

// Answers the grid for one cell, both for painting and for a request to edit. Row 0 is the header,
// rows with a column show its fields, and the last row is the add row. The colour rules come last
// so that they override what the cell set before.
void TformColumns::gridOnCellData(TObject*, GridCellData& cell) {
    if (cell.row != 0 && cell.colId == ColNone) {
        cell.cellType = gctHeaderStyle;
        return;
    }
    Plugin* p = application();
    if (cell.row == 0) {
        if (cell.colId > 0 && cell.colId < int(std::size(columnsCaptionKeys)))
            cell.text = hostText(columnsCaptionKeys[cell.colId]);
        else
            cell.text.clear();
    } else if (exporter::Column* column = getColumn(cell.row)) {
        switch (cell.colId) {
        case ColPropertyName:
            // A material column shows a fixed caption in place of its stored name; the set cell
            // does the same for classifications. The column itself keeps its own name and set.
            cell.text = column->type == exporter::Type::Material ? hostText("text.Materials")
                                                                 : std::u16string(column->name);
            postEditMessage(cell);
            break;
        case ColPropertySet:
            cell.text = column->type == exporter::Type::Classification
                            ? hostText("text.Classifications")
                            : std::u16string(column->set);
            postEditMessage(cell);
            break;
        case ColGroup:
            cell.AddStateFlag(GCS_CHECKBOX);
            cell.checkState = column->grouping ? gcbChecked : gcbUnchecked;
            // A grouped column stays enabled at the limit so that it can be cleared. With 7
            // grouped, the boxes of those 7 still work and an eighth can't be ticked until one of
            // them is cleared.
            cell.enabled = column->grouping || groupingCount < MaxGroupingColumns;
            break;
        case ColSummary:
            cell.AddStateFlag(GCS_CHECKBOX);
            cell.checkState = column->aggregation ? gcbChecked : gcbUnchecked;
            break;
        case ColDontDistinct:
            cell.AddStateFlag(GCS_CHECKBOX);
            cell.checkState = column->dontDistinct ? gcbChecked : gcbUnchecked;
            // The option applies to an aggregated column, so its box is disabled while Summary is
            // off; the stored value is still shown.
            cell.enabled = column->aggregation;
            break;
        case ColColor:
            // When the cell is only being described it is reported as editable. A real request
            // invokes the custom editor once: gradientPending blocks repeats until
            // gridOnCustomEditor clears it, and choosing blocks them while a dialog is open.
            if (!cell.editorRequest) {
                cell.EnableEditor();
            } else if (!gradientPending && !choosing) {
                gradientPending = true;
                cell.InvokeCustomEditor();
            }
            break;
        default:
            break;
        }
        // A property the loaded model does not have.
        if (column->type == exporter::Type::Property && p &&
            !p->hasProperty(column->set, column->name))
            cell.textColor = GreyText;
    } else if (cell.row == grid->RowCount() - 1) {
        // The add row: only its property cell opens the chooser.
        if (cell.colId == ColPropertyName) {
            cell.text = hostText("text.PlusAdd");
            cell.textColor = GreyText;
            postEditMessage(cell);
        } else {
            cell.DisableEditor();
        }
    }
    // Applied after the cell's own colour, so that a disabled grid is grey throughout.
    if (!grid->Enabled()) cell.textColor = GreyText;
    if (cell.row == grid->Row()) cell.AddStateFlag(GCS_GLASS);
}

// Paints the gradient bar over the finished cell, centred, with 3 pixels free at the left and
// right and a height of at most 16.
void TformColumns::gridOnCellFinish(TObject*, TCanvas* canvas, const TRect& r, GridCellData& cell) {
    if (cell.colId != ColColor || cell.row == 0) return;
    const exporter::Column* column = getColumn(cell.row);
    if (!column) return;
    const int width = r.Right - r.Left;
    const int cx = (r.Left + r.Right) / 2;
    const int cy = (r.Top + r.Bottom) / 2;
    // A cell from (0, 0) to (55, 20) gives height 20 - 4 = 16 and centre (27, 10), so the bar runs
    // from 27 - 24 = 3 to 27 + 25 = 52 and from 10 - 8 = 2 to 10 + 8 = 18. The right and bottom
    // halves are rounded up, which keeps odd sizes exact: a cell 19 high gets a bar of 15, not 14.
    const int height = r.Bottom - r.Top > 20 ? 16 : r.Bottom - r.Top - 4;
    const TRect bar{cx - (width - 6) / 2, cy - height / 2, cx + (width - 5) / 2,
                    cy + (height + 1) / 2};
    gfx::drawGradientRectangle(canvas, bar, column->gradient);
}

// Ends the request begun in gridOnCellData, so gradientPending is cleared before any early return;
// left set, it would block the colour cells from then on. A negative row means the current one.
void TformColumns::gridOnCustomEditor(TObject*, GridEditorCell& cell) {
    gradientPending = false;
    const int row = cell.row < 0 ? grid->Row() : cell.row;
    const exporter::Column* column = getColumn(row);
    if (!column || !editGradient || choosing) return;
    // The editor works on a copy of the column: the template takes the new
    // gradient only when the edit was accepted, into the column looked for
    // again then (the column it opened on may have gone meanwhile).
    const size_t index = size_t(row - grid->FixedRows());
    // Taken before the editor opens; columnAgain compares it with the counter after the editor has
    // closed.
    const uint64_t changes = columnChanges;
    try {
        const ColumnsChoosing busy(choosing);
        exporter::Column edited = *column;
        column = nullptr;
        if (!editGradient(edited)) return;
        exporter::Column* target = columnAgain(index, edited, changes);
        if (!target) return;
        // Only the gradient is written, straight into the live column. columnChanges is not
        // stepped, because the list and its properties are unchanged and column pointers stay
        // valid.
        target->gradient = std::move(edited.gradient);
    } catch (const std::exception& error) {
        if (Plugin* p = application())
            utils::showError(*p, "message.CantChangeColumns", columnsFailureText(error));
        return;
    }
    exporter->needRefresh = true;
    grid->UpdateView();
}

// The counter catches any reordering, removal or reload, even one that puts an equal column at the
// same index: opened at count 4 and closed at count 5, the result is dropped. The comparison of
// type, set and name then confirms the property itself.
exporter::Column* TformColumns::columnAgain(size_t index, const exporter::Column& was,
                                            uint64_t changes) {
    if (!exporter || changes != columnChanges || index >= exporter->columns.size()) return nullptr;
    exporter::Column& column = exporter->columns[index];
    if (column.type != was.type || column.set != was.set || column.name != was.name) return nullptr;
    return &column;
}

// The editor is given the values of the column's property, looked up by name for the template's
// selector, to work the gradient against. Without a plug-in or template it reports the edit as not
// accepted.
bool TformColumns::defaultEditGradient(exporter::Column& column) {
    Plugin* p = application();
    if (!p || !exporter) return false;
    const objects::Values& values = p->values_cache.getValues(column.name, exporter->selector);
    return TformGradient::execute(column.gradient, values, exporter->selector);
}

void TformColumns::gridOnCheckboxClick(TObject*, GridCellData& cell) {
    exporter::Column* column = getColumn(cell.row);
    if (!column) return;
    // The boxes the page shows disabled change nothing.
    if (cell.colId == ColGroup && !column->grouping && groupingCount >= MaxGroupingColumns) return;
    if (cell.colId == ColDontDistinct && !column->aggregation) return;
    // The index is captured, not the pointer: changeColumns hands over a copy of the list, and a
    // change through the pointer would go into the old columns that are about to be discarded.
    const size_t index = size_t(cell.row - grid->FixedRows());
    const int colId = cell.colId;
    changeColumns([index, colId](exporter::Columns& columns) {
        exporter::Column& c = columns[index];
        if (colId == ColSummary)
            c.aggregation = !c.aggregation;
        else if (colId == ColGroup)
            c.grouping = !c.grouping;
        else
            c.dontDistinct = !c.dontDistinct;
    });
    // The count decides which Group boxes are enabled, so it is renewed before the repaint.
    groupingCount = countGrouping();
    grid->UpdateView();
}

// The buttons are set for the row passed in, since grid->Row() may still be the row being left.
// Both rows are repainted: one gains the band, the other loses it.
void TformColumns::gridOnSelectCell(TObject*, int, int row, bool&) {
    setButtonsState(row);
    // The glass band moves with the current row.
    grid->InvalidateRow(row);
    grid->InvalidateRow(grid->Row());
}

// Remove is also enabled by checked rows, so its state is worked out again here.
void TformColumns::gridOnCheckChanged(TObject*, TRange) {
    setButtonsState(-1);
}

void TformColumns::gridOnBeforeMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // A chooser opened by the mouse starts without a typed character.
    grid->SetLastPressedKey(0);
}

// Makes ordinary items 2 pixels higher than the measured height, 22 for 20, and leaves separators
// as they are.
void TformColumns::menuItemOnMeasureItem(TObject* sender, TCanvas&, int&, int& height) {
    const auto* item = dynamic_cast<TMenuItem*>(sender);
    if (item && !item->IsLine()) height += 2;
}

// --- Changes -------------------------------------------------------------------------------

bool TformColumns::changeColumns(const std::function<void(exporter::Columns&)>& change) {
    // Without a template nothing is changed and no message appears.
    if (!exporter) return false;
    try {
        exporter::Columns staged;
        staged.items.reserve(exporter->columns.size());
        // Each column is copied as an object of its own, so the change can alter or erase staged
        // columns without touching the template. An exception from the copying or from the change
        // itself leaves the live list unswapped.
        for (const auto& column : exporter->columns.items)
            staged.items.push_back(std::make_unique<exporter::Column>(*column));
        change(staged);
        // Swapping pointers can't fail half way. The old columns end up in staged and are
        // destroyed at the end of this block, so pointers from getColumn dangle from here on.
        exporter->columns.items.swap(staged.items);
        ++columnChanges;
    } catch (const std::exception& error) {
        if (Plugin* p = application())
            utils::showError(*p, "message.CantChangeColumns", columnsFailureText(error));
        return false;
    }
    exporter->needRefresh = true;
    return true;
}

void TformColumns::WndProc(TMessage& message) {
    if (message.Msg == WM_COLUMNS_EDIT) {
        // Cleared before the chooser opens, so that a later request can post again. The row is
        // turned into a column only now, as the list may have changed since the message was
        // posted; a row without a column gives null, which means an addition.
        editPending = false;
        const int row = int(intptr_t(message.WParam));
        changePropertyWithDialog(getColumn(row), int(message.LParam));
        return;
    }
    vcl::Frame::WndProc(message);
}

// Edits a copy of the property in the chooser, then either writes it back to the column at the
// remembered index or appends a new column. Cancelling, an error or a list that changed meanwhile
// leaves the template alone.
void TformColumns::changePropertyWithDialog(exporter::Column* column, int colId) {
    Plugin* p = application();
    if (!p || !exporter) return;
    exporter::Property work;
    // The list's size serves as "no column". The loop below replaces it when the pointer is found
    // in the list, and existing tells the two cases apart.
    size_t index = exporter->columns.size();
    if (column) {
        work.type = column->type;
        work.set = column->set;
        work.name = column->name;
        for (size_t i = 0; i < exporter->columns.size(); ++i)
            if (&exporter->columns[i] == column) index = i;
    }
    const bool existing = index < exporter->columns.size();
    // The column is known by its place and property from here on: the
    // chooser is modal, and the column may be gone when it closes.
    const exporter::Column was(work.set, work.name, work.type);
    const uint64_t changes = columnChanges;
    column = nullptr;
    // Read before the chooser opens, so that the letter typed in the grid can be handed to it; a
    // mouse press has reset it to 0.
    const char16_t key = grid->LastPressedKey();
    bool chosen = false;
    try {
        const ColumnsChoosing busy(choosing);
        chosen = colId == ColPropertySet ? TformPropertyChoose::getPropertySet(p, work, key)
                                         : TformPropertyChoose::getProperty(p, work, key);
    } catch (const std::exception& error) {
        utils::showError(*p, "message.CantChangeColumns", columnsFailureText(error));
        return;
    }
    if (!chosen) return;
    if (colId == ColPropertySet && !existing) return; // the add row has no set to change
    // A choice for a column that went while the chooser was open is no
    // change of whichever column stands in its place now.
    if (existing && !columnAgain(index, was, changes)) return;
    const bool changed = changeColumns([&](exporter::Columns& columns) {
        if (existing) {
            // The new property takes over the column's place and its remaining options, such as
            // grouping and gradient; the width goes back to 0.
            exporter::Column& c = columns[index];
            c.set = work.set;
            c.name = work.name;
            c.type = work.type;
            c.width = 0;
        } else {
            columns.add(work);
        }
    });
    if (!changed) return;
    if (existing) {
        grid->UpdateView();
    } else {
        // An addition needs one more grid row before the current row can move onto it; a changed
        // property keeps the row count and needs a repaint only.
        showRows();
    }
    // The current row moves one down, as Enter does in a sheet: after an
    // addition that is the new add row, ready for the next.
    grid->setRow(grid->Row() + 1);
    setButtonsState(-1);
}

// The chosen properties are appended in list order by a single change: if the second of three
// raises, none of the three is added.
void TformColumns::actionAddOnExecute() {
    Plugin* p = application();
    if (!p || !exporter) return;
    std::vector<exporter::Property> list;
    try {
        if (!TformPropertyChoose::getMultipleProperties(p, list)) return;
    } catch (const std::exception& error) {
        utils::showError(*p, "message.CantChangeColumns", columnsFailureText(error));
        return;
    }
    changeColumns([&list](exporter::Columns& columns) {
        for (const exporter::Property& property : list)
            columns.add(property);
    });
    showRows();
    setButtonsState(-1);
}

void TformColumns::actionRemoveOnExecute() {
    if (!exporter) return;
    // Erasing from the highest index down keeps the lower ones valid. For the second and fifth
    // columns the list is 4, 1: erasing 4 leaves column 1 in place, whereas erasing 1 first would
    // move the fifth column to index 3.
    std::vector<size_t> indices; // from the last up
    bool visited = false;
    ReverseGridIterator rows(grid, false);
    for (int row = rows.GetFirst(); row >= 0; row = rows.GetNext()) {
        visited = true;
        // Rows without a column, such as the add row, are passed over.
        if (getColumn(row)) indices.push_back(size_t(row - grid->FixedRows()));
    }
    if (!indices.empty()) {
        changeColumns([&indices](exporter::Columns& columns) {
            for (size_t index : indices)
                columns.items.erase(columns.items.begin() + std::ptrdiff_t(index));
        });
    } else if (visited) {
        exporter->needRefresh = true;
    }
    groupingCount = countGrouping();
    showRows();
    setButtonsState(-1);
}

// Exchanges the two list entries, then moves the current row by rowStep so that it stays on the
// column that was moved. The caller must make sure that index + 1 is within the list. A failed
// change leaves the row where it is.
void TformColumns::swapColumns(size_t index, int rowStep) {
    if (!changeColumns([index](exporter::Columns& columns) {
            std::swap(columns.items[index], columns.items[index + 1]);
        }))
        return;
    grid->UpdateView();
    grid->setRow(grid->Row() + rowStep);
    setButtonsState(-1);
}

void TformColumns::actionMoveUpOnExecute() {
    if (!exporter) return;
    const int i = grid->Row() - grid->FixedRows();
    // Moving up is a swap with the column before: from index 2 it swaps 1 and 2 and the row goes
    // up by one. The test i >= 1 also keeps i - 1 from turning into a huge unsigned index.
    if (i >= 1 && i < int(exporter->columns.size())) swapColumns(size_t(i - 1), -1);
}

void TformColumns::actionMoveDownOnExecute() {
    if (!exporter) return;
    const int i = grid->Row() - grid->FixedRows();
    // The test i + 1 < size leaves out the last column and the add row, which have no column below
    // to swap with.
    if (i >= 0 && i + 1 < int(exporter->columns.size())) swapColumns(size_t(i), 1);
}

// --- Colours in the host's view ----------------------------------------------------------------

void TformColumns::actionUpdateColorsOnExecute() {
    if (!exporter) return;
    const viewer::PluginId host = objectsInfo.getPluginId();
    // The default colours and the columns' colours are drawn at once, at the
    // end (also when an error stops the colouring half way).
    const objects::Info::Batch redraw(objectsInfo);
    // The default colour goes on first, so objects that the column's gradient doesn't colour lose
    // what an earlier run gave them.
    set_object_default_color(host, get_all_objects_id(host), false);
    std::vector<uint64_t> ids;
    // The objects are those of the template's selector, fetched once and used for each column
    // visited.
    objectsInfo.getObjects(ids, exporter->selector);
    GridIterator rows(grid, false);
    for (int row = rows.GetFirst(-1); row >= 0; row = rows.GetNext())
        if (const exporter::Column* column = getColumn(row))
            objectsInfo.setObjectsColor(ids, column->gradient, column->name);
}

// Works on all the host's objects, not just those of the report, and so needs no template.
void TformColumns::actionRestoreDefaultColorsOnExecute() {
    const viewer::PluginId host = objectsInfo.getPluginId();
    const objects::Info::Batch redraw(objectsInfo);
    set_object_default_color(host, get_all_objects_id(host), false);
}

} // namespace gui
