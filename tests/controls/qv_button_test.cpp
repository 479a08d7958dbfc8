// The checkable panel button and the self-painted group box: pressing checks
// a button and unchecks its siblings (only in its own parent), the pictures
// (main, corner icon, check picture) and a disabled button without its main
// picture, the mouse coming and going; the group box's etched frame in its
// two colours, its caption, and the plain area without border.
#include "controls/qv_button.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "controls/qv_group_box.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/images.h"
#include "tests/common/gui_test_env.h"

namespace qv_button_test {

constexpr TColor red = RGB(255, 0, 0);
constexpr TColor blue = RGB(0, 0, 255);
constexpr TColor green = RGB(0, 160, 0);
constexpr TColor yellow = RGB(255, 255, 0);

// Each control added is owned by the form, so the tests need not delete them. The form is exposed
// before any control is added, because clicks and grabs need a real window.
struct ShownForm {
    TForm form{nullptr};
    ShownForm() {
        form.SetBounds(100, 100, 500, 300);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    }
    // The form is the owner whatever the parent is. The parent sets the origin of the coordinates
    // and, for the buttons, decides which ones count as siblings.
    template <class Control>
    Control* add(TWinControl* parent, int left, int top, int width, int height) {
        auto* c = new Control(&form);
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    }
};

// Renders the control afresh, so property changes show without waiting for a repaint. Coordinates
// are the control's own, and RGB32 leaves no alpha to disturb exact colour comparisons.
QImage grab(TControl* control) {
    return control->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// 16 x 16 pictures in one colour each: red, blue, yellow.
struct Pictures {
    TImageList list{nullptr, 16, 16};
    Pictures() {
        // The order gives the picture indexes the tests use: 0 is red, 1 is blue and 2 is yellow.
        for (QColor c : {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 255, 0)}) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(c);
            list.AddImage(image);
        }
    }
};

TEST(QvButton, PressingChecksItAndUnchecksItsSiblingsOnly) {
    ShownForm f;
    auto* panel = f.add<TPanel>(&f.form, 0, 0, 250, 100);
    auto* a = f.add<QV_Button>(panel, 0, 0, 80, 80);
    auto* b = f.add<QV_Button>(panel, 90, 0, 80, 80);
    auto* other = f.add<QV_Button>(&f.form, 300, 0, 80, 80);
    // Checked by code before the clicks start, so that any unchecking across parents would show.
    other->set_checked(true);
    EXPECT_FALSE(a->Checked());
    QTest::mouseClick(a->Widget(), Qt::LeftButton);
    EXPECT_TRUE(a->Checked());
    QTest::mouseClick(b->Widget(), Qt::LeftButton);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    QTest::mouseClick(b->Widget(), Qt::LeftButton);
    EXPECT_TRUE(b->Checked()) << "pressing the checked one leaves it checked";
    EXPECT_TRUE(other->Checked()) << "another parent's button is left alone";
    // By code several may be checked; checking one unchecks the rest.
    a->set_checked(true);
    EXPECT_FALSE(b->Checked());
}

