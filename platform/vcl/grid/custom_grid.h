#pragma once
// The VCL's grid (TCustomGrid, with the events of its drawing grid) over a
// QAbstractScrollArea. The grid keeps no cell contents: it knows its counts,
// fixed areas, sizes, scrolling position, current cell and options, and has
// each cell painted through DrawCell.
//
// - Sizes: every column has a width and every row a height, the defaults
//   until set; -1 hides the cell: it takes no room, not even its grid line.
//   Setting DefaultColWidth (DefaultRowHeight) gives every column (row) the
//   default again.
// - The client area is the scroll area's viewport. Fixed columns and rows
//   stay; the others scroll by whole cells from LeftCol and TopRow. The
//   scroll bars count cells and follow the counts, sizes and client size;
//   a view left past its last page (the client grew, cells shrank or went)
//   moves back to the last page.
// - Painting: lines first, then the fixed corner, the fixed rows, the fixed
//   columns and the scrolling cells, each cell through DrawCell only when it
//   meets the region being painted; the client right of and below the cells
//   takes Color.
// - Interaction as the VCL's grid: SelectCell may veto a move of the current
//   cell; arrows, page keys, Home and End (with Ctrl) move it; the wheel
//   scrolls the view a row per notch; a drag at a column or row edge (inside
//   the sizing zone, SizingZone pixels wide) sizes it as the mouse moves; a
//   drag in a fixed column (row) moves a row (column) with goRowMoving
//   (goColMoving). Every change raises its hook (ColWidthsChanged,
//   RowHeightsChanged, TopLeftChanged, SizeChanged, ColumnMoved, RowMoved).
// - The in-place editor (CreateEditor, a plain edit) is shown over the
//   current cell in editor mode when CanEditShow allows it. With goEditing
//   a click on the current cell shows it when the button goes up, unless
//   the click became a double click (whose DblClick decides).
// - A context-menu request over the cells pops up the control's PopupMenu.
// - Resize (OnResize) runs whenever the client area changes its size: when
//   the window does and when a scroll bar comes or goes.
// - All grids share one off-screen bitmap for drawing a cell at a time
//   (CellBitmap), made with the first grid and freed with the last.
#include <QAbstractScrollArea>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/images.h"
#include "platform/vcl/grid/grid_axis.h"

class EInvalidGridOperation : public EVclError {
public:
    using EVclError::EVclError;
};

struct TGridCoord {
    int X = 0, Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

// A rectangle of cells, edges included.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};
bool PointInGridRect(int col, int row, const TGridRect& rect);

// How a cell is drawn.
using TGridDrawState = uint32_t;
constexpr TGridDrawState gdSelected = 0x1;
constexpr TGridDrawState gdFocused = 0x2;
constexpr TGridDrawState gdFixed = 0x4;

// The grid's options (the VCL's bits).
using TGridOptions = uint32_t;
constexpr TGridOptions goFixedVertLine = 1u << 0;
constexpr TGridOptions goFixedHorzLine = 1u << 1;
constexpr TGridOptions goVertLine = 1u << 2;
constexpr TGridOptions goHorzLine = 1u << 3;
constexpr TGridOptions goRowSizing = 1u << 6;
constexpr TGridOptions goColSizing = 1u << 7;
constexpr TGridOptions goRowMoving = 1u << 8;
constexpr TGridOptions goColMoving = 1u << 9;
constexpr TGridOptions goEditing = 1u << 10;
constexpr TGridOptions goRowSelect = 1u << 12;
constexpr TGridOptions goThumbTracking = 1u << 14;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

constexpr WORD VK_F2 = VK_F1 + 1;
// Scroll bars and their commands (WM_HSCROLL, WM_VSCROLL: the command in
// wParam's low word, the thumb position in its high word).
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;

class TCustomGrid;
class TGridWidget;

// The grid's in-place editor: an edit over the current cell that shows the
// grid's edit text and hands the grid what is typed.
class TInplaceEdit : public TEdit {
public:
    explicit TInplaceEdit(TCustomGrid* grid);
    TCustomGrid* Grid() const { return grid_; }
    // Takes the cell's text and places itself over the rectangle.
    void Move(const TRect& rect);
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void Change() override;

private:
    TCustomGrid* grid_;
};

using TDrawCellEvent =
    std::function<void(TObject* sender, int col, int row, const TRect& rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;
using TMovedEvent = std::function<void(TObject* sender, int fromIndex, int toIndex)>;

class TCustomGrid : public TWinControl {
public:
    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    QAbstractScrollArea* ScrollArea() const;
    // The viewport: the client area, where the cells are painted.
    QWidget* ClientWidget() const override;
    TRect ClientRect() const override;
    // Screen points to and from the client area (the viewport, inside the
    // frame and the border room).
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    // Structure.
    int ColCount() const { return colCount_; }
    void SetColCount(int value);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int value);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);

