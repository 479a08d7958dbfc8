// The painted panels by their pixels (fill or gradient, bevels in the
// panel's border colours, the caption band, transparency over the parent)
// and the caption panel driven by real clicks on its bar: collapsing to the
// bar and back, the vetoes, clicks below the bar, the state loaded from a
// form file, its bar and body.
#include "controls/qv_captionpanel.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace qv_captionpanel_test {

constexpr TColor red = RGB(255, 0, 0);
constexpr TColor green = RGB(0, 160, 0);
constexpr TColor blue = RGB(0, 0, 255);

// A shown form in red at (100, 100).
struct RedForm {
    TForm form{nullptr};
    RedForm() {
        form.SetBounds(100, 100, 400, 300);
        form.SetColor(red);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    }
    template <class Panel> Panel* panel(int left, int top, int width, int height) {
        auto* p = new Panel(&form);
        p->SetParent(&form);
        p->SetBounds(left, top, width, height);
        return p;
    }
    QWindow* window() { return form.Widget()->windowHandle(); }
    QPoint at(TControl* control, int x, int y) {
        return control->Widget()->mapTo(form.Widget(), QPoint(x, y));
    }
    // The form's picture, in form coordinates.
    QImage picture() { return form.Widget()->grab().toImage(); }
};

QImage grab(TControl* control) {
    return control->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(Panel, FillsWithItsColourOrAGradient) {
    RedForm f;
    struct Case {
        const char* what;
        TColor hi, lo;
        TColor top;      // the top row
        bool darkBottom; // the bottom row darker than the top
    };
    const Case cases[] = {
        {"no gradient", 0, 0, green, false},
        {"white to black", clWhite, 0, clWhite, true},
        {"black to white", 0, clWhite, clBlack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* p = f.panel<QV_Panel>(10, 10, 60, 40);
        p->SetBevelOuter(bvNone);
        p->SetColor(green);
        p->set_grad(1, c.hi);
        p->set_grad(0, c.lo);
        p->set_grad(2, blue); // no such colour: ignored
        const QImage image = grab(p);
        EXPECT_EQ(pixel_row(image, 0, 0, 60, c.top), std::string(60, '#'));
        const int top = qGray(image.pixel(30, 0)), bottom = qGray(image.pixel(30, 39));
        if (c.hi == 0 && c.lo == 0)
            EXPECT_EQ(pixel_row(image, 39, 0, 60, green), std::string(60, '#'));
        else if (c.darkBottom)
            EXPECT_LT(bottom, top - 200);
        else
            EXPECT_GT(bottom, top + 200);
        delete p;
    }
}

TEST(Panel, BevelsTakeThePanelsBorderColours) {
    RedForm f;
    const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
    // The separator line of the windows: 2 pixels high, lowered.
    auto* line = f.panel<QV_Panel>(10, 10, 20, 2);
    line->SetBevelOuter(bvLowered);
    QImage image = grab(line);
    EXPECT_EQ(pixel_row(image, 0, 0, 20, shadow), std::string(19, '#') + ".");
    EXPECT_EQ(pixel_row(image, 1, 0, 20, light), std::string(20, '#'));

    // Own colours; raised outer and lowered inner bevels with a border
    // between them in the panel's colour.
    auto* p = f.panel<QV_Panel>(10, 20, 20, 20);
    p->set_colors(0, blue);  // ColorBorderLo
    p->set_colors(1, green); // ColorBorderHi
    p->set_colors(2, red);   // nothing
    p->SetBevelOuter(bvRaised);
    p->SetBevelInner(bvLowered);
    p->SetBorderWidth(1);
    p->SetColor(clWhite);
    image = grab(p);
    EXPECT_EQ(pixel_color(image, 0, 5), green);   // outer raised: light left
    EXPECT_EQ(pixel_color(image, 19, 5), blue);   // dark right
    EXPECT_EQ(pixel_color(image, 1, 5), clWhite); // the border
    EXPECT_EQ(pixel_color(image, 2, 5), blue);    // inner lowered: dark left
    EXPECT_EQ(pixel_color(image, 17, 5), green);  // light right
    EXPECT_EQ(pixel_color(image, 10, 10), clWhite);
    EXPECT_EQ(p->ColorBorderLo(), blue);
    EXPECT_EQ(p->ColorBorderHi(), green);
}

TEST(Panel, ATransparentPanelShowsItsParentUnlessItHasABevel) {
    RedForm f;
    auto* p = f.panel<QV_Panel>(20, 20, 50, 30);
    p->SetColor(green);
    p->SetBevelOuter(bvNone);
    p->SetCaption(u"Objects");
    p->set_transparent(true);
    QImage image = f.picture();
    for (int y = 20; y < 50; ++y)
        EXPECT_EQ(pixel_row(image, y, 20, 70, red), std::string(50, '#')) << y;
    p->SetBevelOuter(bvRaised); // painted like an opaque panel
    image = f.picture();
    EXPECT_EQ(pixel_color(image, 30, 22), green);
    EXPECT_EQ(pixel_color(image, 20, 30), ColorToRGB(clBtnHighlight));
}

TEST(Panel, TheCaptionSitsInABandAcrossTheMiddle) {
    RedForm f;
    struct Case {
        TAlignment alignment;
        bool nearLeft, nearRight;
    };
    const Case cases[] = {
        {taLeftJustify, true, false}, {taRightJustify, false, true}, {taCenter, false, false}};
    for (const Case& c : cases) {
        auto* p = f.panel<QV_Panel>(10, 10, 200, 60);
        p->SetBevelOuter(bvNone);
        p->SetColor(clWhite);
        p->SetCaption(u"Wy");
        p->Alignment = c.alignment;
        const QImage image = grab(p);
        int left = 200, right = -1, topRow = 60, bottomRow = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    topRow = std::min(topRow, y), bottomRow = std::max(bottomRow, y);
                }
        ASSERT_GE(right, 0);
        EXPECT_EQ(left < 4, c.nearLeft) << c.alignment;
        EXPECT_EQ(right > 195, c.nearRight) << c.alignment;
        if (c.alignment == taCenter) {
            EXPECT_NEAR(left, 199 - right, 2);
        }
        // Within the line's band about the middle.
        EXPECT_GE(topRow, 20);
        EXPECT_LE(bottomRow, 40);
        delete p;
    }
}

// A caption panel 200 high with three children, one hidden.
struct CaptionPanel {
    RedForm f;
    QV_CaptionPanel* p = f.panel<QV_CaptionPanel>(10, 10, 150, 200);
    std::vector<TControl*> children;
    std::vector<std::string> events;
    CaptionPanel() {
        for (int i = 0; i < 3; ++i) {
            auto* c = new TPanel(&f.form);
            c->SetParent(p);
            c->SetAlign(alTop);
            children.push_back(c);
        }
        children[1]->Hide();
        p->OnClick = [this](TObject*) { events.push_back("click"); };
    }
    void click(int y) { QTest::mouseClick(f.window(), Qt::LeftButton, {}, f.at(p, 40, y)); }
    int visibleChildren() const {
        int n = 0;
        for (TControl* c : children)
            n += c->Visible();
        return n;
    }
};

TEST(CaptionPanel, AClickOnTheBarCollapsesAndExpandsIt) {
    CaptionPanel c;
    c.click(5);
    EXPECT_FALSE(c.p->Expanded());
    EXPECT_EQ(c.p->Height(), 23);
    EXPECT_EQ(c.visibleChildren(), 0);
    c.p->SetHeight(10); // the minimum height keeps the bar
    EXPECT_EQ(c.p->Height(), 23);
    c.click(5);
    EXPECT_TRUE(c.p->Expanded());
    EXPECT_EQ(c.p->Height(), 200);
    EXPECT_EQ(c.visibleChildren(), 3); // the one hidden before too
    EXPECT_EQ(c.events, (std::vector<std::string>{"click", "click"}));
    // A click below the bar is only a click.
    c.click(40);
    EXPECT_TRUE(c.p->Expanded());
    EXPECT_EQ(c.p->Height(), 200);
    EXPECT_EQ(c.events.size(), 3u);
}

TEST(CaptionPanel, TheEventsMayRefuse) {
    CaptionPanel c;
    bool allowCollapse = false, allowExpand = false;
    c.p->OnCollapse = [&](TObject*, bool& allow) {
        EXPECT_TRUE(allow);
        c.events.push_back("collapse?");
        allow = allowCollapse;
    };
    c.p->OnExpand = [&](TObject*, bool& allow) {
        c.events.push_back("expand?");
        allow = allowExpand;
    };
    c.click(5);
    EXPECT_TRUE(c.p->Expanded());
    EXPECT_EQ(c.p->Height(), 200);
    EXPECT_EQ(c.visibleChildren(), 2);
    allowCollapse = true;
    c.click(5);
    EXPECT_FALSE(c.p->Expanded());
    c.click(5);
    EXPECT_FALSE(c.p->Expanded());
    EXPECT_EQ(c.p->Height(), 23);
    allowExpand = true;
    c.p->set_expanded(true);
    EXPECT_TRUE(c.p->Expanded());
    EXPECT_EQ(c.events, (std::vector<std::string>{"collapse?", "click", "collapse?", "click",
                                                  "expand?", "click", "expand?"}));
}

TEST(CaptionPanel, LoadedCollapsedItStartsCollapsed) {
    RedForm f;
    auto* p = new QV_CaptionPanel(&f.form);
    p->ComponentState |= csLoading | csReading;
    p->SetParent(&f.form);
    p->SetBounds(10, 10, 150, 200);
    auto* child = new TPanel(&f.form);
    child->SetParent(p);
    p->set_expanded(false); // while read: only the flag
    EXPECT_EQ(p->Height(), 200);
    p->ComponentState &= ~(csLoading | csReading);
    p->Loaded();
    EXPECT_FALSE(p->Expanded());
    EXPECT_EQ(p->Height(), 23);
    EXPECT_FALSE(child->Visible());
    p->set_expanded(true);
    EXPECT_EQ(p->Height(), 200);
    EXPECT_TRUE(child->Visible());
}

TEST(CaptionPanel, TheBarFrameAndBody) {
    CaptionPanel c;
    QV_Colors* colors = c.p->Colors();
    c.children[0]->SetAlign(alClient);
    c.children[2]->Hide();
    EXPECT_EQ(c.children[0]->BoundsRect(), (TRect{1, 23, 149, 199})); // below the bar
    TImageList images(nullptr, 8, 8);
    QImage strip(16, 8, QImage::Format_ARGB32);
    strip.fill(QColor(0, 0, 255));
    images.AddImage(strip);
    c.p->SetImages(&images);
    c.p->set_images(1, 0); // expanded: the blue picture
    c.children[0]->Hide();
    QImage image = c.f.picture();
    const QPoint o = c.f.at(c.p, 0, 0);
    auto at = [&](int x, int y) { return pixel_color(image, o.x() + x, o.y() + y); };
    EXPECT_EQ(at(0, 0), ColorToRGB(colors->BorderLo())); // the frame
    EXPECT_EQ(at(149, 199), ColorToRGB(colors->BorderHi()));
    EXPECT_EQ(at(1, 5), ColorToRGB(colors->BorderHi())); // the bar's edge
    // Its glass, as the drawing helper paints it in the bar.
    QImage glass(148, 22, QImage::Format_RGB32);
    TCanvas glassCanvas(&glass);
    DrawGlass(&glassCanvas, TRect{1, 1, 145, 20}, colors->SelGradientHi(), colors->SelGradientMid(),
              colors->SelGradientLo());
    for (int y : {1, 5, 10, 11, 15, 19})
        EXPECT_EQ(at(140, 1 + y), pixel_color(glass, 139, y)) << y;
    EXPECT_NE(pixel_color(glass, 139, 1), pixel_color(glass, 139, 19));
    EXPECT_EQ(at(3 + 4, 1 + 11 - 4 + 2), blue); // the picture
    EXPECT_EQ(at(40, 100), red);                // the body is the children's: the parent shows
    c.p->QuickRepaint = false;
    c.p->SetColor(green);
    image = c.f.picture();
    EXPECT_EQ(at(40, 100), green);
    // The list ends first: the panel forgets it.
    c.p->SetImages(nullptr);
    {
        auto* gone = new TImageList(nullptr, 8, 8);
        c.p->SetImages(gone);
        delete gone;
    }
    EXPECT_EQ(c.p->Images(), nullptr);
}

} // namespace qv_captionpanel_test
