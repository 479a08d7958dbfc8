#pragma once
// The cell data record and the small types that travel with it through the
// grid events. The grids keep no cell contents: for every cell they draw,
// measure, hit-test or edit they fill one GridCellData with defaults and
// hand it to their owner (OnCellData), which writes the text and chooses
// flags, colours, fonts, check box and editor. The field meanings and bit
// values are a contract between the grids and every window that fills them.
//
// Also here: the editor and selection records (GridEditorCell,
// GridSelectCell), a range of rows (TRange), the iterators over checked rows
// (GridIterator, ReverseGridIterator: over the current row when none is
// checked), the check-box images and sort arrows the grids share, and the
// free measuring helpers. (PointInGridRect is the grid base's,
// platform/vcl/grid/custom_grid.h.)
#include <cstdint>
#include <memory>
#include <string>

#include "base/smp_tree.h"
#include "grids/grid_fonts.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/graphics/images.h"
#include "platform/vcl/grid/custom_grid.h"

class QV_standard_grid;

// The kind of a cell; each kind takes its text element (getTextElemIndex).
enum GRID_CELL_TYPE : int32_t {
    gctCell = 0,           // element 9, plain fill
    gctHeader = 1,         // row 0 of the fixed rows: element 1, header gradient
    gctHeaderReversed = 2, // element 9, the header gradient upside down
    gctHeaderStyle = 3,    // element 9, header gradient
    gctEstimateName = 4,   // element 18
    gctChapterName = 5,    // element 15
    gctGroupName = 6,      // element 14
    gctElementName = 7,    // element 5
    gctEmptyText = 8,      // the placeholder of an empty list: element 2
    gctBrowsedText = 9,    // element 11
    gctComment = 10,       // element 20
};

// stateFlags bits (0x0400 has no meaning).
constexpr uint32_t GCS_SELECTED = 0x0001;
constexpr uint32_t GCS_FOCUSED = 0x0002;
constexpr uint32_t GCS_FIXED = 0x0004;
constexpr uint32_t GCS_EDITOR_OFF = 0x0008; // no in-cell editor; colours of element 8
constexpr uint32_t GCS_EDITOR_ON = 0x0010;
constexpr uint32_t GCS_MERGED = 0x0020; // the text runs on over the next cell
constexpr uint32_t GCS_BOLD = 0x0040;
constexpr uint32_t GCS_ERROR = 0x0080;
constexpr uint32_t GCS_GLASS = 0x0100; // glass band mixed with the background
constexpr uint32_t GCS_TREE = 0x0200;
constexpr uint32_t GCS_STRIKEOUT = 0x0800;
constexpr uint32_t GCS_CHECKBOX = 0x1000;
constexpr uint32_t GCS_EDITOR_RECT = 0x2000; // the editor's rectangle is being computed
constexpr uint32_t GCS_ITALIC = 0x4000;
constexpr uint32_t GCS_LINK = 0x8000;

// drawFlags bits (0x04 and 0x10 are set by default and have no effect).
constexpr uint32_t GDF_TEXT = 0x01;
constexpr uint32_t GDF_BACKGROUND = 0x02;
constexpr uint32_t GDF_BOTTOM_LINE = 0x08;
constexpr uint32_t GDF_RIGHT_LINE = 0x20;
constexpr uint32_t GDF_DEFAULT = 0x3F;

// The text colour of a link cell (blue).
constexpr TColor LinkTextColor = TColor(0x00FF0000);

enum GridCheckboxState : int32_t {
    gcbUnchecked = 0,
    gcbChecked = 1,
    gcbMixed = 2,
    gcbNone = 3, // no check-box image
};

enum GridCheckboxButton : int32_t {
    gcbNoButton = 0,
    gcbSpace = 1,
    gcbLeft = 2,
    gcbRight = 3,
    gcbMiddle = 4,
};

class GridCellData {
public:
    GridCellData();

    int32_t col = 0;
    int32_t colId = 0;
    int32_t row = 0; // the adjusted row
    std::u16string text;
    std::u16string text2; // under the main text, in text element 19
    TRect rect;
    GRID_CELL_TYPE cellType = gctCell;
    uint32_t stateFlags = 0;
    uint32_t textFlags = 0; // DrawText format bits
    uint32_t drawFlags = 0;
    bool editorRequest = false;
    TColor textColor = clNone;
    TColor backColor = clNone;
    TColor borderColor = clNone;
    int32_t fontSize = 0; // points; 0 keeps the element font's
    GridCheckboxState checkState = gcbUnchecked;
    bool enabled = true;
    GridCheckboxButton checkButton = gcbNoButton;
    int64_t tag = 0;
    TEXT_ELEM textElem{};
    TGridDrawState drawState = 0;
    QV_standard_grid* grid = nullptr;

    // Fills the record for cell (c, r) of the owner's grid.
    void init(QV_standard_grid* owner, int c, int r, const TRect& cellRect, TGridDrawState state);
    void initCellState();
    void initCellType();
    void initTextFormat();

