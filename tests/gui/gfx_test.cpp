// The windows' colour helpers on images: the swatch's fill, outline and
// hatch (enabled, disabled, transparent), the gradient fill's bands and
// blend, the gradient bar's frame and checkerboard, and the colour picker
// answered through the automation of modal windows, with the custom colours
// carried from one picker to the next through the settings' list.
#include "gui/gfx.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QImage>
#include <cstdlib>
#include <vector>

#include "controls/cmpt_common.h"
#include "platform/vcl/forms/forms.h"
#include "plugin/settings.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/temp_dir.h"

namespace gfx_test {

constexpr TColor Background = 0xFF00FF; // magenta: "untouched"

// An image filled with the background colour and a canvas that paints on it. The canvas is
// declared after the image because it is built on the image's address and has to be destroyed
// first.
struct Picture {
    explicit Picture(int width = 120, int height = 40)
        : image(width, height, QImage::Format_RGB32) {
        image.fill(ColorToQColor(Background));
    }
    // Lets go of the canvas before the pixels are read, so call it when the painting is finished.
    // The reference is to this object's own image and ends with it; take a copy to keep it longer.
    QImage& done() {
        canvas.Release();
        return image;
    }
    QImage image;
    TCanvas canvas{&image};
};

viewer::Color rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return viewer::Color{r, g, b, a};
}

// Points without a matching entry in values get NoValue, so the list may be shorter than the
// colours or left out.
predicate::Gradient gradient(predicate::GradientType type, std::vector<viewer::Color> colors,
                             std::vector<double> values = {}) {
    predicate::Gradient g;
    g.type = type;
    for (size_t i = 0; i < colors.size(); ++i)
        g.points.emplace_back(colors[i], i < values.size() ? values[i] : predicate::Point::NoValue);
    return g;
}

// A colour over another with an alpha, each channel within one step.
void expect_blend(int32_t actual, TColor over, TColor under, int alpha) {
    for (int shift : {0, 8, 16}) {
        const int a = actual >> shift & 0xFF, o = over >> shift & 0xFF, u = under >> shift & 0xFF;
        // Rounds to the nearest step. Black at alpha 128 over white: (0 * 128 + 255 * 127 + 127) /
        // 255 = 127.
        const int expected = (o * alpha + u * (255 - alpha) + 127) / 255;
        // One step of tolerance allows for a painter that rounds in another way.
        EXPECT_LE(std::abs(a - expected), 1)
            << "channel " << shift / 8 << ": " << a << " vs " << expected;
    }
}

// Right and Bottom are excluded, as in the rectangles given to the drawing functions. An empty
// rectangle gives true.
bool all_pixels(const QImage& image, const TRect& r, TColor color) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (pixel_color(image, x, y) != color) return false;
    return true;
}

TEST(Gfx, HostColourBecomesAWindowsColourWithoutItsAlpha) {
    // A TColor keeps red in its lowest byte, so 12 34 56 turns into 0x563412, and the alpha 0x78
    // is dropped.
    EXPECT_EQ(gfx::viewerColorToTColor(rgba(0x12, 0x34, 0x56, 0x78)), TColor(0x563412));
}

TEST(Gfx, OpaqueSwatchIsItsColourInADarkerOutlineWithoutHatch) {
    Picture p;
    const TRect r{10, 5, 30, 25};
    gfx::drawColorRectangle(&p.canvas, r, rgba(200, 100, 80), true);
    const QImage& image = p.done();
    const TColor fill = RGB(200, 100, 80), outline = OffsetColor(fill, -60);
    // The outline is one pixel wide, which leaves 11 to 28 across and 6 to 23 down for the fill. A
    // hatch line anywhere in there would fail the check.
    EXPECT_TRUE(all_pixels(image, TRect{11, 6, 29, 24}, fill));
    // The four corners and a point on the top and left edges. Column 29 and row 24 are the last
    // ones inside, since the rectangle ends before 30 and 25.
    for (TPoint edge : {TPoint{10, 5}, TPoint{29, 5}, TPoint{10, 24}, TPoint{29, 24}, TPoint{20, 5},
                        TPoint{10, 15}})
        EXPECT_EQ(pixel_color(image, edge.X, edge.Y), outline) << edge.X << "," << edge.Y;
    // Nothing outside the rectangle.
    EXPECT_EQ(pixel_color(image, 9, 15), Background);
    EXPECT_EQ(pixel_color(image, 30, 15), Background);
    EXPECT_EQ(pixel_color(image, 20, 25), Background);
}

