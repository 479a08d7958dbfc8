// The browse control on the offscreen platform in a fixed-pitch font: frame
// characters drawn as lines that join across characters and rows, the two
// frame sets, frames off, the column slices (at most 20, a fixed width
// deciding by row 0), lazy filling that asks only for rows brought into
// view (by real keys), the bold pen, the line without a handler, the
// owner's change of the layers, the scrolling keys and the focus colours.
#include "grids/qv_browse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

namespace qv_browse_test {

// A fixed-pitch font (DejaVu Sans Mono).
struct Mono {
    explicit Mono(int height = -13, bool bold = false) {
        font.Name = u"Courier New";
        font.Height = height;
        if (bold) font.Style = font_style(fsBold);
    }
    TFont font;
};

struct Browser {
    explicit Browser(std::vector<std::string> lines, int width = 300, int height = 200,
                     const Mono& mono = Mono())
        : lines(std::move(lines)) {
        browse.set_font(mono.font);
        browse.GetTextLine = [this](TObject*, int line, std::string& text, void* data) {
            asked.push_back(line);
            this->data = data;
            if (line < 0 || size_t(line) >= this->lines.size()) return false;
            text = this->lines[size_t(line)];
            return true;
        };
        browse.SetBounds(0, 0, width, height);
        browse.ScrollArea()->show();
        QApplication::processEvents();
    }
    QImage paint() {
        QApplication::processEvents();
        return browse.ScrollArea()->viewport()->grab().toImage();
    }
    void focus() {
        browse.ScrollArea()->activateWindow();
        browse.SetFocus();
        QApplication::processEvents();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        x_keys::click(browse.ScrollArea(), key, modifiers);
        QApplication::processEvents();
    }

    // The character cell of character i of a row: left, right (its last
    // pixel), centre x; top, bottom (last pixel), middle y.
    struct Cell {
        int left, right, cx, top, bottom, my;
    };
    Cell cell(int i, int row = 0) const {
        const int left = i * browse.letter_width() - browse.left_move(browse.LeftCol());
        const int right = left + browse.letter_width() - 1;
        int top = 0;
        for (int r = browse.TopRow(); r < row; ++r)
            top += browse.RowHeights(r);
        const int bottom = top + browse.letter_height() + 3;
        return {left, right, (left + right + 1) / 2, top, bottom, (top + bottom + 1) / 2};
    }

