/*
 * Shows lines of text whose frame characters are drawn as lines and blocks, in a string grid whose
 * columns on screen are just equal slices of one wide line. Cell column 0 stores a row's text and
 * column 1 its frames. Lines enter through add_line, at once from fill or, after prepare, when a
 * marked row comes into view. The first slice painted in a row draws everything to the right edge,
 * text before frames. Both are placed by character index times letterWidth_, so a font change must
 * renew the measurements before anything is drawn.
 */
#include "grids/qv_browse.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/win/code_page.h"

namespace {

// The pieces of a frame character: the COOPERANT_type of each half-line
// (-1: none) and the DRAW_RECT_type of a block (-1: none).
struct BrowseFramePiece {
    // The byte as it stands in a line, before conversion to wide text.
    unsigned char byte;
    signed char left, right, top, bottom, block;
};

// Each half-line runs from a cell edge to the centre, and its number picks a branch of draw_line:
// 0 to 2 and 6 to 11 are horizontal, 3 to 5 and 12 to 17 vertical. For ╔ the right half is 9 and
// the bottom half 15, whose ends meet as an outer and an inner corner.
constexpr BrowseFramePiece browse_frame_pieces[] = {
    {0xB3, -1, -1, 4, 4, -1},   // │
    {0xB4, 1, -1, 4, 4, -1},    // ┤
    {0xB5, 6, -1, 4, 4, -1},    // ╡
    {0xB6, 0, -1, 16, 16, -1},  // ╢
    {0xB8, 10, -1, -1, 3, -1},  // ╕
    {0xB9, 6, -1, 15, 17, -1},  // ╣
    {0xBA, -1, -1, 16, 16, -1}, // ║
    {0xBB, 11, -1, -1, 17, -1}, // ╗
    {0xBC, 9, -1, 15, -1, -1},  // ╝
    {0xBD, 2, -1, 16, -1, -1},  // ╜
    {0xBE, 10, -1, 5, -1, -1},  // ╛
    {0xBF, 1, -1, -1, 4, -1},   // ┐
    {0xC0, -1, 1, 4, -1, -1},   // └
    {0xC1, 1, 1, 4, -1, -1},    // ┴
    {0xC2, 1, 1, -1, 4, -1},    // ┬
    {0xC3, -1, 1, 4, 4, -1},    // ├
    {0xC4, 1, 1, -1, -1, -1},   // ─
    {0xC5, 1, 1, 4, 4, -1},     // ┼
    {0xC6, -1, 8, 4, 4, -1},    // ╞
    {0xC7, -1, 2, 16, 16, -1},  // ╟
    {0xC8, -1, 11, 17, -1, -1}, // ╚
    {0xC9, -1, 9, -1, 15, -1},  // ╔
    {0xCA, 9, 11, 12, -1, -1},  // ╩
    {0xCB, 11, 9, -1, 14, -1},  // ╦
    {0xCC, -1, 8, 17, 15, -1},  // ╠
    {0xCD, 10, 10, -1, -1, -1}, // ═
    {0xCE, 6, 8, 12, 14, -1},   // ╬
    {0xCF, 10, 10, 3, -1, -1},  // ╧
    {0xD0, 1, 1, 16, -1, -1},   // ╨
    {0xD1, 10, 10, -1, 5, -1},  // ╤
    {0xD2, 1, 1, -1, 16, -1},   // ╥
    {0xD3, -1, 0, 16, -1, -1},  // ╙
    {0xD4, -1, 10, 5, -1, -1},  // ╘
    {0xD5, -1, 10, -1, 3, -1},  // ╒
    {0xD6, -1, 0, -1, 16, -1},  // ╓
    {0xD7, 0, 2, 16, 16, -1},   // ╫
    {0xD8, 10, 10, 3, 5, -1},   // ╪
    {0xD9, 1, -1, 4, -1, -1},   // ┘
    {0xDA, -1, 1, -1, 4, -1},   // ┌
    {0xDB, -1, -1, -1, -1, 4},  // █
    {0xDD, -1, -1, -1, -1, 0},  // ▌
    {0xE9, 1, -1, -1, 4, -1},   // drawn as ┐
    {0xEE, -1, -1, 4, 4, -1},   // drawn as │
};

// The pieces by the wide character a frame byte becomes (null: nothing).
const BrowseFramePiece* browse_frame_piece(char16_t ch) {
    // Frames are stored as wide text, so the table's byte goes through the same code page before
    // it is compared.
    for (const BrowseFramePiece& piece : browse_frame_pieces)
        if (win::cp1250_char(piece.byte) == ch) return &piece;
    return nullptr;
}

// Division rounded up, for counting slices: 204 pixels in slices of 17 give 220 / 17 = 12. A
// divisor of zero or less returns a unchanged instead of dividing.
int browse_round_up(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}

// Points of a character cell: x parts 1, 2, 4 and y parts 16, 32, 64.
int browse_point_x(const TRect& cell, int code) {
    // One code carries both parts, so 2 + 32 is the centre. The middle is rounded up: a cell from
    // 10 to 17 has it at 28 / 2 = 14.
    return code & 1 ? cell.Left : code & 2 ? (cell.Left + cell.Right + 1) / 2 : cell.Right;
}
int browse_point_y(const TRect& cell, int code) {
    return code & 16 ? cell.Top : code & 32 ? (cell.Top + cell.Bottom + 1) / 2 : cell.Bottom;
}

// The mark of a row whose line has still to be asked for.
TObject browse_pending_mark;

} // namespace

