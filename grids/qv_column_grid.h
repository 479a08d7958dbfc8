#pragma once
// QV_column_grid: an editors grid whose columns are addressed by a stable
// column id instead of their position, so that columns can be hidden,
// reordered and given per-column settings (caption, width mask, editor,
// hint, share of the spare width) while the windows that use the grid keep
// talking in ids.
//
// - Ids and positions: a column id is the fixed index of a column in the
//   grid's column table (Columns); a position is where it is shown now.
//   col_ids (position -> id) and col_nrs (id -> position) are always inverse
//   permutations. Until init_grid has run, ids are positions.
// - Set-up from two static records every window declares: INIT_GRID (the
//   counts, the align column, the grid id) and a GRID_COLUMN table (one
//   entry per column id). Captions are drawn into header row 0, wrapped
//   between words and never inside one: a word wider than its cell is cut
//   with "..." after it.
// - Hidden columns keep their last width and get it back when shown again;
//   they never count against the fixed area (setFixedCols), and the current
//   cell steps over them (and over hidden rows) in either direction.
// - Align column id -2: every shown column whose Align is set shares the
//   spare width, the last one taking the rest of the division.
// - The top-left cell carries a small button that opens the header menu
//   (fit column widths, the one-line list), unless ShowButtonAndMenu is off.
// - Rows are dragged with goRowMoving once the mouse has moved 11 pixels,
//   as OnCanDragRow and OnCanDropRow allow.
// - Screen readers hear the grid through its accessibility object
//   (grids/qv_grid_accessible.h), made with the grid and bound to its window
//   while EnableAccessibility is on (the default).
// - The header menu's column dialog (grids/dlg_cols.h) shows, hides and
//   reorders the columns; its export (grids/qv_grid_export.h) writes what
//   the grid shows to a workbook or a CSV file, offered only while the
//   class-wide SaveDialog is set.
// - Column layouts are kept by Id in the class-wide layout store GridsConfig
//   (grids/grids_config.h); without one they are neither loaded nor saved.
#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

#include "grids/qv_editors_grid.h"
#include "grids/qv_grid_accessible.h"
#include "platform/vcl/forms/menus.h"

// The set-up of a grid, declared as static data by the windows.
struct INIT_GRID {
    int32_t ColCount;
    int32_t RowCount;
    int32_t AlignColId; // -1 none; -2: the columns with Align share the spare width
    int32_t FixedCols;
    int32_t FixedRows;
    char Id[128]; // zero-terminated
    int32_t TreeColId;
    bool ExtraCaptionSpace; // default widths but the first's reserve 21 pixels more
};

// One column of a set-up table, in id order.
struct GRID_COLUMN {
    const char* id;
    const char16_t* caption; // a text key with EnableColumnLocalization; may be null
    const char16_t* mask;    // sample text of the default width; may be null
    int32_t width;           // 0: from mask and caption
    bool hidden;
};

class QV_column_grid;
class QV_save_dialog;
class Tdlg_cols;
class DARAViroZuzudER5;
namespace config {
class GridsConfig;
class Grid;
} // namespace config

// One column of the table; its index in the collection is its column id.
class QV_column : public TCollectionItem {
public:
    explicit QV_column(TCollection* collection);

    std::string Id; // empty ids become the decimal column number at set-up
    std::u16string Caption;
    std::u16string Mask;
    int Width = 0; // 0: computed from mask and caption
    bool Hidden = false;
    bool Disabled = false; // the user may not show or hide it
    bool Align = false;    // shares the spare width when the align column id is -2
    bool Hint = false;     // its clipped texts show the hint even in one-line mode
    TWinControl* Editor = nullptr;
    int Tag = 0;
    bool Visible() const { return visible_; }
    // False also hides the column in the grid.
    void SetVisible(bool value);
    void Disable(bool hidden);
    void Enable(bool hidden);
    // Caption + " (" + Mask + ") = " + the editor's name.
    std::u16string GetDisplayName() const;
    void Assign(const TPersistent& source) override;

private:
    bool visible_ = true;
};

// The columns of a grid (owned; the grid is their owner).
class QV_columns : public TCollection {
public:
    explicit QV_columns(QV_column_grid* grid);
    QV_column_grid* Grid() const { return grid_; }
    QV_column* Column(int id) const {
        return id >= 0 && id < Count() ? static_cast<QV_column*>(Items(id)) : nullptr;
    }
    QV_column* AddColumn() { return static_cast<QV_column*>(Add()); }

private:
    QV_column_grid* grid_;
};

using TCanDragDrop = std::function<void(TObject* sender, int origin, int destination,
                                        TPoint& mousePt, bool& accept)>;
using TGetEditorEvent =
    std::function<void(TObject* sender, int colId, int row, TWinControl*& editor)>;