TEST(Gfx, TransparentSwatchShowsOnlyTheHatchInAGreyOutline) {
    Picture p;
    const TRect r{10, 5, 30, 25};
    gfx::drawColorRectangle(&p.canvas, r, rgba(255, 0, 0, 0), true);
    const QImage& image = p.done();
    // With alpha 0 the outline is derived from the hatch's grey instead of the red.
    EXPECT_EQ(pixel_color(image, 10, 5), OffsetColor(0xBFBFBF, -60));
    int grey = 0, white = 0;
    for (int y = 6; y < 24; ++y)
        for (int x = 11; x < 29; ++x) {
            const int32_t c = pixel_color(image, x, y);
            // A comparison adds 1 when true, so these count the pixels of each hatch colour.
            grey += c == 0xBFBFBF;
            white += c == 0xFFFFFF;
        }
    // Loose lower bounds: they prove that both colours are there without fixing the hatch's
    // pattern. The sum below is the strict part, covering all 324 inner pixels.
    EXPECT_GT(grey, 50);
    EXPECT_GT(white, 50);
    EXPECT_EQ(grey + white, 18 * 18) << "nothing of the red shows";
}

TEST(Gfx, DisabledOpaqueSwatchIsFadedToHalfItsAlpha) {
    Picture p;
    // White instead of magenta, so that the expected blend has a known, even base.
    p.image.fill(Qt::white);
    const TRect r{10, 5, 30, 25};
    const TColor fill = RGB(0, 0, 200), outline = OffsetColor(fill, -60);
    gfx::drawColorRectangle(&p.canvas, r, rgba(0, 0, 200), false);
    const QImage& image = p.done();
    // Half of 255 rounded down is 127. The blue channel becomes (200 * 127 + 255 * 128 + 127) /
    // 255 = 228, red and green 128.
    expect_blend(pixel_color(image, 20, 15), fill, 0xFFFFFF, 127);
    expect_blend(pixel_color(image, 10, 15), outline, 0xFFFFFF, 127);
}