    std::vector<std::string> lines;
    std::vector<int> asked;
    void* data = nullptr;
    QV_browse browse{nullptr};
};

const int32_t Ink = ColorToRGB(clWindowText);
const int32_t Paper = ColorToRGB(clWindow);

TEST(Browse, TheTopOfABoxIsOneLineJoiningItsTwoCorners) {
    Browser b({"\xDA\xC4\xC4\xBF"}); // ┌──┐
    int marker = 0;
    b.browse.fill(&marker, 0);
    EXPECT_EQ(b.data, &marker);
    ASSERT_EQ(b.browse.letter_height() + 4, b.browse.RowHeights(0)) << "a cell fills the row";
    const QImage image = b.paint();
    const auto c0 = b.cell(0), c3 = b.cell(3);
    // Across the middle: from the first corner's centre to the last's.
    EXPECT_EQ(pixel_row(image, c0.my, 0, c3.right + 3, Ink),
              std::string(size_t(c0.cx), '.') + std::string(size_t(c3.cx - c0.cx + 1), '#') +
                  std::string(size_t(c3.right + 3 - c3.cx - 1), '.'));
    // Down from the middle to the row's last pixel at both corners.
    for (const auto& c : {c0, c3})
        EXPECT_EQ(pixel_column(image, c.cx, 0, c.bottom + 1, Ink),
                  std::string(size_t(c.my), '.') + std::string(size_t(c.bottom - c.my + 1), '#'));
    // The layers: all frame, no text.
    EXPECT_EQ(b.browse.Cells(0, 0), u"    ");
    EXPECT_EQ(b.browse.Cells(1, 0), u"\u00DA\u00C4\u00C4\u017C");

    // Frames off: the same bytes are text, and no line crosses the row.
    b.browse.DrawFrames = false;
    b.browse.fill(nullptr, 0);
    EXPECT_EQ(b.browse.Cells(0, 0), u"\u00DA\u00C4\u00C4\u017C");
    const QImage text = b.paint();
    EXPECT_NE(pixel_row(text, c0.my, c0.cx, c3.cx + 1, Ink),
              std::string(size_t(c3.cx - c0.cx + 1), '#'));
    int ink = 0;
    for (int y = 0; y < b.browse.RowHeights(0); ++y)
        for (int x = 0; x < c3.right; ++x)
            ink += pixel_color(text, x, y) != Paper;
    EXPECT_GT(ink, 10) << "the characters are written";
}

TEST(Browse, TextStaysInItsCharacterCellsAlongALongLine) {
    // Character 99 of a line, and a bar of the frame layer right after it.
    Browser b({std::string(99, ' ') + "W\xB3"}, 900, 60);
    b.browse.fill(nullptr, 0);
    const QImage image = b.paint();
    const auto w = b.cell(99), bar = b.cell(100);
    ASSERT_LT(bar.right, b.browse.ClientWidth());
    int inside = 0, before = 0;
    for (int y = 0; y <= w.bottom; ++y) {
        for (int x = w.left + 2; x < w.right + 3; ++x)
            inside += pixel_color(image, x, y) != Paper;
        for (int x = w.left - 20; x < w.left + 2; ++x)
            before += pixel_color(image, x, y) != Paper;
    }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(before, 0) << "the W drifted off its cell";
    EXPECT_EQ(pixel_column(image, bar.cx, 0, bar.bottom + 1, Ink),
              std::string(size_t(bar.bottom + 1), '#'));
}

TEST(Browse, DoubleLinesJoinAtCornersAndAcrossRows) {
    // ╔═╗
    // ║x║
    // ╚═╝
    Browser b({"\xC9\xCD\xBB", "\xBAx\xBA", "\xC8\xCD\xBC"});
    b.browse.fill(nullptr, 0);
    const QImage image = b.paint();
    const int w = b.browse.frame_pen().Width;
    ASSERT_EQ(w, 1);
    const auto tl = b.cell(0, 0), tr = b.cell(2, 0), bl = b.cell(0, 2), br = b.cell(2, 2);
    const auto full = [](int n) { return std::string(size_t(n), '#'); };
    // The outer rectangle: lines w outside the axes, closed at the corners.
    const int left = tl.cx - w, right = tr.cx + w, top = tl.my - w, bottom = bl.my + w;
    EXPECT_EQ(pixel_row(image, top, left, right + 1, Ink), full(right - left + 1));
    EXPECT_EQ(pixel_row(image, bottom, left, right + 1, Ink), full(right - left + 1));
    EXPECT_EQ(pixel_column(image, left, top, bottom + 1, Ink), full(bottom - top + 1));
    EXPECT_EQ(pixel_column(image, right, top, bottom + 1, Ink), full(bottom - top + 1));
    // The inner one, w inside the axes.
    const int ileft = tl.cx + w, iright = tr.cx - w, itop = tl.my + w, ibottom = bl.my - w;
    EXPECT_EQ(pixel_row(image, itop, ileft, iright + 1, Ink), full(iright - ileft + 1));
    EXPECT_EQ(pixel_row(image, ibottom, ileft, iright + 1, Ink), full(iright - ileft + 1));
    EXPECT_EQ(pixel_column(image, ileft, itop, ibottom + 1, Ink), full(ibottom - itop + 1));
    EXPECT_EQ(pixel_column(image, iright, itop, ibottom + 1, Ink), full(ibottom - itop + 1));
    // Nothing pokes out of the corners: outside the outer rectangle and
    // between the two lines the paper stays blank.
    EXPECT_NE(pixel_color(image, left - 1, top), Ink);
    EXPECT_NE(pixel_color(image, left, top - 1), Ink);
    EXPECT_NE(pixel_color(image, right + 1, bottom), Ink);
    EXPECT_NE(pixel_color(image, br.cx, br.my), Ink);
    EXPECT_NE(pixel_color(image, tl.cx, tl.my), Ink);
    (void)br;
}

TEST(Browse, TheShortSetKeepsTheSingleBarAsTextAndDrawsItsOwnBar) {
    Browser b({"\xEE\xB3\xB2"});
    b.browse.FullGrahics = false;
    b.browse.fill(nullptr, 0);
    // 0xB3 stays in the text layer; 0xEE and 0xB2 (drawn as nothing) are frames.
    EXPECT_EQ(b.browse.Cells(0, 0), u" \u0142 ");
    EXPECT_EQ(b.browse.Cells(1, 0), u"\u00EE \u02DB");
    const QImage image = b.paint();
    const auto c0 = b.cell(0), c2 = b.cell(2);
    EXPECT_EQ(pixel_column(image, c0.cx, 0, c0.bottom + 1, Ink),
              std::string(size_t(c0.bottom + 1), '#'));
    for (int y = 0; y <= c2.bottom; ++y)
        for (int x = c2.left; x <= c2.right; ++x)
            ASSERT_NE(pixel_color(image, x, y), Ink) << "0xB2 draws nothing";

    // The full set takes 0xB3 as a frame and leaves 0xEE as text.
    b.browse.FullGrahics = true;
    b.browse.fill(nullptr, 0);
    EXPECT_EQ(b.browse.Cells(0, 0), u"\u00EE \u02DB");
    EXPECT_EQ(b.browse.Cells(1, 0), u" \u0142 ");
    EXPECT_EQ(QV_browse::f_graphics.size(), 42u);
    EXPECT_EQ(QV_browse::s_graphics.size(), 38u);
}

TEST(Browse, BlocksFillTheirWholeOrLeftHalfCell) {
    Browser b({"\xDB\xDD"});
    b.browse.fill(nullptr, 0);
    const QImage image = b.paint();
    const auto c0 = b.cell(0), c1 = b.cell(1);
    const std::string whole(size_t(b.browse.letter_width()), '#');
    EXPECT_EQ(pixel_row(image, 3, c0.left, c1.right + 1, Ink),
              whole + std::string(size_t(c1.cx - c1.left), '#') +
                  std::string(size_t(c1.right - c1.cx + 1), '.'));
    EXPECT_EQ(pixel_column(image, c0.cx, 0, c0.bottom + 2, Ink),
              std::string(size_t(c0.bottom + 1), '#') + ".");
}

TEST(Browse, ARowIsDrawnOnceForARunOfCellsPaintedInTurn) {
    Browser b({"x"}, 200, 100);
    QV_browse& v = b.browse;
    const int last = (v.ClientWidth() + v.column_width() - 1) / v.column_width();
    b.paint(); // the last run ended at the last cell of row 0 (column 1)
    struct Step {
        int col, row;
        bool drawn;
    } steps[] = {
        {0, 0, true},        // a new row
        {1, 0, false},       // continues the run
        {2, 0, false},       //
        {4, 0, true},        // a gap: drawn again
        {5, 0, false},       //
        {0, 1, true},        // the next row
        {0, 1, true},        // the same cell again
        {last, 2, true},     // the last visible column ends a run
        {last + 1, 2, true}, // so nothing continues it
    };
    for (const Step& s : steps)
        EXPECT_EQ(v.check_draw(s.col, s.row), s.drawn) << s.col << "," << s.row;
}

TEST(Browse, AWideLineIsCutIntoAtMostTwentySlices) {
    Browser b({std::string(300, 'x'), "short"});
    b.browse.fill(nullptr, 0);
    QImage paper(1, 1, QImage::Format_RGB32);
    TCanvas measure(&paper);
    measure.Font.Assign(Mono().font);
    // A character cell a character (the font's advance is a fraction wider or
    // narrower than the cell: the larger counts).
    const int width =
        std::max(measure.TextWidth(std::u16string(300, u'x')), 300 * b.browse.letter_width()) + 4;
    EXPECT_EQ(b.browse.ColCount(), 20);
    EXPECT_EQ(b.browse.column_width(), (width + 19) / 20);
    EXPECT_GE(b.browse.ColCount() * b.browse.column_width(), width);
    for (int col = 0; col < b.browse.ColCount(); ++col)
        EXPECT_EQ(b.browse.ColWidths(col), b.browse.column_width());
    EXPECT_EQ(b.browse.widest_row(), 0);

    // A narrow report: slices as wide as a row is high.
    Browser narrow({"ab", std::string(10, 'x'), "c"});
    narrow.browse.fill(nullptr, 0);
    const int slice = narrow.browse.RowHeights(0);
    EXPECT_EQ(narrow.browse.column_width(), slice);
    EXPECT_EQ(narrow.browse.ColCount(), (std::max(measure.TextWidth(std::u16string(10, u'x')),
                                                  10 * narrow.browse.letter_width()) +
                                         4 + slice - 1) /
                                            slice);
    EXPECT_EQ(narrow.browse.widest_row(), 1);
}

TEST(Browse, WithAFixedWidthOnlyRowZeroDecidesTheColumns) {
    std::vector<std::string> lines(6, "ab");
    lines[3] = std::string(60, 'x');
    Browser b(lines);
    b.browse.prepare(nullptr, 10, int(lines.size()));
    b.paint();
    QImage paper(1, 1, QImage::Format_RGB32);
    TCanvas measure(&paper);
    measure.Font.Assign(Mono().font);
    const int slice = b.browse.RowHeights(0);
    const int expected =
        (std::max(measure.TextWidth(u"WWWWWWWWWW"), 10 * b.browse.letter_width()) + 4 + slice - 1) /
        slice;
    EXPECT_EQ(b.browse.ColCount(), std::max(2, expected));
    EXPECT_EQ(b.browse.Cells(0, 3), std::u16string(60, u'x'));
    EXPECT_EQ(b.browse.fixed_width(), 10);
}

TEST(Browse, LazyFillingAsksOnlyForRowsBroughtIntoView) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back("line " + std::to_string(i));
    Browser b(lines, 300, 100);
    b.browse.prepare(nullptr, 0, 1000);
    b.paint();
    EXPECT_EQ(b.browse.RowCount(), 1000);
    ASSERT_FALSE(b.asked.empty());
    const int shown = int(b.asked.size());
    EXPECT_LE(shown, 100 / b.browse.RowHeights(0) + 1);
    for (int i = 0; i < shown; ++i)
        EXPECT_EQ(b.asked[size_t(i)], i);
    EXPECT_TRUE(b.browse.is_pending(shown));
    EXPECT_EQ(b.browse.Cells(0, 0), u"line 0");