// The bytes add_line moves from the text to the frames when FullGrahics is set; s_graphics serves
// otherwise.
const std::string QV_browse::f_graphics =
    "\xDA\xC2\xBF\xC3\xC5\xB4\xC0\xC1\xD9\xB3\xC4\xC9\xCB\xBB"
    "\xCC\xCE\xB9\xC8\xCA\xBC\xBA\xCD\xD5\xD1\xB8\xC6\xD8\xB5"
    "\xD3\xD0\xBD\xC7\xD7\xB6\xD6\xD2\xB7\xD4\xCF\xBE\xDB\xDD";
const std::string QV_browse::s_graphics = "\xEE\xE9\xDA\xC2\xC3\xC5\xB4\xC0\xC1\xD9\xC4\xC9\xCB\xBB"
                                          "\xCC\xCE\xC8\xBC\xBA\xCD\xD5\xB8\xD8\xB5\xD0\xBD\xC7\xD7"
                                          "\xB6\xD6\xD2\xB7\xD4\xCF\xBE\xDB\xDD\xB2";

// Both are shared by all controls of the class, which is why Paint resets them before its cells
// are drawn. No column or row equals -1, so the next cell is then drawn.
int QV_browse::expectedCol_ = -1;
int QV_browse::lastRow_ = -1;

QV_browse::QV_browse(TComponent* owner) : TStringGrid(owner) {
    SetFixedCols(0);
    SetFixedRows(0);
    SetColCount(2);
    SetRowCount(1);
    SetOptions(goThumbTracking);
    // DrawCell paints whole rows itself.
    SetDefaultDrawing(false);
    blockBrush_.Style = bsSolid;
    pen_.Style = psSolid;
    // Passing the control's own Font skips the assignment in set_font but still takes the
    // measurements and sizes the rows and slices.
    set_font(Font);
    Update();
}

QV_browse::~QV_browse() = default;

// The font is put on the canvas at every call, so a measurement fits the control's present font
// whatever the canvas held before.
TCanvas& QV_browse::measure() {
    TCanvas& canvas = *CellBitmap().Canvas();
    canvas.Font.Assign(Font);
    return canvas;
}

// --- Filling ---------------------------------------------------------------------

void QV_browse::clear() {
    SetRowCount(1);
    SetColCount(2);
    SetCells(0, 0, u"");
    SetCells(1, 0, u"");
    // Takes a pending mark off row 0, which would otherwise make the first paint ask for a line
    // again.
    SetObjects(0, 0, nullptr);
    widestRow_ = 0;
}

