// Markup text: measured as stated, words and spaces placed as plain text
// places them, styles and colours nesting and unwinding, measuring equal to
// drawing, and texts from outside drawn as they are when escaped.
#include "controls/draw_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/cmpt_common.h"
#include "platform/vcl/graphics/draw_text.h"
#include "tests/common/canvas_surface.h"

namespace {

constexpr TColor paper = 0xFFFFFF;

// A white canvas with the test font (DejaVu Sans, 12 pixels), black text,
// drawn transparent.
struct Markup : CanvasSurface {
    HDC dc;
    int h;
    explicit Markup(int w = 300, int height = 120) : CanvasSurface(w, height, QColor(Qt::white)) {
        canvas.Font.Name = u"DejaVu Sans";
        canvas.Font.Height = -12;
        canvas.Font.Color = clBlack;
        dc = canvas.Handle();
        dc->SetBkMode(TRANSPARENT);
        h = dc->GetTextExtentPoint32(u"\u0139y").cy;
    }
    // The width of a text in the font with the styles.
    int width(std::u16string_view text, TFontStyles styles = 0) {
        TFont f;
        f.Assign(canvas.Font);
        f.Style = styles;
        HFONT old = dc->SelectFont(FontResource(f));
        const int w = dc->GetTextExtentPoint32(text).cx;
        dc->SelectFont(old);
        return w;
    }
    // Measures; the rectangle measured and the result.
    std::pair<TRect, int> measure(std::u16string_view text, unsigned format = 0, int w = 300) {
        TRect r{0, 0, w, 100};
        const int result = DrawHTML(dc, std::u16string(text).c_str(), -1, &r, format | DT_CALCRECT);
        return {r, result};
    }
    // The columns [first, last] holding a pixel of the colour (red-ish by
    // the test), or {-1, -1}.
    template <class Test> std::pair<int, int> columns(Test test) {
        done();
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (test(QColor(image.pixel(x, y)))) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
};

bool reddish(QColor c) {
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}
bool bluish(QColor c) {
    return c.blue() > 150 && c.red() < 90 && c.green() < 90;
}
bool greenish(QColor c) {
    return c.green() > 100 && c.red() < 60 && c.blue() < 60;
}
bool dark(QColor c) {
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}

} // namespace

TEST(DrawHTML, ParagraphsMeasureAsStated) {
    Markup m;
    const auto [r, result] = m.measure(u"<p>a<p>b");
    // No break for the first paragraph, one and a half lines for the second.
    EXPECT_EQ(r.Bottom, m.h + m.h * 3 / 2);
    EXPECT_EQ(result, m.h + m.h * 3 / 2 + 2);
    EXPECT_EQ(r.Right, std::max(m.width(u"a"), m.width(u"b")));
    // A negative top measures upwards.
    TRect up{0, -10, 300, 0};
    EXPECT_EQ(DrawHTML(m.dc, u"<p>a<p>b", -1, &up, DT_CALCRECT), 2 - (m.h + m.h * 3 / 2));
    EXPECT_EQ(up.Bottom, -10 - (m.h + m.h * 3 / 2));
    // Drawing answers the last line's offset; null arguments nothing.
    TRect draw{0, 0, 300, 100};
    EXPECT_EQ(DrawHTML(m.dc, u"<p>a<p>b", -1, &draw, 0), m.h * 3 / 2);
    EXPECT_EQ(DrawHTML(nullptr, u"x", -1, &draw, 0), 0);
    EXPECT_EQ(DrawHTML(m.dc, nullptr, -1, &draw, 0), 0);
}

TEST(DrawHTML, WordsSpacesAndTagsAsTheTableSays) {
    Markup m;
    const int space = m.width(u" ");
    const int bold = font_style(fsBold);
    struct Case {
        const char16_t* text;
        unsigned format;
        int width, lines;
    };
    const Case cases[] = {
        // Single spaces between words, the tags taking none.
        {u"a <b>b</b> c", 0, m.width(u"a") + space + m.width(u"b", bold) + space + m.width(u"c"),
         1},
        {u"a  \t b", 0, m.width(u"a") + space + m.width(u"b"), 1},
        // A word right after a tag touches the one before.
        {u"a<b>b</b>", 0, m.width(u"a") + m.width(u"b", bold), 1},
        // A break starts the next word at 0 one line lower; single line: none.
        {u"aaa<br>b", 0, m.width(u"aaa"), 2},
        {u"aaa<br>b", DT_SINGLELINE, m.width(u"aaa") + m.width(u"b"), 1},
        {u"aaa <br> b", 0, m.width(u"aaa"), 2},
        // Names compared over the entry's length: bold is b; BR is br.
        {u"<bold>x</bold>", 0, m.width(u"x", bold), 1},
        {u"a<BR>b", 0, std::max(m.width(u"a"), m.width(u"b")), 2},
        // An unknown opening tag is a word; an unknown closing one goes.
        {u"<q>x", 0, m.width(u"<q>x"), 1},
        {u"</q>x", 0, m.width(u"x"), 1},
        {u"<b x>y", 0, m.width(u"<b") + space + m.width(u"x>y"), 1},
        // Italic, underline and their synonyms.
        {u"<i>x</i><em>x</em>", 0, 2 * m.width(u"x", font_style(fsItalic)), 1},
        {u"<strong>x</strong>", 0, m.width(u"x", bold), 1},
        // Entities draw their characters.
        {u"&lt;b&gt;&amp;", 0, m.width(u"<b>&"), 1},
    };
    for (const Case& c : cases) {
        const auto [r, result] = m.measure(c.text, c.format);
        EXPECT_EQ(r.Width(), c.width)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(r.Height(), c.lines * m.h);
        EXPECT_EQ(result, c.lines * m.h + 2);
    }
}

TEST(DrawHTML, WrapsAtWhiteSpaceOnlyAndAWideWordStaysWhole) {
    Markup m;
    const int w = m.width(u"aaaa");
    // Two words that do not fit side by side wrap with DT_WORDBREAK.
    auto [wrapped, r1] = m.measure(u"aaaa aaaa", DT_WORDBREAK, w + 5);
    EXPECT_EQ(wrapped.Height(), 2 * m.h);
    EXPECT_EQ(wrapped.Width(), w);
    // Without it the line grows.
    auto [long_, r2] = m.measure(u"aaaa aaaa", 0, w + 5);
    EXPECT_EQ(long_.Height(), m.h);
    EXPECT_EQ(long_.Width(), 2 * w + m.width(u" "));
    // A word with no space before never wraps; one wider than the rectangle
    // widens the measure.
    auto [glued, r3] = m.measure(u"aaaa<b>aaaa</b>", DT_WORDBREAK, w + 5);
    EXPECT_EQ(glued.Height(), m.h);
    auto [wide, r4] = m.measure(u"aaaaaaaaaaaa", DT_WORDBREAK, 10);
    EXPECT_EQ(wide.Width(), m.width(u"aaaaaaaaaaaa"));
    (void)r1, (void)r2, (void)r3, (void)r4;
}

TEST(DrawHTML, MeasuringEqualsDrawing) {
    const std::u16string text =
        u"Wall <b>bold</b> and <i>italic</i><br>next <u>line</u> of <sub>sub</sub> text<p>end";
    Markup m(400, 200);
    const auto [measured, result] = m.measure(text, DT_WORDBREAK, 120);
    (void)result;
    TRect r{0, 0, 120, 200};
    DrawHTML(m.dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOCLIP);
    const QImage& image = m.done();
    int right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixel_color(image, x, y) != paper) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // Everything drawn lies in the measured rectangle, whose far edges it
    // reaches (within a glyph's side bearing and the descent).
    EXPECT_LT(right, measured.Right);
    EXPECT_GE(right, measured.Right - 3);
    EXPECT_LT(bottom, measured.Bottom);
    EXPECT_GE(bottom, measured.Bottom - m.h / 2);
}