TEST(QvButton, PicturesAndADisabledButtonWithoutItsMainPicture) {
    ShownForm f;
    // Declared after the form, so the list is destroyed first, while the button still refers to
    // it. This relies on the button forgetting a list that ends.
    Pictures pictures;
    auto* b = f.add<QV_Button>(&f.form, 0, 0, 100, 90);
    EXPECT_EQ(b->ImageAlign, at_CENTER);
    b->set_img_list(&pictures.list);
    b->set_img_i(0);
    b->set_icon_list(&pictures.list);
    b->set_icon_i(1);
    b->set_check_i(2);
    QImage image = grab(b);
    // A 16 pixel picture centred in 100 x 90 covers columns 42 to 57 and rows 37 to 52, so this
    // point is well inside.
    EXPECT_EQ(pixel_color(image, 50, 45), red) << "the main picture in the middle";
    EXPECT_EQ(pixel_color(image, 20, 90 - 15 - 8), blue) << "the corner icon";
    // The check picture is already assigned, but the button is neither a radio button nor checked
    // yet.
    EXPECT_NE(pixel_color(image, 14, 14), yellow) << "no check picture on a plain button";

    b->ImageAlign = at_BOTTOM;
    b->Type = bt_RADIO_BUTTON;
    b->set_checked(true);
    image = grab(b);
    // With a gap of 5 below it the picture starts at row 90 - 16 - 5 = 69; the sample is taken two
    // rows further down, at 71.
    EXPECT_EQ(pixel_color(image, 50, 90 - 16 - 5 + 2), red) << "the main picture at the bottom";
    EXPECT_NE(pixel_color(image, 50, 45), red);
    EXPECT_EQ(pixel_color(image, 14, 14), yellow) << "the check picture of a checked radio";

    b->set_enabled(false);
    image = grab(b);
    EXPECT_NE(pixel_color(image, 50, 90 - 16 - 5 + 2), red) << "disabled: no main picture";
    EXPECT_EQ(pixel_color(image, 20, 90 - 15 - 8), blue) << "disabled: the corner icon stays";
}

// Every pixel of the button is painted: the one-pixel ring between the outer
// bevel and the gradient shows the button's colour (not whatever the window
// held before), and the caption stands at the top, centred.
TEST(QvButton, TheWholeButtonIsPaintedWithItsCaptionAtTheTop) {
    ShownForm f;
    auto* b = f.add<QV_Button>(&f.form, 0, 0, 120, 100);
    b->SetColor(green);
    b->SetCaption(u"WWWW");
    b->Font.Color = red;
    const QImage image = grab(b);
    EXPECT_EQ(pixel_color(image, 0, 50), ColorToRGB(b->Colors().BorderHi())) << "raised bevel";
    EXPECT_EQ(pixel_color(image, 119, 50), ColorToRGB(b->Colors().BorderLo()));
    // These points lie one pixel in from each edge: with a size of 120 x 100 that is column 1 or
    // 118 and row 1 or 98.
    for (QPoint p : {QPoint(1, 50), QPoint(118, 50), QPoint(60, 1), QPoint(60, 98)})
        EXPECT_EQ(pixel_color(image, p.x(), p.y()), green) << p.x() << ", " << p.y();
    EXPECT_EQ(pixel_color(image, 60, 60), ColorToRGB(clBtnFace)) << "the default gradient";
    // An off-screen canvas with the button's font gives the line height, so the limits below
    // follow the font of the machine.
    TBitmap measure;
    measure.Canvas()->Font.Assign(b->Font);
    const int h = measure.Canvas()->TextHeight(u"WWWW");
    int top = 100, bottom = -1, left = 120, right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            if (pixel_color(image, x, y) == red) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Rows 0 and 1 are the bevel and the ring, so the text may start at row 2.
    EXPECT_GE(top, 2);
    EXPECT_LT(bottom, 2 + h) << "within the first text line of the inner area";
    EXPECT_LE(std::abs((left + right) / 2 - 60), 2) << "centred";
}

TEST(QvButton, TheListsAreForgottenWhenTheyEnd) {
    ShownForm f;
    auto* b = f.add<QV_Button>(&f.form, 0, 0, 100, 90);
    {
        // The inner scope ends the list before the button. Both properties point to the same list,
        // so both references have to be dropped.
        Pictures pictures;
        b->set_img_list(&pictures.list);
        b->set_icon_list(&pictures.list);
    }
    EXPECT_EQ(b->ImageList(), nullptr);
    EXPECT_EQ(b->IconList(), nullptr);
    grab(b); // paints without them
}

TEST(QvButton, TheMouseComingAndGoingIsReported) {
    ShownForm f;
    auto* b = f.add<QV_Button>(&f.form, 0, 0, 100, 90);
    std::vector<std::string> events;
    b->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    b->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    // The messages are sent straight to the button, so the result does not depend on where the
    // real pointer is.
    b->Perform(CM_MOUSEENTER);
    b->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
}

