#include "platform/vcl/graphics/draw_text.h"

#include <QPaintEngine>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/gui_test_env.h"

namespace draw_text_test {

namespace {

constexpr TColor white = 0xFFFFFF;
constexpr TColor back = 0x00C0FF; // the line boxes' background in opaque mode
constexpr TColor ink = 0x000000;

// A canvas with the test font; lines are drawn in opaque mode, so each
// line's box shows where the line is and how wide it is.
struct TextSurface {
    QImage image;
    TCanvas canvas;
    HDC dc;
    int lh;

    explicit TextSurface(int w = 300, int h = 120)
        : image(w, h, QImage::Format_RGB32), canvas(&image) {
        image.fill(Qt::white);
        canvas.Font.Name = u"DejaVu Sans";
        canvas.Font.Height = -12;
        canvas.Font.Color = ink;
        canvas.Brush.Color = back;
        dc = canvas.Handle(); // opaque, background `back`, text `ink`
        lh = dc->GetTextMetrics().tmHeight;
    }
    int width(std::u16string_view text) { return dc->GetTextExtentPoint32(text).cx; }

    // The boxes [left, right) of the lines whose tops are top, top + lh, ...
    // (an empty pair where a line shows nothing).
    std::vector<std::pair<int, int>> boxes(int top, int count) {
        canvas.Release();
        std::vector<std::pair<int, int>> found;
        for (int i = 0; i < count; ++i) {
            int left = image.width(), right = 0;
            for (int y = std::max(0, top + i * lh); y < top + (i + 1) * lh && y < image.height();
                 ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (pixel_color(image, x, y) == back) {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                    }
            found.push_back(left < right ? std::make_pair(left, right) : std::make_pair(0, 0));
        }
        return found;
    }
};

} // namespace

TEST(DrawText, LinesBreakAsTheFlagsSay) {
    struct Case {
        const char16_t* text;
        uint32_t flags;
        const char16_t* fits; // the rectangle is as wide as this text, plus one pixel
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"one two three", DT_WORDBREAK, u"one two", {u"one two", u"three"}},
        {u"one two three", DT_WORDBREAK, u"one", {u"one", u"two", u"three"}},
        {u"one two three", 0, u"one", {u"one two three"}},
        {u"one two three", DT_WORDBREAK | DT_SINGLELINE, u"one", {u"one two three"}},
        {u"one   two", DT_WORDBREAK, u"one", {u"one", u"two"}},
        {u"  lead", DT_WORDBREAK, u"  lead", {u"  lead"}},
        {u"first\r\nsecond\nthird\rfourth",
         0,
         u"first",
         {u"first", u"second", u"third", u"fourth"}},
        {u"first\r\n\r\nthird", DT_WORDBREAK, u"first", {u"first", u"", u"third"}},
        {u"a\nb", DT_SINGLELINE, u"a b", {u"a b"}},
        {u"mmmmmmmmmm", DT_WORDBREAK, u"mmmm", {u"mmmmmmmmmm"}},
        {u"mmmmmmmmmm", DT_WORDBREAK | DT_EDITCONTROL, u"mmmm", {u"mmmm", u"mmmm", u"mm"}},
        {u"mm mmmmmmmmmm",
         DT_WORDBREAK | DT_EDITCONTROL,
         u"mmmm",
         {u"mm", u"mmmm", u"mmmm", u"mm"}},
    };
    for (const Case& c : cases) {
        TextSurface s;
        TRect r{10, 5, 10 + s.width(c.fits) + 1, 5 + 8 * s.lh};
        TRect calc = r;
        const int height = DrawText(s.dc, c.text, calc, c.flags | DT_CALCRECT);
        EXPECT_EQ(height, int(c.lines.size()) * s.lh) << std::string(c.text, c.text + 3);
        int widest = 0;
        for (const auto& line : c.lines)
            widest = std::max(widest, s.width(line));
        EXPECT_EQ(calc, (TRect{10, 5, 10 + widest, 5 + height}));

        EXPECT_EQ(DrawText(s.dc, c.text, r, c.flags | DT_NOCLIP), height);
        const auto boxes = s.boxes(5, int(c.lines.size()) + 1);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const int w = s.width(c.lines[i]);
            EXPECT_EQ(boxes[i], w ? std::make_pair(10, 10 + w) : std::make_pair(0, 0))
                << "line " << i << " of case " << std::string(c.text, c.text + 3);
        }
        EXPECT_EQ(boxes.back(), std::make_pair(0, 0)); // nothing below the last line
    }
}