// Only marks the rows; the handler is asked for a line when its row is about to be shown. The data
// pointer is kept and passed on with each later request, so it must stay valid that long. A
// rowCount of zero or less leaves one blank row, unmarked.
void QV_browse::prepare(void* data, int fixedWidth, int rowCount) {
    clear();
    data_ = data;
    fixedWidth_ = std::clamp(fixedWidth, 0, MaxFixedWidth);
    SetRowCount(std::max(1, rowCount));
    if (GetTextLine) {
        for (int row = 0; row < rowCount; ++row)
            SetObjects(0, row, &browse_pending_mark);
    } else {
        add_line(NoDataLine, 0);
    }
    Invalidate();
}

// Reads the lines at once. With a positive rowCount that is the upper limit; with zero or less,
// reading goes on until the handler returns false, so the handler must end it.
void QV_browse::fill(void* data, int rowCount) {
    clear();
    fixedWidth_ = 0;
    data_ = data;
    // The rows are made in one step where the number is known; otherwise add_line adds them
    // singly.
    if (rowCount > 0) SetRowCount(rowCount);
    if (!GetTextLine) {
        add_line(NoDataLine, 0);
        Invalidate();
        return;
    }
    int lines = 0;
    std::string text;
    while (rowCount <= 0 || lines < rowCount) {
        text.clear();
        if (!GetTextLine(this, lines, text, data_)) break;
        add_line(text, lines);
        ++lines;
    }
    // Drops rows that got no line: with rowCount 100 and a handler that stops after 7 lines, 7
    // rows remain. One row is kept even for none.
    SetRowCount(std::max(1, lines));
    Invalidate();
}

// Any object in column 0 counts as the mark, so that column's objects cannot serve another
// purpose.
bool QV_browse::is_pending(int row) const {
    return Objects(0, row) != nullptr;
}

void QV_browse::read_line_data(int row) {
    if (!is_pending(row)) return;
    // The mark goes first: the handler may paint, and a row is asked for once.
    SetObjects(0, row, nullptr);
    std::string text;
    // Unlike in fill, a false result does not end anything here; the row is just left blank.
    if (!GetTextLine || !GetTextLine(this, row, text, data_)) text.clear();
    add_line(text, row);
}

// Splits a line into text and frames of equal length, a blank standing in one wherever the other
// has the character, so index i names the same character cell in both.
void QV_browse::add_line(const std::string& line, int row) {
    if (row < 0) return;
    // Row 0 starts the layout over: row height, slice width and the record of the widest row are
    // set anew, and later lines widen from there.
    if (row == 0) {
        set_default_dimentions();
        SetColCount(2);
        widestRow_ = 0;
    }
    if (row >= RowCount()) SetRowCount(row + 1);
    // With a fixed width the line's contents do not matter, so measuring once, at row 0, is
    // enough.
    if (fixedWidth_ == 0 || row == 0) reset_cols_width(line, row);
    std::string text = line, frames;
    if (DrawFrames) {
        const std::string& set = FullGrahics ? f_graphics : s_graphics;
        frames.assign(line.size(), ' ');
        for (size_t i = 0; i < line.size(); ++i)
            if (set.find(line[i]) != std::string::npos) {
                frames[i] = line[i];
                text[i] = ' ';
            }
    }
    if (ChangeText) ChangeText(this, row, text, frames);
    if (DrawFrames) SetCells(1, row, win::cp1250_to_wide(frames));
    SetCells(0, row, win::cp1250_to_wide(text));
    // ChangeText may have lengthened either string, so both are measured again after it.
    if (fixedWidth_ == 0) {
        reset_cols_width(text, row);
        reset_cols_width(frames, row);
    }
}

// --- Sizes -----------------------------------------------------------------------

void QV_browse::set_default_dimentions() {
    const int height = measure().TextHeight(u"Wy") + 4;
    colWidth_ = height;
    SetDefaultRowHeight(height);
}

