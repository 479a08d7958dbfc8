// The cell data record: defaults, cell state from the draw state, font and
// colour resolution as a table of cases, placeholders, links, merged cells,
// the measuring helpers, check-box images, sort arrows and the iterators
// over checked rows.
#include "grids/grid_cell_data.h"

#include <gtest/gtest.h>

#include "grids/qv_standard_grid.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/draw_text.h"
#include "tests/common/canvas_surface.h"
#include "tests/grids/owner_grid.h"

namespace grid_cell_data_test {

// Follows a cell record from init, which takes position and draw state, through the setters that
// refine flags and type, to UpdateFontAndColors, which resolves textElem, and setCanvasFont, which
// puts the font on a canvas. Several tests pass a null grid or set the fields directly; an owned
// grid comes in where focus, the current row or column widths decide. The remaining tests cover
// measuring, check-box drawing, arrow bitmaps and row iterators. Expected text sizes come from
// live font metrics, so they hold for whatever face the platform supplies.
TEST(GridCellData, ARecordStartsEmptyAndInitFillsItsDefaults) {
    GridCellData d;
    EXPECT_TRUE(d.text.empty());
    EXPECT_EQ(d.textColor, clNone);
    EXPECT_EQ(d.backColor, clNone);
    EXPECT_EQ(d.borderColor, clNone);
    EXPECT_TRUE(d.enabled);
    EXPECT_EQ(d.stateFlags, 0u);
    EXPECT_EQ(d.drawFlags, 0u);
    EXPECT_EQ(d.grid, nullptr);

    // Leftovers of an earlier cell: a record used again must not carry its text, tag, colour or
    // disabled state into the next one.
    d.text = u"old";
    d.tag = 7;
    d.textColor = clRed;
    d.enabled = false;
    // With no grid to ask, colId falls back to the column position, here 3.
    d.init(nullptr, 3, 5, TRect{0, 0, 40, 20}, 0);
    EXPECT_EQ(d.col, 3);
    EXPECT_EQ(d.colId, 3);
    EXPECT_EQ(d.row, 5);
    EXPECT_TRUE(d.text.empty());
    EXPECT_EQ(d.tag, 0);
    EXPECT_EQ(d.textColor, clNone);
    EXPECT_TRUE(d.enabled);
    EXPECT_EQ(d.drawFlags, GDF_DEFAULT);
    EXPECT_EQ(d.textFlags, DT_WORDBREAK);
    EXPECT_EQ(d.cellType, gctCell);
}

// The fixed bit wins over selection, so gdFixed with gdSelected gives GCS_FIXED alone. A header
// needs both the fixed bit and row 0: a fixed cell of row 2 stays gctCell.
TEST(GridCellData, TheDrawStateGivesStateAndType) {
    const struct {
        int row;
        TGridDrawState state;
        uint32_t flags;
        GRID_CELL_TYPE type;
    } cases[] = {
        {0, gdFixed, GCS_FIXED, gctHeader},
        {2, gdFixed | gdSelected, GCS_FIXED, gctCell},
        {2, gdFocused | gdSelected, GCS_SELECTED | GCS_FOCUSED, gctCell},
        {2, gdSelected, GCS_SELECTED, gctCell}, // no grid, so no row select with focus
        {0, gdSelected, GCS_SELECTED, gctCell}, // row 0 is a header only when fixed
        {3, 0, 0, gctCell},
    };
    for (const auto& c : cases) {
        // Row and state packed into one number name the failing case; row 2 shows as 200 plus the
        // state bits.
        SCOPED_TRACE(c.row * 100 + int(c.state));
        GridCellData d;
        d.init(nullptr, 1, c.row, TRect{}, c.state);
        EXPECT_EQ(d.stateFlags, c.flags);
        EXPECT_EQ(d.cellType, c.type);
    }
}

// A cell drawn with gdSelected alone gains GCS_FOCUSED when the grid has the focus and goRowSelect
// is on. The cell is in row 3 while the current row is 2, so here the draw state decides and not
// the row.
TEST(GridCellData, ASelectedCellOfAFocusedRowSelectingGridIsAlsoFocused) {
    owner_grid::OwnerGrid owner(3, 5, 400, 300);
    QV_standard_grid& grid = owner.grid;
    owner.Focus();
    // Without real focus the row-select case could not give GCS_FOCUSED, so the test stops here.
    ASSERT_TRUE(grid.Focused());
    owner.grid.SetRow(2);
    const struct {
        bool rowSelect;
        uint32_t flags;
    } cases[] = {{false, GCS_SELECTED}, {true, GCS_SELECTED | GCS_FOCUSED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowSelect);
        // Changes the one option and keeps the others. The last case leaves row select on for the
        // merged cell below.
        grid.SetOptions(c.rowSelect ? grid.Options() | goRowSelect : grid.Options() & ~goRowSelect);
        GridCellData d;
        d.init(&grid, 1, 3, TRect{}, gdSelected);
        EXPECT_EQ(d.stateFlags, c.flags);
    }
    // A merged cell on the current row of the focused grid is selected and
    // focused.
    GridCellData merged;
    merged.init(&grid, 1, 2, TRect{}, 0);
    // The draw state was 0, so both added flags come from SetMergedCell, because row 2 is the
    // current row and the grid has the focus.
    merged.SetMergedCell(true);
    EXPECT_EQ(merged.stateFlags, GCS_MERGED | GCS_SELECTED | GCS_FOCUSED);
}

// The cell type gives the font and base colours, state bits replace colours, and a handler colour
// replaces those, with clNone meaning not set. The font stays with the type: a focused chapter
// name keeps font 4. Text and background resolve apart, so a selected cell with its own text
// colour still gets clSilver behind it.
TEST(GridCellData, ColoursResolveInOrderAndTheHandlerWins) {
    const TColor own = RGB(1, 2, 3);
    const struct {
        const char* what;
        GRID_CELL_TYPE type;
        uint32_t flags;
        TColor textColor, backColor;
        TColor text, back;
        int font;
    } cases[] = {
        {"ordinary", gctCell, 0, clNone, clNone, clBlack, clWhite, 0},
        {"fixed", gctCell, GCS_FIXED, clNone, clNone, clBtnText, clBtnFace, 0},
        {"selected", gctCell, GCS_SELECTED, clNone, clNone, clBlack, clSilver, 0},
        {"selected and focused", gctCell, GCS_SELECTED | GCS_FOCUSED, clNone, clNone, clBlack,
         clHighlight, 0},
        {"editor off", gctCell, GCS_EDITOR_OFF, clNone, clNone, clBlack, RGB(233, 241, 250), 0},
        {"editor off keeps another type's text colour", gctElementName, GCS_EDITOR_OFF, clNone,
         clNone, clRed, RGB(233, 241, 250), 6},
        {"link", gctCell, GCS_LINK, clNone, clNone, clBlue, clWhite, 0},
        {"handler colours over focus and link", gctCell, GCS_FOCUSED | GCS_LINK, own, own, own, own,
         0},
        {"handler text colour only", gctCell, GCS_SELECTED, own, clNone, own, clSilver, 0},
        {"a chapter name keeps its font when focused", gctChapterName, GCS_FOCUSED, clNone, clNone,
         clBlack, clHighlight, 4},
        {"unknown types are ordinary", GRID_CELL_TYPE(42), 0, clNone, clNone, clBlack, clWhite, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridCellData d;
        // There is no init call here, so the fields set in the loop are what the resolution works
        // from.
        d.cellType = c.type;
        d.stateFlags = c.flags;
        d.textColor = c.textColor;
        d.backColor = c.backColor;
        d.UpdateFontAndColors();
        EXPECT_EQ(d.textElem.textColor, c.text);
        EXPECT_EQ(d.textElem.backColor, c.back);
        EXPECT_EQ(d.textElem.fontIndex, c.font);
    }
    GridCellData error;
    error.AddStateFlag(GCS_ERROR);
    error.UpdateFontAndColors();
    EXPECT_EQ(error.GetTextColor(), clRed);
    // The argument is the fallback while borderColor is clNone; the error state turns the text red
    // but leaves the border alone.
    EXPECT_EQ(error.GetBorderColor(clGray), clGray);
    error.borderColor = own;
    EXPECT_EQ(error.GetBorderColor(clGray), own);
}

TEST(GridCellData, FlagsAndEditorSwitches) {
    GridCellData d;
    d.AddStateFlag(GCS_BOLD | GCS_ITALIC);
    EXPECT_TRUE(d.IsStateFlag(GCS_BOLD | GCS_ITALIC));
    d.RemoveStateFlag(GCS_ITALIC);
    EXPECT_FALSE(d.IsStateFlag(GCS_BOLD | GCS_ITALIC)); // every bit of the mask
    EXPECT_TRUE(d.IsStateFlag(GCS_BOLD));
    d.EnableEditor();
    // Masking both bits shows that one was set and the other is off; testing the set bit alone
    // would also pass with both on.
    EXPECT_EQ(d.stateFlags & (GCS_EDITOR_ON | GCS_EDITOR_OFF), GCS_EDITOR_ON);
    d.DisableEditor();
    EXPECT_EQ(d.stateFlags & (GCS_EDITOR_ON | GCS_EDITOR_OFF), GCS_EDITOR_OFF);
}

// Leading blanks are skipped and a blank inside does not matter, but the case of the letters does,
// and the scheme has to open the text. A word before it gives no link.
TEST(GridCellData, LinksAreTextsThatBeginWithTheScheme) {
    const struct {
        const char16_t* text;
        bool link;
    } cases[] = {
        {u"http://example.org", true},  {u"  https://example.org/a b", true},
        {u"HTTP://example.org", false}, {u"see http://example.org", false},
        {u"ftp://example.org", false},  {u"", false},
    };
    for (const auto& c : cases) {
        GridCellData d;
        d.text = c.text;
        d.CheckIsTextLink();
        // The message narrows char16_t to char, which loses nothing for these ASCII texts.
        EXPECT_EQ(d.IsStateFlag(GCS_LINK), c.link) << std::string(d.text.begin(), d.text.end());
    }
}

// SetEmptyText widens the cell to the whole row and replaces the flags, so the selected and
// focused bits taken from the draw state are gone. GCS_EDITOR_OFF is left and gives the pale
// background checked at the end.
TEST(GridCellData, ThePlaceholderSpansTheRowAndTakesNoSelection) {
    owner_grid::OwnerGrid owner(3, 4, 400, 300, false);
    QV_standard_grid& grid = owner.grid;
    grid.SetColWidths(0, 30);
    grid.SetColWidths(1, 50);
    grid.SetColWidths(2, 70);
    GridCellData d;
    // Column 1 starts at 31, after 30 pixels and a line, and ends at 81, so both edges have to
    // change.
    d.init(&grid, 1, 1, TRect{31, 25, 81, 49}, gdSelected | gdFocused);
    d.text2 = u"second";
    d.SetEmptyText(u"No objects");
    EXPECT_EQ(d.rect.Left, 0);
    // The three widths plus one pixel of line for each column: 153.
    EXPECT_EQ(d.rect.Right, 30 + 50 + 70 + 3);
    EXPECT_EQ(d.cellType, gctEmptyText);
    EXPECT_EQ(d.stateFlags, GCS_EDITOR_OFF);
    EXPECT_TRUE(d.IsTextFlag(DT_CENTER));
    EXPECT_TRUE(d.text2.empty());
    d.UpdateFontAndColors();
    EXPECT_EQ(d.textElem.backColor, RGB(233, 241, 250));
    EXPECT_EQ(d.textElem.textColor, clBlack);
}

// The argument permits selection and does not force it: true adds GCS_SELECTED when the cell is on
// the current row, here 2, while false leaves GCS_MERGED alone even there.
TEST(GridCellData, AMergedCellOnTheCurrentRowIsSelected) {
    owner_grid::OwnerGrid owner(3, 5, 400, 300, false);
    owner.grid.SetRow(2);
    GridCellData d;
    d.init(&owner.grid, 1, 2, TRect{}, 0);
    d.SetMergedCell(false);
    EXPECT_EQ(d.stateFlags, GCS_MERGED);
    d.SetMergedCell(true);
    EXPECT_EQ(d.stateFlags, GCS_MERGED | GCS_SELECTED); // the grid has no focus
    GridCellData other;
    other.init(&owner.grid, 1, 3, TRect{}, 0);
    other.SetMergedCell(true);
    EXPECT_EQ(other.stateFlags, GCS_MERGED);
}

// UpdateFontAndColors has to come before setCanvasFont, since it resolves the font index. The
// state bits add their styles, a link is underlined, and a set fontSize of 14 replaces the table
// font's size.
TEST(GridCellData, TheCanvasFontFollowsTheStateBits) {
    CanvasSurface s(10, 10, Qt::white);
    GridCellData d;
    d.stateFlags = GCS_BOLD | GCS_ITALIC | GCS_STRIKEOUT | GCS_LINK;
    d.fontSize = 14;
    d.UpdateFontAndColors();
    d.setCanvasFont(&s.canvas);
    EXPECT_EQ(s.canvas.Font.Style, font_style(fsBold) | font_style(fsItalic) |
                                       font_style(fsStrikeOut) | font_style(fsUnderline));
    EXPECT_EQ(s.canvas.Font.Size(), 14);
    EXPECT_EQ(s.canvas.Font.Name, u"Tahoma");
    // Uses the same canvas, so size 8 without styles also shows that nothing of the bold 14-point
    // font stays behind.
    GridCellData plain;
    plain.cellType = gctComment; // element 20: font 11
    plain.UpdateFontAndColors();
    plain.setCanvasFont(&s.canvas);
    EXPECT_EQ(s.canvas.Font.Style, 0u);
    EXPECT_EQ(s.canvas.Font.Size(), 8);
}

// The height is the larger of the line count and the minimum, times the font height, plus 4. An
// empty text counts as one line. With a font height of 13, one line gives 17 and three give 43.
TEST(GridCellData, CellHeightsCountLinesAndAtLeastTheMinimum) {
    const QV_FONT& font = DefaultQvFontTable()[0];
    CanvasSurface s(10, 10, Qt::white);
    // Has to match the font passed to the helpers: the expected widths are measured on this
    // canvas.
    s.canvas.Font.Assign(*font.font);
    HDC dc = s.canvas.Handle();
    const int h = font.height;
    EXPECT_EQ(calcCellHeight(dc, font, 200, 1, u"", DT_WORDBREAK), h + 4);
    EXPECT_EQ(calcCellHeight(dc, font, 200, 1, u"one", DT_WORDBREAK), h + 4);
    EXPECT_EQ(calcCellHeight(dc, font, 200, 1, u"one\ntwo\nthree", DT_WORDBREAK), 3 * h + 4);
    EXPECT_EQ(calcCellHeight(dc, font, 200, 3, u"one", DT_WORDBREAK), 3 * h + 4);
    // A narrow cell breaks the words onto two lines.
    EXPECT_EQ(calcCellHeight(dc, font, 80, 1, u"alpha beta gamma", DT_WORDBREAK), 2 * h + 4);
    // Widths: the text's own, plus 10 and a character with the options.
    const int plain = calcCellWidth(dc, font, u"Wall", false, false, DT_SINGLELINE);
    EXPECT_EQ(plain, s.canvas.TextWidth(u"Wall"));
    // Both additions are plain sums: a text of 20 pixels and an average character of 6 give 36.
    EXPECT_EQ(calcCellWidth(dc, font, u"Wall", true, true, DT_SINGLELINE),
              plain + 10 + font.ave_char_width);
    // An ampersand is measured as the cell shows it, not as a prefix.
    EXPECT_EQ(calcCellWidth(dc, font, u"R&D && more", false, false, DT_SINGLELINE),
              s.canvas.TextWidth(u"R&D && more"));
}

// Without a list the size falls back to 16 by 16 and drawing leaves the canvas as it was; with
// one, the list's own size counts.
TEST(GridCellData, CheckBoxImagesDrawOnlyWithAListAndAState) {
    CanvasSurface s(40, 20, Qt::white);
    GridCheckboxImages images;
    EXPECT_EQ(images.getImageWidth(), 16);
    EXPECT_EQ(images.getImageHeight(), 16);
    images.DrawCheckbox(&s.canvas, 0, 0, gcbChecked, true);
    // A white count equal to the area, 800 pixels, shows that nothing was drawn anywhere.
    EXPECT_EQ(s.count(clWhite), 40 * 20);

    TImageList list(nullptr, 8, 8);
    // Twice the width of a list image: the picture is split into two 8 by 8 images, the left half
    // as index 0 and the right half as index 1.
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255)); // 0: unchecked, blue
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0)); // 1: checked, red
    list.AddImage(picture);
    images.images = &list;
    images.uncheckedIndex = 0;
    images.checkedIndex = 1;
    images.mixedIndex = 1;
    EXPECT_EQ(images.getImageWidth(), 8);
    images.DrawCheckbox(&s.canvas, 0, 0, gcbNone, true);
    EXPECT_EQ(s.count(clWhite), 40 * 20);
    images.DrawCheckbox(&s.canvas, 10, 2, gcbChecked, true);
    images.DrawCheckbox(&s.canvas, 20, 2, gcbUnchecked, true);
    const QImage& image = s.done();
    // The boxes cover x 10 to 17 and 20 to 27, so 12 and 22 fall inside them and 5 falls outside
    // both.
    EXPECT_EQ(pixel_color(image, 12, 4), clRed);
    EXPECT_EQ(pixel_color(image, 22, 4), clBlue);
    EXPECT_EQ(pixel_color(image, 5, 4), clWhite);
}