// Paints a cell's background in place of the grid (canvas, column, row,
// its text element, the rectangle, two integers and a flag); published for
// the windows, the grid itself never raises it.
using TDrawBackground =
    std::function<void(TObject* sender, TCanvas* canvas, int col, int row, const TEXT_ELEM& elem,
                       const TRect& rect, int value1, int value2, bool flag)>;

// Fill the workbook (or the CSV lines) in place of the grid's own export.
using TExportXlsEvent = std::function<void(TObject* sender, DARAViroZuzudER5* workbook)>;
using TExportCsvEvent = std::function<void(TObject* sender, TStringList* lines)>;

class QV_column_grid : public QV_editors_grid {
public:
    // Captions in GRID_COLUMN tables are text keys (the plug-in turns it on).
    static bool EnableColumnLocalization;
    // The header menu's images (none by default).
    static TImageList* Images;
    // The export's save dialog; without one the export item is hidden and
    // the export does nothing (not owned).
    static QV_save_dialog* SaveDialog;
    // False: the export item is disabled (read when a grid is made).
    static bool EnableExport;
    // False: a grid made now answers screen readers with the window's plain
    // answers (read when a grid is made; setEnableAccessibility changes one
    // grid).
    static bool EnableAccessibility;
    // The column layout store; without one layouts are neither loaded nor
    // saved (not owned).
    static config::GridsConfig* GridsConfig;

    explicit QV_column_grid(TComponent* owner);
    ~QV_column_grid() override;

    // --- Properties -----------------------------------------------------------------
    int ButtonWidth() const { return buttonWidth_; }
    void setButtonWidth(int value);
    bool ShowButtonAndMenu() const { return showButtonAndMenu_; }
    void setShowButtonAndMenu(bool value);
    QV_columns& Columns() { return columns_; }
    void setColumns(const QV_columns& columns) { columns_.Assign(columns); }
    std::u16string DocumentName;
    std::u16string Id;
    // The fixed column count asked for (setFixedCols); the grid's own count,
    // which skips hidden leading columns, is TCustomGrid::FixedCols().
    int FixedCols() const { return fixedColsStored_; }
    // Off: screen readers get the window's plain answers.
    void setEnableAccessibility(bool value);
    // The accessibility object (null while EnableAccessibility is off).
    QV::GridAccessible* Accessibility() const { return accessible_; }

    TNotifyEvent OnOneLineListChanged;
    TNotifyEvent OnBeforePopupGridMenu;
    TNotifyEvent OnColumnDialogClose;
    TCanDragDrop OnCanDragRow;
    TCanDragDrop OnCanDropRow;
    TGetEditorEvent OnGetEditor;
    TExportXlsEvent OnExportXls;
    TExportCsvEvent OnExportCsv;
    TDrawBackground OnDrawBackground;

    // --- Set-up ----------------------------------------------------------------------
    // Rebuilds Columns from the table, then init_grid(record, false).
    void init_grid(const INIT_GRID* record, const GRID_COLUMN* columns);
    // Sets the grid up from the record and the columns in Columns.
    void init_grid(const INIT_GRID* record, bool no_update);
    bool ColumnMechanism() const { return column_mechanism; }
    // Shows or hides the header menu's column dialog item (hidden until
    // init_grid shows it).
    void setMenuColsVisible(bool visible);
    void SetDocumentNameFromFileName(const std::u16string& file);
    const std::u16string& DocumentFolder() const { return document_folder; }
    std::u16string getGridTitle() const;