// Takes the width of W as the width of a character cell, for text and frames alike, and derives
// the frame pen from the letter height.
void QV_browse::set_letters_dimentions() {
    TCanvas& canvas = measure();
    letterWidth_ = canvas.TextWidth(u"W");
    letterHeight_ = canvas.TextHeight(u"W");
    pen_.Style = psSolid;
    // A fifteenth of the letter height, rounded half up.
    pen_.Width = std::max(1, (2 * letterHeight_ + 15) / 30);
    if (Font.Style & font_style(fsBold)) pen_.Width *= 2;
}

// Also sets the slice width back, so the caller has to give the columns their widths again, as
// set_font does.
void QV_browse::reset_rows_height() {
    set_default_dimentions();
    for (int row = 0; row < RowCount(); ++row)
        if (RowHeights(row) != DefaultRowHeight()) SetRowHeights(row, DefaultRowHeight());
}

// Makes enough slices for the text plus 4 pixels. The number only grows here; a shorter line
// returns early, and add_line goes back to 2 at row 0.
void QV_browse::reset_cols_width(const std::string& text, int row) {
    int pixels;
    if (fixedWidth_ > 0) {
        if (row != 0) return;
        pixels = std::max(measure().TextWidth(std::u16string(size_t(fixedWidth_), u'W')),
                          fixedWidth_ * letterWidth_);
    } else {
        // The line is laid out a character cell at a time (draw_text).
        const std::u16string wide = win::cp1250_to_wide(text);
        // The larger of the two measures is taken, because the text in one piece and the text laid
        // out in cells can differ in width.
        pixels = std::max(measure().TextWidth(wide), int(wide.size()) * letterWidth_);
    }
    const int width = pixels + 4;
    int needed = browse_round_up(width, colWidth_);
    if (ColCount() >= needed) return;
    // Remembered so that set_font can measure this one row again instead of going through them
    // all.
    widestRow_ = row;
    if (needed > MaxSlices) {
        // Too many slices are avoided by making them wider. With the wider slice the recount
        // cannot exceed MaxSlices.
        colWidth_ = browse_round_up(width, MaxSlices);
        needed = browse_round_up(width, colWidth_);
    }
    SetColCount(std::max(2, needed));
    for (int col = 0; col < ColCount(); ++col)
        SetColWidths(col, colWidth_);
}

// The order matters: the letter size first, then the row height and slice width, then the columns,
// and last the widest line, which is measured with all of these.
void QV_browse::set_font(const TFont& font) {
    if (&font != &Font) Font.Assign(font);
    FontChanged();
    set_letters_dimentions();
    reset_rows_height();
    // The slices take the new font's width; the widest line may then need
    // more of them.
    for (int col = 0; col < ColCount(); ++col)
        SetColWidths(col, colWidth_);
    // Text and frames take one cell per character, so the longer string is the wider one.
    std::u16string widest = Cells(0, widestRow_);
    const std::u16string frames = Cells(1, widestRow_);
    if (frames.size() > widest.size()) widest = frames;
    reset_cols_width(win::wide_to_cp1250(widest), widestRow_);
    Invalidate();
}

// --- Colours and focus -------------------------------------------------------------

void QV_browse::set_color(int index, TColor color) {
    // Index 0 and 1 are text and background without the focus, 2 and 3 the same with it. Other
    // values are ignored, and get_color answers clNone for them.
    if (index < 0 || index > 3) return;
    colors_[index] = color;
    Update();
}

TColor QV_browse::get_color(int index) const {
    return index >= 0 && index <= 3 ? colors_[index] : clNone;
}

// Picks the colour pair by focus and hands the text colour to font, pen and block brush together,
// so frames match the letters. Properties are set only where something differs, but the control is
// repainted in either case.
void QV_browse::Update() {
    const bool active = Focused();
    const TColor text = colors_[active ? 2 : 0];
    const TColor background = colors_[active ? 3 : 1];
    if (Color() != background) SetColor(background);
    if (Font.Color != text || pen_.Color != text || blockBrush_.Color != text) {
        Font.Color = text;
        pen_.Color = text;
        blockBrush_.Color = text;
        blockBrush_.Style = bsSolid;
    }
    Invalidate();
}

