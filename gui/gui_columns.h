#pragma once
// The Columns page of the report window.
//
// gui::TformColumns shows the columns of the plug-in's current report
// template in a grid, one row per column in report order and a last row to
// add one: the column's property and property set (changed in the property
// chooser, opened by a double click or a typed letter), its Group, Summary
// and DontDistinct options as check boxes, and its colour gradient (edited
// in the gradient editor). The tool bar and the grid's menu add columns
// (several at once through the chooser), remove, move them up and down, and
// colour the model's objects in the host by the selected column's gradient.
//
// The page keeps no copy of the columns: the grid is a view of the
// template's list, repainted after every change, and every change marks
// the template's report out of date. A change of the columns is made on a
// copy of the list and put in place only when it is complete: a change that
// fails leaves the template as it was and says so in a message.
//
// At most 7 columns group the report: while 7 are grouped, the Group boxes
// of the other columns are disabled.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/messages/messages.h"
#include "plugin_sdk/windows/vcl_window.h"

class QV_Panel;
class QV_tree_grid;
class QV_custom_button;
class TAction;
class TActionList;
class TImageList;
class TPopupMenu;
class TMenuItem;
class TCanvas;
class GridCellData;
struct GridEditorCell;
struct TRange;
struct TRect;

namespace exporter {
class Exporter;
class Column;
class Columns;
} // namespace exporter

namespace gui {

class ToolBar;

// The message the page posts to itself to open the property chooser for a
// cell (first parameter the row, second the column id).
constexpr uint32_t WM_COLUMNS_EDIT = 1024 + 100;

class TformColumns : public vcl::Frame {
public:
    // Grid column ids.
    enum ColumnId : int32_t {
        ColNone = 0,
        ColPropertyName,
        ColPropertySet,
        ColGroup,
        ColSummary,
        ColDontDistinct,
        ColColor
    };
    // The most columns that group the report.
    static constexpr int MaxGroupingColumns = 7;

    // Takes the template from the plug-in (without one the page shows the
    // header and the add row and changes nothing).
    TformColumns();
    ~TformColumns() override;

    // --- Called by the report window -----------------------------------------
    // Counts the grouped columns again and shows the template's columns.
    void updateView();
    // Opens the chooser of several properties and appends a column for each.
    void actionAddOnExecute();
    // Removes the column of the current row.
    void actionRemoveOnExecute();
    void actionMoveUpOnExecute();
    void actionMoveDownOnExecute();

    // --- Own operations ------------------------------------------------------
    void actionUpdateColorsOnExecute();
    void actionRestoreDefaultColorsOnExecute();
    // updateView without counting.
    void updateGrid();
    // Enables the buttons and menu items for a grid row (-1: the current).
    void setButtonsState(int row = -1);
    // The column a grid row shows (-1: the current row); null for the
    // header, the add row and rows beyond.
    exporter::Column* getColumn(int row = -1);
    // Opens the property chooser for a column (null: the add row) and
    // column id: the set of the column's property for ColPropertySet, the
    // property otherwise.
    void changePropertyWithDialog(exporter::Column* column, int colId);
    // Runs the change on a copy of the template's columns and puts the copy
    // in place when it returns; marks the report out of date. When it
    // raises, the template stays as it was, a message says why and the
    // result is false.
    bool changeColumns(const std::function<void(exporter::Columns& columns)>& change);
    int countGrouping() const;
    // With the grid's request for an editor: posts WM_COLUMNS_EDIT for the
    // cell and keeps the cell from an editor of its own; otherwise the cell
    // is editable.
    void postEditMessage(GridCellData& cell);
    void WndProc(TMessage& message) override;

    // The editor of a column's gradient: true when the user accepted (the
    // gradient then holds the edit).
    std::function<bool(exporter::Column& column)> editGradient;

    // --- Handlers --------------------------------------------------------------
    void gridOnCellData(TObject* sender, GridCellData& cell);
    void gridOnCellFinish(TObject* sender, TCanvas* canvas, const TRect& rect, GridCellData& cell);
    void gridOnCustomEditor(TObject* sender, GridEditorCell& cell);
    void gridOnCheckboxClick(TObject* sender, GridCellData& cell);
    void gridOnSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void gridOnCheckChanged(TObject* sender, TRange range);
    void gridOnBeforeMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x,
                               int y);
    void menuItemOnMeasureItem(TObject* sender, TCanvas& canvas, int& width, int& height);

    exporter::Exporter* exporter = nullptr;
    int32_t groupingCount = 0;

    // --- Components ----------------------------------------------------------
    ToolBar* panelTop = nullptr;
    QV_custom_button* buttonAdd = nullptr;
    QV_custom_button* buttonRemove = nullptr;
    QV_custom_button* separator1 = nullptr; // between Remove and Move up
    QV_custom_button* buttonMoveUp = nullptr;
    QV_custom_button* buttonMoveDown = nullptr;
    QV_custom_button* separator2 = nullptr; // before Update colours
    QV_custom_button* buttonUpdateColors = nullptr;
    QV_tree_grid* grid = nullptr;
    TImageList* images = nullptr; // the tool pictures (gui::ColumnsPicture)
    TPopupMenu* popup = nullptr;
    TMenuItem* itemAdd = nullptr;
    TMenuItem* itemRemove = nullptr;
    TMenuItem* itemSeparator = nullptr;
    TMenuItem* itemMoveUp = nullptr;
    TMenuItem* itemMoveDown = nullptr;
    TMenuItem* itemUpdateColors = nullptr;
    TMenuItem* popupUpdateColors = nullptr; // holds itemRestoreDefaultColors
    TMenuItem* itemRestoreDefaultColors = nullptr;
    TActionList* actionManager = nullptr;
    TAction* actionAdd = nullptr;
    TAction* actionRemove = nullptr;
    TAction* actionMoveUp = nullptr;
    TAction* actionMoveDown = nullptr;
    TAction* actionUpdateColors = nullptr;
    TAction* actionRestoreDefaultColors = nullptr;

private:
    void createControls();
    void initGrid();
    // Row count, no checks, repaint.
    void showRows();
    // Swaps the columns at index and index + 1 and follows with the row.
    void swapColumns(size_t index, int rowStep);
    bool defaultEditGradient(exporter::Column& column);
    // The column at the index, when it is still the one a modal dialog was
    // opened on: no change of the columns since `changes` (columnChanges
    // then) and the column there holds the same property. Null otherwise.
    exporter::Column* columnAgain(size_t index, const exporter::Column& was, uint64_t changes);
    // Counts the changes of the columns the page made or was told of
    // (updateView): a dialog's result goes only into columns unchanged
    // since it opened.
    uint64_t columnChanges = 0;
    bool editPending = false;     // a WM_COLUMNS_EDIT is on its way
    bool gradientPending = false; // the grid's custom-editor message is on its way
    bool choosing = false;        // the chooser or the gradient editor is open
};

} // namespace gui
