#include "platform/vcl/graphics/canvas.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/graphics/images.h"
#include "tests/common/canvas_surface.h"

namespace {

constexpr TColor white = 0xFFFFFF;
constexpr TColor red = 0x0000FF;
constexpr TColor blue = 0xFF0000;
constexpr TColor green = 0x008000;

// A white image of w x h and a canvas on it.
struct Surface : CanvasSurface {
    explicit Surface(int w = 20, int h = 20, QImage::Format format = QImage::Format_RGB32)
        : CanvasSurface(w, h, Qt::white, format) {}
};

} // namespace

TEST(Canvas, FillRectLeavesOutTheRightAndBottomEdges) {
    Surface s;
    s.canvas.Brush.Color = red;
    s.canvas.FillRect(TRect{0, 0, 10, 10});
    EXPECT_EQ(s.count(red), 100);
    EXPECT_EQ(pixel_color(s.image, 9, 9), red);
    EXPECT_EQ(pixel_row(s.image, 0, 0, 12, red), "##########..");
    EXPECT_EQ(pixel_column(s.image, 0, 0, 12, red), "##########..");

    // An inverted rectangle fills nothing.
    Surface t;
    t.canvas.Brush.Color = red;
    t.canvas.FillRect(TRect{10, 10, 0, 0});
    EXPECT_EQ(t.count(red), 0);
}

TEST(Canvas, RectangleDrawsItsPenOnTheOutermostPixels) {
    Surface s;
    s.canvas.Pen.Color = red;
    s.canvas.Brush.Color = blue;
    s.canvas.Rectangle(0, 0, 10, 10);
    s.done();
    EXPECT_EQ(pixel_row(s.image, 0, 0, 11, red), "##########.");
    EXPECT_EQ(pixel_row(s.image, 9, 0, 11, red), "##########.");
    EXPECT_EQ(pixel_row(s.image, 5, 0, 11, red), "#........#.");
    EXPECT_EQ(pixel_row(s.image, 5, 0, 11, blue), ".########..");
    EXPECT_EQ(s.count(red), 36);
    EXPECT_EQ(s.count(blue), 64);
}

TEST(Canvas, RectangleWithoutPenOrBrush) {
    // A clear pen fills one pixel less each way.
    Surface s;
    s.canvas.Pen.Style = psClear;
    s.canvas.Brush.Color = blue;
    s.canvas.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(s.count(blue), 81);

    // A clear brush leaves the inside alone.
    Surface t;
    t.canvas.Pen.Color = red;
    t.canvas.Brush.Style = bsClear;
    t.canvas.Rectangle(2, 2, 8, 8);
    EXPECT_EQ(t.count(red), 20);
    EXPECT_EQ(t.count(white), 400 - 20);
}

TEST(Canvas, WidePens) {
    // An inside frame stays within the rectangle.
    Surface s;
    s.canvas.Pen = CreatePen(psInsideFrame, 3, red);
    s.canvas.Brush.Color = blue;
    s.canvas.Rectangle(2, 2, 12, 12);
    s.done();
    EXPECT_EQ(pixel_row(s.image, 6, 0, 14, red), "..###....###..");
    EXPECT_EQ(pixel_row(s.image, 6, 0, 14, blue), ".....####.....");
    // A plain wide pen is centred on the outermost pixels.
    Surface t;
    t.canvas.Pen = CreatePen(psSolid, 3, red);
    t.canvas.Rectangle(4, 4, 12, 12);
    t.done();
    EXPECT_EQ(pixel_row(t.image, 8, 0, 14, red), "...###....###.");
}

TEST(Canvas, LineToLeavesOutItsEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        int pixels;
    };
    const Case cases[] = {
        {0, 5, 10, 5, 10},  {10, 5, 0, 5, 10},  {5, 0, 5, 10, 10}, {5, 10, 5, 0, 10},
        {0, 0, 10, 10, 10}, {10, 0, 0, 10, 10}, {0, 0, 10, 4, 10}, {3, 3, 3, 3, 0},
    };
    for (const Case& c : cases) {
        Surface s;
        s.canvas.Pen.Color = red;
        s.canvas.MoveTo(c.x0, c.y0);
        s.canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(s.count(red), c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        if (c.pixels) {
            EXPECT_EQ(pixel_color(s.image, c.x0, c.y0), red);
            EXPECT_EQ(pixel_color(s.image, c.x1, c.y1), white);
        }
        EXPECT_EQ(s.canvas.PenPos(), (TPoint{c.x1, c.y1}));
    }
    // A polyline joins its lines without gaps and leaves out the last point.
    Surface s;
    s.canvas.Pen.Color = red;
    s.canvas.Polyline({{0, 0}, {5, 0}, {5, 5}});
    EXPECT_EQ(s.count(red), 10);
    EXPECT_EQ(pixel_color(s.image, 5, 0), red);
    EXPECT_EQ(pixel_color(s.image, 5, 5), white);
}

