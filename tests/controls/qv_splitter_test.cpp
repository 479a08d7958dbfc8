// The splitter's own painting by its pixels: the row of dots, the lowered
// and raised bevels, the stripes and their rebuilt pattern, nothing painted
// with Beveled off, and no repaint for a value set again.
#include "controls/qv_splitter.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace qv_splitter_test {

// The four colours are all different, so one pixel tells which part painted it. Red belongs to the
// form behind the bar and grey to the bar itself.
constexpr TColor red = RGB(255, 0, 0);
constexpr TColor grey = RGB(200, 200, 200);
constexpr TColor dark = RGB(0, 0, 128);
constexpr TColor light = RGB(255, 255, 0);

// The alignment decides which size the bar keeps: its width at the left or right, its height
// otherwise. The other size comes from stretching to the form's client area, so that area is set
// to the wanted length, with 200 pixels across the bar.
struct SplitterForm {
    TForm form{nullptr};
    QV_splitter* splitter = nullptr;
    int paints = 0;
    SplitterForm(TAlign align, int width, int height) {
        form.SetBounds(100, 100, 300, 200);
        form.SetColor(red);
        splitter = new QV_splitter(&form);
        splitter->SetParent(&form);
        splitter->SetAlign(align);
        if (align == alLeft || align == alRight)
            splitter->SetWidth(width);
        else
            splitter->SetHeight(height);
        splitter->SetColor(grey);
        splitter->setColorBorderLo(dark);
        splitter->setColorBorderHi(light);
        // The lambda holds this fixture's address, so the fixture must not be copied or moved once
        // built.
        splitter->OnPaint = [this](TObject*) { ++paints; };
        form.SetClientWidth(align == alLeft || align == alRight ? 200 : width);
        form.SetClientHeight(align == alLeft || align == alRight ? height : 200);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    }
    // grab() paints the widget afresh, so each call also runs OnPaint. RGB32 makes every pixel
    // opaque, which lets it be compared directly with the values of qRgb.
    QImage picture() {
        return splitter->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// TColor keeps red in the lowest byte and QRgb keeps blue there, so the channels are taken apart
// and put together again.
QRgb rgbOf(TColor c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST(Splitter, DotsSitInTheMiddleOfAVerticalBar) {
    SplitterForm f(alRight, 6, 100);
    f.splitter->SetBeveled(true);
    f.splitter->setBevelType(bvtDots);
    const QImage img = f.picture();
    ASSERT_EQ(img.width(), 6);
    ASSERT_EQ(img.height(), 100);
    std::vector<std::pair<int, int>> dots;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == rgbOf(dark))
                dots.push_back({x, y});
            else
                EXPECT_EQ(img.pixel(x, y), rgbOf(grey)) << x << "," << y;
    std::vector<std::pair<int, int>> expected;
    // Five dots without a count being set. Each is 2 x 2 pixels and 4 apart; the first is at x =
    // (6 - 2) / 2 = 2 and y = (100 - 2) / 2 - 5 * 2 = 39.
    for (int top : {39, 43, 47, 51, 55})
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                expected.push_back({2 + dx, top + dy});
    std::sort(dots.begin(), dots.end(), [](auto a, auto b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    EXPECT_EQ(dots, expected);
}

TEST(Splitter, DotsRunAlongAHorizontalBarAndNoneForACountOfZero) {
    SplitterForm f(alTop, 100, 6);
    f.splitter->SetBeveled(true);
    f.splitter->setBevelType(bvtDots);
    f.splitter->setDotCount(3);
    QImage img = f.picture();
    // First dot at ((100 - 2) / 2 - 6, (6 - 2) / 2) = (43, 2), then 4 apart.
    for (int x : {43, 47, 51})
        EXPECT_EQ(img.pixel(x, 2), rgbOf(dark)) << x;
    // 55 is where a fourth dot would start, and 41 lies just before the first one, so the row has
    // exactly its three dots.
    EXPECT_EQ(img.pixel(55, 2), rgbOf(grey));
    EXPECT_EQ(img.pixel(41, 2), rgbOf(grey));
    f.splitter->setDotCount(0);
    img = f.picture();
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(img.pixel(x, 2), rgbOf(grey)) << x;
}

TEST(Splitter, LoweredAndRaisedBevelsSwapTheirColours) {
    struct Case {
        TBevelType type;
        TColor left, right; // the two long sides of a vertical bar
    };
    for (const Case& c : {Case{bvtLowered, dark, light}, Case{bvtRaised, light, dark}}) {
        SplitterForm f(alLeft, 6, 100);
        f.splitter->SetBeveled(true);
        f.splitter->setBevelType(c.type);
        // The row y = 50 is half way down the bar, clear of the frames' top and bottom sides.
        const QImage img = f.picture();
        // Frame 2 (x 0..3) shows its left side at x = 0, frame 1 (x 2..5) its
        // right side at x = 5; the middle keeps Color.
        EXPECT_EQ(img.pixel(0, 50), rgbOf(c.left)) << c.type;
        EXPECT_EQ(img.pixel(5, 50), rgbOf(c.right)) << c.type;
        EXPECT_EQ(img.pixel(2, 50), rgbOf(c.right)) << c.type; // frame 1's left side
        EXPECT_EQ(img.pixel(3, 50), rgbOf(c.left)) << c.type;  // frame 2's right side
        EXPECT_EQ(img.pixel(1, 50), rgbOf(grey)) << c.type;
        EXPECT_EQ(img.pixel(4, 50), rgbOf(grey)) << c.type;
    }
}

TEST(Splitter, StripesTileTheBarWithTheRebuiltPattern) {
    SplitterForm f(alLeft, 8, 100);
    f.splitter->SetBeveled(true);
    f.splitter->setBevelType(bvtStripes);
    QImage img = f.picture();
    // The dark diagonal runs through (0,0), (1,1), ...; the light one one
    // pixel right of it.
    for (int i = 0; i < 8; ++i) {
        // The colour depends on x - y modulo 4: 0 is dark, 1 is light, and 2 keeps the bar's grey.
        // That is why (i, i + 4) is dark again and (0, 3), with -3, is light.
        EXPECT_EQ(img.pixel(i, i), rgbOf(dark)) << i;
        EXPECT_EQ(img.pixel(i, i + 4), rgbOf(dark)) << i;
    }
    EXPECT_EQ(img.pixel(1, 0), rgbOf(light));
    EXPECT_EQ(img.pixel(2, 1), rgbOf(light));
    EXPECT_EQ(img.pixel(0, 3), rgbOf(light));
    EXPECT_EQ(img.pixel(2, 0), rgbOf(grey));
    // A new border colour rebuilds the pattern.
    f.splitter->setColorBorderLo(RGB(0, 128, 0));
    img = f.picture();
    // A tile kept from the first picture would still show the old dark blue here.
    EXPECT_EQ(img.pixel(3, 3), qRgb(0, 128, 0));
}

TEST(Splitter, NothingIsPaintedWithBeveledOffButOnPaintRuns) {
    SplitterForm f(alLeft, 6, 100);
    f.splitter->setBevelType(bvtDots);
    // Showing the form has already painted the bar, so the count restarts to cover the picture
    // below. The check is for at least one paint, since the window system may add its own.
    f.paints = 0;
    const QImage img = f.picture();
    EXPECT_GE(f.paints, 1);
    // No dot anywhere: the bar's own painting is off.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_NE(img.pixel(x, y), rgbOf(dark)) << x << "," << y;
}

TEST(Splitter, SettingTheCurrentValueDoesNotRepaint) {
    SplitterForm f(alLeft, 6, 100);
    f.splitter->SetBeveled(true);
    // The paint requested by SetBeveled arrives later through the event loop. It must be over
    // before the counter is cleared, or it would be counted against the setters below.
    QTest::qWait(20);
    QCoreApplication::processEvents();
    f.paints = 0;
    // These are the values already held: the bevel type and the count of 5 are the splitter's
    // initial ones, the two colours come from the fixture.
    f.splitter->setBevelType(bvtLowered);
    f.splitter->setDotCount(5);
    f.splitter->setColorBorderLo(dark);
    f.splitter->setColorBorderHi(light);
    QTest::qWait(20);
    EXPECT_EQ(f.paints, 0);
    // The counterpart: a different value does repaint, even though the lowered bevel shows no
    // dots. It proves that the counter would have noticed a repaint above.
    f.splitter->setDotCount(4);
    QTest::qWait(20);
    EXPECT_GE(f.paints, 1);
}

} // namespace qv_splitter_test