TEST(Gfx, HalfTransparentSwatchBlendsItsColourOverTheHatch) {
    Picture p;
    gfx::drawColorRectangle(&p.canvas, TRect{0, 0, 20, 20}, rgba(0, 0, 0, 128), true);
    const QImage& image = p.done();
    // The hatch's two colours show through the half-black fill.
    std::vector<int32_t> seen;
    // Columns 0 and 19 belong to the outline and are left out.
    for (int x = 1; x < 19; ++x) {
        const int32_t c = pixel_color(image, x, 10);
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    // Exactly two colours along the row: each hatch colour darkened by the same fill. One would
    // mean that the hatch is covered, more that the blend is uneven.
    ASSERT_EQ(seen.size(), 2u);
    for (int32_t c : seen) {
        EXPECT_NE(c, 0xBFBFBF);
        EXPECT_NE(c, 0xFFFFFF);
    }
}

TEST(Gfx, GradientFillLeavesEmptyRectanglesAndShortGradientsUnpainted) {
    using T = predicate::GradientType;
    const viewer::Color red = rgba(255, 0, 0), blue = rgba(0, 0, 255);
    // Two rectangles without an area and three gradients of fewer than two points, spread over the
    // gradient types. Each must leave the whole picture as it was.
    struct Case {
        const char* what;
        TRect rect;
        predicate::Gradient gradient;
    } cases[] = {
        {"zero width", TRect{10, 5, 10, 30}, gradient(T::Continuous, {red, blue})},
        {"zero height", TRect{10, 5, 90, 5}, gradient(T::Discreet, {red, blue})},
        {"one point", TRect{10, 5, 90, 30}, gradient(T::Continuous, {red})},
        {"one point, list", TRect{10, 5, 90, 30}, gradient(T::List, {red})},
        {"no points", TRect{10, 5, 90, 30}, gradient(T::Discreet, {})},
    };
    for (const Case& c : cases) {
        Picture p;
        gfx::fillRectByGradient(&p.canvas, c.rect, c.gradient);
        EXPECT_TRUE(all_pixels(p.done(), TRect{0, 0, 120, 40}, Background)) << c.what;
    }
}

TEST(Gfx, BandsOfADiscreetOrListGradientEndExactlyAtTheRightEdge) {
    const viewer::Color red = rgba(255, 0, 0), green = rgba(0, 255, 0), blue = rgba(0, 0, 255);
    for (auto type : {predicate::GradientType::Discreet, predicate::GradientType::List}) {
        Picture p;
        // Values are out of order: they play no part.
        gfx::fillRectByGradient(&p.canvas, TRect{10, 5, 110, 15},
                                gradient(type, {red, green, blue}, {50, 1, 7}));
        // In the rows below, # marks a pixel of the colour asked for and a dot any other. The
        // inner edges are rounded: 10 + 33.33 gives 43 and 10 + 66.67 gives 77, so the middle band
        // gets the spare pixel.
        const QImage& image = p.done();
        // 33.333 pixels a band: columns 10-42, 43-76, 77-109.
        EXPECT_EQ(pixel_row(image, 8, 0, 120, RGB(255, 0, 0)),
                  std::string(10, '.') + std::string(33, '#') + std::string(77, '.'));
        EXPECT_EQ(pixel_row(image, 8, 0, 120, RGB(0, 255, 0)),
                  std::string(43, '.') + std::string(34, '#') + std::string(43, '.'));
        EXPECT_EQ(pixel_row(image, 8, 0, 120, RGB(0, 0, 255)),
                  std::string(77, '.') + std::string(33, '#') + std::string(10, '.'));
        // The height follows the rectangle exactly: rows 5 to 14 are painted, row 15 is not.
        EXPECT_EQ(pixel_column(image, 50, 0, 40, RGB(0, 255, 0)),
                  std::string(5, '.') + std::string(10, '#') + std::string(25, '.'));
    }
}

TEST(Gfx, BandsOfTransparentPointsBlendOverWhatIsBeneath) {
    Picture p;
    p.image.fill(Qt::white);
    // Two points over 20 pixels make bands of ten, so column 5 lies in the fully transparent band
    // and column 15 in the half-black one.
    gfx::fillRectByGradient(
        &p.canvas, TRect{0, 0, 20, 10},
        gradient(predicate::GradientType::Discreet, {rgba(0, 0, 0, 0), rgba(0, 0, 0, 128)}));
    const QImage& image = p.done();
    EXPECT_EQ(pixel_color(image, 5, 5), 0xFFFFFF);
    expect_blend(pixel_color(image, 15, 5), 0, 0xFFFFFF, 128);
}

TEST(Gfx, ContinuousGradientSpacesItsPointsEvenlyWhateverTheirValues) {
    const viewer::Color red = rgba(255, 0, 0), green = rgba(0, 255, 0), blue = rgba(0, 0, 255);
    const TRect r{5, 2, 106, 12}; // 101 pixels: column 55 is the middle one
    std::vector<QImage> images;
    // The middle value lies near the start, near the end, or is missing. If values moved the
    // points, the three images would differ.
    for (std::vector<double> values : {std::vector<double>{0, 1, 100}, {0, 99, 100}, {}}) {
        Picture p;
        gfx::fillRectByGradient(
            &p.canvas, r,
            gradient(predicate::GradientType::Continuous, {red, green, blue}, values));
        // A deep copy, because the Picture and its image end with each turn of the loop.
        images.push_back(p.done().copy());
    }
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(images[0], images[2]);
    const QImage& image = images[0];
    // Column 55 is 50 pixels from either edge, so it shows the middle point unmixed.
    EXPECT_EQ(pixel_color(image, 55, 5), RGB(0, 255, 0));
    // The end colours sit a pixel outside the edges: the edge columns are
    // nearly, not exactly, the end points.
    const int32_t left = pixel_color(image, 5, 5), right = pixel_color(image, 105, 5);
    // Red is the lowest byte of the pixel value and blue the third, hence the shift by 16 for the
    // right edge.
    EXPECT_GE(left & 0xFF, 250);
    EXPECT_NE(left, RGB(255, 0, 0));
    EXPECT_GE(right >> 16 & 0xFF, 250);
    EXPECT_NE(right, RGB(0, 0, 255));
    EXPECT_EQ(pixel_color(image, 4, 5), Background);
    EXPECT_EQ(pixel_color(image, 106, 5), Background);
    EXPECT_EQ(pixel_color(image, 55, 1), Background);
    EXPECT_EQ(pixel_color(image, 55, 12), Background);
}

TEST(Gfx, ContinuousGradientBlendsWithGammaCorrection) {
    Picture p;
    // With 101 columns, column 50 is equally far from the black end at -1 and the white end at
    // 101, so the blend there is exactly one half.
    gfx::fillRectByGradient(
        &p.canvas, TRect{0, 0, 101, 4},
        gradient(predicate::GradientType::Continuous, {rgba(0, 0, 0), rgba(255, 255, 255)}));
    // Half way in linear light: 255 * 0.5^(1 / 2.2), not 128.
    EXPECT_EQ(pixel_color(p.done(), 50, 1), RGB(186, 186, 186));
}

TEST(Gfx, GradientBarWithoutPointsIsACheckerboardInAGreyFrame) {
    Picture p;
    const TRect r{10, 5, 40, 20};
    gfx::drawGradientRectangle(&p.canvas, r, predicate::Gradient{});
    const QImage& image = p.done();
    // The row is read from one pixel before the bar to one after it, so the dots at both ends show
    // that the frame does not spill over.
    EXPECT_EQ(pixel_row(image, 5, 9, 41, 0x808080), "." + std::string(30, '#') + ".");
    EXPECT_EQ(pixel_column(image, 10, 4, 21, 0x808080), "." + std::string(15, '#') + ".");
    // Squares of three pixels, white and light grey in turn.
    const int32_t a = pixel_color(image, 11, 8), b = pixel_color(image, 14, 8);
    EXPECT_NE(a, b);
    // Which of the two colours comes first is left open; only the alternation is fixed.
    EXPECT_TRUE((a == 0xFFFFFF && b == 0xCCCCCC) || (a == 0xCCCCCC && b == 0xFFFFFF));
    // One square down changes the colour just as one square across does, and two squares across
    // bring the first one back.
    EXPECT_EQ(pixel_color(image, 11, 11), b);
    EXPECT_EQ(pixel_color(image, 17, 8), a);
}

TEST(Gfx, GradientBarOfOneOpaquePointIsOnlyTheFrame) {
    Picture p;
    const TRect r{10, 5, 40, 20};
    gfx::drawGradientRectangle(&p.canvas, r,
                               gradient(predicate::GradientType::Continuous, {rgba(0, 255, 0)}));
    const QImage& image = p.done();
    // The bottom and right edges here; the test before this one read the top and the left.
    EXPECT_EQ(pixel_row(image, 19, 9, 41, 0x808080), "." + std::string(30, '#') + ".");
    EXPECT_EQ(pixel_column(image, 39, 4, 21, 0x808080), "." + std::string(15, '#') + ".");
    // One point is too few for a fill, and since it is opaque there is no checkerboard either, so
    // what was beneath stays.
    EXPECT_TRUE(all_pixels(image, TRect{11, 6, 39, 19}, Background));
}

TEST(Gfx, GradientBarShowsTheCheckerboardBehindAPointThatIsNotOpaque) {
    Picture p;
    gfx::drawGradientRectangle(
        &p.canvas, TRect{0, 0, 60, 12},
        gradient(predicate::GradientType::Discreet, {rgba(255, 0, 0), rgba(0, 0, 255, 0)}));
    const QImage& image = p.done();
    // Two bands share the 60 pixels: column 10 is well inside the red one, column 40 inside the
    // transparent one.
    EXPECT_EQ(pixel_color(image, 10, 5), RGB(255, 0, 0));
    // The transparent half is the bare checkerboard.
    const int32_t c = pixel_color(image, 40, 5);
    EXPECT_TRUE(c == 0xFFFFFF || c == 0xCCCCCC) << std::hex << c;
    // The frame is still grey where the checkerboard or a band would otherwise reach the edge.
    EXPECT_EQ(pixel_color(image, 0, 5), 0x808080);
}

// --- The colour picker ----------------------------------------------------------

struct Automation {
    // Sets a known state for each picker test. The destructor drops answers that no window used,
    // so that they cannot reach a later test, and undoes a headless mode set by the test.
    Automation() { SetHeadless(false); }
    ~Automation() {
        ClearModalAnswers();
        SetHeadless(false);
    }
};

// Empties the colour dialog's own custom boxes, as a new run of the
// program would find them.
void forget_dialog_custom_colors() {
    // The custom boxes are static in QColorDialog: they outlive each dialog and are shared by the
    // whole process. Without this, a colour could reach the next picker without passing through
    // the list.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::white));
}

TEST(GfxPicker, NoColourStartsOnOpaqueGreyAndCancelChangesNothing) {
    Automation automation;
    viewer::Color color = predicate::NoColor;
    TStringList custom;
    custom.Add(u"ColorA=FF102030");
    QColor started;
    // The answer is queued first because the call below does not return until the dialog has
    // closed. The captured locals outlive that call.
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QColorDialog*>(w.window);
        // Inside the handler ASSERT only leaves the handler, not the test; the checks after the
        // call still run.
        ASSERT_NE(d, nullptr);
        started = d->currentColor();
        EXPECT_TRUE(d->testOption(QColorDialog::ShowAlphaChannel));
        // A custom box and the current colour are both changed before the cancel, to show that
        // neither gets out: the list keeps its one line and color stays NoColor.
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        d->setCurrentColor(QColor(9, 9, 9));
        d->reject();
    });
    EXPECT_FALSE(gfx::chooseColorWithDialog(color, &custom, nullptr));
    EXPECT_EQ(started, QColor(128, 128, 128, 255));
    EXPECT_TRUE(predicate::isNoColor(color));
    ASSERT_EQ(custom.Count(), 1);
    EXPECT_EQ(custom.Get(0), u"ColorA=FF102030");
}