TEST(Canvas, DottedPens) {
    // A geometric dotted pen alternates single pixels, starting with a dot.
    Surface s;
    s.canvas.SetBkMode(TRANSPARENT);
    s.canvas.SelectPen(ExtCreatePen(psDot, 1, red, pecFlat));
    s.canvas.TDeviceContext::MoveToEx(0, 1);
    s.canvas.TDeviceContext::LineTo(12, 1);
    s.canvas.TDeviceContext::MoveToEx(1, 3);
    s.canvas.TDeviceContext::LineTo(1, 11);
    s.done();
    EXPECT_EQ(pixel_row(s.image, 1, 0, 13, red), "#.#.#.#.#.#..");
    EXPECT_EQ(pixel_column(s.image, 1, 3, 12, red), "#.#.#.#..");
    EXPECT_EQ(pixel_row(s.image, 1, 0, 13, white), ".#.#.#.#.#.##");

    // The VCL's dotted pen (cosmetic) draws three on, three off; in opaque
    // mode its gaps take the background colour.
    Surface t;
    t.canvas.Pen.Style = psDot;
    t.canvas.Pen.Color = red;
    t.canvas.Brush.Color = green; // solid brush: opaque mode, green background
    t.canvas.MoveTo(0, 0);
    t.canvas.LineTo(14, 0);
    t.done();
    EXPECT_EQ(pixel_row(t.image, 0, 0, 15, red), "###...###...##.");
    EXPECT_EQ(pixel_row(t.image, 0, 0, 15, green), "...###...###...");
}

TEST(Canvas, HatchBrushesRepeatEvery8Pixels) {
    Surface s(24, 24);
    s.canvas.Brush.Color = red;
    s.canvas.Brush.Style = bsFDiagonal;
    s.canvas.FillRect(TRect{0, 0, 24, 12});
    s.canvas.Brush.Style = bsBDiagonal;
    s.canvas.FillRect(TRect{0, 12, 24, 24});
    s.done();
    // Forward diagonal: x == y (mod 8); backward: x + y == 7 (mod 8). The
    // pattern is tied to the device's pixels, not to the rectangle.
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool on = y < 12 ? (x - y + 64) % 8 == 0 : (x + y) % 8 == 7;
            EXPECT_EQ(pixel_color(s.image, x, y), on ? red : white) << x << "," << y;
        }
    }
    // In the canvas's own calls a hatch is transparent (the VCL selects
    // transparent mode for any brush but a solid one); at the device-context
    // level, opaque mode fills the gaps with the background colour.
    Surface t(8, 8);
    t.canvas.SetBkColor(green);
    t.canvas.SetBkMode(OPAQUE);
    t.canvas.TDeviceContext::FillRect(TRect{0, 0, 8, 8}, TBrush{red, bsFDiagonal, nullptr});
    EXPECT_EQ(t.count(red), 8);
    EXPECT_EQ(t.count(green), 56);
}

TEST(Canvas, BitmapBrushRepeatsTheBitmap) {
    TBitmap pattern;
    pattern.SetSize(4, 4);
    pattern.Canvas()->Brush.Color = blue;
    pattern.Canvas()->FillRect(TRect{0, 0, 2, 4});
    Surface s(16, 4);
    s.canvas.Brush.Bitmap = &pattern;
    s.canvas.FillRect(TRect{0, 0, 16, 4});
    s.done();
    EXPECT_EQ(pixel_row(s.image, 2, 0, 16, blue), "##..##..##..##..");
}

TEST(Canvas, FrameRectAndPolygonAndEllipse) {
    Surface s;
    s.canvas.Brush.Color = red;
    s.canvas.FrameRect(TRect{2, 2, 8, 6});
    EXPECT_EQ(s.count(red), 16);
    EXPECT_EQ(pixel_row(s.image, 3, 0, 10, red), "..#....#..");

    // A polygon: the fill inside, the pen through every vertex.
    Surface p;
    p.canvas.Pen.Color = red;
    p.canvas.Brush.Color = blue;
    p.canvas.Polygon({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
    p.done();
    EXPECT_EQ(pixel_row(p.image, 2, 0, 14, red), "..###########.");
    EXPECT_EQ(pixel_row(p.image, 7, 0, 14, red), "..#.........#.");
    EXPECT_EQ(pixel_row(p.image, 7, 0, 14, blue), "...#########..");
    EXPECT_EQ(pixel_color(p.image, 12, 12), red);

    // An ellipse stays inside its rectangle, right and bottom edges left out.
    Surface e;
    e.canvas.Pen.Color = red;
    e.canvas.Brush.Color = blue;
    e.canvas.Ellipse(2, 4, 14, 12);
    e.done();
    int left = 99, right = -1, top = 99, bottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (pixel_color(e.image, x, y) != white) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 13);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, 11);
    EXPECT_EQ(pixel_color(e.image, 8, 8), blue);
}