// Update asks Focused(), so it relies on the new focus state being in force by now; DoExit relies
// on the same.
void QV_browse::DoEnter() {
    Update();
    TStringGrid::DoEnter();
}

void QV_browse::DoExit() {
    Update();
    TStringGrid::DoExit();
}

// --- Keys --------------------------------------------------------------------------

void QV_browse::KeyDown(WORD& key, TShiftState shift) {
    // The current row is first brought to the top of the view, so that the inherited key handling
    // moves from what is seen.
    if (Row() != TopRow()) SetRow(TopRow());
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        shift |= ssCtrl; // the view scrolls by a row
        break;
    case VK_PRIOR:
    case VK_NEXT:
        shift &= TShiftState(~ssCtrl);
        break;
    case VK_RIGHT: {
        // Clearing the key keeps the inherited handler from moving the column a second time.
        key = 0;
        int width = 0;
        for (int col = LeftCol(); col < ColCount(); ++col)
            width += std::max(0, ColWidths(col));
        // Scrolling right stops once the slices from LeftCol on fit the window: 12 slices of 17
        // are 204 pixels, so a window of 200 moves one slice further and one of 204 does not.
        if (width > ClientWidth()) {
            SetLeftCol(LeftCol() + 1);
            // The current column follows the scrolled one, so it stays the first in view.
            SetCol(LeftCol());
        }
        break;
    }
    case VK_LEFT:
        key = 0;
        if (LeftCol() > FixedCols()) {
            SetLeftCol(LeftCol() - 1);
            SetCol(LeftCol());
        }
        break;
    default:
        break;
    }
    TStringGrid::KeyDown(key, shift);
}

// --- Drawing -------------------------------------------------------------------------

void QV_browse::fetch_visible_rows() {
    const int height = ClientHeight();
    int y = 0;
    // The height is taken after the line is read, as reading row 0 can change it. A row only
    // partly in view is fetched too.
    for (int row = TopRow(); row < RowCount() && y < height; ++row) {
        read_line_data(row);
        y += std::max(0, RowHeights(row));
    }
}

void QV_browse::Paint() {
    // Lines coming into view are asked for before the cells are laid out,
    // since the first of them sets the rows' height; and a paint starts a
    // new run of cells.
    fetch_visible_rows();
    expectedCol_ = -1;
    lastRow_ = -1;
    TStringGrid::Paint();
}

// Tells whether a cell begins a run. After column 3 of row 5 is drawn, column 4 of that row is
// expected and gets false, because the first cell already painted to the right edge; column 0 of
// row 6 gets true. Cells must therefore arrive from left to right within a row.
bool QV_browse::check_draw(int col, int row) {
    const bool draw = col != expectedCol_ || row != lastRow_;
    lastRow_ = row;
    const int lastVisible = LeftCol() + browse_round_up(ClientWidth(), colWidth_);
    // Past the last slice in view nothing is expected, so the run ends there and the next cell
    // draws again.
    expectedCol_ = col + 1 > lastVisible ? -1 : col + 1;
    return draw;
}

// The rectangle reaches from this cell to the window's right edge; a cell that extends beyond the
// edge keeps its own right side.
void QV_browse::prepare_row_rect(TRect& out, const TRect& cell) const {
    out = cell;
    out.Right = std::max(cell.Right, ClientWidth());
}