TEST(DrawText, AlignmentInTheRectangle) {
    struct Case {
        uint32_t flags;
        int left; // of the line box, for a 200-pixel rectangle at x 20
        int top;  // for a rectangle 40 pixels high at y 10
    };
    TextSurface probe;
    const int w = probe.width(u"middle"), lh = probe.lh;
    const Case cases[] = {
        {DT_LEFT, 20, 10},
        {DT_CENTER, (20 + 220 - w) / 2, 10},
        {DT_RIGHT, 220 - w, 10},
        {DT_SINGLELINE | DT_VCENTER, 20, 10 + 40 / 2 - lh / 2},
        {DT_SINGLELINE | DT_BOTTOM, 20, 50 - lh},
        {DT_VCENTER, 20, 10}, // several lines always start at the top
        {DT_SINGLELINE | DT_VCENTER | DT_RIGHT, 220 - w, 10 + 40 / 2 - lh / 2},
    };
    for (const Case& c : cases) {
        TextSurface s;
        TRect r{20, 10, 220, 50};
        const int result = DrawText(s.dc, u"middle", r, c.flags);
        EXPECT_EQ(result, c.top - 10 + lh) << std::hex << c.flags;
        EXPECT_EQ(s.boxes(c.top, 1)[0], std::make_pair(c.left, c.left + w)) << std::hex << c.flags;
        EXPECT_EQ(s.boxes(c.top - lh, 1)[0], std::make_pair(0, 0)) << std::hex << c.flags;
    }
}