// The three images differ in colour, so a mixed box drawn with the checked or unchecked image
// would fail.
TEST(GridCellData, TheMixedStateHasItsImageAndADisabledBoxIsGrey) {
    CanvasSurface s(40, 20, Qt::white);
    TImageList list(nullptr, 8, 8);
    QImage picture(24, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x)
            picture.setPixel(x, y,
                             x < 8    ? qRgb(0, 0, 255)
                             : x < 16 ? qRgb(255, 0, 0)
                                      : qRgb(0, 128, 0));
    list.AddImage(picture);
    GridCheckboxImages images;
    images.images = &list;
    images.uncheckedIndex = 0;
    images.checkedIndex = 1;
    images.mixedIndex = 2;
    images.DrawCheckbox(&s.canvas, 0, 0, gcbMixed, true);
    images.DrawCheckbox(&s.canvas, 10, 0, gcbChecked, false);
    const QImage& image = s.done();
    EXPECT_EQ(pixel_color(image, 4, 4), RGB(0, 128, 0));
    // Equal red, green and blue parts make a grey; the exact shade is left open.
    const TColor greyed = pixel_color(image, 14, 4);
    EXPECT_NE(greyed, clRed);
    EXPECT_EQ(GetRValue(greyed), GetGValue(greyed));
    EXPECT_EQ(GetGValue(greyed), GetBValue(greyed));
}