TEST(Canvas, ClipAndWindowOrigin) {
    // 32-bit images are filled directly, others through the painter: the same
    // pixels either way.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888}) {
        Surface s(20, 20, format);
        {
            TClipGuard clip(s.canvas, TRect{5, 5, 10, 10});
            EXPECT_EQ(s.canvas.ClipRect(), (TRect{5, 5, 10, 10}));
            EXPECT_TRUE(s.canvas.RectVisible(TRect{0, 0, 6, 6}));
            EXPECT_FALSE(s.canvas.RectVisible(TRect{0, 0, 5, 5}));
            s.canvas.Brush.Color = red;
            s.canvas.FillRect(TRect{0, 0, 20, 20});
        }
        EXPECT_EQ(s.count(red), 25) << format;
        EXPECT_EQ(s.canvas.ClipRect(), (TRect{0, 0, 20, 20}));

        // The window origin moves logical units; the clip stays in device
        // pixels.
        Surface t(20, 20, format);
        t.canvas.SetWindowOrgEx(-3, -4);
        t.canvas.Brush.Color = red;
        t.canvas.FillRect(TRect{0, 0, 2, 2});
        t.canvas.IntersectClipRect(0, 0, 1, 1);
        EXPECT_EQ(t.canvas.GetDeviceClip(), (TRect{3, 4, 4, 5}));
        EXPECT_EQ(t.canvas.ClipRect(), (TRect{0, 0, 1, 1}));
        t.canvas.FillRect(TRect{-3, -4, 20, 20});
        t.done();
        EXPECT_EQ(pixel_color(t.image, 3, 4), red);
        EXPECT_EQ(pixel_color(t.image, 4, 5), red);
        EXPECT_EQ(pixel_color(t.image, 0, 0), white);
        EXPECT_EQ(t.count(red), 4) << format;
    }
    // An image shared with a copy while the painter is on it keeps the copy
    // as it was.
    Surface u;
    u.canvas.Brush.Color = red;
    u.canvas.Rectangle(0, 0, 2, 2); // begins the painter
    const QImage copy = u.image;
    u.canvas.FillRect(TRect{5, 5, 6, 6});
    u.canvas.Rectangle(7, 7, 9, 9);
    EXPECT_EQ(pixel_color(copy, 5, 5), white);
    EXPECT_EQ(pixel_color(copy, 7, 7), white);
    EXPECT_EQ(pixel_color(u.done(), 7, 7), clBlack);
}

TEST(Canvas, SaveAndRestoreTheDeviceContext) {
    Surface s;
    HDC dc = s.canvas.Handle();
    const int level = dc->SaveDC();
    EXPECT_EQ(level, 1);
    dc->SetTextColor(red);
    dc->SetBkMode(TRANSPARENT);
    dc->SetWindowOrgEx(5, 5);
    TRect clip{1, 1, 2, 2};
    dc->SelectClipRect(&clip);
    EXPECT_EQ(dc->SaveDC(), 2);
    dc->SetBkColor(blue);
    EXPECT_TRUE(dc->RestoreDC(-1));
    EXPECT_EQ(dc->GetBkColor(), white);
    EXPECT_EQ(dc->GetTextColor(), red);
    EXPECT_TRUE(dc->RestoreDC(level));
    EXPECT_EQ(dc->GetTextColor(), 0);
    EXPECT_EQ(dc->GetBkMode(), OPAQUE);
    EXPECT_EQ(dc->GetWindowOrg(), (TPoint{0, 0}));
    EXPECT_FALSE(dc->GetDeviceClip());
    EXPECT_FALSE(dc->RestoreDC(1));
    {
        TSaveDCGuard guard(*dc);
        dc->SetBkMode(TRANSPARENT);
    }
    EXPECT_EQ(dc->GetBkMode(), OPAQUE);
}