    // A real Down key scrolls a row and brings one more line in.
    b.focus();
    b.key(Qt::Key_Down);
    b.paint();
    EXPECT_EQ(b.browse.TopRow(), 1);
    EXPECT_EQ(int(b.asked.size()), shown + 1);
    EXPECT_EQ(b.asked.back(), shown);
    // Ctrl+End jumps to the last rows: those between are never asked for.
    b.key(Qt::Key_End, Qt::ControlModifier);
    b.paint();
    EXPECT_TRUE(b.browse.is_pending(500));
    EXPECT_EQ(b.asked.back(), 999);
    EXPECT_EQ(b.browse.Cells(0, 999), u"line 999");
    // Each line is asked for once.
    std::vector<int> sorted = b.asked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(Browse, ARowTheHandlerHasNoLineForIsEmpty) {
    Browser b({"only"}, 300, 100);
    b.browse.prepare(nullptr, 0, 3);
    b.paint();
    EXPECT_EQ(b.browse.Cells(0, 0), u"only");
    EXPECT_EQ(b.browse.Cells(0, 1), u"");
    EXPECT_FALSE(b.browse.is_pending(1));
}

TEST(Browse, WithoutAHandlerTheControlSaysSo) {
    Browser b({});
    b.browse.GetTextLine = nullptr;
    for (bool lazy : {true, false}) {
        if (lazy)
            b.browse.prepare(nullptr, 0, 50);
        else
            b.browse.fill(nullptr, 50);
        EXPECT_EQ(b.browse.Cells(0, 0), u"Brak funkcji danych !") << lazy;
        EXPECT_FALSE(b.browse.is_pending(0));
    }
}

TEST(Browse, FillStopsAtTheRowCountOrAtTheLastLine) {
    Browser b({"a", "b", "c", "d"});
    b.browse.fill(nullptr, 2);
    EXPECT_EQ(b.browse.RowCount(), 2);
    EXPECT_EQ(b.asked, (std::vector<int>{0, 1}));
    b.asked.clear();
    b.browse.fill(nullptr, 0);
    EXPECT_EQ(b.browse.RowCount(), 4);
    EXPECT_EQ(b.asked, (std::vector<int>{0, 1, 2, 3, 4}));
    b.lines.clear();
    b.browse.fill(nullptr, 0);
    EXPECT_EQ(b.browse.RowCount(), 1) << "the grid keeps one row";
}

TEST(Browse, TheOwnerMayChangeTheLayersOfALine) {
    Browser b({"ab\xC4"
               "cd"});
    std::vector<std::pair<std::string, std::string>> seen;
    b.browse.ChangeText = [&seen](TObject*, int row, std::string& text, std::string& frames) {
        EXPECT_EQ(row, 0);
        seen.emplace_back(text, frames);
        text = "AB CD";
        frames[0] = '\xC4';
    };
    b.browse.fill(nullptr, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "ab cd");
    EXPECT_EQ(seen[0].second, "  \xC4  ");
    EXPECT_EQ(b.browse.Cells(0, 0), u"AB CD");
    EXPECT_EQ(b.browse.Cells(1, 0), u"\u00C4 \u00C4  ");
}

TEST(Browse, ABoldFontDoublesThePen) {
    Browser b({"\xC4\xC4"}, 300, 200, Mono(-30));
    const int plain = b.browse.frame_pen().Width;
    EXPECT_EQ(plain, std::max(1, (2 * b.browse.letter_height() + 15) / 30));
    b.browse.set_font(Mono(-30, true).font);
    EXPECT_EQ(b.browse.frame_pen().Width, 2 * plain);
    b.browse.fill(nullptr, 0);
    const QImage image = b.paint();
    const auto c0 = b.cell(0);
    int thickness = 0;
    for (int y = 0; y <= c0.bottom; ++y)
        thickness += pixel_color(image, c0.left + 2, y) == Ink;
    EXPECT_EQ(thickness, 2 * plain);
}

TEST(Browse, SideKeysScrollByOneSliceUpAndDownByOneRow) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back(std::to_string(i) + std::string(80, '-'));
    lines[0] = std::string(30, ' ') + "\xB3" + std::string(50, ' '); // a bar at character 30
    Browser b(lines, 200, 120);
    b.browse.fill(nullptr, 0);
    b.focus();
    ASSERT_GT(b.browse.ColCount() * b.browse.column_width(), b.browse.ClientWidth());
    b.key(Qt::Key_Right);
    EXPECT_EQ(b.browse.LeftCol(), 1);
    EXPECT_EQ(b.browse.Col(), 1);
    b.key(Qt::Key_Right);
    EXPECT_EQ(b.browse.LeftCol(), 2);
    // The line follows: its bar is now two slices further left.
    const QImage image = b.paint();
    const int bar =
        30 * b.browse.letter_width() + (b.browse.letter_width()) / 2 - 2 * b.browse.column_width();
    ASSERT_GT(bar, 0);
    EXPECT_EQ(pixel_column(image, bar, 0, b.browse.RowHeights(0), Ink),
              std::string(size_t(b.browse.RowHeights(0)), '#'));
    EXPECT_NE(pixel_color(image, bar - 1, 3), Ink);
    EXPECT_NE(pixel_color(image, bar + 1, 3), Ink);
    b.key(Qt::Key_Left);
    b.key(Qt::Key_Left);
    b.key(Qt::Key_Left);
    EXPECT_EQ(b.browse.LeftCol(), 0);
    // Right stops once the rest of the line fits.
    for (int i = 0; i < 40; ++i)
        b.key(Qt::Key_Right);
    int rest = 0;
    for (int col = b.browse.LeftCol(); col < b.browse.ColCount(); ++col)
        rest += b.browse.ColWidths(col);
    EXPECT_LE(rest, b.browse.ClientWidth());
    EXPECT_GT(rest + b.browse.column_width(), b.browse.ClientWidth());

