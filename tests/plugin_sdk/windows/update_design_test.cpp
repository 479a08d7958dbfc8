// The design after the host's GUI theme: forms coloured by their Tag, the
// theme's palette on forms, page controls and the module's system colours,
// the skin names of each theme, the walk through page controls, the grid
// colours, the library's panels coloured by their Tag, and the tool-button
// painters' parts and pixels, installed for the library's tool buttons.
#include "plugin_sdk/windows/update_design.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/color_contrast.h"
#include "controls/qv_splitter.h"
#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/windows/vcl_qv_window.h"
#include "tests/common/bound_host.h"
#include "tests/common/canvas_surface.h"

using bound_host::host;

namespace {

TColor gui(int index) {
    return TColor(::get_gui_color(nullptr, index));
}

// The host's theme for a test, and the module's system colours back after it.
struct Theme {
    explicit Theme(int32_t theme) { host().set_gui_theme(theme); }
    ~Theme() {
        host().set_gui_theme(0);
        SetSystemPalette(DefaultSystemPalette());
    }
};

} // namespace

TEST(UpdateDesign, FormsTakeTheGuiColourOfTheirTagAndTheThemesPalette) {
    Theme theme(2);
    vcl_qv::UpdateDesign design(nullptr);
    struct Case {
        int64_t tag;
        int colour;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {7, 0}, {-1, 0}, {-2, 0}};
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.Tag = c.tag;
        design.updateForm(&form);
        EXPECT_EQ(form.Color(), gui(c.colour)) << c.tag;
        const QImage picture = form.Widget()->grab().toImage();
        EXPECT_EQ(pixel_color(picture, 50, 50), gui(c.colour)) << c.tag;
        // The widgets Qt draws take the theme's text and base colours: the
        // text that reads on the form (white on the dark theme's).
        const QPalette& palette = form.Widget()->palette();
        EXPECT_EQ(QColorToColor(palette.color(QPalette::WindowText)), clWhite);
        EXPECT_EQ(QColorToColor(palette.color(QPalette::Highlight)), gui(14));
    }
    // The module's own painting follows too: the button face is colour 2,
    // the text on it the form's.
    EXPECT_EQ(ColorToRGB(clBtnFace), gui(2));
    EXPECT_EQ(ColorToRGB(clBtnText), clWhite);
}

TEST(UpdateDesign, EachThemeHasItsSkinAnUnknownOneTheWhiteSkin) {
    struct Case {
        int32_t theme;
        vcl_qv::SkinKind kind;
        const char16_t* name;
        const char16_t* manager;
    };
    const Case cases[] = {
        {0, vcl_qv::SkinKind::White, u"Office2013White", u"Office2013LightGray"},
        {1, vcl_qv::SkinKind::Blue, u"Office2007Blue", u"Office2007Blue"},
        {2, vcl_qv::SkinKind::Black, u"Office2013DarkGray", u"Office2010Black"},
        {5, vcl_qv::SkinKind::White, u"Office2013White", u"Office2013LightGray"},
    };
    for (const Case& c : cases) {
        Theme theme(c.theme);
        vcl_qv::UpdateDesign design(nullptr);
        EXPECT_EQ(design.skin().Kind(), c.kind) << c.theme;
        EXPECT_EQ(design.getCurrentSkinName(), c.name) << c.theme;
        EXPECT_EQ(design.getCurrentSkinNameForManager(), c.manager) << c.theme;
        EXPECT_EQ(design.skin().Color(1), gui(1)) << c.theme;
    }
    // A new theme is taken when the skin changes.
    Theme theme(0);
    vcl_qv::UpdateDesign design(nullptr);
    host().set_gui_theme(2);
    design.skinChanged();
    EXPECT_EQ(design.skin().Kind(), vcl_qv::SkinKind::Black);
}

