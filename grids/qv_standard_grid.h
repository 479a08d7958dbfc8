#pragma once
// QV_standard_grid: the root of the library's grid chain. It keeps no cell
// contents: it asks its owner for every cell it draws, measures, hit-tests
// or edits (OnCellData, with a GridCellData record), draws each cell into
// the one off-screen bitmap all grids share and copies it to the window,
// sizes rows to their texts, stretches one align column over the spare
// width, shows sort arrows, links and check boxes, keeps a check per row and
// reports clicks, checks and selections through its own events.
//
// - Before the first paint (or UpdateView) the owner is never asked: row
//   heights keep their values and clicks on headers raise nothing.
// - Painting: the four areas of cells (fixed corner, fixed rows, fixed
//   columns, scrolling cells), each cell through the cell-data pipeline:
//   background (glass for the focused and selected cells, the header
//   gradient for header cells), the sort arrow and texts, the frame or grid
//   lines, the check box and the check mark of a checked row; the client
//   past the cells takes the colour set's Background.
// - Measuring uses the shared bitmap's canvas and never repaints: while
//   something is measured, row height changes do not reach the grid base.
// - Input (qv_standard_grid_input.cpp): row checks with the mouse (Shift
//   extends, Ctrl toggles) and keys (Ctrl+A, Shift+Up/Down), the selection
//   events, check-box and link clicks, the wheel moving the current row,
//   Ctrl+C copying the current cell's text, the custom editor raised after
//   the cell-data handler has returned, and the accessibility events that
//   announce the current cell (child id column + row * 1000 + 1).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/cmpt_common.h"
#include "grids/grid_cell_data.h"
#include "platform/vcl/grid/string_grid.h"

enum SORT_COL_TYPE { sctUp, sctDown, sctCount };

enum TChecksOption { ucDrawCheck, ucDrawSelected };
// A set of TChecksOption: bit (1 << option).
using TChecksOptions = uint32_t;
constexpr TChecksOptions checks_option(TChecksOption option) {
    return TChecksOptions(1) << option;
}

// The message a grid posts itself to raise OnCustomEditor.
constexpr uint32_t WM_GRID_CUSTOM_EDITOR = WM_USER + 32;

using TCellDataEvent = std::function<void(TObject* sender, GridCellData& data)>;
using TCellDrawBackgroundEvent = std::function<void(TObject* sender, TCanvas* canvas, TRect rect,
                                                    GridCellData& data, bool& drawDefault)>;
using TCellTextRectEvent = std::function<void(TObject* sender, TRect& rect, GridCellData& data)>;
using TCellFinishEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& data)>;
using TDrawCellSetRowHeightEvent = std::function<void(TObject* sender, int row, int& height)>;
using TChecksChangedEvent = std::function<void(TObject* sender, TRange range)>;
using TChecksRowChangedEvent = std::function<void(TObject* sender, int row, bool previous)>;
using TTopIndexChanged = std::function<void(TObject* sender, int col, int row)>;
using TCheckboxClickEvent = std::function<void(TObject* sender, GridCellData& data)>;
using TCheckboxDrawEvent = std::function<void(TObject* sender, TCanvas* canvas, int x, int y,
                                              GridCellData& data, bool& drawDefault)>;
using TLinkClickEvent =
    std::function<void(TObject* sender, GridCellData& data, std::u16string& text)>;
using TSelectCellExEvent = std::function<void(TObject* sender, GridSelectCell& cell)>;
using TCustomEditorEvent = std::function<void(TObject* sender, GridEditorCell& cell)>;

class QV_standard_grid : public TStringGrid {
public:
    explicit QV_standard_grid(TComponent* owner);
    ~QV_standard_grid() override;

    // --- Class-wide state -----------------------------------------------------
    static int referenceCount;
    // The tables given to each new grid (empty unless a descendant sets
    // them; a grid without tables uses the defaults of grid_fonts.h).
    static QV_FONT* DefaultFontTable;
    static const TEXT_ELEM* DefaultTextElemTable;
    // Touch mode: rows 8 pixels taller than the default at least, sizing
    // zones of 17 pixels instead of 7.
    static bool touchMode;
    // The wheel scrolls the view instead of moving the current row.
    static bool useWinScrolling;
    static SortArrows& sortArrows();
    static GridCheckboxImages CheckboxImages;
    static constexpr int minColumnWidth = 10;
    // The off-screen bitmap all grids draw into; its canvas measures.
    static TBitmap& bitmap();

    // --- Tables -----------------------------------------------------------------
    QV_FONT* FontTable() const { return fontTable_; }
    void SetFontTable(QV_FONT* table) { fontTable_ = table; }
    const TEXT_ELEM* TextElemTable() const { return textElemTable_; }
    void SetTextElemTable(const TEXT_ELEM* table) { textElemTable_ = table; }

    // --- Properties ---------------------------------------------------------------
    TPopupMenuBase* PopupMenuHead() const { return popupMenus_[1]; }
    void SetPopupMenuHead(TPopupMenuBase* menu) { setPopupMenu(1, menu); }
    TPopupMenuBase* PopupMenuData() const { return popupMenus_[0]; }
    // Index 0: the data cells' menu (also the control's); 1: the fixed rows'.
    void setPopupMenu(int index, TPopupMenuBase* menu);