TEST(Canvas, ObjectsReachTheDeviceContextWhenTheyChange) {
    Surface s;
    // The canvas's own calls select what changed: the font sets the text
    // colour, a solid brush opaque mode and its colour as the background.
    s.canvas.Font.Color = blue;
    s.canvas.Brush.Color = green;
    HDC dc = s.canvas.Handle();
    EXPECT_EQ(dc->GetTextColor(), blue);
    EXPECT_EQ(dc->GetBkColor(), green);
    EXPECT_EQ(dc->GetBkMode(), OPAQUE);
    // Device-context changes stand until the object changes again.
    dc->SetTextColor(red);
    dc->SetBkMode(TRANSPARENT);
    s.canvas.TextOut(0, 0, u"x");
    EXPECT_EQ(dc->GetTextColor(), red);
    EXPECT_EQ(dc->GetBkMode(), TRANSPARENT);
    s.canvas.Font.Color = clBtnText;
    s.canvas.Brush.Style = bsClear;
    s.canvas.TextOut(0, 0, u"x");
    EXPECT_EQ(dc->GetTextColor(), 0);
    EXPECT_EQ(dc->GetBkMode(), TRANSPARENT);
    s.canvas.Brush.Style = bsSolid;
    s.canvas.Handle();
    EXPECT_EQ(dc->GetBkMode(), OPAQUE);
    // A pen selected into the device context draws until the canvas's pen
    // changes.
    const TPen old = dc->SelectPen(CreatePen(psSolid, 1, red));
    EXPECT_EQ(old.Color, clBlack);
    s.canvas.MoveTo(0, 10);
    s.canvas.LineTo(5, 10);
    s.canvas.Pen.Color = blue;
    s.canvas.LineTo(10, 10);
    s.done();
    EXPECT_EQ(pixel_row(s.image, 10, 0, 11, red), "#####......");
    EXPECT_EQ(pixel_row(s.image, 10, 0, 11, blue), ".....#####.");
}

TEST(Canvas, TextOutAndTextRect) {
    Surface s(60, 20);
    s.canvas.Font.Name = u"DejaVu Sans";
    s.canvas.Font.Height = -12;
    s.canvas.Font.Color = clBlack;
    s.canvas.Brush.Color = green;
    const TSize size = s.canvas.TextExtent(u"Wy");
    EXPECT_GT(size.cx, 10);
    EXPECT_EQ(size.cy, s.canvas.GetTextMetrics().tmHeight);
    EXPECT_EQ(s.canvas.TextHeight(u"Wy"), size.cy);
    // Opaque: the text's box takes the brush colour; the pen moves past it.
    s.canvas.TextOut(2, 1, u"Wy");
    EXPECT_EQ(s.canvas.PenPos(), (TPoint{2 + size.cx, 1}));
    s.done();
    EXPECT_EQ(pixel_color(s.image, 2, 1), green);
    EXPECT_EQ(pixel_color(s.image, 1 + size.cx, size.cy), green);
    EXPECT_EQ(pixel_color(s.image, 2 + size.cx, 1), white);
    EXPECT_EQ(pixel_color(s.image, 1, 1), white);

    // TextRect fills its rectangle and clips the text to it.
    Surface t(60, 20);
    t.canvas.Font.Name = u"DejaVu Sans";
    t.canvas.Font.Height = -12;
    t.canvas.Brush.Color = green;
    t.canvas.TextRect(TRect{0, 0, 6, 20}, 0, 0, u"WWWW");
    t.done();
    for (int y = 0; y < 20; ++y)
        for (int x = 6; x < 60; ++x)
            ASSERT_EQ(pixel_color(t.image, x, y), white) << x << "," << y;
    EXPECT_EQ(pixel_color(t.image, 0, 19), green);
}

TEST(Canvas, BitBltAndCopyRectCopyPixels) {
    Surface source(8, 8);
    source.canvas.Brush.Color = red;
    source.canvas.FillRect(TRect{0, 0, 4, 4});
    Surface s;
    s.canvas.BitBlt(10, 10, 6, 6, source.canvas, 2, 2);
    s.done();
    EXPECT_EQ(pixel_row(s.image, 10, 8, 18, red), "..##......");
    EXPECT_EQ(pixel_row(s.image, 12, 8, 18, red), "..........");
    // Stretching a copy scales it.
    Surface t;
    t.canvas.CopyRect(TRect{0, 0, 16, 16}, source.canvas, TRect{0, 0, 4, 4});
    EXPECT_EQ(t.count(red), 256);
}

TEST(Canvas, APainterHandedInKeepsItsOwnClipUnderneath) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(0, 0, 10, 20);
    {
        TCanvas canvas(&painter);
        canvas.Brush.Color = red;
        canvas.FillRect(TRect{0, 0, 20, 20});
        EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 10, 20}));
    }
    painter.end();
    EXPECT_EQ(pixel_row(image, 5, 0, 20, red), "##########..........");
}