TEST(UpdateDesign, TheWalkReachesFormsInPageControlSheets) {
    Theme theme(1);
    vcl_qv::UpdateDesign design(nullptr);
    TForm form(nullptr);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    auto* sheet = new TTabSheet(&form);
    sheet->SetPageControl(pages);
    auto* holder = new TPanel(&form); // a plain windowed control: walked
    holder->SetParent(sheet);
    auto* inner = new vcl_qv::Window(nullptr); // a framework window inside
    inner->Tag = 3;
    inner->SetParent(holder);
    auto* plain = new TForm(&form); // a form that is not the framework's
    plain->SetParent(holder);
    plain->SetColor(RGB(1, 2, 3));
    design.updateForm(&form);
    EXPECT_EQ(inner->Color(), gui(3));
    EXPECT_EQ(plain->Color(), RGB(1, 2, 3));
    EXPECT_EQ(QColorToColor(pages->Widget()->palette().color(QPalette::Window)), gui(0));
    inner->Free();
}

// A grid takes its colours from the GUI colours, in the walk of its form;
// the cells that cannot be edited and the header take theirs in the text
// elements the grids share, and a grid drawn again shows them.
TEST(UpdateDesign, GridsTakeTheirColoursAndTextElements) {
    Theme theme(2);
    vcl_qv::UpdateDesign design(nullptr);
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* panel = new QV_Panel(&form);
    panel->SetParent(&form);
    panel->SetAlign(alClient);
    auto* grid = new QV_tree_grid(panel);
    grid->SetParent(panel);
    grid->SetBounds(0, 0, 300, 120);
    QV_Colors& colors = *grid->Colors();
    colors.set_colors(10, RGB(1, 1, 1)); // ErrorColor stays
    colors.set_colors(14, RGB(2, 2, 2)); // FocusedBorder stays
    int changes = 0;
    colors.OnChange = [&, grids = colors.OnChange](TObject* sender) {
        ++changes;
        grids(sender);
    };
    design.updateForm(&form);
    const int expected[QV_Colors::Count] = {4,  5,  11, 12, 16, 17, 18, 13,
                                            14, 15, -1, 7,  9,  8,  -1, 6};
    for (int i = 0; i < QV_Colors::Count; ++i)
        if (expected[i] >= 0) {
            EXPECT_EQ(colors.Color(i), gui(expected[i])) << i;
        }
    EXPECT_EQ(colors.ErrorColor(), RGB(1, 1, 1));
    EXPECT_EQ(colors.FocusedBorder(), RGB(2, 2, 2));
    EXPECT_EQ(changes, 14);
    EXPECT_EQ(grid->HeaderGradientHi(), gui(11));
    EXPECT_EQ(grid->HeaderGradientLo(), gui(12));

    const TEXT_ELEM* elements = grid->TextElemTable();
    ASSERT_EQ(elements, QV_common_grid::DefElems);
    // This theme's panels are dark: the cells that cannot be edited take a
    // light shade of them (a dark cell would be a hole in the white grid),
    // lighter than the panel in every channel, with text that reads on it.
    const uint32_t panelColor = uint32_t(gui(1));
    const uint32_t lockedCell = uint32_t(elements[8].backColor);
    ASSERT_GT(contrast_ratio(panelColor, 0xFFFFFF), 1.5);
    EXPECT_LE(contrast_ratio(lockedCell, 0xFFFFFF), 1.5);
    for (int shift : {0, 8, 16})
        EXPECT_GE((lockedCell >> shift) & 0xFF, (panelColor >> shift) & 0xFF);
    EXPECT_EQ(elements[8].textColor, TColor(readable_text_color(lockedCell)));
    EXPECT_GE(contrast_ratio(uint32_t(elements[8].textColor), lockedCell), 4.5);
    EXPECT_EQ(elements[9].backColor, clWhite);
    EXPECT_EQ(elements[1].textColor, gui(10));
    EXPECT_EQ(default_text_elem[1].textColor, clBtnText); // the defaults stay

    // Drawn: a header cell on the header gradient, with the header text.
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetColWidths(1, 200);
    grid->OnCellData = [](TObject*, GridCellData& data) {
        if (data.row == 0) {
            data.cellType = gctHeader;
            data.text = u"Name";
        }
    };
    const TRect cell = grid->CellRect(1, 0);
    const QImage picture = grid->Widget()->grab().toImage();
    const auto near = [](TColor a, TColor b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((uint32_t(a) >> shift) & 0xFF) - int((uint32_t(b) >> shift) & 0xFF)) >
                6)
                return false;
        return true;
    };
    // The gradient from its top colour to its bottom colour, inside the
    // cell's raised frame.
    EXPECT_TRUE(near(pixel_color(picture, cell.Left + 3, cell.Top + 2), gui(11)));
    EXPECT_TRUE(near(pixel_color(picture, cell.Left + 3, cell.Bottom - 2), gui(12)));
    // The text in the header text colour: its darkest pixels are that
    // colour, smoothed at the edges, and it reads on the gradient.
    TColor darkest = clWhite;
    for (int y = cell.Top; y < cell.Bottom; ++y)
        for (int x = cell.Left; x < cell.Right; ++x) {
            const TColor c = pixel_color(picture, x, y);
            if (relative_luminance(uint32_t(c)) < relative_luminance(uint32_t(darkest)))
                darkest = c;
        }
    EXPECT_TRUE(near(darkest, gui(10))) << std::hex << darkest;
    EXPECT_GE(contrast_ratio(uint32_t(darkest), uint32_t(gui(12))), 4.5);
}