    int AlignColNumber() const { return alignColNumber_; }
    void SetAlignColNumber(int value);
    int AlignColMinWidth() const { return alignColMinWidth_; }
    void SetAlignColMinWidth(int value);
    bool AlwaysSelectCell = false;
    bool ArrowsChangeRow = true;
    bool AutoRowHeight = true;
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool BlockFirstRow = false;
    QV_Colors* Colors() const { return colors_.get(); }
    void SetColors(const QV_Colors& colors);
    bool DblClickAdjustColumnSize = false;
    bool HighlightCurrentRow = false;
    // Data rows on one line, cut with an ellipsis.
    bool OneLineList = false;
    // The writers of OneLineList, SortColNumber and SortColType: on a change
    // the rows are measured again (one-line mode) and the grid repainted.
    void setOneLineList(bool value);
    bool ShowBorder() const { return showBorder_; }
    void setShowBorder(bool value);
    int SortColNumber = -1;
    void setSortColNumber(int value);
    SORT_COL_TYPE SortColType = sctDown;
    void setSortColType(SORT_COL_TYPE value);
    bool UseChecks() const { return useChecks_; }
    void setUseChecks(bool value);
    TChecksOptions UseChecksOptions = 0;
    TColor HeaderGradientHi() const { return headerGradientHi; }
    TColor HeaderGradientLo() const { return headerGradientLo; }

    // --- Events -------------------------------------------------------------------
    TCellDataEvent OnCellData;
    TCellDrawBackgroundEvent OnCellDrawBackground;
    TCellTextRectEvent OnCellTextRect;
    TCellFinishEvent OnCellFinish;
    TDrawCellSetRowHeightEvent OnDrawCellSetRowHeight;
    TNotifyEvent OnColSizeChanged;
    TNotifyEvent OnRowSizeChanged;
    TChecksChangedEvent OnCheckChanged;
    TChecksRowChangedEvent OnCheckRowChanged;
    TTopIndexChanged OnClickHead;
    TTopIndexChanged OnDblClickHead;
    TMouseEvent OnBeforeMouseDown;
    TMouseEvent OnAfterMouseUp;
    TCheckboxClickEvent OnCheckboxClick;
    TCheckboxDrawEvent OnDrawCheckbox;
    TLinkClickEvent OnLinkClick;
    TSelectCellExEvent OnSelectCellEx;
    TCustomEditorEvent OnCustomEditor;

    // --- View and repaint control ------------------------------------------------
    virtual void DontUpdateView();
    virtual void UpdateView();
    virtual void DenyRepaint();
    virtual void AllowRepaint();
    virtual bool CanRepaint();
    bool ValidData() const { return validData; }
    virtual void setValidData(bool value);
    void setRow(int row);
    int getRow() const { return Row(); }

    // --- Cell data and measuring --------------------------------------------------
    // The cell-data pipeline for a cell into cellData; false when refused.
    // Without a draw state the grid's (getGridDrawState) is taken.
    bool getCellData(int col, int row, const TRect& rect, bool editorRequest = false);
    bool getCellData(int col, int row, const TRect& rect, TGridDrawState drawState,
                     bool editorRequest);
    GridCellData& CellData() { return cellData; }
    // The fonts and colours of cellData recomputed from its state flags and
    // text element; the measuring canvas takes its font.
    void updateFontsAndColors();
    uint32_t GetCellState(int col, int row);
    TGridDrawState getGridDrawState(int col, int row);
    int AdjustRowNumber(int row);
    std::u16string GetCellText(int col, int row);
    virtual int GetCellTextWidth(int col, int row);
    int UpdateRowHeight(int row, bool editing = false);
    // DefaultRowHeight becomes the height of "Mg" in an ordinary cell.
    void SetDefaultRowHeight();
    using TStringGrid::SetDefaultRowHeight;
    int CalcCellHeight(GRID_CELL_TYPE type, int width, uint32_t textFlags,
                       const std::u16string& text);
    int CalcCellHeight(const QV_FONT& font, int width, uint32_t textFlags,
                       const std::u16string& text);
    int CalcCellWidth(GRID_CELL_TYPE type, const std::u16string& text, bool addSpace,
                      bool addCharWidth);
    const QV_FONT& GetQvFont(GRID_CELL_TYPE type);
    const QV_FONT& getQvFont(int index);
    int getTextElemIndex(GRID_CELL_TYPE type) const { return GetCellTypeTextElem(type); }
    virtual int calculateCellHeight(const std::u16string& text, int fontIndex);
    virtual int calculateCellWidth(const std::u16string& text, int fontIndex);
    bool isMetering() const { return measuring > 0; }
    TCanvas* measuringCanvas();
    // The cell and text rectangles inside the bitmap of the cell last run
    // through the pipeline.
    const TRect& BitmapRect() const { return bitmapRect; }
    TRect& TextRect() { return textRect; }

