#pragma once
// QV_browse: a read-only viewer of text reports made of 8-bit lines with the
// DOS box-drawing characters (the box-drawing bytes of code page 437). Its
// owner hands it the lines through GetTextLine, all at once (fill) or row by
// row as rows come into view (prepare); the control writes the ordinary
// characters as text and draws the box-drawing ones as real lines and blocks.
//
// - Each grid row is one line: cell (0, row) holds its text layer, cell
//   (1, row) its frame layer (the line with everything but the frame
//   characters blanked), both as wide text read as Windows-1250, the code
//   page whose characters the frame table below is keyed by. The object of
//   cell (0, row) marks a row whose line has still to be asked for.
// - The columns are equal slices of the widest line's pixel width (at most
//   20 of them), so that scrolling sideways moves by one slice; a fixed line
//   width in characters makes row 0 alone decide them.
// - Drawing is by whole rows: a row is drawn when a cell of it is painted
//   that does not continue the run of cells painted just before it. The row
//   is filled, its text layer written from the line's start (shifted left by
//   the leftmost visible column) and its frame layer drawn, both a character
//   cell (the width of "W", the row's height) at a time, so the control
//   expects a fixed-pitch font. Lines are drawn with a pen of about a fifteenth of the
//   letter height (doubled for a bold font), doubled lines a pen width either
//   side of the cell's axis, and the ends placed so that neighbouring cells
//   join.
// - Keys scroll the view: Up and Down by a row, Left and Right by a column;
//   the current row is kept on the top row.
// - The active colours are used while the control has the focus, the
//   normal ones otherwise.
#include <functional>
#include <string>

#include "controls/cmpt_common.h"
#include "platform/vcl/grid/string_grid.h"

// The line with that number (from 0) into text; false when there is none.
using TGetTextLine = std::function<bool(TObject* sender, int line, std::string& text, void* data)>;
// The text and frame layers of a line after they were split, to be changed.
using TChangeText =
    std::function<void(TObject* sender, int line, std::string& text, std::string& frames)>;

// How a half-line is drawn and how its inner end meets its neighbours: w is
// the pen width, the moves are in the coordinates' own direction.
// 0-2 single horizontal, end moved (value - 1) * w; 3-5 single vertical,
// (value - 4) * w; 6, 8 double horizontal (lines w above and below the
// axis), both ends (value - 7) * w; 9-11 double horizontal, the upper end
// (value - 10) * w, the lower -(value - 10) * w; 12, 14 double vertical
// (lines w left and right of the axis), both (value - 13) * w; 15-17 double
// vertical, the left end (value - 16) * w, the right -(value - 16) * w;
// 7 and 13 draw nothing. With a one-pixel pen the end moves one pixel
// further on, so that the end pixel is drawn.
using COOPERANT_type = int;
// 0 the left half of a character cell, 1 the right half, 2 the top half,
// 3 the bottom half, any other value the whole cell.
using DRAW_RECT_type = int;

class QV_browse : public TStringGrid {
public:
    explicit QV_browse(TComponent* owner);
    ~QV_browse() override;

    // The line shown without a GetTextLine handler.
    static constexpr const char* NoDataLine = "Brak funkcji danych !";
    // The most columns the widest line is cut into.
    static constexpr int MaxSlices = 20;
    // The longest fixed line width taken (in characters).
    static constexpr int MaxFixedWidth = 32767;

    // The frame bytes with FullGrahics set, and without.
    static const std::string f_graphics;
    static const std::string s_graphics;

