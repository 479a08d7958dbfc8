// The cell data record: defaults for a cell, its state, type and text
// format, the font and colour resolution, placeholders, merged cells and
// links; the check-box images, sort arrows, iterators over checked rows and
// the free measuring helpers.
#include "grids/grid_cell_data.h"

#include <algorithm>

#include "controls/cmpt_common.h"
#include "grids/qv_standard_grid.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/resources.h"

namespace {

// The text element of each cell type 0 to 10.
constexpr int cell_type_elements[] = {9, 1, 9, 9, 18, 15, 14, 5, 2, 11, 20};

// substr stops at the end of the text, so a text shorter than the prefix merely compares unequal.
bool starts_with(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

int GetCellTypeTextElem(GRID_CELL_TYPE type) {
    // Keeps the index inside the table, which ends at gctComment; a type outside it is treated
    // like type 0, whose element is also 9.
    if (type < 0 || type > gctComment) return 9;
    return cell_type_elements[type];
}

GridCellData::GridCellData() = default;

// Resets the record for another cell, so one object can serve many cells in turn. The fields are
// set first because the three init steps at the end read grid, row and drawState. textElem is not
// touched: it belongs to the previous cell until UpdateFontAndColors is called.
void GridCellData::init(QV_standard_grid* owner, int c, int r, const TRect& cellRect,
                        TGridDrawState state) {
    grid = owner;
    col = colId = c;
    row = r;
    rect = cellRect;
    drawState = state;
    drawFlags = GDF_DEFAULT;
    tag = 0;
    editorRequest = false;
    text.clear();
    text2.clear();
    // clNone means that the cell has no colour of its own; UpdateFontAndColors and GetBorderColor
    // test for it.
    textColor = backColor = borderColor = clNone;
    fontSize = 0;
    checkState = gcbUnchecked;
    enabled = true;
    checkButton = gcbNoButton;
    initCellState();
    initCellType();
    initTextFormat();
}

void GridCellData::initCellState() {
    // The first match wins: a fixed cell is never marked selected, and a focused one is always
    // selected too. With row selection, the selected cells count as focused while the grid has the
    // focus, so the whole row looks alike.
    if (drawState & gdFixed)
        stateFlags = GCS_FIXED;
    else if (drawState & gdFocused)
        stateFlags = GCS_SELECTED | GCS_FOCUSED;
    else if (drawState & gdSelected)
        stateFlags = grid && (grid->Options() & goRowSelect) && grid->Focused()
                         ? GCS_SELECTED | GCS_FOCUSED
                         : GCS_SELECTED;
    else
        stateFlags = 0;
}

void GridCellData::initCellType() {
    // Only fixed cells of row 0 are headers; fixed cells in lower rows remain ordinary cells and
    // get their look from GCS_FIXED.
    cellType = row == 0 && (drawState & gdFixed) ? gctHeader : gctCell;
}

void GridCellData::initTextFormat() {
    textFlags = DT_WORDBREAK;
}

// Together with EnableEditor keeps the two flags exclusive. With neither set, as after init, the
// cell has made no choice.
void GridCellData::DisableEditor() {
    RemoveStateFlag(GCS_EDITOR_ON);
    AddStateFlag(GCS_EDITOR_OFF);
}

void GridCellData::EnableEditor() {
    RemoveStateFlag(GCS_EDITOR_OFF);
    AddStateFlag(GCS_EDITOR_ON);
}

int GridCellData::getTextElemIndex() const {
    return GetCellTypeTextElem(cellType);
}

// The grid's own table comes first, then the default shared by all grids, then the built-in one.
// Whichever is returned needs at least 21 elements, as cell types lead to indexes up to 20.
const TEXT_ELEM* GridCellData::textElemTable() const {
    if (grid && grid->TextElemTable()) return grid->TextElemTable();
    if (QV_standard_grid::DefaultTextElemTable) return QV_standard_grid::DefaultTextElemTable;
    return default_text_elem;
}

// Builds the look in layers, each overwriting the one before: the cell type, a switched-off
// editor, the state, a link, and last the cell's own colours. Flags and colours must therefore be
// set before the call. textElem is a copy, so the table stays unchanged.
void GridCellData::UpdateFontAndColors() {
    const TEXT_ELEM* table = textElemTable();
    textElem = table[getTextElemIndex()];
    if (stateFlags & GCS_EDITOR_OFF) {
        textElem.backColor = table[8].backColor;
        // Element 8's text goes with its background: on a background of the
        // owner's the cell keeps the text of its kind.
        if (cellType == gctCell && backColor == clNone) textElem.textColor = table[8].textColor;
    }
    // Takes over the colours only; the font index stays that of the cell type.
    const auto take = [&](int index) {
        textElem.textColor = table[index].textColor;
        textElem.backColor = table[index].backColor;
    };
    if (stateFlags & GCS_FIXED) take(1);
    if (stateFlags & GCS_SELECTED) take(4);
    // Must follow the selected step: a focused cell carries both flags and should end with element
    // 3, not 4.
    if (stateFlags & GCS_FOCUSED) take(3);
    if (stateFlags & GCS_LINK) textElem.textColor = LinkTextColor;
    if (textColor != clNone) textElem.textColor = textColor;
    if (backColor != clNone) textElem.backColor = backColor;
}

// Uses textElem.fontIndex, so UpdateFontAndColors has to run first. Styles and size come after
// Assign, which would otherwise replace them; the styles are added to those the font already has.
void GridCellData::setCanvasFont(TCanvas* canvas) const {
    if (!canvas) return;
    const QV_FONT& entry = grid ? grid->getQvFont(textElem.fontIndex)
                                : DefaultQvFontTable()[std::clamp(int(textElem.fontIndex), 0,
                                                                  DefaultFontElemCount - 1)];
    if (entry.font) canvas->Font.Assign(*entry.font);
    if (stateFlags & GCS_BOLD) canvas->Font.Style |= font_style(fsBold);
    if (stateFlags & GCS_ITALIC) canvas->Font.Style |= font_style(fsItalic);
    if (stateFlags & GCS_STRIKEOUT) canvas->Font.Style |= font_style(fsStrikeOut);
    if (stateFlags & GCS_LINK) canvas->Font.Style |= font_style(fsUnderline);
    if (fontSize != 0) canvas->Font.SetSize(fontSize);
}

TColor GridCellData::GetTextColor() const {
    // An error outranks every other colour, even the cell's own textColor.
    if (stateFlags & GCS_ERROR) return textElemTable()[16].textColor;
    return textElem.textColor;
}

TColor GridCellData::GetBorderColor(TColor defaultColor) const {
    return borderColor != clNone ? borderColor : defaultColor;
}

void GridCellData::InvokeCustomEditor() {
    if (grid) grid->InvokeCustomEditor(*this);
}

// Turns the cell into a placeholder across all columns: three columns of 100 with lines of 1 give
// a right edge of 303. The state flags are replaced, not added to, so selection and focus
// disappear as well.
void GridCellData::SetEmptyText(const std::u16string& value) {
    rect.Left = 0;
    int right = 0;
    if (grid) {
        for (int c = 0; c < grid->ColCount(); ++c)
            right += grid->ColWidths(c) + grid->GridLineWidth();
    }
    rect.Right = right;
    cellType = gctEmptyText;
    stateFlags = GCS_EDITOR_OFF;
    text = value;
    text2.clear();
    AddTextFlag(DT_CENTER);
}

// Judges the selection by row alone, since a merged cell may cover the current column without
// starting in it. Call it before UpdateFontAndColors, which turns the flags into colours.
void GridCellData::SetMergedCell(bool selectOnCurrentRow) {
    AddStateFlag(GCS_MERGED);
    if (grid && selectOnCurrentRow && row == grid->Row()) {
        AddStateFlag(GCS_SELECTED);
        if (grid->Focused()) AddStateFlag(GCS_FOCUSED);
    }
}

// Leading blanks are skipped in a view, so text itself is unchanged. The match is case-sensitive
// and looks only at the start; an address further inside the text makes no link.
void GridCellData::CheckIsTextLink() {
    std::u16string_view t = text;
    const auto blank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    };
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    if (starts_with(t, u"http://") || starts_with(t, u"https://")) AddStateFlag(GCS_LINK);
}

// --- Check-box images and sort arrows ---------------------------------------------

void GridCheckboxImages::DrawCheckbox(TCanvas* canvas, int x, int y, GridCheckboxState state,
                                      bool enabled) const {
    if (!images || !canvas) return;
    int index = -1;
    switch (state) {
    case gcbUnchecked:
        index = uncheckedIndex;
        break;
    case gcbChecked:
        index = checkedIndex;
        break;
    case gcbMixed:
        index = mixedIndex;
        break;
    default:
        return;
    }
    images->Draw(*canvas, x, y, index, enabled);
}

// Without an image list the size falls back to 16, so measuring still works.
int GridCheckboxImages::getImageWidth() const {
    return images ? images->Width() : 16;
}

int GridCheckboxImages::getImageHeight() const {
    return images ? images->Height() : 16;
}

// Loaded on first use and kept; the bitmap belongs to this object, and callers must not delete it.
TBitmap* SortArrows::GetBitmapArrowUp() {
    if (!arrowUp) {
        arrowUp = std::make_unique<TBitmap>();
        LoadBitmapResource(*arrowUp, "UP");
    }
    return arrowUp.get();
}

TBitmap* SortArrows::GetBitmapArrowDown() {
    if (!arrowDown) {
        arrowDown = std::make_unique<TBitmap>();
        LoadBitmapResource(*arrowDown, "DOWN");
    }
    return arrowDown.get();
}

// --- Iterators ------------------------------------------------------------------------

GridIterator::GridIterator(QV_standard_grid* g, bool clear) : clearOnDestroy(clear), grid(g) {}

// Clears the checks when the loop's iterator goes out of scope, if that was asked for. The grid
// must outlive the iterator.
GridIterator::~GridIterator() {
    if (clearOnDestroy && grid && grid->IsChecked()) grid->ClearChecks();
}

// With checked rows, returns the first of them and ignores start. Without any, returns start or
// the current row, and GetNext then gives -1, so the same loop handles one row or many.
int GridIterator::GetFirst(int start) {
    if (!grid) return -1;
    if (!grid->IsChecked()) {
        row = start == -1 ? grid->Row() : start;
        return row;
    }
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        if (grid->getChecks(r)) return row = r;
    }
    return row = -1;
}