void QV_browse::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    (void)state;
    TCanvas* canvas = Canvas();
    if (!canvas) return;
    // Paint has normally fetched the row already; this covers a cell drawn without that. It
    // precedes check_draw so that the row is read even if the cell is skipped.
    read_line_data(row);
    if (!check_draw(col, row)) return;
    canvas_ = canvas;
    // The drawing helpers use canvas_, which is set only for this call; the destructor clears it
    // however the function is left.
    struct Reset {
        TCanvas*& canvas;
        ~Reset() { canvas = nullptr; }
    } reset{canvas_};
    canvas->Font.Assign(Font);
    // A new brush first, so that no style left on the canvas affects the background fill.
    canvas->Brush = TBrush{};
    canvas->Brush.Color = Color();
    canvas->Pen = pen_;
    TRect rowRect;
    prepare_row_rect(rowRect, rect);
    const std::u16string text = Cells(0, row);
    prepare_draw(text, rowRect, col, row);
    draw_text(text, rowRect, col, row);
    if (DrawFrames) {
        const std::u16string frames = Cells(1, row);
        draw_graphics(frames, int(frames.size()), rowRect, col);
    }
}

void QV_browse::prepare_draw(const std::u16string& text, const TRect& rowRect, int col, int row) {
    (void)text, (void)col, (void)row;
    // Clears the whole rest of the row with the brush DrawCell has coloured; text and frames must
    // come after it.
    canvas_->FillRect(rowRect);
}

void QV_browse::draw_text(const std::u16string& text, const TRect& rowRect, int col, int row) {
    (void)row;
    const TBrushStyle style = canvas_->Brush.Style;
    // A clear brush keeps a letter's background from covering part of its neighbour.
    canvas_->Brush.Style = bsClear;
    // Character i in character cell i, as the frames are placed: the
    // screen's fonts advance by fractions of a pixel, so a text written in
    // one piece would drift off its frames along a long line.
    const int x = rowRect.Left - left_move(col) + 2;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u' ') continue;
        const int left = x + int(i) * letterWidth_;
        // Positions rise with i, so the first one past the right edge ends the loop, while those
        // to the left are merely passed over. Two cell widths are allowed there, as a glyph may be
        // wider than its cell.
        if (left >= rowRect.Right) break;
        if (left + 2 * letterWidth_ <= rowRect.Left) continue;
        canvas_->TextRect(rowRect, left, rowRect.Top + 2, std::u16string_view(text).substr(i, 1));
    }
    canvas_->Brush.Style = style;
}

void QV_browse::draw_graphics(const std::u16string& frames, int length, const TRect& rowRect,
                              int col) {
    const int start = rowRect.Left - left_move(col);
    // The caller's length is limited to the string, so the indexing below stays in range.
    length = std::min(length, int(frames.size()));
    for (int i = 0; i < length; ++i) {
        if (frames[size_t(i)] == u' ') continue;
        const BrowseFramePiece* piece = browse_frame_piece(frames[size_t(i)]);
        if (!piece) continue;
        const int x = start + i * letterWidth_;
        if (x > rowRect.Right || x + letterWidth_ <= rowRect.Left) continue;
        // Right and bottom are the last pixels inside the cell. With a letter height of 13 and a
        // top of 34 the bottom is 50, and a row of 17 pixels puts the next top at 51, so vertical
        // lines join from row to row.
        const TRect cell{x, rowRect.Top, x + letterWidth_ - 1, rowRect.Top + letterHeight_ + 3};
        if (piece->left >= 0) draw_line_left(cell, piece->left);
        if (piece->right >= 0) draw_line_right(cell, piece->right);
        if (piece->top >= 0) draw_line_top(cell, piece->top);
        if (piece->bottom >= 0) draw_line_bottom(cell, piece->bottom);
        if (piece->block >= 0) draw_rect(cell, piece->block);
    }
}

// Like the other three halves it starts at the edge and ends at the centre, because draw_line
// adjusts only the end point.
void QV_browse::draw_line_left(const TRect& cell, COOPERANT_type type) {
    draw_line(cell, 1 + 32, 2 + 32, type);
}
void QV_browse::draw_line_right(const TRect& cell, COOPERANT_type type) {
    draw_line(cell, 4 + 32, 2 + 32, type);
}
void QV_browse::draw_line_top(const TRect& cell, COOPERANT_type type) {
    draw_line(cell, 2 + 16, 2 + 32, type);
}
void QV_browse::draw_line_bottom(const TRect& cell, COOPERANT_type type) {
    draw_line(cell, 2 + 64, 2 + 32, type);
}