TEST(DrawText, EditControlHidesThePartialLastLine) {
    const std::u16string text = u"one\ntwo\nthree\nfour";
    TextSurface probe;
    const int lh = probe.lh;
    struct Case {
        uint32_t flags;
        int shown;
    };
    // A rectangle two and a half lines high.
    const Case cases[] = {
        {0, 3}, {DT_EDITCONTROL, 2}, {DT_NOCLIP, 4}, {DT_EDITCONTROL | DT_NOCLIP, 4}};
    for (const Case& c : cases) {
        TextSurface s;
        TRect r{0, 0, 200, lh * 5 / 2};
        EXPECT_EQ(DrawText(s.dc, text, r, c.flags), c.shown * lh) << c.flags;
        const auto boxes = s.boxes(0, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(boxes[size_t(i)].second > 0, i < c.shown) << c.flags << " line " << i;
        // Clipped drawing stays inside the rectangle.
        if (!(c.flags & DT_NOCLIP)) {
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(pixel_color(s.image, x, r.Bottom), white);
        }
    }
    // The first line is drawn even when it does not fit.
    TextSurface s;
    TRect tiny{0, 0, 200, lh / 2};
    EXPECT_EQ(DrawText(s.dc, text, tiny, DT_EDITCONTROL), lh);
    // Measuring ignores the rectangle's height.
    TRect calc{0, 0, 200, 1};
    EXPECT_EQ(DrawText(s.dc, text, calc, DT_EDITCONTROL | DT_CALCRECT), 4 * lh);
}

TEST(DrawText, EndEllipsis) {
    TextSurface s;
    const std::u16string text = u"Exterior wall of brick";
    const int limit = s.width(u"Exterior wa");
    TRect calc{0, 0, limit, 20};
    DrawText(s.dc, text, calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(calc.Width(), limit);
    // The widest start of the text that fits with the ellipsis.
    std::u16string expected;
    for (size_t n = text.size(); n > 0; --n)
        if (s.width(text.substr(0, n) + u"...") <= limit) {
            expected = text.substr(0, n) + u"...";
            break;
        }
    EXPECT_EQ(calc.Width(), s.width(expected));
    TRect r{0, 0, limit, 20};
    DrawText(s.dc, text, r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(s.boxes(0, 1)[0], std::make_pair(0, s.width(expected)));
    // A text that fits is left whole.
    TRect wide{0, 0, 1000, 20};
    DrawText(s.dc, text, wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(wide.Width(), s.width(text));
    // In edit-control mode the last line shown ends in "..." when lines are
    // left out below it.
    TextSurface t;
    const std::u16string lines = u"alpha\nbeta\ngamma";
    TRect two{0, 0, 300, 2 * t.lh};
    DrawText(t.dc, lines, two, DT_EDITCONTROL | DT_END_ELLIPSIS);
    const auto boxes = t.boxes(0, 3);
    EXPECT_EQ(boxes[0], std::make_pair(0, t.width(u"alpha")));
    EXPECT_EQ(boxes[1], std::make_pair(0, t.width(u"beta...")));
    EXPECT_EQ(boxes[2], std::make_pair(0, 0));
}

// With DT_WORD_ELLIPSIS a word wider than the rectangle keeps its line and
// ends in "..." (even with DT_EDITCONTROL, which otherwise breaks it between
// characters); the lines still break between words.
TEST(DrawText, WordEllipsisCutsAWordInsteadOfBreakingIt) {
    TextSurface s;
    const std::u16string text = u"Z podrz\u0119dnymi";
    const std::u16string word = u"podrz\u0119dnymi";
    const int limit = s.width(u"podrz");
    const uint32_t flags = DT_WORDBREAK | DT_EDITCONTROL;
    TRect broken{0, 0, limit, 100};
    EXPECT_GT(DrawText(s.dc, text, broken, flags | DT_CALCRECT), 2 * s.lh);
    std::u16string cut;
    for (size_t n = word.size(); n > 0; --n)
        if (s.width(word.substr(0, n) + u"...") <= limit) {
            cut = word.substr(0, n) + u"...";
            break;
        }
    ASSERT_FALSE(cut.empty());
    TRect calc{0, 0, limit, 100};
    EXPECT_EQ(DrawText(s.dc, text, calc, flags | DT_WORD_ELLIPSIS | DT_CALCRECT), 2 * s.lh);
    EXPECT_EQ(calc.Width(), s.width(cut));
    TRect r{0, 0, limit, 100};
    EXPECT_EQ(DrawText(s.dc, text, r, flags | DT_WORD_ELLIPSIS), 2 * s.lh);
    const auto boxes = s.boxes(0, 3);
    EXPECT_EQ(boxes[0], std::make_pair(0, s.width(u"Z")));
    EXPECT_EQ(boxes[1], std::make_pair(0, s.width(cut)));
    EXPECT_EQ(boxes[2], std::make_pair(0, 0));
}

TEST(DrawText, PrefixCharactersUnderlineUnlessNoPrefix) {
    TextSurface s;
    const TTextMetric tm = s.dc->GetTextMetrics();
    const QFontMetrics& fm = s.dc->CurrentFont()->Metrics();
    const int underlineY = tm.tmAscent + fm.underlinePos();
    const int f = s.width(u"F");
    s.dc->SetBkMode(TRANSPARENT);
    TRect r{0, 0, 200, 20};
    DrawText(s.dc, u"&File", r, 0);
    TRect plain{0, 30, 200, 50};
    DrawText(s.dc, u"&File", plain, DT_NOPREFIX);
    TRect hidden{0, 60, 200, 80};
    DrawText(s.dc, u"&File", hidden, DT_HIDEPREFIX);
    s.canvas.Release();
    // The underline runs exactly under the F.
    EXPECT_EQ(pixel_row(s.image, underlineY, 0, f + 2, ink), std::string(size_t(f), '#') + "..");
    EXPECT_NE(pixel_row(s.image, 60 + underlineY, 0, f, ink), std::string(size_t(f), '#'));
    // Measured: "&File" is "File" with the prefix, the whole text without.
    TRect m1{0, 0, 200, 20}, m2{0, 0, 200, 20}, m3{0, 0, 200, 20};
    DrawText(s.dc, u"&File", m1, DT_CALCRECT);
    DrawText(s.dc, u"&File", m2, DT_CALCRECT | DT_NOPREFIX);
    DrawText(s.dc, u"A&&B", m3, DT_CALCRECT);
    EXPECT_EQ(m1.Width(), s.width(u"File"));
    EXPECT_EQ(m2.Width(), s.width(u"&File"));
    EXPECT_EQ(m3.Width(), s.width(u"A&B"));
}

TEST(DrawText, TabsExpandToStopsOfEightAverageCharacters) {
    TextSurface s;
    const int stop = 8 * s.dc->GetTextMetrics().tmAveCharWidth;
    TRect r{0, 0, 500, 20};
    DrawText(s.dc, u"ab\tc", r, DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(r.Width(), stop + s.width(u"c"));
    // Bits 8-15 give the stop in characters with DT_TABSTOP (so they are
    // not flags then: 4 << 8 is not DT_CALCRECT).
    TextSurface four;
    TRect t{0, 0, 500, 20};
    DrawText(four.dc, u"ab\tc", t, DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
    EXPECT_EQ(four.boxes(0, 1)[0], std::make_pair(0, stop / 2 + four.width(u"c")));
    // Without expanding, a tab is a space.
    TRect u{0, 0, 500, 20};
    DrawText(s.dc, u"ab\tc", u, DT_CALCRECT);
    EXPECT_EQ(u.Width(), s.width(u"ab c"));
    // Drawn, the piece after the tab starts at the stop.
    TRect d{0, 0, 500, 20};
    DrawText(s.dc, u"ab\tc", d, DT_EXPANDTABS);
    EXPECT_EQ(s.boxes(0, 1)[0], std::make_pair(0, stop + s.width(u"c")));
}

TEST(DrawText, EmptyTextsAndTheGdiForm) {
    TextSurface s;
    TRect r{5, 5, 100, 100};
    EXPECT_EQ(DrawText(s.dc, u"", r, DT_CALCRECT), s.lh);
    EXPECT_EQ(r, (TRect{5, 5, 5, 5}));
    TRect one{5, 5, 100, 100};
    EXPECT_EQ(DrawText(s.dc, u"", one, DT_CALCRECT | DT_SINGLELINE), s.lh);
    EXPECT_EQ(one, (TRect{5, 5, 5, 5 + s.lh}));
    const char16_t text[] = u"abc\0def";
    TRect g{0, 0, 100, 100};
    EXPECT_EQ(DrawTextW(s.dc, text, -1, &g, DT_CALCRECT), s.lh);
    EXPECT_EQ(g.Width(), s.width(u"abc"));
    EXPECT_EQ(DrawTextW(s.dc, text, 2, &g, DT_CALCRECT), s.lh);
    EXPECT_EQ(g.Width(), s.width(u"ab"));
    EXPECT_EQ(DrawTextW(s.dc, text, -1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextW(nullptr, text, -1, &g, 0), 0);
}

TEST(DrawText, MeasuresHeightsOfTheGridFont) {
    // "Wy" gives the line height of the font; a wrapped text a multiple of it.
    TextSurface s;
    const TSize wy = GetTextExtentPoint32(s.dc, u"Wy");
    EXPECT_EQ(wy.cy, s.lh);
    EXPECT_GT(wy.cx, 0);
    TRect r{0, 0, s.width(u"Wy") + 1, 20};
    EXPECT_EQ(DrawText(s.dc, u"Wy Wy Wy", r, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT),
              3 * s.lh);
    EXPECT_EQ(r.Bottom, 3 * s.lh);
}

TEST(DrawText, ImagesGetThePixelsOfAPainter) {
    // Text drawn on an image, or through a painter on an image that only
    // moves by whole pixels, goes straight into the pixels; otherwise it goes
    // through Qt. Both give the same pixels, with a window origin, clip
    // rectangles of the device context, of the painter and of the system,
    // and cells cutting their text. The Qt side draws with a system clip that
    // is not one rectangle (its corner pixel, which no text reaches, is left out).
    struct Case {
        const char16_t* text;
        TRect rect;
        uint32_t format;
    };
    const Case cases[] = {
        {u"IfcWallStandardCase exterior brick 123", TRect{5, 4, 125, 24},
         DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EDITCONTROL},
        {u"Basic wall exterior 37 mm brick on block", TRect{-20, 30, 100, 70},
         DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL},
        {u"IfcWallStandardCase exterior", TRect{130, 4, 210, 24},
         DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX},
        {u"&Wall Łódź ŻÓŁĆ", TRect{130, 40, 290, 60}, DT_SINGLELINE | DT_RIGHT},
    };
    const auto paint = [&](TDeviceContext& dc) {
        TFont font;
        font.Name = u"DejaVu Sans";
        font.Height = -11;
        dc.SelectFont(FontResource(font));
        dc.SetWindowOrgEx(-7, 3);
        dc.IntersectClipRect(0, 0, 250, 100);
        dc.SetTextColor(0x3060C0);
        dc.SetBkColor(0xE0F0FF);
        for (const Case& c : cases) {
            for (int mode : {TRANSPARENT, OPAQUE}) {
                dc.SetBkMode(mode);
                TRect r = c.rect;
                OffsetRect(r, 0, mode == OPAQUE ? 40 : 0);
                DrawText(&dc, c.text, r, c.format);
            }
        }
    };
    struct Setup {
        bool onImage;
        QPoint moved; // the painter's translation
        QRect clip;   // the painter's clip (none when empty)
        QRect system; // the system clip (the image when empty)
    };
    const QRect image(0, 0, 300, 140);
    const Setup setups[] = {
        {true, {}, {}, {}},
        {false, {}, {}, {}},
        {false, {13, -6}, QRect(4, 2, 200, 90), {}},
        {false, {-9, 11}, {}, QRect(20, 15, 150, 60)},
    };
    for (const Setup& s : setups) {
        QImage direct(image.size(), QImage::Format_RGB32),
            drawn(image.size(), QImage::Format_RGB32);
        direct.fill(Qt::white);
        drawn.fill(Qt::white);
        const QRect system = s.system.isEmpty() ? image : s.system;
        const QPoint hole = system.bottomRight();
        const auto onPainter = [&](QImage& target, const QRegion& systemClip) {
            target.paintEngine()->setSystemClip(systemClip);
            QPainter painter(&target);
            painter.translate(s.moved);
            if (!s.clip.isEmpty()) painter.setClipRect(s.clip);
            TDeviceContext dc(&painter);
            paint(dc);
        };
        if (s.onImage) {
            TDeviceContext dc(&direct);
            paint(dc);
        } else {
            onPainter(direct, s.system.isEmpty() ? QRegion() : QRegion(system));
        }
        onPainter(drawn, QRegion(system) - QRegion(QRect(hole, QSize(1, 1))));
        EXPECT_EQ(direct, drawn) << s.moved.x();
        EXPECT_EQ(direct.pixel(hole), qRgb(255, 255, 255));
    }
}

} // namespace draw_text_test