TEST(GfxPicker, OkTakesTheColourWithItsAlphaAndStartsOnTheGivenOne) {
    Automation automation;
    // An alpha other than 255 on the way in and another on the way out, so a picker that lost it
    // in either direction would fail.
    viewer::Color color = rgba(10, 20, 30, 40);
    QColor started;
    QWidget owner;
    QWidget* parent = nullptr;
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QColorDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        started = d->currentColor();
        parent = d->parentWidget();
        d->setCurrentColor(QColor(200, 150, 100, 50));
        d->accept();
    });
    // A null list is allowed: the picker then works without any custom colours to read or keep.
    EXPECT_TRUE(gfx::chooseColorWithDialog(color, nullptr, &owner));
    EXPECT_EQ(started, QColor(10, 20, 30, 40));
    EXPECT_EQ(parent, &owner);
    EXPECT_EQ(predicate::colorValue(color), predicate::colorValue(rgba(200, 150, 100, 50)));
}

TEST(GfxPicker, ACustomColourKeptInOnePickerIsOfferedByTheNext) {
    Automation automation;
    TStringList settingsColors; // the settings' customColors
    viewer::Color first = rgba(1, 1, 1);
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = qobject_cast<QColorDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        QColorDialog::setCustomColor(0, QColor(196, 215, 155));
        QColorDialog::setCustomColor(1, QColor(149, 179, 215));
        d->setCurrentColor(QColor(196, 215, 155));
        d->accept();
    });
    ASSERT_TRUE(gfx::chooseColorWithDialog(first, &settingsColors, nullptr));
    // Two boxes were set and two lines come back; the boxes left white write none.
    ASSERT_EQ(settingsColors.Count(), 2);
    // The letter is the box, A for the first, and the value is hex with alpha first: FF, then 196
    // = C4, 215 = D7, 155 = 9B.
    EXPECT_EQ(settingsColors.Get(0), u"ColorA=FFC4D79B");
    EXPECT_EQ(settingsColors.Get(1), u"ColorB=FF95B3D7");

    // Another window's picker, later (the dialog's own boxes long forgotten).
    forget_dialog_custom_colors();
    std::vector<QColor> offered;
    viewer::Color second = predicate::NoColor;
    QueueModalAnswer([&](const TModalWindow& w) {
        // Reads one box more than was kept, to see that the third is offered as white.
        for (int i = 0; i < 3; ++i)
            offered.push_back(QColorDialog::customColor(i));
        // The boxes are read while the dialog is open, since that is when they must have been
        // filled from the list.
        qobject_cast<QDialog*>(w.window)->reject();
    });
    EXPECT_FALSE(gfx::chooseColorWithDialog(second, &settingsColors, nullptr));
    EXPECT_EQ(offered, (std::vector<QColor>{QColor(196, 215, 155), QColor(149, 179, 215),
                                            QColor(Qt::white)}));
}