    // Row heights.
    void CheckVisibleRowsHeight();
    void checkAllRowsHeight();
    void updateColsRowsSizes(int width);

    // --- Drawing helpers for owners --------------------------------------------
    void DrawCellBackGround(TCanvas* canvas, const TRect& rect, GridCellData& data);
    void DrawGlassCellBackground(TCanvas* canvas, const TRect& rect, TColor color);
    void DrawCellText(TCanvas* canvas, const std::u16string& text, const TRect& rect,
                      const TEXT_ELEM& elem, uint32_t textFlags);
    void DrawCheckSymbol(const TEXT_ELEM& elem, const TRect& rect);

    // --- Column fitting -----------------------------------------------------------
    void adjustColumnSize(int col, int maxRows = -1);
    int getCellsMaxWidth(int col, int maxRows = -1);
    void setColWidths(int col, int width);
    int getColWidths(int col) const { return ColWidths(col); }
    int getNearestVisibleColumn(int col) const;

    // --- Checks -------------------------------------------------------------------
    virtual bool getChecks(int row);
    virtual bool checkRow(int row, bool checked);
    bool IsChecked() const { return checkCount != 0; }
    int CheckCount() const { return checkCount; }
    void ClearChecks();
    void CheckAll();
    void SetCheckAdd(int row);
    void SetCheckOnly(int row);
    void SetCheckUpTo(int row);

    // --- Selection, editors, clipboard ------------------------------------------
    bool SelectCell(int col, int row) override;
    virtual bool initCellSelecting(int col, int row);
    virtual bool invokeOnSelectCellEvents(int col, int row);
    GridSelectCell& SelectCellData() { return selectCell; }
    void SelectRow(int row);
    void notifyWinEvents(int col, int row);
    bool noWinEvents = false;
    // The accessibility child id of a cell.
    static int CellChildId(int col, int row) { return col + row * 1000 + 1; }
    void InvokeCustomEditor(GridCellData& data);
    GridEditorCell& EditorCell() { return editorCell; }
    void CopyCellToClipboard(int col, int row);
    void CopyActiveCellToClipboard();
    virtual void handleArrowsChangeRow(WORD& key);
    void GetCellFromCursor(int& col, int& row);
    void getCellFromCursor(int& col, int& row);
    void UpdateFrame();

    // --- Overridden hooks -------------------------------------------------------
    void Paint() override;
    void PaintBorder(TCanvas& canvas) override;
    // 17 pixels in touch mode, else 7.
    int SizingZone() const override;
    TInplaceEdit* CreateEditor() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
    void WndProc(TMessage& message) override;
    bool HandleEvent(QEvent* event) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void TopLeftChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void Resize() override;

protected:
    virtual bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState);
    virtual void drawCellBackground();
    virtual void finishCellDrawing();
    virtual void invokeCellDataEvent();
    virtual void recalcAlignColSize(int width);
    void Notification(TComponent* component, TOperation operation) override;

    GridCellData cellData;
    GridSelectCell selectCell;
    GridEditorCell editorCell;
    TRect bitmapRect;
    TRect textRect;
    bool skipPaint = false;
    bool canRepaint = true;
    bool validData = false;
    bool cellDrawing_ = false;
    bool alignColClipped = false;
    std::vector<bool> checks;
    int measuring = 0;
    int checkCount = 0;
    int checkAnchor = 0;
    int mouseDownRow = -1;
    int rowBeforeClick = 0;

private:
    void customPaint();
    void customDrawCells(int firstCol, int firstRow, int left, int top, int right, int bottom,
                         TGridDrawState areaState, const TGridDrawInfo& info);
    void drawCell(int col, int row, const TRect& rect, TGridDrawState state);
    void drawCellText();
    // The text colour, or the nearest shade of it that reads on the cell's
    // background as it is drawn (5:1 against each of its colours).
    TColor readableCellTextColor(TColor color) const;
    void drawSortArrow();
    void drawCellFrame(TCanvas* canvas);
    void drawCellCheckbox(TCanvas* canvas);
    int findRowHeight(int col, int row, bool editing);
    bool canCheckRowHeights() const;
    void checkboxClick(int col, int row, GridCheckboxButton button);
    void linkClick(int col, int row);
    void colorsChanged();
    // The row-height handling (the base's scroll range and repaint, a
    // descendant's in-cell editor) once measuring is over, when rows took
    // new heights.
    void rowHeightsSettled();

    QV_FONT* fontTable_ = nullptr;
    const TEXT_ELEM* textElemTable_ = nullptr;
    TPopupMenuBase* popupMenus_[2] = {nullptr, nullptr};
    int alignColNumber_ = -1;
    int alignColMinWidth_ = 0;
    bool autoSize_ = false;
    bool showBorder_ = true;
    bool useChecks_ = true;
    std::unique_ptr<QV_Colors> colors_;
    TColor headerGradientHi = clBtnFace;
    TColor headerGradientLo = clBtnFace;
    bool checkingAllRows_ = false;
    bool checkingVisibleRows_ = false;
    bool rowsResized_ = false; // rows took new heights while measuring
    TPoint hitPoint_{-1, -1};  // the last hit-test point
};