TEST(QvGroupBox, WithAutoSizeTheBoxHoldsItsVisibleChildren) {
    ShownForm f;
    auto* g = f.add<QV_GroupBox>(&f.form, 10, 10, 300, 200);
    auto* a = new TButton(g);
    a->SetParent(g);
    a->SetBounds(8, 20, 80, 25);
    auto* b = new TButton(g);
    b->SetParent(g);
    b->SetBounds(100, 60, 60, 25);
    EXPECT_FALSE(g->AutoSize());
    EXPECT_EQ(g->Width(), 300) << "off by default";
    g->SetAutoSize(true);
    // The size follows the furthest child edges plus 8: the second button ends at 100 + 60 = 160
    // across and 60 + 25 = 85 down, giving 168 x 93.
    EXPECT_EQ(g->Width(), 160 + 8);
    EXPECT_EQ(g->Height(), 85 + 8);
    // A hidden child takes no room.
    b->SetVisible(false);
    g->AdjustSize();
    // Only the first button counts now: 8 + 80 = 88 across and 20 + 25 = 45 down, giving 96 x 53.
    EXPECT_EQ(g->Width(), 88 + 8);
    EXPECT_EQ(g->Height(), 45 + 8);
    g->SetAutoSize(false);
    // With automatic sizing off, a size set by hand stays, even though the visible child needs
    // less.
    g->SetBounds(10, 10, 300, 200);
    EXPECT_EQ(g->Width(), 300);
}

TEST(QvGroupBox, AnEtchedFrameInItsTwoColoursOrAPlainArea) {
    ShownForm f;
    auto* g = f.add<QV_GroupBox>(&f.form, 10, 10, 200, 100);
    g->SetColor(green);
    g->SetCaption(u"Opcje");
    g->setColors(0, red);
    g->setColors(1, blue);
    g->setColors(2, yellow); // no such colour
    EXPECT_EQ(g->ColorBorderLo(), red);
    EXPECT_EQ(g->ColorBorderHi(), blue);
    TBitmap measure;
    measure.Canvas()->Font.Assign(g->Font);
    const int h = measure.Canvas()->TextHeight(u"0");
    // The frame's top line runs through the middle of the caption's line. For a text height of 16
    // the two lines would be rows 7 and 8.
    const int top = h / 2 - 1;
    QImage image = grab(g);
    EXPECT_EQ(pixel_color(image, 150, top), red) << "outer top line";
    EXPECT_EQ(pixel_color(image, 150, top + 1), blue) << "inner top line";
    // The etched look comes from two rectangles one pixel apart: red spans columns 0 to 198 and
    // blue 1 to 199. So red is the outer line at the left and top but the inner one at the right
    // and bottom.
    EXPECT_EQ(pixel_color(image, 0, 60), red);
    EXPECT_EQ(pixel_color(image, 1, 60), blue);
    EXPECT_EQ(pixel_color(image, 199, 60), blue);
    EXPECT_EQ(pixel_color(image, 198, 60), red);
    EXPECT_EQ(pixel_color(image, 150, 99), blue);
    EXPECT_EQ(pixel_color(image, 150, 98), red);
    EXPECT_EQ(pixel_color(image, 100, 50), green) << "the inside";
    bool captionDrawn = false;
    // Each pixel is compared with column 150 of the same row, which is clear of the caption.
    // Comparing by row keeps the frame's own lines from being taken for text.
    for (int x = 8; x < 40; ++x)
        for (int y = 0; y < h; ++y)
            captionDrawn = captionDrawn || pixel_color(image, x, y) != pixel_color(image, 150, y);
    EXPECT_TRUE(captionDrawn) << "the caption at the top left";

    g->setShowBorder(false);
    image = grab(g);
    // The points cover the former top, left and bottom right lines and the caption's strip, since
    // without a border the whole area is plain.
    for (QPoint p : {QPoint(150, top), QPoint(0, 60), QPoint(10, h / 2), QPoint(199, 99)})
        EXPECT_EQ(pixel_color(image, p.x(), p.y()), green) << p.x() << ", " << p.y();
}

} // namespace qv_button_test