    void AddStateFlag(uint32_t mask) { stateFlags |= mask; }
    void RemoveStateFlag(uint32_t mask) { stateFlags &= ~mask; }
    bool IsStateFlag(uint32_t mask) const { return (stateFlags & mask) == mask; }
    void AddTextFlag(uint32_t mask) { textFlags |= mask; }
    void RemoveTextFlag(uint32_t mask) { textFlags &= ~mask; }
    bool IsTextFlag(uint32_t mask) const { return (textFlags & mask) == mask; }
    void AddDrawFlag(uint32_t mask) { drawFlags |= mask; }
    void RemoveDrawFlag(uint32_t mask) { drawFlags &= ~mask; }
    bool IsDrawFlag(uint32_t mask) const { return (drawFlags & mask) == mask; }

    void DisableEditor();
    void EnableEditor();

    int getTextElemIndex() const;
    // Resolves textElem: the cell type's element, then editor off, fixed,
    // selected, focused, link and the handler's colours, later ones winning.
    void UpdateFontAndColors();
    // The canvas takes the cell's font (with the state's styles and size).
    void setCanvasFont(TCanvas* canvas) const;
    TColor GetTextColor() const;
    TColor GetBorderColor(TColor defaultColor) const;

    // Asks the grid to raise OnCustomEditor for this cell once the current
    // handler has returned.
    void InvokeCustomEditor();
    // The placeholder message of an empty list over the whole row.
    void SetEmptyText(const std::u16string& value);
    void SetMergedCell(bool selectOnCurrentRow);
    // A text that begins (after blanks) with "http://" or "https://".
    void CheckIsTextLink();

    // The text element table in use (the grid's, else the default).
    const TEXT_ELEM* textElemTable() const;
};

// The text element index of a cell type.
int GetCellTypeTextElem(GRID_CELL_TYPE type);

struct GridEditorCell {
    int32_t row = 0;
    int32_t col = 0;
    int32_t colId = 0;
    std::u16string text;
    int64_t tag = 0;
};

struct GridSelectCell {
    int32_t oldRow = 0, oldCol = 0, oldColId = 0;
    int32_t newRow = 0, newCol = 0, newColId = 0;
    bool canSelect = true;
    int32_t cause = 0; // 1 the mouse, 2 the keyboard, 3 the wheel, 0 anything else
    void* rowObject = nullptr;
};

// Rows first to last, inclusive.
struct TRange {
    int32_t first = 0;
    int32_t last = 0;
    bool operator==(const TRange&) const = default;
};

class GridCheckboxImages {
public:
    TImageList* images = nullptr; // not owned
    int32_t checkedIndex = -1;
    int32_t uncheckedIndex = -1;
    int32_t mixedIndex = -1;

    // The image of the state at (x, y), enabled or greyed; nothing without
    // an image list or for gcbNone.
    void DrawCheckbox(TCanvas* canvas, int x, int y, GridCheckboxState state, bool enabled) const;
    int getImageWidth() const;
    int getImageHeight() const;
};

class SortArrows {
public:
    SortArrows() = default;
    SortArrows(const SortArrows&) = delete;
    SortArrows& operator=(const SortArrows&) = delete;
    // The bitmaps "UP" and "DOWN", loaded on first use and kept.
    TBitmap* GetBitmapArrowUp();
    TBitmap* GetBitmapArrowDown();

    std::unique_ptr<TBitmap> arrowUp;
    std::unique_ptr<TBitmap> arrowDown;
};

// The checked rows of a grid in order, or its current row when none is
// checked.
class GridIterator {
public:
    GridIterator(QV_standard_grid* grid, bool clearOnDestroy);
    ~GridIterator();
    GridIterator(const GridIterator&) = delete;
    GridIterator& operator=(const GridIterator&) = delete;
    // With no check: the start row (the current row for -1); otherwise the
    // first checked data row, or -1.
    int GetFirst(int start = -1);
    // The next checked row, or -1.
    int GetNext();

    int32_t row = 0;
    bool clearOnDestroy = false;
    QV_standard_grid* grid = nullptr;
};

// The checked rows from the last up, or the current row when none is checked.
class ReverseGridIterator {
public:
    ReverseGridIterator(QV_standard_grid* grid, bool clearOnDestroy);
    ~ReverseGridIterator();
    ReverseGridIterator(const ReverseGridIterator&) = delete;
    ReverseGridIterator& operator=(const ReverseGridIterator&) = delete;
    int GetFirst();
    int GetNext();

    int32_t row = 0;
    bool clearOnDestroy = false;
    QV_standard_grid* grid = nullptr;
};

// The height of a text in a cell of the width (the context carries the
// font): the font height + 4 for an empty text, at least minLines lines.
int calcCellHeight(HDC dc, const QV_FONT& font, int width, int minLines, const std::u16string& text,
                   uint32_t textFlags);
// The measured height alone.
int calcCellHeight(HDC dc, int width, int margin, uint32_t textFlags, const std::u16string& text);
// The width of a text on the context (its right edge measured), plus 10 with
// addSpace and an average character width with addCharWidth; the measured
// rectangle into rect when given (its extent is the limit, less a character
// width with addCharWidth).
int calcCellWidth(HDC dc, const QV_FONT& font, const std::u16string& text, bool addSpace,
                  bool addCharWidth, uint32_t textFlags, TRect* rect = nullptr);

// A node's tri-state check as a cell check box: 0 to 3 as they are, any
// other value 3.
GridCheckboxState set_visible_3_image_index(VISIBLE_3_type state);