TEST(GfxPicker, CustomColoursAreSavedWithTheSettingsForTheNextRun) {
    // The directory is declared before both settings objects, so it still exists when each of them
    // ends and writes its file.
    Automation automation;
    TempDir dir;
    const UnicodeString path = (dir.path() / "settings.xml").u16string();
    {
        // The inner block stands for the first run. Its end releases the settings, and the file
        // must be written before the second object reads the same path.
        vcl_ptr<Settings> settings = vcl_make<Settings>(path);
        viewer::Color color = rgba(1, 2, 3);
        QueueModalAnswer([](const TModalWindow& w) {
            QColorDialog::setCustomColor(0, QColor(10, 200, 30));
            qobject_cast<QDialog*>(w.window)->accept();
        });
        ASSERT_TRUE(gfx::chooseColorWithDialog(color, settings->customColors.get(), nullptr));
    } // the settings end, writing their file
    // Otherwise the colour would still be in the dialog's own box, and the test could pass without
    // the file.
    forget_dialog_custom_colors();
    vcl_ptr<Settings> settings = vcl_make<Settings>(path);
    QColor offered;
    QueueModalAnswer([&offered](const TModalWindow& w) {
        offered = QColorDialog::customColor(0);
        qobject_cast<QDialog*>(w.window)->reject();
    });
    viewer::Color color = predicate::NoColor;
    EXPECT_FALSE(gfx::chooseColorWithDialog(color, settings->customColors.get(), nullptr));
    EXPECT_EQ(offered, QColor(10, 200, 30));
}