    b.key(Qt::Key_Down);
    b.key(Qt::Key_Down);
    EXPECT_EQ(b.browse.TopRow(), 2);
    b.key(Qt::Key_Up);
    EXPECT_EQ(b.browse.TopRow(), 1);
    // The current row is kept on the top row.
    b.key(Qt::Key_Down);
    EXPECT_EQ(b.browse.Row(), b.browse.TopRow() - 1);
    b.key(Qt::Key_PageDown, Qt::ControlModifier); // as PageDown
    EXPECT_GT(b.browse.TopRow(), 3);
}

TEST(Browse, TheActiveColoursShowWhileTheControlHasTheFocus) {
    Browser b({"text"});
    b.browse.fill(nullptr, 0);
    b.browse.SetColorActvBkgr(clYellow);
    b.browse.SetColorActvFrgr(clRed);
    b.browse.SetColorNormBkgr(clSilver);
    const int x = b.browse.ClientWidth() - 3;
    const auto red_pixels = [&b](const QImage& image) {
        int red = 0;
        for (int y = 0; y < b.browse.RowHeights(0); ++y)
            for (int i = 0; i < 4 * b.browse.letter_width(); ++i) {
                // Red, or red blended with the yellow background.
                const int32_t c = pixel_color(image, i, y);
                red += (c & 0xFF) == 0xFF && (c >> 16 & 0xFF) == 0 && (c >> 8 & 0xFF) < 0xC0;
            }
        return red;
    };
    b.focus();
    ASSERT_TRUE(b.browse.Focused());
    const QImage active = b.paint();
    EXPECT_EQ(pixel_color(active, x, 3), ColorToRGB(clYellow));
    EXPECT_GT(red_pixels(active), 5) << "the text takes the active text colour";

    // The focus goes elsewhere: the normal colours come back.
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.activateWindow();
    other.setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(b.browse.Focused());
    const QImage normal = b.paint();
    EXPECT_EQ(pixel_color(normal, x, 3), ColorToRGB(clSilver));
    EXPECT_EQ(red_pixels(normal), 0);
    EXPECT_EQ(b.browse.get_color(2), clRed);
}

} // namespace qv_browse_test