// Splitters take the theme's bar: stripes in the blue and dark themes, dots
// in the light one, the bevel type kept in a theme the design does not know.
TEST(UpdateDesign, SplittersTakeTheThemesBar) {
    struct Case {
        int32_t theme;
        TBevelType bevel;
    } cases[] = {{0, bvtDots}, {1, bvtStripes}, {2, bvtStripes}, {5, bvtRaised}};
    for (const Case& c : cases) {
        Theme theme(c.theme);
        vcl_qv::UpdateDesign design(nullptr);
        TForm form(nullptr);
        form.SetBounds(0, 0, 200, 100);
        auto* splitter = new QV_splitter(&form);
        splitter->SetParent(&form);
        splitter->SetBounds(50, 0, 8, 100);
        splitter->SetBeveled(false);
        splitter->setBevelType(bvtRaised);
        design.updateChildControls(&form);
        EXPECT_TRUE(splitter->Beveled()) << c.theme;
        EXPECT_EQ(splitter->BevelType(), c.bevel) << c.theme;
        EXPECT_EQ(splitter->Color(), gui(1)) << c.theme;
        EXPECT_EQ(splitter->ColorBorderHi(), gui(0)) << c.theme;
        EXPECT_EQ(splitter->ColorBorderLo(), gui(5)) << c.theme;
    }
}

// The walk goes by a control's exact class: a tool button of the library's
// base class gets its 15-pixel drop-down part, one of a class derived from
// it does not; buttons, splitters and grids are reached in page control
// sheets and panels.
TEST(UpdateDesign, TheWalkGoesByTheExactClass) {
    struct DerivedButton : QV_custom_button {
        using QV_custom_button::QV_custom_button;
    };
    Theme theme(1);
    vcl_qv::UpdateDesign design(nullptr);
    TForm form(nullptr);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    auto* sheet = new TTabSheet(&form);
    sheet->SetPageControl(pages);
    auto* panel = new QV_Panel(&form);
    panel->SetParent(sheet);
    auto* button = new QV_custom_button(&form);
    button->SetParent(panel);
    auto* derived = new DerivedButton(&form);
    derived->SetParent(panel);
    auto* splitter = new QV_splitter(&form);
    splitter->SetParent(panel);
    auto* grid = new QV_tree_grid(&form);
    grid->SetParent(sheet);
    design.updateForm(&form);
    EXPECT_EQ(button->DropDownWidth, 15);
    EXPECT_EQ(derived->DropDownWidth, 10);
    EXPECT_EQ(splitter->BevelType(), bvtStripes);
    EXPECT_EQ(grid->Colors()->Background(), gui(6));
}