    // --- Ids and positions -------------------------------------------------------------
    int get_col_id(int pos) const;
    int get_col_nr(int id) const;
    int getCurrentColId() const { return get_col_id(Col()); }
    int getColCount() const { return ColCount(); }
    // Sets the column count and forgets any reordering.
    void setColCount(int count);
    bool getColHidden(int id) const;
    void setColHidden(int id, bool hide);
    void ColDisable(int id, bool hide);
    int getColWidths(int pos) const { return ColWidths(pos); }
    void setColWidths(int pos, int width);
    void set_width(int id, int width);
    // The first shown position after the id's (after the fixed area for
    // -1); 0 for none.
    int GetFirstVisibleCol(int id) const;
    // The nearest shown position before the id's (from the end for -1),
    // not in the fixed area; 0 for none.
    int GetLastVisibleCol(int id) const;
    int GetFirstVisibleColId(int id) const { return get_col_id(GetFirstVisibleCol(id)); }
    int getAlignColId() const { return get_col_id(AlignColNumber()); }
    void setAlignColId(int id) { SetAlignColNumber(get_col_nr(id)); }
    bool getAlignColFixed() const;
    void setAlignColFixed(bool value);
    // The sort column as an id (the published SortColId: getSortColId reads
    // it, setSortColId writes it).
    int SortColId() const { return getSortColId(); }
    int getSortColId() const { return get_col_id(SortColNumber); }
    void setSortColId(int id);
    void setFixedCols(int count);
    TWinControl* getColEditors(int id) const {
        return QV_editors_grid::getColEditors(get_col_nr(id));
    }
    void setColEditors(int id, TWinControl* control) {
        QV_editors_grid::setColEditors(get_col_nr(id), control);
    }
    void ExchangeColumns(int a, int b, bool exchangeWidths);
    // The header menu's width fitting.
    void AdjustAllColSizes(int mode);
    // The header menu's one-line toggle.
    void switchOneLineList();
    // --- The layout store (grids/grids_config.h) ------------------------------------------
    // Both act only with ids in force, a store and a non-empty Id.
    void WriteColumnsToConfig();
    void ReadColumnsFromConfig();
    // Writes the order, widths and hidden states into the entry.
    void SetColumnsToGridData(config::Grid* grid);
    // Applies a stored layout: stored columns the grid lacks are dropped,
    // grid columns the layout lacks get their set-up values. A layout that
    // does not name every grid column exactly once after that (a column
    // named twice, too many columns) is refused: false, and the grid keeps
    // its own layout.
    bool SetColumnsFromGridData(config::Grid* grid);
    void addMissingColumns(config::Grid* grid);
    // The first column id with that Id, or -1.
    int getColumnIdFromString(const std::string& id) const;
    // The in-cell editors by column id, and put back on their ids.
    std::vector<TWinControl*> saveColEditors() const;
    void restoreColEditors(const std::vector<TWinControl*>& editors);

    // --- The column dialog (grids/dlg_cols.h) ----------------------------------------------
    void executeColumnDialog();
    void load_cols_to_list(Tdlg_cols* dialog);
    // The set-up order, widths and hidden states again.
    void set_to_default();

    // --- The export (grids/qv_grid_export.h) -----------------------------------------------
    // The menu command: the save dialog, then the file, then, when asked,
    // the file opened in its program.
    void ExportGridToFile();
    // False when the file could not be written (the user was told).
    bool ExportToCsv(const std::u16string& file);
    void exportCsvContent(TStringList* lines);
    bool ExportToXls(const std::u16string& file);
    bool trySaveXls(DARAViroZuzudER5* workbook, const std::u16string& file);
    // The cell prepared and its cell data asked for, as for drawing; false
    // for a cell that is not drawn (a hidden column or row).
    bool prepareExportCell(int col, int row);
    const GridCellData& exportCell() const { return cellData; }
    GridCellData& exportCell() { return cellData; }
    // The font and colours of the top-left cell drawn as a fixed cell (or
    // as a normal one).
    void get_default_colors(bool fixed, TEXT_ELEM& out);

    // --- Header button and menu ---------------------------------------------------------
    bool pointInMenuButtonRect(int x, int y) const;
    bool MenuButtonDown() const { return menu_button_down; }
    TPopupMenu* GridMenu() const { return menu_; }
    virtual void popupGridMenu();

    // --- Overridden hooks -----------------------------------------------------------------
    bool SelectCell(int col, int row) override;
    void handleArrowsChangeRow(WORD& key) override;
    bool invokeOnSelectCellEvents(int col, int row) override;
    TWinControl* getEditorForCell(int col, int row) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void ColWidthsChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    bool BeginRowDrag(int& origin, int& destination, TPoint mousePt) override;
    bool EndRowDrag(int& origin, int& destination, TPoint mousePt) override;

protected:
    bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) override;
    void finishCellDrawing() override;
    void recalcAlignColSize(int width) override;
    // The header menu's items; descendants append theirs.
    void createMenuItems();
    TMenuItem* addMenuItem(const std::u16string& caption, int image,
                           std::function<void(TObject*)> onClick);
    void menuItemClick(TObject* sender);
    int FindColWidth(const std::u16string& mask, const std::u16string& caption, int extra);

    INIT_GRID initGrid_{};

private:
    void initColumnMechanism();
    void setInitGridDataToGrid(const INIT_GRID* record);
    void setDefaultColumnSettings();
    void assignEditorsFromColumns();
    void initHeaderCell();

    QV_columns columns_;
    std::vector<int> col_ids;    // position -> id
    std::vector<int> col_nrs;    // id -> position
    std::vector<int> col_widths; // id -> remembered width
    bool column_mechanism = false;
    bool showButtonAndMenu_ = true;
    int buttonWidth_ = 15;
    int fixedColsStored_ = 0;
    bool menu_button_down = false;
    std::u16string document_folder;
    TPopupMenu* menu_ = nullptr;
    int mouseDownY_ = 0;
    int pressCol_ = -1, pressRow_ = -1; // the cell under the last press
    bool enableAccessibility_ = true;
    QV::GridAccessible* accessible_ = nullptr; // one reference, the grid's
};