TEST(DrawHTML, ColoursAndHighlightsNestAndUnwind) {
    Markup m(400, 40);
    m.dc->SetTextColor(clBlack);
    TRect r{0, 0, 400, 40};
    DrawHTML(m.dc, u"<font color=#ff0000>AA<b>BB<font color='#0000FF'>CC</font>DD</b>EE</font>FF",
             -1, &r, 0);
    EXPECT_EQ(m.dc->GetTextColor(), clBlack); // restored at the end
    const int a = m.width(u"AA"), b = m.width(u"BB", font_style(fsBold));
    const int c = m.width(u"CC", font_style(fsBold)), d = b, e = a;
    const auto red = m.columns(reddish);
    const auto blue = m.columns(bluish);
    EXPECT_LE(red.first, 2);
    EXPECT_GE(red.second, a + b + c + d + e - 4);
    EXPECT_LT(red.second, a + b + c + d + e + 1);
    EXPECT_GE(blue.first, a + b - 1);
    EXPECT_LE(blue.second, a + b + c);
    // FF after the last close in the text's own colour, and black nowhere
    // before it.
    const auto black = m.columns(dark);
    EXPECT_GE(black.first, a + b + c + d + e - 1);
}

TEST(DrawHTML, FontValuesAndHighlights) {
    struct Case {
        const char16_t* text;
        bool red;
    };
    const Case cases[] = {
        {u"<font color=#ff0000>x</font>", true},
        {u"<font color=\"ff0000\">x</font>", true},
        {u"<FONT color=#FF0000>x</font>", true},
        {u"<font  color=#ff0000>x</font>", false}, // two spaces: no colour
        {u"<font colour=#ff0000>x</font>", false},
    };
    for (const Case& c : cases) {
        Markup m(100, 30);
        TRect r{0, 0, 100, 30};
        DrawHTML(m.dc, c.text, -1, &r, 0);
        EXPECT_EQ(m.columns(reddish).first >= 0, c.red)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    // A highlight: white text on its colour, transparent again after it.
    Markup m(100, 30);
    TRect r{0, 0, 100, 30};
    DrawHTML(m.dc, u"<hl>xx</hl> yy", -1, &r, 0);
    const QImage& image = m.done();
    EXPECT_EQ(pixel_color(image, 1, 1), RGB(56, 216, 120));
    EXPECT_EQ(pixel_color(image, m.width(u"xx") + m.width(u" ") + 1, 1), paper);
}

TEST(DrawHTML, TwelveColoursAreKeptAndNoneLeaksIntoTheNextCall) {
    // Thirteen nested colours: each still colours its text.
    std::u16string text;
    for (int i = 0; i < 13; ++i)
        text += i == 12 ? u"<font color=#ff0000>x" : u"<font color=#0000ff>";
    Markup m(100, 30);
    TRect r{0, 0, 100, 30};
    DrawHTML(m.dc, text.c_str(), -1, &r, 0);
    EXPECT_GE(m.columns(reddish).first, 0);

    // A colour left open by one call is not what a close in the next one
    // returns to: that is the colour the text began with.
    Markup n(100, 30);
    TRect r2{0, 0, 100, 30};
    DrawHTML(n.dc, u"<font color=#ff0000>a", -1, &r2, 0);
    n.dc->SetTextColor(RGB(0, 160, 0));
    TRect r3{40, 0, 100, 30};
    DrawHTML(n.dc, u"</font>b", -1, &r3, 0);
    const auto green = n.columns(greenish);
    EXPECT_GE(green.first, 40);
    const auto red = n.columns(reddish);
    EXPECT_LT(red.second, 40);
}

namespace {

// The columns of an image holding anything but paper.
std::pair<int, int> ink(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (pixel_color(image, x, y) != paper) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Whether two images have the same pixels in columns [0, right).
bool same_columns(const QImage& a, const QImage& b, int right) {
    for (int x = 0; x < right; ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

} // namespace

TEST(DrawHTML, TextsFromTheModelDrawAsTheyAre) {
    // A name holding tags, escaped into markup, shows as the plain text does:
    // its first word the same pixels (words after it start at whole pixels,
    // plain text at its exact advances), no colour, nothing bold, the same
    // width.
    const std::u16string name = u"<b>Wall</b> <font color=#ff0000>&";
    const auto draw = [&](bool markup) {
        Markup m(300, 30);
        TRect r{0, 0, 300, 30};
        if (markup) {
            const std::u16string escaped = EscapeMarkup(name);
            DrawHTML(m.dc, escaped.c_str(), -1, &r, DT_SINGLELINE);
        } else {
            DrawText(m.dc, name, r, DT_SINGLELINE | DT_NOPREFIX);
        }
        return m.done().copy();
    };
    const QImage escaped = draw(true), plain = draw(false);
    Markup m;
    EXPECT_TRUE(same_columns(escaped, plain, m.width(u"<b>Wall</b>")));
    EXPECT_EQ(ink(escaped), ink(plain));
    for (int y = 0; y < escaped.height(); ++y)
        for (int x = 0; x < escaped.width(); ++x)
            ASSERT_FALSE(reddish(QColor(escaped.pixel(x, y)))) << x << "," << y;
    EXPECT_EQ(EscapeMarkup(u"a<b>&c"), u"a&lt;b&gt;&amp;c");

    // A text that begins with the marker character itself stays plain text.
    const std::u16string romanian = u"\u0163ara <b>x</b>";
    const std::u16string cell = PlainMarkupText(romanian);
    EXPECT_EQ(PlainMarkupText(u"plain"), u"plain");
    const auto drawCell = [&](const std::u16string& text, bool viaCell) {
        Markup m(300, 30);
        TRect r{0, 0, 300, 30};
        if (viaCell)
            UTF_Text(text).DrawTextW(m.dc, r, DT_SINGLELINE);
        else
            DrawText(m.dc, text, r, DT_SINGLELINE | DT_NOPREFIX);
        return m.done().copy();
    };
    const QImage viaCell = drawCell(cell, true), asPlain = drawCell(romanian, false);
    EXPECT_TRUE(same_columns(viaCell, asPlain, m.width(u"\u0163ara")));
    EXPECT_EQ(ink(viaCell), ink(asPlain));
}

namespace draw_html_test {

// A line that does not fit ends in "..." at the rectangle's edge. Each case
// names what must show: that markup, drawn without the flag into the same
// rectangle, is exactly as wide and gives the same pixels (an empty tag
// splits a word where the cut line is drawn in two pieces: the ellipsis
// after a word whose space leaves no room). The rectangle is as wide as what
// must show, unless stated, so one more character would not fit.
TEST(DrawHTML, ALineWiderThanTheRectangleEndsInAnEllipsis) {
    struct Case {
        const char16_t* text;
        const char16_t* shown;
        unsigned format;
        int width; // 0: the width of what shows
        bool viaCell = false;
    };
    const unsigned one = DT_SINGLELINE | DT_END_ELLIPSIS;
    const Case cases[] = {
        // Fits: drawn whole.
        {u"Walls <b>by</b> storey", u"Walls <b>by</b> storey", one, 0},
        // Does not fit: cut inside a word, the bold run kept.
        {u"Walls <b>by</b> storey", u"Walls <b>by</b> st...", one, 0},
        {u"<b>Wallsbystorey</b>", u"<b>Walls...</b>", one, 0},
        // A highlight spanning the cut: the ellipsis on its colour.
        {u"Walls <hl>bystorey</hl> x", u"Walls <hl>bys...</hl>", one, 0},
        // A highlight after the cut: none of it shows.
        {u"Walls by <sl>storey</sl>", u"Walls b...", one, 0},
        // No room for the space and the ellipsis: after the word.
        {u"Walls by storey", u"Walls by<b></b>...", one, 0},
        // Without DT_SINGLELINE each line is cut on its own.
        {u"Walls by storey<br>ab", u"Walls by st...<br>ab", DT_END_ELLIPSIS, 0},
        // Wrapped texts are not cut.
        {u"Walls by storey", u"Walls by storey", DT_WORDBREAK | DT_END_ELLIPSIS, 40},
        // A centred cell's text that does not fit fills the cell.
        {u"\u0163Walls <b>by</b> storey", u"Walls <b>by</b> st...", one | DT_CENTER, 0, true},
    };
    for (const Case& c : cases) {
        const std::u16string text = c.text;
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        Markup probe;
        const unsigned plain = c.format & ~(DT_END_ELLIPSIS | DT_CENTER);
        const auto [natural, r0] = probe.measure(c.shown, plain, c.width ? c.width : 300);
        (void)r0;
        const int width = c.width ? c.width : natural.Width();
        const auto draw = [&](const std::u16string& markup, unsigned format, bool viaCell) {
            Markup m(300, 60);
            TRect r{0, 0, width, 60};
            if (viaCell)
                UTF_Text(markup).DrawTextW(m.dc, r, long(format));
            else
                DrawHTML(m.dc, markup.c_str(), -1, &r, format);
            return m.done().copy();
        };
        const QImage got = draw(text, c.format, c.viaCell);
        const QImage want = draw(c.shown, plain, false);
        EXPECT_TRUE(same_columns(got, want, 300));
        EXPECT_EQ(ink(got), ink(want));
        if (c.viaCell) continue;
        // Measuring with the flag gives the width used.
        const auto [measured, r1] = probe.measure(text, c.format, width);
        (void)r1;
        EXPECT_EQ(measured.Width(), natural.Width());
        EXPECT_EQ(measured.Height(), natural.Height());
    }
}

} // namespace draw_html_test