TEST(UpdateDesign, DropDownPartsAndTheArrowBox) {
    vcl_qv::ButtonFace face;
    face.client = TRect{0, 0, 40, 22};
    face.dropDown = true;
    face.dropDownWidth = 15;
    EXPECT_EQ(vcl_qv::MainPart(face), (TRect{0, 0, 26, 22}));
    EXPECT_EQ(vcl_qv::ArrowPart(face), (TRect{26, 0, 40, 22}));
    EXPECT_EQ(vcl_qv::ArrowBox(face), (TRect{30, 9, 35, 13}));
    face.vertical = true;
    face.client = TRect{0, 0, 30, 50};
    EXPECT_EQ(vcl_qv::MainPart(face), (TRect{0, 0, 30, 36}));
    EXPECT_EQ(vcl_qv::ArrowPart(face), (TRect{0, 36, 30, 50}));
    EXPECT_EQ(vcl_qv::ArrowBox(face), (TRect{13, 40, 18, 44}));
}

TEST(UpdateDesign, ThePaintersDrawEachStateInItsPart) {
    Theme theme(0);
    vcl_qv::UpdateDesign design(nullptr);
    const vcl_qv::RibbonSkin& skin = design.skin();
    TColor hotFill, hotFrame, otherFill, otherFrame, pressedFill, pressedFrame, checkedFill,
        checkedFrame;
    ASSERT_TRUE(skin.StateColors(2, hotFill, hotFrame));
    ASSERT_TRUE(skin.StateColors(3, otherFill, otherFrame));
    ASSERT_TRUE(skin.StateColors(4, pressedFill, pressedFrame));
    ASSERT_TRUE(skin.StateColors(7, checkedFill, checkedFrame));
    const TColor paper = RGB(1, 2, 3);

    vcl_qv::ButtonFace face;
    face.client = TRect{0, 0, 40, 22};
    face.dropDown = true;

    // Hovered over the main part: main hot, arrow part the other state.
    {
        CanvasSurface s(40, 22, QColor(1, 2, 3));
        design.customButtonOnDrawHover(face, &s.canvas);
        const QImage& image = s.done();
        EXPECT_EQ(pixel_color(image, 10, 10), hotFill);
        EXPECT_EQ(pixel_color(image, 28, 18), otherFill);
        EXPECT_EQ(pixel_color(image, 25, 10), hotFrame);        // the main part's right edge
        EXPECT_EQ(pixel_color(image, 32, 9), skin.TextColor()); // the arrow's top row
        EXPECT_EQ(pixel_color(image, 32, 11), skin.TextColor());
        EXPECT_EQ(pixel_color(image, 30, 11), otherFill);
    }
    // Pressed with the mouse over the arrow: the main part the other state,
    // the arrow part pressed, the arrow hot.
    {
        face.arrowHot = true;
        CanvasSurface s(40, 22, QColor(1, 2, 3));
        design.customButtonOnDrawDown(face, &s.canvas);
        const QImage& image = s.done();
        EXPECT_EQ(pixel_color(image, 10, 10), otherFill);
        EXPECT_EQ(pixel_color(image, 28, 18), pressedFill);
        EXPECT_EQ(pixel_color(image, 32, 9), skin.TextColor());
        face.arrowHot = false;
    }
    // Normal: nothing but the arrow; checked: the checked look; checked but
    // disabled: nothing, unless DownWhenDisabled.
    {
        CanvasSurface s(40, 22, QColor(1, 2, 3));
        design.customButtonOnDrawNormal(face, &s.canvas);
        EXPECT_EQ(s.count(paper), 40 * 22 - 9);
    }
    face.dropDown = false;
    face.down = true;
    for (const auto& [enabled, whenDisabled, drawn] :
         {std::tuple{true, false, true}, {false, false, false}, {false, true, true}}) {
        face.enabled = enabled;
        face.downWhenDisabled = whenDisabled;
        CanvasSurface s(40, 22, QColor(1, 2, 3));
        design.customButtonOnDrawNormal(face, &s.canvas);
        const QImage& image = s.done();
        EXPECT_EQ(pixel_color(image, 10, 10), drawn ? checkedFill : paper);
    }
    // A separator: one line across the tool bar, 2 pixels in from the ends.
    {
        vcl_qv::ButtonFace separator;
        separator.client = TRect{0, 0, 8, 22};
        separator.separator = true;
        CanvasSurface s(8, 22, QColor(1, 2, 3));
        design.customButtonOnDrawNormal(separator, &s.canvas);
        const QImage& image = s.done();
        EXPECT_EQ(pixel_column(image, 4, 0, 22, skin.Color(4)), std::string(22, '#'));
        EXPECT_EQ(s.count(paper), 8 * 22 - 22);
    }
}