// Shifts the end of a stroke by one pen width for each step of type from baseType; positive means
// right or down, whichever way the stroke runs. A pen of 1 gets one more pixel in the stroke's
// direction, since LineTo leaves out its last point. Type 2 on base 1 gives 3 for a pen of 3, and
// 1 + 1 = 2 for a pen of 1 drawn rightwards.
int QV_browse::get_dx(int type, int baseType, int w, int from, int to) {
    int d = w * (type - baseType);
    if (std::abs(w) == 1) d += from < to ? 1 : -1;
    return d;
}

int QV_browse::get_dy(int type, int baseType, int w, int from, int to) {
    return get_dx(type, baseType, w, from, to);
}

// Draws one half-line, single or double, with the canvas pen. The strokes of a double line lie one
// pen width to either side of the middle. A type outside the branches, such as 7 or 13, draws
// nothing.
void QV_browse::draw_line(const TRect& cell, int from, int to, COOPERANT_type type) {
    TCanvas& c = *canvas_;
    const int w = c.Pen.Width;
    const int fx = browse_point_x(cell, from), fy = browse_point_y(cell, from);
    const int tx = browse_point_x(cell, to), ty = browse_point_y(cell, to);
    const auto line = [&c](int x0, int y0, int x1, int y1) {
        c.MoveTo(x0, y0);
        c.LineTo(x1, y1);
    };
    if (type >= 0 && type <= 2) {
        line(fx, fy, tx + get_dx(type, 1, w, fx, tx), ty);
    } else if (type >= 3 && type <= 5) {
        line(fx, fy, tx, ty + get_dy(type, 4, w, fy, ty));
    } else if (type == 6 || type == 8) {
        // Both strokes are shifted alike, so they end level, on one side of the centre.
        const int dx = get_dx(type, 7, w, fx, tx);
        line(fx, fy - w, tx + dx, ty - w);
        line(fx, fy + w, tx + dx, ty + w);
    } else if (type >= 9 && type <= 11) {
        // The strokes are shifted in opposite directions to form a corner: for type 9 and a pen of
        // 2 the upper one ends 2 pixels left of the centre and the lower one 2 pixels right of it.
        // Type 10 ends both at the centre.
        line(fx, fy - w, tx + get_dx(type, 10, w, fx, tx), ty - w);
        line(fx, fy + w, tx + get_dx(10, type, w, fx, tx), ty + w);
    } else if (type == 12 || type == 14) {
        const int dy = get_dy(type, 13, w, fy, ty);
        line(fx - w, fy, tx - w, ty + dy);
        line(fx + w, fy, tx + w, ty + dy);
    } else if (type >= 15 && type <= 17) {
        // The same corner turned upright: for type 15 the left stroke ends above the centre and
        // the right one below it.
        line(fx - w, fy, tx - w, ty + get_dy(type, 16, w, fy, ty));
        line(fx + w, fy, tx + w, ty + get_dy(16, type, w, fy, ty));
    }
}

// Fills half of the cell, left, right, top or bottom for 0 to 3, and the whole cell for other
// types.
void QV_browse::draw_rect(const TRect& cell, DRAW_RECT_type type) {
    const int cx = (cell.Left + cell.Right + 1) / 2, cy = (cell.Top + cell.Bottom + 1) / 2;
    // The cell's right and bottom are inclusive, so 1 is added for the fill. A cell from 10 to 17
    // splits at 14 into two halves of 4 pixels, with no gap or overlap.
    TRect r{cell.Left, cell.Top, cell.Right + 1, cell.Bottom + 1};
    switch (type) {
    case 0:
        r.Right = cx;
        break;
    case 1:
        r.Left = cx;
        break;
    case 2:
        r.Bottom = cy;
        break;
    case 3:
        r.Top = cy;
        break;
    default:
        break;
    }
    canvas_->FillColor(r, blockBrush_.Color);
}
