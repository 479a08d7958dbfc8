/*
 * Draws bevels, edges, frame controls, themed parts and disabled images on small surfaces and
 * checks the result pixel by pixel. Rows of pixels are turned into short strings, so that an
 * expected picture can be read straight from the test. Drawing goes through a surface's canvas,
 * and done() is called before the image is read. The themed parts also depend on a native painter
 * installed for the whole program, which the test has to remove again.
 */
#include "platform/vcl/graphics/frames.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/graphics/images.h"
#include "tests/common/canvas_surface.h"

namespace frames_test {

namespace {

// TColor keeps red in the lowest byte and blue in the third, the reverse of Qt's QRgb, so 0x0000FF
// is red.
constexpr TColor red = 0x0000FF;
constexpr TColor blue = 0xFF0000;

// One character per pixel of a row: the first letter of the system colour
// it has (H highlight, L 3-D light, S shadow, D dark shadow, F face, W
// white, . anything else).
std::string edgeRow(const QImage& image, int y, int x0, int x1) {
    std::string row;
    for (int x = x0; x < x1; ++x) {
        const TColor c = pixel_color(image, x, y);
        row += c == ColorToRGB(clBtnHighlight) ? 'H'
               : c == ColorToRGB(cl3DLight)    ? 'L'
               : c == ColorToRGB(clBtnShadow)  ? 'S'
               : c == ColorToRGB(cl3DDkShadow) ? 'D'
               : c == ColorToRGB(clBtnFace)    ? 'F'
               : c == ColorToRGB(clBtnText)    ? 'T'
                                               : '.';
    }
    return row;
}

// The background is an odd near-black instead of a system colour, so pixels that nothing has
// painted show up as '.' in edgeRow.
struct Surface : CanvasSurface {
    explicit Surface(int w = 12, int h = 12) : CanvasSurface(w, h, QColor(1, 2, 3)) {}
};

} // namespace

TEST(Frames, Frame3DPaintsNestedBevelsAndShrinksTheRectangle) {
    Surface s;
    TRect r{1, 1, 9, 7};
    Frame3D(s.canvas, r, red, blue, 2);
    // The rectangle covers columns 1 to 8 and rows 1 to 6. Two bevels of one pixel each move every
    // side in by 2: 1 + 2 = 3, 9 - 2 = 7 and 7 - 2 = 5.
    EXPECT_EQ(r, (TRect{3, 3, 7, 5}));
    // The pen is not restored: it keeps the bottom colour.
    EXPECT_EQ(s.canvas.Pen.Color, blue);
    s.done();
    // Top row: top colour, except the top-right pixel; bottom row all bottom.
    EXPECT_EQ(pixel_row(s.image, 1, 1, 9, red), "#######.");
    EXPECT_EQ(pixel_row(s.image, 1, 1, 9, blue), ".......#");
    EXPECT_EQ(pixel_row(s.image, 6, 1, 9, blue), "########");
    // The left column gives up its lowest pixel just as the top row gives up its last one. Both
    // shared corners belong to the bottom colour.
    EXPECT_EQ(pixel_column(s.image, 1, 1, 7, red), "#####.");
    EXPECT_EQ(pixel_column(s.image, 8, 1, 7, blue), "######");
    // The second bevel one pixel inside.
    EXPECT_EQ(pixel_row(s.image, 2, 2, 8, red), "#####.");
    EXPECT_EQ(pixel_row(s.image, 5, 2, 8, blue), "######");
    EXPECT_EQ(pixel_color(s.image, 4, 3), pixel_color(s.image, 0, 0)); // inside untouched
}

TEST(Frames, DrawEdgeColoursTheClassicBevels) {
    struct Case {
        uint32_t edge, flags;
        std::string top, middle, bottom; // rows 0, 3 and 7 of an 8 x 8 frame
    };
    // A middle row reads from the outer left line to the outer right line. In "LHFFFFSD" the
    // raised edge is light then highlight on the left, shadow then dark shadow on the right.
    // BF_SOFT swaps the two left colours, and without BF_MIDDLE the inside stays '.'. With only
    // top and bottom asked for, row 3 is untouched and the top line runs the full width, as no
    // right side takes its last pixel.
    const Case cases[] = {
        {EDGE_RAISED, BF_RECT | BF_MIDDLE, "LLLLLLLD", "LHFFFFSD", "DDDDDDDD"},
        {EDGE_SUNKEN, BF_RECT | BF_MIDDLE, "SSSSSSSH", "SDFFFFLH", "HHHHHHHH"},
        {EDGE_RAISED, BF_RECT | BF_SOFT, "HHHHHHHD", "HL....SD", "DDDDDDDD"},
        {EDGE_ETCHED, BF_RECT, "SSSSSSSH", "SH....SH", "HHHHHHHH"},
        {EDGE_RAISED, BF_TOP | BF_BOTTOM, "LLLLLLLL", "........", "DDDDDDDD"},
        {EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_MIDDLE, "SSSSSSSS", "SFFFFFFS", "SSSSSSSS"},
    };
    for (const Case& c : cases) {
        Surface s(8, 8);
        TRect r{0, 0, 8, 8};
        EXPECT_TRUE(DrawEdge(&s.canvas, r, c.edge, c.flags));
        // Without BF_ADJUST the rectangle must come back unchanged.
        EXPECT_EQ(r, (TRect{0, 0, 8, 8}));
        s.done();
        EXPECT_EQ(edgeRow(s.image, 0, 0, 8), c.top) << c.edge << " " << c.flags;
        EXPECT_EQ(edgeRow(s.image, 3, 0, 8), c.middle) << c.edge << " " << c.flags;
        EXPECT_EQ(edgeRow(s.image, 7, 0, 8), c.bottom) << c.edge << " " << c.flags;
    }
    Surface s(8, 8);
    TRect r{0, 0, 8, 8};
    EXPECT_TRUE(DrawEdge(&s.canvas, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    // EDGE_SUNKEN is two lines thick, so BF_ADJUST takes 2 off each side.
    EXPECT_EQ(r, (TRect{2, 2, 6, 6}));
    TRect left{0, 0, 8, 8};
    EXPECT_TRUE(DrawEdge(&s.canvas, left, BDR_RAISEDOUTER, BF_LEFT | BF_ADJUST));
    // A single outer line on the left alone moves only the left side, and by 1.
    EXPECT_EQ(left, (TRect{1, 0, 8, 8}));
    // With no edge style given there is nothing to draw, and the call reports failure.
    EXPECT_FALSE(DrawEdge(&s.canvas, left, 0, BF_RECT));
}

TEST(Frames, FrameControlsDrawButtonsAndComboArrows) {
    // A push button: raised, face inside; pushed: sunken.
    Surface s(10, 10);
    TRect r{0, 0, 10, 10};
    EXPECT_TRUE(DrawFrameControl(&s.canvas, r, DFC_BUTTON, DFCS_BUTTONPUSH));
    s.done();
    // The outermost left line is the highlight, as with BF_SOFT in the edge test, and not the 3-D
    // light of a plain raised edge.
    EXPECT_EQ(edgeRow(s.image, 5, 0, 10), "HLFFFFFFSD");
    Surface p(10, 10);
    EXPECT_TRUE(DrawFrameControl(&p.canvas, r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
    p.done();
    EXPECT_EQ(edgeRow(p.image, 5, 0, 10), "DSFFFFFFLH");

    // A combo button: a down arrow of text colour in the middle, one pixel
    // further right and down when pushed, grey and embossed when inactive.
    const auto arrowRows = [](const QImage& image, TColor color) {
        std::string rows;
        for (int y = 0; y < image.height(); ++y) {
            // Rows without the colour are dropped, so the string shows the arrow's shape and its
            // columns but not the row it starts in.
            const std::string row = pixel_row(image, y, 0, image.width(), color);
            if (row.find('#') != std::string::npos) rows += row + "\n";
        }
        return rows;
    };
    Surface c(17, 17);
    TRect button{0, 0, 17, 17};
    EXPECT_TRUE(DrawFrameControl(&c.canvas, button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX));
    // The top of the arrow covers columns 5 to 11 of 17, centred on column 8. Pushed, it starts at
    // column 6.
    EXPECT_EQ(arrowRows(c.done(), ColorToRGB(clBtnText)), ".....#######.....\n"
                                                          "......#####......\n"
                                                          ".......###.......\n"
                                                          "........#........\n");
    Surface pushed(17, 17);
    DrawFrameControl(&pushed.canvas, button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED);
    EXPECT_EQ(arrowRows(pushed.done(), ColorToRGB(clBtnText)), "......#######....\n"
                                                               ".......#####.....\n"
                                                               "........###......\n"
                                                               ".........#.......\n");
    Surface inactive(17, 17);
    DrawFrameControl(&inactive.canvas, button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
    inactive.done();
    EXPECT_EQ(arrowRows(inactive.image, ColorToRGB(clBtnText)), "");
    EXPECT_NE(arrowRows(inactive.image, ColorToRGB(clGrayText)), "");
    // Under DFC_SCROLL a state without the combo box flag is refused.
    EXPECT_FALSE(DrawFrameControl(&c.canvas, button, DFC_SCROLL, 0));
}

TEST(Frames, ThemedPartsTakeTheNativePainterOrTheClassicLook) {
    // Records each state it is asked for and paints red before it answers. Returning false for the
    // disabled state declines the part although the surface has already been painted on.
    struct Native : TNativePainter {
        std::vector<int> states;
        bool DrawPart(TDeviceContext& dc, const TRect& rect, TThemePart, int state) override {
            states.push_back(state);
            dc.FillColor(rect, red);
            return state != THEME_DISABLED;
        }
    } native;
    Surface s(17, 17);
    // No native painter is installed yet, so the pressed button gets the classic sunken edge, and
    // THEME_PRESSED is missing from the recorded states at the end.
    DrawThemeBackground(&s.canvas, TRect{0, 0, 17, 17}, TThemePart::PushButton, THEME_PRESSED);
    s.done();
    EXPECT_EQ(edgeRow(s.image, 8, 0, 3), "DSF");
    SetNativePainter(&native);
    Surface t(17, 17);
    DrawThemeBackground(&t.canvas, TRect{0, 0, 17, 17}, TThemePart::ComboDropDown, THEME_HOT);
    EXPECT_EQ(pixel_color(t.done(), 8, 8), red);
    // A part the native painter declines is drawn in the classic look.
    DrawThemeBackground(&t.canvas, TRect{0, 0, 17, 17}, TThemePart::ComboDropDown, THEME_DISABLED);
    // The classic drawing has to cover the red that the declining painter left behind.
    EXPECT_EQ(edgeRow(t.done(), 8, 0, 2), "HL");
    // The installed painter is a local of this test. It must be taken out before the test returns,
    // or later drawing would call a destroyed object.
    SetNativePainter(nullptr);
    EXPECT_EQ(native.states, (std::vector<int>{THEME_HOT, THEME_DISABLED}));
}

TEST(Frames, DrawStateEmbossesTheDisabledImage) {
    // A 3 x 1 image: black, white, transparent black.
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    Surface s(6, 3);
    EXPECT_TRUE(DrawState(&s.canvas, nullptr, image, 1, 1, DSS_DISABLED));
    s.done();
    // The black pixel is painted twice, in shadow colour at its own place and in highlight colour
    // one pixel right and down. Drawn at (1, 1), it therefore also shows at (2, 2).
    EXPECT_EQ(pixel_color(s.image, 1, 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(pixel_color(s.image, 2, 2), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(pixel_color(s.image, 2, 1), pixel_color(s.image, 0, 0)); // white: not drawn
    EXPECT_EQ(pixel_color(s.image, 3, 1), pixel_color(s.image, 0, 0)); // transparent
    Surface m(6, 3);
    const TBrush brush = CreateSolidBrush(red);
    // DSS_MONO paints the dark pixel in the brush's colour, so black comes out red here.
    EXPECT_TRUE(DrawState(&m.canvas, &brush, image, 0, 0, DSS_MONO));
    EXPECT_EQ(pixel_color(m.done(), 0, 0), red);
    Surface n(6, 3);
    EXPECT_TRUE(DrawState(&n.canvas, nullptr, image, 0, 0, DSS_NORMAL));
    EXPECT_EQ(pixel_color(n.done(), 1, 0), 0xFFFFFF);
    // A null image has nothing to draw, and the call returns false.
    EXPECT_FALSE(DrawState(&n.canvas, nullptr, QImage(), 0, 0, DSS_NORMAL));
}

} // namespace frames_test