// The rectangle goes in as the room and comes back shrunk to the text. If the two words take 50
// pixels and a character 6, the room is 53 and holds both, while 53 - 6 = 47 does not, so two
// lines become three.
TEST(GridCellData, AGivenRectangleIsTheRoomLessACharacterWithAddCharWidth) {
    const QV_FONT& font = DefaultQvFontTable()[0];
    CanvasSurface s(10, 10, Qt::white);
    s.canvas.Font.Assign(*font.font);
    HDC dc = s.canvas.Handle();
    const int acw = font.ave_char_width;
    // Half a character must come to at least one pixel, or the room would be no wider than the two
    // words.
    ASSERT_GT(acw, 1);
    // Two words fit on a line of the room, but not once a character is taken
    // off it.
    const int room = s.canvas.TextWidth(u"alpha beta") + acw / 2;
    TRect plain{0, 0, room, 1000};
    const int w = calcCellWidth(dc, font, u"alpha beta gamma", false, false, DT_WORDBREAK, &plain);
    EXPECT_EQ(w, plain.Right);
    EXPECT_EQ(plain.Height(), 2 * s.canvas.TextHeight(u"Mg"));
    TRect narrowed{0, 0, room, 1000};
    const int n = calcCellWidth(dc, font, u"alpha beta gamma", true, true, DT_WORDBREAK, &narrowed);
    EXPECT_EQ(narrowed.Height(), 3 * s.canvas.TextHeight(u"Mg"));
    EXPECT_LE(narrowed.Right, room - acw);
    // The 10 and the character go into the result and not into the rectangle, so narrowed.Right is
    // not the cell width.
    EXPECT_EQ(n, narrowed.Right + 10 + acw);
}