TEST(UpdateDesign, PanelsTakeTheGuiColourOfTheirTagAndTheThemesBorders) {
    for (const int32_t themeNumber : {0, 2}) {
        Theme theme(themeNumber);
        vcl_qv::UpdateDesign design(nullptr);
        TForm form(nullptr);
        form.SetBounds(0, 0, 400, 100);
        form.SetColor(RGB(9, 8, 7));
        struct Case {
            int64_t tag;
            int colour; // -1: the parent's, -2: its own
        };
        const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {7, 0}, {-1, -1}, {-2, -2}};
        std::vector<QV_Panel*> panels;
        int left = 0;
        for (const Case& c : cases) {
            auto* panel = new QV_Panel(&form);
            panel->SetParent(&form);
            panel->SetBounds(left, 0, 40, 40);
            panel->SetBevelOuter(bvNone);
            panel->SetColor(RGB(1, 2, 3));
            panel->Tag = c.tag;
            panels.push_back(panel);
            left += 50;
        }
        // A panel inside a panel is reached through it.
        auto* inner = new QV_Panel(&form);
        inner->SetParent(panels[0]);
        inner->SetBounds(30, 30, 5, 5);
        inner->Tag = 2;
        design.updateChildControls(&form);
        for (size_t i = 0; i < panels.size(); ++i) {
            const Case& c = cases[i];
            const TColor expected = c.colour == -1   ? RGB(9, 8, 7)
                                    : c.colour == -2 ? RGB(1, 2, 3)
                                                     : gui(c.colour);
            EXPECT_EQ(panels[i]->Color(), expected) << c.tag;
            EXPECT_EQ(panels[i]->ParentColor(), c.colour == -1) << c.tag;
            EXPECT_EQ(pixel_color(panels[i]->Widget()->grab().toImage(), 20, 20), expected)
                << c.tag;
            EXPECT_EQ(panels[i]->ColorBorderHi(), gui(themeNumber != 0 ? 4 : 0)) << c.tag;
            EXPECT_EQ(panels[i]->ColorBorderLo(), gui(5)) << c.tag;
        }
        EXPECT_EQ(inner->Color(), gui(2));
        // The panel's border colours paint its bevels.
        panels[0]->SetBevelOuter(bvLowered);
        const QImage image = panels[0]->Widget()->grab().toImage();
        EXPECT_EQ(pixel_color(image, 0, 20), gui(5));
        EXPECT_EQ(pixel_color(image, 39, 20), gui(themeNumber != 0 ? 4 : 0));
    }
}

TEST(UpdateDesign, ToolButtonsArePaintedByTheDesignWhileItLasts) {
    Theme theme(0);
    TForm form(nullptr);
    auto* button = new QV_custom_button(&form);
    button->SetParent(&form);
    button->SetBounds(0, 0, 40, 22);
    button->SetGroupIndex(1);
    button->SetDown(true);
    {
        vcl_qv::UpdateDesign design(nullptr);
        TColor checkedFill, checkedFrame;
        ASSERT_TRUE(design.skin().StateColors(7, checkedFill, checkedFrame));
        // Down: the checked look.
        EXPECT_EQ(pixel_color(button->Widget()->grab().toImage(), 10, 10), checkedFill);
        const vcl_qv::ButtonFace face = vcl_qv::FaceOf(*button);
        EXPECT_TRUE(face.down);
        EXPECT_EQ(face.client, (TRect{0, 0, 40, 22}));
        EXPECT_EQ(face.dropDownWidth, 10);
        EXPECT_FALSE(face.dropDown);
    }
    // Without a design the buttons paint no background.
    EXPECT_FALSE(QV_custom_button::m_draw_normal);
    EXPECT_FALSE(QV_custom_button::m_draw_hover);
    EXPECT_FALSE(QV_custom_button::m_draw_down);
}