int GridIterator::GetNext() {
    // Once the end is reached row is -1, and further calls keep returning -1 until GetFirst starts
    // again.
    if (!grid || !grid->IsChecked() || row < 0) return -1;
    for (int r = row + 1; r < grid->RowCount(); ++r) {
        if (grid->getChecks(r)) return row = r;
    }
    return row = -1;
}

ReverseGridIterator::ReverseGridIterator(QV_standard_grid* g, bool clear)
    : clearOnDestroy(clear), grid(g) {}

ReverseGridIterator::~ReverseGridIterator() {
    if (clearOnDestroy && grid && grid->IsChecked()) grid->ClearChecks();
}

// Goes from the last row up, so removing the row just returned does not renumber the rows still to
// come.
int ReverseGridIterator::GetFirst() {
    if (!grid) return -1;
    if (!grid->IsChecked()) return row = grid->Row();
    for (int r = grid->RowCount() - 1; r >= grid->FixedRows(); --r) {
        if (grid->getChecks(r)) return row = r;
    }
    return row = -1;
}

int ReverseGridIterator::GetNext() {
    if (!grid || !grid->IsChecked() || row < 0) return -1;
    for (int r = row - 1; r >= grid->FixedRows(); --r) {
        if (grid->getChecks(r)) return row = r;
    }
    return row = -1;
}