// The bitmap is made at the first request and the same pointer is returned later. It stays with
// the SortArrows object, so a caller must not delete it.
TEST(GridCellData, SortArrowsAreLoadedOnceAndKept) {
    SortArrows arrows;
    EXPECT_FALSE(arrows.arrowUp);
    TBitmap* up = arrows.GetBitmapArrowUp();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->Width(), 7);
    EXPECT_EQ(up->Height(), 8);
    EXPECT_EQ(arrows.GetBitmapArrowUp(), up);
    EXPECT_NE(arrows.GetBitmapArrowDown(), up);
}

TEST(GridCellData, TriStateChecksBecomeCheckBoxStates) {
    EXPECT_EQ(set_visible_3_image_index(VIS3_STATE_0), gcbUnchecked);
    EXPECT_EQ(set_visible_3_image_index(VIS3_STATE_1), gcbChecked);
    EXPECT_EQ(set_visible_3_image_index(VIS3_MIXED), gcbMixed);
    EXPECT_EQ(set_visible_3_image_index(VIS3_NONE), gcbNone);
    // A value outside the known states becomes gcbNone, for which DrawCheckbox draws nothing.
    EXPECT_EQ(set_visible_3_image_index(VISIBLE_3_type(7)), gcbNone);
}

// Checked rows are given in order if there are some; otherwise a single row is, the one passed to
// GetFirst or, for -1, the current row. GetNext answers -1 at the end.
TEST(GridIterators, CheckedRowsInOrderOrTheCurrentRow) {
    owner_grid::OwnerGrid owner(3, 8, 400, 300, false);
    QV_standard_grid& grid = owner.grid;
    grid.SetRow(4);
    {
        GridIterator it(&grid, true);
        EXPECT_EQ(it.GetFirst(-1), 4);
        EXPECT_EQ(it.GetNext(), -1);
        EXPECT_EQ(it.GetFirst(6), 6);
        ReverseGridIterator back(&grid, false);
        EXPECT_EQ(back.GetFirst(), 4);
        EXPECT_EQ(back.GetNext(), -1);
    }
    grid.checkRow(2, true);
    grid.checkRow(5, true);
    grid.checkRow(7, true);
    {
        // Made with false, so the checks survive this block, as the count of 3 after it confirms.
        ReverseGridIterator back(&grid, false);
        EXPECT_EQ(back.GetFirst(), 7);
        EXPECT_EQ(back.GetNext(), 5);
        EXPECT_EQ(back.GetNext(), 2);
        EXPECT_EQ(back.GetNext(), -1);
    }
    EXPECT_EQ(grid.CheckCount(), 3);
    {
        // Made with true, so its destructor clears the checks; the block has to end before they
        // are read again.
        GridIterator it(&grid, true);
        EXPECT_EQ(it.GetFirst(-1), 2);
        EXPECT_EQ(it.GetNext(), 5);
        EXPECT_EQ(it.GetNext(), 7);
        EXPECT_EQ(it.GetNext(), -1);
    }
    // The iterator that clears on destruction has cleared the checks.
    EXPECT_FALSE(grid.IsChecked());
    EXPECT_FALSE(grid.getChecks(5));
    // A checked fixed row is not one of the rows the iterators give.
    grid.checkRow(0, true);
    // The check on row 0 rules out the fallback to the current row 4, yet the fixed row itself is
    // passed over, so the result is -1. A caller must therefore expect no row even when IsChecked
    // is true.
    ASSERT_TRUE(grid.IsChecked());
    GridIterator it(&grid, false);
    EXPECT_EQ(it.GetFirst(-1), -1);
    EXPECT_EQ(it.GetNext(), -1);
    ReverseGridIterator back(&grid, false);
    EXPECT_EQ(back.GetFirst(), -1);
}

} // namespace grid_cell_data_test