    // Sizes (-1 hides the cell).
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int index) const;
    void SetColWidths(int index, int value);
    int RowHeights(int index) const;
    void SetRowHeights(int index, int value);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int value);
    int GridWidth() const;  // the pixels the cells shown take across
    int GridHeight() const; // and down

    // Scrolling.
    int TopRow() const { return topLeft_.Y; }
    void SetTopRow(int value);
    int LeftCol() const { return topLeft_.X; }
    void SetLeftCol(int value);
    int VisibleRowCount() const; // scrolling rows shown whole
    int VisibleColCount() const;

    // The current cell and the selection.
    int Row() const { return current_.Y; }
    void SetRow(int value);
    int Col() const { return current_.X; }
    void SetCol(int value);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& value);
    // Makes the cell current when SelectCell allows it (and the anchor
    // follows unless moveAnchor is false).
    void FocusCell(int col, int row, bool moveAnchor = true);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions value);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    // The room around the client area (the window's border width), where
    // PaintBorder may draw.
    void SetBorderWidth(int value);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor value);
    // The width of the sizing zone at column and row edges (7 pixels); a
    // grid may widen it (for touch input, say).
    virtual int SizingZone() const { return sizingZone_; }
    void SetSizingZone(int value) { sizingZone_ = std::max(1, value); }

    // Geometry and hit tests, in client coordinates. A cell's rectangle
    // leaves out its grid line; an empty rectangle for a cell not shown.
    TRect CellRect(int col, int row) const;
    TRect BoxRect(int left, int top, int right, int bottom) const;
    // The cell a point lies in (a cell's grid lines belong to it); -1 for
    // a point outside the cells.
    void MouseToCell(int x, int y, int& col, int& row) const;
    TGridCoord MouseCoord(int x, int y) const;
    void CalcDrawInfo(TGridDrawInfo& info) const;
    // CalcDrawInfo for a client of that size.
    void CalcDrawInfoXY(TGridDrawInfo& info, int width, int height) const;
    // The state the mouse at (x, y) would start (sizing or normal), with the
    // index of the column or row sized, the edge and the offset to it.
    virtual void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                 int& sizingOfs, const TGridDrawInfo& info) const;
    TGridState GridState() const { return gridState_; }

    // Repaint requests.
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid();
    void InvalidateRect(const TGridRect& rect);

    // Editor mode: the in-place editor over the current cell.
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool value);
    void ShowEditor();
    void HideEditor();
    TInplaceEdit* InplaceEditor() const { return inplaceEdit_; }

    // The canvas of the paint in progress (null outside painting).
    TCanvas* Canvas() const { return paintCanvas_; }
    // Whether a rectangle meets the region being painted.
    bool RectVisible(const TRect& rect) const;
    // The bounds of the region being painted (empty outside painting).
    TRect PaintRect() const;

    // The off-screen bitmap all grids share for drawing a cell at a time.
    static TBitmap& CellBitmap();
    // Grids alive (the bitmap lives while there is one).
    static int GridCount();
    // The height of a horizontal scroll bar.
    static int HorizontalScrollBarHeight();

    // Events.
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;
    TMovedEvent OnColumnMoved, OnRowMoved;

    // Hooks.
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    void Paint() override;
    // Draws the room of the border (BorderWidth around the client, and the
    // frame), on a canvas over the whole window; nothing by default.
    virtual void PaintBorder(TCanvas& canvas);
    virtual bool SelectCell(int col, int row);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void TopLeftChanged();
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual bool BeginColumnDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool BeginRowDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool CheckColumnDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool CheckRowDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool EndColumnDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool EndRowDrag(int& origin, int& destination, TPoint mousePt);
    virtual bool CanEditShow();
    virtual TInplaceEdit* CreateEditor();
    virtual std::u16string GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const std::u16string& value);
    // The wheel turned by delta (120 a notch) at a screen point: OnMouseWheel
    // first; unless it handled the wheel, the view scrolls a row per notch.
    bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void WndProc(TMessage& message) override;
    bool HandleEvent(QEvent* event) override;

    // Moves a column or row to another index (widths or heights and the
    // current cell go with it) and raises ColumnMoved or RowMoved.
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);
    // Makes the cell current (SelectCell may veto) and, with show, scrolls
    // it into view.
    void MoveColRow(int col, int row, bool moveAnchor, bool show);
    // Scrolls by a scroll-bar command (SB_LINEUP ... SB_BOTTOM).
    void ModifyScrollBar(int scrollBar, int scrollCode, int pos);
    // The first scrolling column and row that still show the last column
    // and row whole.
    TGridCoord MaxTopLeft() const;
    // The move marker of a row or column drag (FMoveIndex to FMovePos).
    int MoveIndex() const { return moveIndex_; }
    int MovePos() const { return movePos_; }