TEST(GfxPicker, CustomColourLinesFillTheirBoxesAndOddLinesAreSkipped) {
    TStringList lines;
    // Two lines are good, ColorC with six digits and ColorA with eight, and they come out of
    // order. The rest fail one by one: no key, a letter past the last box, a small letter, five
    // digits, and digits that are not hex.
    for (const char16_t* line : {u"ColorC=00FF00", u"ColorA=80112233", u"junk", u"ColorZ=FFFFFF",
                                 u"Colorb=FF0000", u"ColorB=12345", u"ColorD=GG0000"})
        lines.Add(line);
    // The result has one entry for each of the 16 boxes asked for, A to P, however few lines are
    // usable; the others are white.
    const std::vector<QColor> boxes = gfx::customColorsFromLines(lines, 16);
    ASSERT_EQ(boxes.size(), 16u);
    // Eight digits start with the alpha: 80, then 11, 22, 33. Six digits, as for box 2, mean an
    // opaque colour.
    EXPECT_EQ(boxes[0], QColor(0x11, 0x22, 0x33, 0x80));
    // Box 1 was named twice, as Colorb and with too few digits, and neither line may touch it.
    EXPECT_EQ(boxes[1], QColor(Qt::white));
    EXPECT_EQ(boxes[2], QColor(0, 255, 0));
    EXPECT_EQ(boxes[3], QColor(Qt::white));
    // Box 15 is the sixteenth letter, P. Each channel is padded to two digits, alpha first, so 4,
    // 1, 2, 3 becomes 04010203.
    EXPECT_EQ(gfx::customColorLine(15, QColor(1, 2, 3, 4)), u"ColorP=04010203");
}

TEST(GfxPicker, HeadlessWithNobodyToAnswerIsACancel) {
    Automation automation;
    // No answer is queued, so the call has to return by itself instead of waiting for somebody to
    // close the dialog.
    SetHeadless(true);
    viewer::Color color = rgba(5, 6, 7);
    TStringList custom;
    custom.Add(u"ColorA=FF010203");
    EXPECT_FALSE(gfx::chooseColorWithDialog(color, &custom, nullptr));
    // As with a cancel by hand, the colour passed in and the list keep what they had.
    EXPECT_EQ(predicate::colorValue(color), predicate::colorValue(rgba(5, 6, 7)));
    EXPECT_EQ(custom.Count(), 1);
}

} // namespace gfx_test
