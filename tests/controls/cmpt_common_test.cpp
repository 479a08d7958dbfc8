// The common drawing layer: colour arithmetic and the colour set as tables,
// fills, gradients, borders, tree lines and signs by their pixels, text,
// arrows, the keyboard helpers and the default menu item.
#include "controls/cmpt_common.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "controls/draw_html.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/core/component_stream.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/draw_text.h"
#include "tests/common/canvas_surface.h"

namespace {

constexpr TColor sentinel = RGB(1, 2, 3);

// The system palette with another button face, for the tests that read it.
struct FacePalette {
    explicit FacePalette(QRgb face) {
        QPalette p = DefaultSystemPalette();
        p.setColor(QPalette::Button, QColor(face));
        SetSystemPalette(p);
    }
    ~FacePalette() { SetSystemPalette(DefaultSystemPalette()); }
};

} // namespace

TEST(ColourArithmetic, ChannelsMoveAndStayInRange) {
    struct Case {
        const char* what;
        TColor result, expected;
    };
    const TColor face = ColorToRGB(clBtnFace);
    const Case cases[] = {
        {"a system colour is resolved first", OffsetColor(clBtnFace, 0), face},
        {"offset up to white", OffsetColor(clBtnFace, 300), clWhite},
        {"offset down to black", OffsetColor(RGB(10, 200, 30), -300), clBlack},
        {"offset per channel, clamped", OffsetColor(RGB(10, 250, 30), 10), RGB(20, 255, 40)},
        {"per cent of the way to white", OffsetColorPrct(0x000000, 50), 0x7F7F7F},
        {"white stays white darkened", OffsetColorPrct(0xFFFFFF, -50), clWhite},
        {"negative per cent, towards zero, clamped", OffsetColorPrct(RGB(100, 200, 0), -50),
         RGB(23, 173, 0)},
        {"per cent of a system colour", OffsetColorPrct(clBtnFace, 100), clWhite},
        {"mean plus amount", MixColors(RGB(10, 20, 30), RGB(21, 40, 60), 5), RGB(20, 35, 50)},
        {"mean rounded down", MixColors(RGB(1, 1, 1), RGB(2, 2, 2), 0), RGB(1, 1, 1)},
        {"mix clamped above", MixColors(clWhite, clWhite, 10), clWhite},
        {"mix clamped below", MixColors(clBlack, clBlack, -5), clBlack},
        {"red and blue change places", TColor(BgrToRgb(0x00112233)), 0x00332211},
        {"a system colour resolved first", TColor(BgrToRgb(clBtnFace)),
         TColor((face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(ColourSet, DefaultsAndStreamedNamesFollowTheTable) {
    const TColor defaults[QV_Colors::Count] = {
        clBtnHighlight, clBtnShadow,    clBtnFace,   clBtnFace, 15465983, 5888767,
        11332863,       11196927,       4370174,     7257087,   clRed,    clBtnShadow,
        clBtnShadow,    clBtnHighlight, clBtnShadow, clBtnFace};
    QV_Colors colors;
    for (int i = 0; i < QV_Colors::Count; ++i)
        EXPECT_EQ(colors.Color(i), defaults[i]) << "index " << i;
    std::vector<std::string> names;
    for (const TPropInfo* p : QV_Colors::StaticClassInfo().properties())
        names.push_back(p->name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "BorderHi", "BorderLo", "GradientHi", "GradientLo", "SelGradientHi",
                         "SelGradientMid", "SelGradientLo", "FocusGradientHi", "FocusGradientMid",
                         "FocusGradientLo", "FocusedBorder", "ErrorColor", "LinesColor",
                         "HeaderBorderLo", "HeaderBorderHi", "Background"}));
    // Only what differs from its default is streamed.
    std::vector<TStreamProperty> streamed;
    WriteProperties(colors, "", streamed);
    EXPECT_TRUE(streamed.empty());
    colors.set_colors(10, clBlue);
    WriteProperties(colors, "", streamed);
    ASSERT_EQ(streamed.size(), 1u);
    EXPECT_EQ(streamed[0].name, "ErrorColor");
}

TEST(ColourSet, ChangesTellTheOwnerOnce) {
    QV_Colors colors;
    std::vector<TObject*> senders;
    colors.OnChange = [&](TObject* sender) { senders.push_back(sender); };
    colors.set_colors(3, clRed);
    colors.set_colors(QV_Colors::Role::GradientLo, clRed); // not compared with the old value
    EXPECT_EQ(colors.GradientLo(), clRed);
    EXPECT_EQ(senders, (std::vector<TObject*>{&colors, &colors}));
    // An index outside the set changes nothing (and nothing beside it).
    for (int index : {-1, QV_Colors::Count, 1000}) {
        const QV_Colors before;
        QV_Colors checked;
        checked.OnChange = [&](TObject* sender) { senders.push_back(sender); };
        checked.set_colors(index, clRed);
        for (int i = 0; i < QV_Colors::Count; ++i)
            EXPECT_EQ(checked.Color(i), before.Color(i)) << index << " " << i;
    }
    EXPECT_EQ(senders.size(), 2u);

    senders.clear();
    QV_Colors other;
    other.set_colors(0, RGB(9, 9, 9));
    other.set_colors(15, RGB(8, 8, 8));
    colors.Assign(other);
    EXPECT_EQ(colors.BorderHi(), RGB(9, 9, 9));
    EXPECT_EQ(colors.Background(), RGB(8, 8, 8));
    EXPECT_EQ(senders.size(), 1u);

    // From a subclass or another persistent object: nothing copied, still told.
    struct Derived : QV_Colors {};
    Derived derived;
    derived.set_colors(0, RGB(7, 7, 7));
    TFont font;
    senders.clear();
    colors.Assign(derived);
    colors.Assign(font);
    EXPECT_EQ(colors.BorderHi(), RGB(9, 9, 9));
    EXPECT_EQ(senders.size(), 2u);

    senders.clear();
    colors.SetGlassEffect(RGB(0, 0, 200), RGB(100, 0, 0));
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(colors.SelGradientMid(), OffsetColorPrct(RGB(0, 0, 200), 10));
    EXPECT_EQ(colors.SelGradientLo(), OffsetColorPrct(RGB(0, 0, 200), 40));
    EXPECT_EQ(colors.SelGradientHi(), OffsetColorPrct(RGB(0, 0, 200), 80));
    EXPECT_EQ(colors.FocusGradientMid(), RGB(115, 25, 25));
    EXPECT_EQ(colors.FocusGradientLo(), RGB(162, 102, 102));
    EXPECT_EQ(colors.FocusGradientHi(), RGB(224, 204, 204));
}

TEST(ColourSet, HeaderGradientFollowsTheButtonFace) {
    struct Case {
        QRgb face;
        TColor hi, lo;
    };
    const Case cases[] = {
        {0x0A0B0C, RGB(80, 81, 82), RGB(10, 11, 12)},       // dark: a lighter top
        {0xF0F0F0, RGB(240, 240, 240), RGB(200, 200, 200)}, // light: a darker bottom
        {0x808080, RGB(146, 146, 146), RGB(110, 110, 110)}, // between: both
    };
    for (const Case& c : cases) {
        FacePalette palette(c.face);
        QV_Colors colors;
        TColor hi = 0, lo = 0;
        colors.AdjustGradientColors(hi, lo);
        EXPECT_EQ(hi, c.hi) << std::hex << c.face;
        EXPECT_EQ(lo, c.lo) << std::hex << c.face;
    }
    QV_Colors colors;
    colors.set_colors(2, clBtnHighlight); // the stored pair, resolved
    TColor hi = 0, lo = 0;
    colors.AdjustGradientColors(hi, lo);
    EXPECT_EQ(hi, ColorToRGB(clBtnHighlight));
    EXPECT_EQ(lo, ColorToRGB(clBtnFace));
}

TEST(Fills, OneColourAreasLeaveOutTheirRightAndBottomEdges) {
    CanvasSurface s(12, 8, QColor(1, 2, 3));
    FastFillRect(&s.canvas, TRect{1, 1, 4, 3}, clRed);
    FastHorzLine(&s.canvas, 5, 0, 9, clBlue);
    FastVertLine(&s.canvas, 11, 2, 5, clGreen);
    DrawRectangle(&s.canvas, TRect{5, 2, 10, 7}, clYellow);
    EXPECT_EQ(s.canvas.GetBkColor(), clYellow); // the last fill's colour
    const QImage& image = s.done();
    EXPECT_EQ(pixel_row(image, 1, 0, 12, clRed), ".###........");
    EXPECT_EQ(pixel_column(image, 1, 0, 8, clRed), ".##.....");
    EXPECT_EQ(pixel_row(image, 0, 0, 12, clBlue), ".....####...");
    EXPECT_EQ(pixel_column(image, 11, 0, 8, clGreen), "..###...");
    EXPECT_EQ(pixel_row(image, 2, 0, 12, clYellow), ".....#####..");
    EXPECT_EQ(pixel_row(image, 4, 0, 12, clYellow), ".....#...#..");
    EXPECT_EQ(pixel_row(image, 6, 0, 12, clYellow), ".....#####..");
    EXPECT_EQ(pixel_row(image, 7, 0, 12, clYellow), "............");
}

TEST(Gradients, FifteenBandsEndingAtTheRectanglesEdge) {
    // Heights that 14 divides and that it does not.
    for (int height : {28, 20, 9}) {
        CanvasSurface s(14, 32, QColor(1, 2, 3));
        DrawGradient(&s.canvas, TRect{2, 1, 12, 1 + height}, RGB(0, 0, 0), RGB(140, 70, 14));
        const QImage& image = s.done();
        for (int y = 1; y < 1 + height; ++y) {
            // The band of the row: the last i with trunc(i * height / 14) <= y - 1.
            int band = 0;
            for (int i = 0; i < 15; ++i)
                if (int(i * double(height) / 14.0) <= y - 1) band = i;
            EXPECT_EQ(pixel_color(image, 2, y), RGB(10 * band, 5 * band, band))
                << "height " << height << ", row " << y;
            EXPECT_EQ(pixel_color(image, 11, y), RGB(10 * band, 5 * band, band));
        }
        // The last row has step 13, never the bottom colour; nothing outside.
        EXPECT_EQ(pixel_color(image, 5, height), RGB(130, 65, 13)) << height;
        EXPECT_EQ(pixel_color(image, 5, 1 + height), sentinel) << height;
        EXPECT_EQ(pixel_color(image, 5, 0), sentinel);
        EXPECT_EQ(pixel_color(image, 1, 5), sentinel);
        EXPECT_EQ(pixel_color(image, 12, 5), sentinel);
    }
    // Equal colours: one fill.
    CanvasSurface s(4, 4, QColor(1, 2, 3));
    DrawGradient(&s.canvas, TRect{0, 0, 4, 3}, clBtnFace, clBtnFace);
    EXPECT_EQ(s.count(ColorToRGB(clBtnFace)), 12);
}

TEST(Gradients, AcrossTheWidthAndTheGlassHalves) {
    CanvasSurface s(34, 12, QColor(1, 2, 3));
    DrawGradientVert(&s.canvas, TRect{2, 1, 30, 3}, RGB(0, 0, 0), RGB(0, 140, 0));
    DrawGlass(&s.canvas, TRect{2, 4, 30, 11}, RGB(200, 0, 0), RGB(0, 0, 200), RGB(60, 60, 60));
    const QImage& image = s.done();
    for (int x = 2; x < 30; ++x)
        EXPECT_EQ(pixel_color(image, x, 1), RGB(0, 10 * ((x - 2) / 2), 0)) << x;
    EXPECT_EQ(pixel_color(image, 30, 1), sentinel);
    EXPECT_EQ(pixel_color(image, 1, 1), sentinel);
    // The upper half (rows 4-6) from the upper colour, the lower (7-10) from
    // the lower one; (4 + 11) / 2 = 7. In so few rows a row shows the last
    // of the bands that start on it: band 4 of 3 rows, band 3 of 4.
    EXPECT_EQ(pixel_color(image, 5, 4), RGB(200 - 4 * 10, 4 * 60 / 14, 4 * 60 / 14));
    EXPECT_EQ(pixel_color(image, 5, 6), RGB(200 - 13 * 10, 13 * 60 / 14, 13 * 60 / 14));
    EXPECT_EQ(pixel_color(image, 5, 7), RGB(3 * 60 / 14, 3 * 60 / 14, 200 - 3 * 10));
    EXPECT_EQ(pixel_color(image, 5, 10), RGB(13 * 60 / 14, 13 * 60 / 14, 200 - 13 * 10));
    EXPECT_EQ(pixel_color(image, 5, 11), sentinel);
}

TEST(Borders, HeaderAndCellLines) {
    QV_Colors colors;
    colors.set_colors(13, clRed);   // HeaderBorderHi
    colors.set_colors(12, clBlue);  // HeaderBorderLo
    colors.set_colors(11, clGreen); // LinesColor
    CanvasSurface s(16, 8, QColor(1, 2, 3));
    DrawBorders(&s.canvas, TRect{0, 0, 6, 5}, &colors, true);
    DrawBorders(&s.canvas, TRect{8, 0, 14, 5}, &colors, false);
    const QImage& image = s.done();
    EXPECT_EQ(pixel_row(image, 0, 0, 16, clRed), "#####...........");
    EXPECT_EQ(pixel_column(image, 0, 0, 8, clRed), "####....");
    EXPECT_EQ(pixel_row(image, 4, 0, 16, clBlue), "######..........");
    EXPECT_EQ(pixel_column(image, 5, 0, 8, clBlue), "#####...");
    // The cell's bottom line reaches one pixel past its right edge.
    EXPECT_EQ(pixel_row(image, 4, 0, 16, clGreen), "........#######.");
    EXPECT_EQ(pixel_column(image, 13, 0, 8, clGreen), "#####...");
}

TEST(Static, SignsAndPens) {
    const QImage image = Static::bitmap().Image();
    ASSERT_EQ(image.size(), QSize(18, 9));
    EXPECT_EQ(pixel_row(image, 0, 0, 18, clSilver), std::string(18, '#'));
    EXPECT_EQ(pixel_row(image, 4, 0, 18, clGray), "..#####....#####..");
    EXPECT_EQ(pixel_column(image, 4, 0, 9, clGray), "..#####..");  // the plus
    EXPECT_EQ(pixel_column(image, 13, 0, 9, clGray), "....#...."); // the minus
    EXPECT_EQ(pixel_color(image, 3, 3), clWhite);
    EXPECT_TRUE(Static::dotted_pen().Geometric);
    EXPECT_EQ(Static::dotted_pen().Style, psDot);
    EXPECT_EQ(Static::dotted_pen().Color, clSilver);
    EXPECT_EQ(Static::gray_dot_pen().Color, clGray);
    EXPECT_EQ(Static::yellow_dot_pen().Color, RGB(244, 164, 56));
    EXPECT_EQ(Static::gray_pen().Style, psSolid);
    EXPECT_EQ(Static::black_pen().Color, clBlack);
    EXPECT_EQ(Static::brush().Color, clWhite);
}

TEST(TreeRows, OffsetsAndClicksAsStated) {
    Smp_Tree tree;
    auto* root = tree.add_root(new Smp_Node);
    auto* leafRoot = tree.add_root(new Smp_Node);
    auto* child = root->add_last_child(new Smp_Node);
    auto* grandchild = child->add_last_child(new Smp_Node);
    struct Case {
        Smp_Node* node;
        bool extra;
        int offset;
    };
    const Case offsets[] = {{leafRoot, false, 0},
                            {root, false, 10},
                            {root, true, 16},
                            {child, false, 20},
                            {grandchild, false, 30}};
    for (const Case& c : offsets)
        EXPECT_EQ(GetNodeOffset(c.node, 0, c.extra), c.offset) << c.node->level;
    root->set_childless(true); // drawn as a leaf
    EXPECT_EQ(GetNodeOffset(root, 0, false), 0);
    root->set_childless(false);

    // A level-1 node under root level 0: 9 to 25; a root leaf: -17 to -1.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(IsTreeClicked(grandchild, 1, x), x >= 9 && x <= 25) << x;
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(IsTreeClicked(child, 0, x), x >= 9 && x <= 25) << x;
    EXPECT_TRUE(IsTreeClicked(leafRoot, 0, -1));
    EXPECT_FALSE(IsTreeClicked(leafRoot, 0, 0));
}

namespace {

// The rows of a tree drawn as a grid draws them: each visible node with the
// node below it, on white, the dotted lines in silver.
struct TreePicture {
    static constexpr int rowHeight = 20;
    QImage image;
    int cy = 0; // the sign's centre line in a row (from its top)

    TreePicture(Smp_Node* top, const std::vector<Smp_Node*>& rows)
        : image(60, int(rows.size()) * rowHeight, QImage::Format_RGB32) {
        image.fill(Qt::white);
        TCanvas canvas(&image);
        HDC dc = canvas.Handle();
        cy = dc->GetTextExtentPoint32(u"Wy").cy / 2;
        for (size_t i = 0; i < rows.size(); ++i) {
            const TRect r{0, int(i) * rowHeight, 60, int(i + 1) * rowHeight};
            DrawTreeStructure(dc, r, rows[i], i + 1 < rows.size() ? rows[i + 1] : nullptr, top,
                              false, 0, false);
        }
        canvas.Release();
    }
    // Silver pixels of a column within a row, above or below a y.
    int column(int row, int x, int from, int to) const {
        int n = 0;
        for (int y = row * rowHeight + from; y < row * rowHeight + to; ++y)
            n += pixel_color(image, x, y) == clSilver;
        return n;
    }
};

} // namespace

TEST(TreeRows, LinesAndSignsAtTheirColumns) {
    // A (expanded: a1, a2 (expanded: a21)), B.
    Smp_Tree tree;
    Smp_Node* a = tree.add_root(new Smp_Node);
    Smp_Node* b = tree.add_root(new Smp_Node);
    Smp_Node* a1 = a->add_last_child(new Smp_Node);
    Smp_Node* a2 = a->add_last_child(new Smp_Node);
    Smp_Node* a21 = a2->add_last_child(new Smp_Node);
    a->set_expanded(true);
    a2->set_expanded(true);
    const TreePicture p(a, {a, a1, a2, a21, b});
    const int h = TreePicture::rowHeight;
    const int lineY = p.cy + 2;

    // Row A: its minus at x 3 (a box of silver with a grey bar), the line from
    // the box to the text, and the line down to its first child at x 7.
    EXPECT_EQ(pixel_row(p.image, p.cy - 2, 0, 14, clSilver), "...#########..");
    EXPECT_EQ(pixel_row(p.image, p.cy + 2, 0, 14, clGray), ".....#####....");
    EXPECT_EQ(pixel_color(p.image, 7, p.cy), clWhite); // no plus stroke
    EXPECT_GT(p.column(0, 7, p.cy + 7, h), 2);
    EXPECT_EQ(p.column(0, 7, 0, p.cy - 2), 0);

    // Row a1 (a leaf with a sibling below): the line through the row at x 7
    // and its connector from x 8 to x 26.
    EXPECT_GT(p.column(1, 7, 0, p.cy), 2);
    EXPECT_GT(p.column(1, 7, lineY + 1, h), 2);
    int connector = 0;
    for (int x = 8; x <= 26; ++x)
        connector += pixel_color(p.image, x, h + lineY) == clSilver;
    EXPECT_GE(connector, 9);
    EXPECT_EQ(pixel_color(p.image, 27, h + lineY), clWhite);
    EXPECT_EQ(pixel_color(p.image, 28, h + lineY), clWhite);

    // Row a2 (the last child, with children): its sign at x 13, the line up
    // from the connector at x 7 (none below it), the line down at x 17.
    EXPECT_EQ(pixel_row(p.image, 2 * h + p.cy - 2, 8, 24, clSilver), ".....#########..");
    EXPECT_GT(p.column(2, 7, 0, lineY), 1);
    EXPECT_EQ(p.column(2, 7, lineY + 1, h), 0);
    EXPECT_GT(p.column(2, 17, p.cy + 7, h), 2);

    // Row a21 (a last child): up from its connector at x 17, nothing at
    // x 7 (its parent is the last child), nothing below the connector.
    EXPECT_GT(p.column(3, 17, 0, lineY), 1);
    EXPECT_EQ(p.column(3, 17, lineY + 1, h), 0);
    EXPECT_EQ(p.column(3, 7, 0, h), 0);

    // Row B (a root leaf): nothing at all.
    int silver = 0;
    for (int y = 4 * h; y < 5 * h; ++y)
        for (int x = 0; x < 60; ++x)
            silver += pixel_color(p.image, x, y) == clSilver;
    EXPECT_EQ(silver, 0);
}

TEST(Text, MarkupTextsAndCellTexts) {
    EXPECT_FALSE(UTF_Text(u"").IsMarkup());
    EXPECT_FALSE(UTF_Text(u"plain").IsMarkup());
    const UTF_Text markup(u"\u0163<b>x</b>");
    EXPECT_TRUE(markup.IsMarkup());
    EXPECT_EQ(markup.Text(), u"<b>x</b>");

    CanvasSurface s(120, 40, QColor(255, 255, 255));
    HDC dc = s.canvas.Handle();
    dc->SetTextColor(clBlue);
    dc->SetBkMode(OPAQUE);
    TRect cell{0, 0, 120, 40};
    const int lh = dc->GetTextExtentPoint32(u"Wy").cy;
    // Measuring: the height plus 4, colour and mode untouched.
    EXPECT_EQ(DrawTextQV(dc, 4, clRed, cell, u"Name", DT_SINGLELINE | DT_CALCRECT), lh + 4);
    EXPECT_EQ(DrawTextQV(dc, 4, clRed, cell, u"\u0163<b>Name</b>", DT_CALCRECT), lh + 2 + 4);
    EXPECT_EQ(dc->GetTextColor(), clBlue);
    EXPECT_EQ(dc->GetBkMode(), OPAQUE);
    // Drawing: in the colour, transparent, inside the margins; the mode back.
    DrawTextQV(dc, 10, clRed, cell, u"Name", DT_SINGLELINE);
    EXPECT_EQ(dc->GetBkMode(), OPAQUE);
    const QImage& image = s.done();
    int red = 0, left = 120;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80) {
                ++red;
                left = std::min(left, x);
            }
    EXPECT_GT(red, 10);
    EXPECT_GE(left, 5);
}

TEST(Text, CentredMarkupNarrowsItsRectangleToTheText) {
    CanvasSurface s(200, 20, QColor(255, 255, 255));
    HDC dc = s.canvas.Handle();
    TRect measure{0, 0, 10000, 10000};
    DrawHTML(dc, u"<b>ab</b>", -1, &measure, DT_CALCRECT);
    TRect r{0, 0, 200, 20};
    UTF_Text(u"\u0163<b>ab</b>").DrawTextW(dc, r, DT_CENTER);
    EXPECT_EQ(r.Width(), measure.Width() + (200 - measure.Width()) % 2);
    EXPECT_EQ(r.Left, (200 - measure.Width()) / 2);
}

TEST(Shapes, ArrowHeadAndDiamond) {
    CanvasSurface s(40, 40, QColor(255, 255, 255));
    s.canvas.Pen.Color = clBlack;
    s.canvas.Brush.Color = clBlack;
    HDC dc = s.canvas.Handle();
    DrawArrowHead(dc, 0, 10, 20, 10, 30); // tip (20, 10), back corners (10, 5), (10, 15)
    DrawArrowHead(dc, 5, 30, 5, 30, 30);  // no length: nothing
    DrawDiamond(dc, 30, 30, 4);
    const QImage& image = s.done();
    EXPECT_EQ(pixel_color(image, 15, 10), clBlack);
    EXPECT_EQ(pixel_color(image, 12, 7), clBlack);
    EXPECT_EQ(pixel_color(image, 12, 13), clBlack);
    EXPECT_EQ(pixel_color(image, 9, 10), clWhite);
    EXPECT_EQ(pixel_color(image, 21, 10), clWhite);
    EXPECT_EQ(pixel_color(image, 5, 30), clWhite);
    EXPECT_EQ(pixel_color(image, 30, 30), clBlack);
    EXPECT_EQ(pixel_color(image, 26, 26), clWhite);
}

TEST(Shapes, ColumnButtonPressedMovesItsGlyph) {
    QV_Colors colors;
    colors.set_colors(2, RGB(250, 250, 250));
    colors.set_colors(3, RGB(250, 250, 250));
    const auto glyph = [&](bool pressed) {
        CanvasSurface s(20, 20, QColor(255, 255, 255));
        DrawColumnButton(&s.canvas, TRect{0, 0, 20, 20}, pressed, &colors);
        EXPECT_EQ(s.canvas.Pen.Color, clSilver);
        std::vector<QPoint> black;
        const QImage& image = s.done();
        for (int y = 1; y < 19; ++y)
            for (int x = 1; x < 19; ++x)
                if (pixel_color(image, x, y) == clBlack) black.push_back(QPoint(x, y));
        return black;
    };
    const std::vector<QPoint> up = glyph(false), down = glyph(true);
    ASSERT_FALSE(up.empty());
    ASSERT_EQ(up.size(), down.size());
    for (size_t i = 0; i < up.size(); ++i)
        EXPECT_EQ(down[i], up[i] + QPoint(1, 1));
    // The glyph's top line: x - 4 to x + 4 at Y - 4, x = 9, Y = 10.
    EXPECT_NE(std::find(up.begin(), up.end(), QPoint(5, 6)), up.end());
    EXPECT_NE(std::find(up.begin(), up.end(), QPoint(12, 6)), up.end());
}

TEST(Keys, PostedKeysReachTheControlAndCharactersFollowTheLayout) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    PostKeyEx(edit, 'A', ssShift);
    PostKeyEx(edit, 'B', 0);
    PostKeyEx(edit, VK_OEM_PERIOD, 0);
    PostKeyEx(static_cast<TWinControl*>(nullptr), 'C', 0); // nothing
    EXPECT_EQ(edit->Text(), u"Ab.");
    EXPECT_EQ(GetCharFromVirtualKey('A'), u'a'); // no key held
    EXPECT_EQ(GetCharFromVirtualKey(VK_F1), 0);
}

TEST(Menus, TheDefaultItemDrawsWithoutItsOwnPainter) {
    TMenuItem item(nullptr);
    item.Caption = u"Open";
    int calls = 0;
    item.OnDrawItem = [&](TObject*, TCanvas&, const TRect&, bool) { ++calls; };
    CanvasSurface s(120, 24, QColor(1, 2, 3));
    DrawDefaultMenuItem(&item, &s.canvas, TRect{0, 0, 120, 24}, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(item.OnDrawItem);           // put back
    EXPECT_LT(s.count(sentinel), 120 * 24); // the style drew the item
}