protected:
    // The in-place editor's cell text went back and forth.
    void UpdateEdit();
    void HideEdit();
    // Starts a row drag (a derived grid does it from its own mouse moves):
    // the grid is then moving `row` as the mouse moves, until the release.
    void StartRowMoving(int row);
    void StartColumnMoving(int col);

private:
    friend class TGridWidget;
    friend class TInplaceEdit;
    void viewportEvent(QEvent* event, bool& handled);
    void paintViewport(const QRegion& region);
    void paintFrame();
    void drawLines(const TGridDrawInfo& info);
    void drawCells(int firstCol, int firstRow, int left, int top, int right, int bottom,
                   TColor color, TGridDrawState areaState, const TGridDrawInfo& info);
    void drawMoveMarker();
    void changeSize(int newColCount, int newRowCount);
    void initializeCurrent();
    void moveCurrent(int col, int row, bool moveAnchor, bool show);
    void moveTopLeft(int left, int top);
    void clampInView(TGridCoord coord);
    // The scroll bars' ranges and positions; a view past its last page
    // moves back (raising TopLeftChanged).
    void updateScrollRange();
    void setScrollBars(bool pullBack);
    void moveAndScroll(int mouse, int cellHit, const TGridAxisDrawInfo& axis, int scrollBar,
                       TPoint mousePt);
    void timerTick();
    void sizeTo(int x, int y);
    int resizeLine(const TGridAxisDrawInfo& axis) const;
    bool isActiveControl() const;
    void scrollBarMoved(int scrollBar, int value);

    TGridWidget* area_;
    int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
    std::vector<int> colWidths_, rowHeights_; // empty: all default
    TGridCoord topLeft_{1, 1}, current_{1, 1}, anchor_{1, 1};
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    bool defaultDrawing_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    TColor fixedColor_ = clBtnFace;
    int sizingZone_ = 7;

    TGridState gridState_ = gsNormal;
    int sizingIndex_ = -1, sizingPos_ = 0, sizingOfs_ = 0;
    int moveIndex_ = -1, movePos_ = -1;
    TPoint lastMouse_;
    QTimer timer_;

    bool editorMode_ = false;
    bool editOnRelease_ = false; // a left press on the current cell, no double click since
    TInplaceEdit* inplaceEdit_ = nullptr;
    int inplaceCol_ = -1, inplaceRow_ = -1;

    TCanvas* paintCanvas_ = nullptr;
    QRegion paintRegion_;
    bool updatingScrollBars_ = false;
    int wheelRest_ = 0; // wheel movement short of a notch
};