// --- Measuring --------------------------------------------------------------------------

int calcCellHeight(HDC dc, const QV_FONT& font, int width, int minLines, const std::u16string& text,
                   uint32_t textFlags) {
    if (text.empty()) return font.height + 4;
    const int height = calcCellHeight(dc, width, font.ave_char_width, textFlags, text);
    // Counts whole lines: a height of 30 with a font of 14 is 2 lines, so a minimum of 3 gives 3 *
    // 14 + 4 = 46. The test for a positive font height prevents a division by zero.
    if (font.height > 0 && height / font.height < minLines) return minLines * font.height + 4;
    return height;
}

int calcCellHeight(HDC dc, int width, int margin, uint32_t textFlags, const std::u16string& text) {
    // DT_CALCRECT only measures, so the colour has no effect and the height of 20 is just a
    // starting value.
    return DrawTextQV(dc, margin, clBlack, TRect{0, 0, width, 20}, text,
                      long(textFlags | DT_CALCRECT | DT_EDITCONTROL));
}

int calcCellWidth(HDC dc, const QV_FONT& font, const std::u16string& text, bool addSpace,
                  bool addCharWidth, uint32_t textFlags, TRect* rect) {
    constexpr int kNoLimit = 0x3FFFFFFF; // room that no text fills, with room to add to
    TRect r = rect ? *rect : TRect{0, 0, kNoLimit, kNoLimit};
    // Narrows the room by the character width that is added back below. With a right edge of 100
    // and a character of 7 the text is measured against 93; if it ends at 80, the result with both
    // extras is 80 + 10 + 7 = 97, while rect receives the bare 80.
    if (rect && addCharWidth) r.Right -= font.ave_char_width;
    // Cells show an ampersand as it is.
    DrawText(dc, text, r, textFlags | DT_CALCRECT | DT_EDITCONTROL | DT_NOPREFIX);
    if (rect) *rect = r;
    int width = r.Right;
    if (addSpace) width += 10;
    if (addCharWidth) width += font.ave_char_width;
    return width;
}

GridCheckboxState set_visible_3_image_index(VISIBLE_3_type state) {
    // The values 0 to 3 are taken over unchanged as check-box states; anything else becomes
    // gcbNone.
    const int v = int(state);
    return v >= 0 && v <= 3 ? GridCheckboxState(v) : gcbNone;
}