    // Lazy filling: rowCount rows, each asked for when it first comes into
    // view; a fixed line width in characters (0: every line measured).
    void prepare(void* data, int fixedWidth, int rowCount);
    // Eager filling: lines 0, 1, 2 ... are asked for until the handler says
    // there is none (at most rowCount of them when it is above 0).
    void fill(void* data, int rowCount);
    // One empty row.
    void clear();
    // Splits the line into its layers and puts it into the row (growing the
    // row count to it), widening the columns when it is the widest.
    void add_line(const std::string& line, int row);
    // Asks for a pending row's line (an empty line when the handler has none).
    virtual void read_line_data(int row);
    // Whether the row's line has still to be asked for.
    bool is_pending(int row) const;

    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void Paint() override;
    virtual void prepare_draw(const std::u16string& text, const TRect& rowRect, int col, int row);
    virtual void draw_text(const std::u16string& text, const TRect& rowRect, int col, int row);
    void draw_graphics(const std::u16string& frames, int length, const TRect& rowRect, int col);

    // Half-lines from the middle of an edge to the cell's centre; the cell
    // rectangle's right and bottom are its last pixels.
    void draw_line_left(const TRect& cell, COOPERANT_type type);
    void draw_line_right(const TRect& cell, COOPERANT_type type);
    void draw_line_top(const TRect& cell, COOPERANT_type type);
    void draw_line_bottom(const TRect& cell, COOPERANT_type type);
    // A line between two points of the cell, each the sum of an x part (1
    // left, 2 centre, 4 right) and a y part (16 top, 32 middle, 64 bottom).
    void draw_line(const TRect& cell, int from, int to, COOPERANT_type type);
    static int get_dx(int type, int baseType, int w, int from, int to);
    static int get_dy(int type, int baseType, int w, int from, int to);
    void draw_rect(const TRect& cell, DRAW_RECT_type type);

    int left_move(int col) const { return col * colWidth_; }
    bool check_draw(int col, int row);
    void prepare_row_rect(TRect& out, const TRect& cell) const;

    void set_font(const TFont& font);
    const TFont& get_font() const { return Font; }
    void DoEnter() override;
    void DoExit() override;
    // Takes the colours of the focus state and repaints.
    void Update();
    void set_default_dimentions();
    void set_letters_dimentions();
    void reset_rows_height();
    void reset_cols_width(const std::string& text, int row);
    // 0 normal text, 1 normal background, 2 active text, 3 active background.
    void set_color(int index, TColor color);
    TColor get_color(int index) const;
    void KeyDown(WORD& key, TShiftState shift) override;

    // Published properties.
    TColor ColorNormFrgr() const { return colors_[0]; }
    void SetColorNormFrgr(TColor c) { set_color(0, c); }
    TColor ColorNormBkgr() const { return colors_[1]; }
    void SetColorNormBkgr(TColor c) { set_color(1, c); }
    TColor ColorActvFrgr() const { return colors_[2]; }
    void SetColorActvFrgr(TColor c) { set_color(2, c); }
    TColor ColorActvBkgr() const { return colors_[3]; }
    void SetColorActvBkgr(TColor c) { set_color(3, c); }
    bool DrawFrames = true;
    bool FullGrahics = true;
    TGetTextLine GetTextLine;
    TChangeText ChangeText;

    // What the layout stands on, for the owner and the tests.
    int column_width() const { return colWidth_; }
    int letter_width() const { return letterWidth_; }
    int letter_height() const { return letterHeight_; }
    int widest_row() const { return widestRow_; }
    int fixed_width() const { return fixedWidth_; }
    const TPen& frame_pen() const { return pen_; }

private:
    // The canvas text is measured on (the shared cell bitmap's) in the font.
    TCanvas& measure();
    void fetch_visible_rows();

    void* data_ = nullptr;
    int fixedWidth_ = 0;
    int colWidth_ = 64;
    int widestRow_ = 0;
    int letterWidth_ = 8, letterHeight_ = 16;
    TBrush blockBrush_;
    TPen pen_;
    TColor colors_[4] = {clWindowText, clWindow, clWindowText, clWindow};
    TCanvas* canvas_ = nullptr; // during DrawCell

    // The run of cells painted just before, shared by all browse controls:
    // the column expected next (-1: none) and the last painted row.
    static int expectedCol_;
    static int lastRow_;
};
