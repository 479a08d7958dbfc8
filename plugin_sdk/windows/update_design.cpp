/*
 * Carries the host's theme and colours into a tree of controls and paints the tool buttons in the
 * same look. Two sources feed it: skin_, a snapshot renewed by skinChanged, supplies the palette
 * and the button painters, while guiColor and guiTheme ask the host at each call. After a theme
 * change skinChanged therefore has to run before updateForm, or new form colours meet an old
 * palette. From updateForm, updateChildControls picks the update for each child's class, and the
 * container updates call it again for their own children. The painters are hooks shared by the
 * tool buttons, owned by the design made last.
 */
#include "plugin_sdk/windows/update_design.h"

#include <typeinfo>

#include "base/color_contrast.h"
#include "platform/vcl/graphics/colors.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/windows/vcl_qv_window.h"

namespace vcl_qv {

namespace {

// The design whose painters the tool buttons use (null: none).
const UpdateDesign* button_painters_owner = nullptr;

// The colour of grid cells that cannot be edited, among the grids' white
// cells: the panels' colour where it is a light one; where the theme's
// panels are dark, a light shade of them (a dark cell would be a hole in
// the white grid).
uint32_t not_editable_cell_color(uint32_t panel) {
    // A panel this close to white, at most 1.5:1, is used unchanged.
    if (contrast_ratio(panel, 0xFFFFFF) <= 1.5) return panel;
    uint32_t shade = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t c = (panel >> shift) & 0xFF;
        // Moves each channel seven eighths of the way to 255: 0x30 (48) becomes 48 + 207 * 7 / 8 =
        // 229. The sum cannot pass 255, so no channel carries into the next one, and bits above
        // the three channels are dropped.
        shade |= (c + (0xFF - c) * 7 / 8) << shift;
    }
    return shade;
}

} // namespace

// Copies the button's state into a plain value, so the painters depend on the face alone and not
// on the control.
ButtonFace FaceOf(const QV_custom_button& button) {
    ButtonFace face;
    face.client = button.ClientRect();
    face.separator = button.Separator();
    face.vertical = button.Vertical;
    face.down = button.Down();
    face.enabled = button.Enabled();
    face.downWhenDisabled = button.DownWhenDisabled;
    face.dropDown = button.PopupMenu() != nullptr;
    face.wholeBtnDropDown = button.WholeBtnDropDown;
    face.arrowHot = button.DropDownHot();
    face.dropDownWidth = button.DropDownWidth;
    // Without a parent, behind stays clNone and the skin uses the theme's own fill.
    if (const TWinControl* parent = button.Parent()) face.behind = parent->Color();
    return face;
}

// With a client from 0 to 40 and a width of 15 the main part ends at 26, which leaves 14 pixels
// for the arrow part.
TRect MainPart(const ButtonFace& face) {
    TRect r = face.client;
    if (face.vertical)
        r.Bottom = face.client.Bottom + 1 - face.dropDownWidth;
    else
        r.Right = face.client.Right + 1 - face.dropDownWidth;
    return r;
}

// Starts exactly where MainPart ends, so the two parts neither overlap nor leave a gap; a change
// to the split belongs in MainPart alone.
TRect ArrowPart(const ButtonFace& face) {
    TRect r = face.client;
    const TRect main = MainPart(face);
    if (face.vertical)
        r.Top = main.Bottom;
    else
        r.Left = main.Right;
    return r;
}

// Centres the arrow in the drop-down part. For a client 0,0,40,22 and a width of 15, left is (80 -
// 15 - 5) / 2 = 30 and top is (22 - 3) / 2 = 9. A vertical button 0,0,40,40 gives top (80 - 15 -
// 4) / 2 = 30 and left 18. Buttons that drop down as a whole use the same box, though they are
// painted without a split.
TRect ArrowBox(const ButtonFace& face) {
    const TRect& r = face.client;
    const int w = face.dropDownWidth;
    int left, top;
    if (face.vertical) {
        top = (2 * r.Bottom - w - 4) / 2;
        left = (r.Left + r.Right - 4) / 2;
    } else {
        left = (2 * r.Right - w - 5) / 2;
        top = (r.Top + r.Bottom - 3) / 2;
    }
    return TRect{left, top, left + 5, top + 4};
}

UpdateDesign::UpdateDesign(viewer::PluginId pluginId) : pluginId_(pluginId) {
    // Comes before the painters are installed, because they dereference skin_ without a test.
    skinChanged();
    // The hooks are static members and hold a bare this pointer, so they serve every button using
    // them and must not outlive this object. A design made later simply replaces them.
    QV_custom_button::m_draw_normal = [this](QV_custom_button* button, TCanvas* canvas) {
        if (button) customButtonOnDrawNormal(FaceOf(*button), canvas);
    };
    QV_custom_button::m_draw_hover = [this](QV_custom_button* button, TCanvas* canvas) {
        if (button) customButtonOnDrawHover(FaceOf(*button), canvas);
    };
    QV_custom_button::m_draw_down = [this](QV_custom_button* button, TCanvas* canvas) {
        if (button) customButtonOnDrawDown(FaceOf(*button), canvas);
    };
    button_painters_owner = this;
}

UpdateDesign::~UpdateDesign() {
    // If a second design was made after this one, the hooks are already the second one's and have
    // to stay. Otherwise they are cleared, since they would go on calling a destroyed object.
    if (button_painters_owner != this) return;
    button_painters_owner = nullptr;
    QV_custom_button::m_draw_normal = nullptr;
    QV_custom_button::m_draw_hover = nullptr;
    QV_custom_button::m_draw_down = nullptr;
}

// Keeps the low three bytes, the colour channels, so that whatever the host puts in the top byte
// does not reach the TColor.
TColor UpdateDesign::guiColor(int index) const {
    return TColor(::get_gui_color(pluginId_, index) & 0x00FFFFFF);
}

int32_t UpdateDesign::guiTheme() const {
    return ::get_gui_theme(pluginId_);
}

// The position in the array is the host's colour number, which lets RibbonSkin index its colours
// with the same viewer::GuiColor values.
std::unique_ptr<RibbonSkin> UpdateDesign::getCurrentRibbonSkin() const {
    RibbonSkin::Colors colors{};
    for (int i = 0; i < RibbonSkin::ColorCount; ++i)
        colors[size_t(i)] = guiColor(i);
    return std::make_unique<RibbonSkin>(guiTheme(), colors);
}

// Replaces the skin object, so a reference obtained earlier from skin() is no longer valid.
// Controls already on screen keep their palette until updateForm reaches them.
void UpdateDesign::skinChanged() {
    skin_ = getCurrentRibbonSkin();
    SetSystemPalette(skin_->Palette());
}

std::u16string UpdateDesign::getCurrentSkinName() const {
    const int32_t theme = guiTheme();
    return theme == 2 ? u"Office2013DarkGray" : theme == 1 ? u"Office2007Blue" : u"Office2013White";
}

// Shares its name with getCurrentSkinName in the blue theme alone; the bar manager takes this name
// and the ribbon the other, so they are not interchangeable.
std::u16string UpdateDesign::getCurrentSkinNameForManager() const {
    const int32_t theme = guiTheme();
    return theme == 2   ? u"Office2010Black"
           : theme == 1 ? u"Office2007Blue"
                        : u"Office2013LightGray";
}

void UpdateDesign::updateForm(TCustomForm* form) {
    if (!form) return;
    const int64_t tag = form->Tag;
    // A form without a widget skips the palette, but its colour is still set and its children are
    // still walked.
    if (form->Widget()) form->Widget()->setPalette(skin_->Palette());
    form->SetColor(guiColor(tag >= 1 && tag <= 3 ? int(tag) : viewer::GuiForm));
    updateChildControls(form);
}

// Tag -2 passes through all the branches and so keeps the panel's colour. The border colours are
// set and the children walked whatever the Tag is.
void UpdateDesign::updatePanel(QV_Panel* panel) {
    if (!panel) return;
    const int64_t tag = panel->Tag;
    if (tag >= 1 && tag <= 3)
        panel->SetColor(guiColor(int(tag)));
    else if (tag == -1)
        panel->SetParentColor(true);
    else if (tag != -2)
        panel->SetColor(guiColor(viewer::GuiForm));
    // In the light theme the light border takes the form's colour and so merges with it; any other
    // theme number gets a distinct edge.
    panel->set_colors(1, guiTheme() != viewer::LightTheme ? guiColor(viewer::GuiBorderLight)
                                                          : guiColor(viewer::GuiForm));
    panel->set_colors(0, guiColor(viewer::GuiBorderDark));
    updateChildControls(panel);
}

void UpdateDesign::updateSplitter(QV_splitter* splitter) {
    if (!splitter) return;
    splitter->SetBeveled(true);
    const int32_t theme = guiTheme();
    if (theme == viewer::BlueTheme || theme == viewer::DarkTheme)
        splitter->setBevelType(bvtStripes);
    else if (theme == viewer::LightTheme)
        splitter->setBevelType(bvtDots);
    splitter->SetColor(guiColor(viewer::GuiPanel1));
    splitter->setColorBorderHi(guiColor(viewer::GuiForm));
    splitter->setColorBorderLo(guiColor(viewer::GuiBorderDark));
}

void UpdateDesign::updateGrid(QV_tree_grid* grid) {
    if (!grid) return;
    using Role = QV_Colors::Role;
    // The colour's role in the set, its GUI colour; in the order they are set.
    static constexpr struct {
        Role role;
        int gui;
    } map[] = {{Role::BorderHi, viewer::GuiBorderLight},
               {Role::BorderLo, viewer::GuiBorderDark},
               {Role::HeaderBorderHi, viewer::GuiHeaderBorderLight},
               {Role::HeaderBorderLo, viewer::GuiHeaderBorderDark},
               {Role::GradientHi, viewer::GuiHeaderTop},
               {Role::GradientLo, viewer::GuiHeaderBottom},
               {Role::SelGradientHi, viewer::GuiSelectionTop},
               {Role::SelGradientLo, viewer::GuiSelectionBottom},
               {Role::SelGradientMid, viewer::GuiSelectionMiddle},
               {Role::FocusGradientHi, viewer::GuiFocusTop},
               {Role::FocusGradientLo, viewer::GuiFocusBottom},
               {Role::FocusGradientMid, viewer::GuiFocusMiddle},
               {Role::Lines, viewer::GuiGridLines},
               {Role::Background, viewer::GuiGridBackground}};
    // A reference, so the loop changes the grid's own colour set in place.
    QV_Colors& colors = *grid->Colors();
    for (const auto& m : map)
        colors.set_colors(int(m.role), guiColor(m.gui));
    // The table is shared, so each such grid that is walked writes the same values again, and the
    // change reaches grids beyond this one.
    if (grid->TextElemTable() == QV_common_grid::DefElems) {
        TEXT_ELEM* elements = QV_common_grid::DefElems;
        // The cells that cannot be edited look like the panels (a light
        // shade of dark ones), their text reads on them; the plain cells are
        // white; the header's text reads on its gradient.
        elements[8].backColor =
            TColor(not_editable_cell_color(uint32_t(ColorToRGB(guiColor(viewer::GuiPanel1)))));
        // Has to follow the background above, from which the text colour is worked out.
        elements[8].textColor = TColor(readable_text_color(uint32_t(elements[8].backColor)));
        elements[9].backColor = clWhite;
        elements[1].textColor = guiColor(viewer::GuiHeaderText);
    }
    // Comes last so that the redraw sees both the colours and the text elements; it also runs for
    // a grid with its own table.
    grid->UpdateFrame();
}

void UpdateDesign::updateLookAndFeel(TWinControl* control) {
    if (control && control->Widget()) control->Widget()->setPalette(skin_->Palette());
}

// Walks each sheet's children directly, so a sheet gets no colour of its own here; children that
// are not windowed controls are passed over.
void UpdateDesign::updatePageControl(TPageControl* pageControl) {
    if (!pageControl) return;
    updateLookAndFeel(pageControl);
    for (int i = 0; i < pageControl->ControlCount(); ++i)
        if (auto* sheet = dynamic_cast<TWinControl*>(pageControl->Controls(i)))
            updateChildControls(sheet);
}

void UpdateDesign::updateTabControl(TTabControl* tabControl) {
    if (!tabControl) return;
    updateLookAndFeel(tabControl);
    updateChildControls(tabControl);
}

void UpdateDesign::updateRibbon(TRibbon* ribbon) {
    if (!ribbon) return;
    // Built from the host's present colours instead of taken from skin_, so the ribbon is current
    // even if skinChanged has not run yet.
    const std::unique_ptr<RibbonSkin> skin = getCurrentRibbonSkin();
    ribbon->SetColorScheme(TRibbonColorScheme{getCurrentSkinName(), skin->Palette()});
}

void UpdateDesign::updateManager(TBarManager* manager) {
    if (manager) manager->SetSkinName(getCurrentSkinNameForManager());
}

// FaceOf passes this width on to MainPart, ArrowPart and ArrowBox, so it moves both the painted
// split and the arrow.
void UpdateDesign::updateCustomButton(QV_custom_button* button) {
    if (button) button->DropDownWidth = 15;
}

// Recursion runs through the form, panel, page control, tab control and plain windowed branches.
// Splitters, grids, ribbons and tool buttons end it: controls placed on them are not reached.
void UpdateDesign::updateChildControls(TWinControl* container) {
    if (!container) return;
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        // The exact run-time class, which makes the static casts below valid. A windowed class
        // derived from QV_Panel matches none of the typeid tests and is just walked, keeping its
        // colour. The vcl_qv::Window test must stay ahead of the general TWinControl one, or such
        // forms would be walked without getting their own colour and palette.
        const std::type_info& type = typeid(*child);
        if (type == typeid(QV_Panel))
            updatePanel(static_cast<QV_Panel*>(child));
        else if (type == typeid(QV_splitter))
            updateSplitter(static_cast<QV_splitter*>(child));
        else if (type == typeid(QV_tree_grid))
            updateGrid(static_cast<QV_tree_grid*>(child));
        else if (type == typeid(TPageControl))
            updatePageControl(static_cast<TPageControl*>(child));
        else if (type == typeid(TTabControl))
            updateTabControl(static_cast<TTabControl*>(child));
        else if (type == typeid(TRibbon))
            updateRibbon(static_cast<TRibbon*>(child));
        else if (auto* window = dynamic_cast<vcl_qv::Window*>(child))
            updateForm(window);
        else if (type == typeid(QV_custom_button))
            updateCustomButton(static_cast<QV_custom_button*>(child));
        else if (auto* windowed = dynamic_cast<TWinControl*>(child))
            updateChildControls(windowed);
    }
    // Bar managers are components and do not turn up among the child controls, hence the second
    // loop. It runs for each container walked, so managers owned by a nested one are found too.
    for (int i = 0; i < container->ComponentCount(); ++i) {
        TComponent* component = container->Components(i);
        if (component && typeid(*component) == typeid(TBarManager))
            updateManager(static_cast<TBarManager*>(component));
    }
}

// --- The tool-button painters ------------------------------------------------------------

void UpdateDesign::customButtonDrawArrow(const ButtonFace& face, TCanvas* canvas) const {
    if (!canvas) return;
    skin_->DrawArrowDown(*canvas, ArrowBox(face), face.arrowHot ? 4 : 3);
}

void UpdateDesign::customButtonOnDrawNormal(const ButtonFace& face, TCanvas* canvas) const {
    if (!canvas) return;
    if (face.separator) {
        // The inset leaves the middle where it was: a separator from 0 to 8 becomes 2 to 6 and its
        // line stays at 4. One of 4 pixels or less becomes empty and draws nothing.
        TRect r = face.client;
        if (face.vertical) {
            r.Top += 2;
            r.Bottom -= 2;
        } else {
            r.Left += 2;
            r.Right -= 2;
        }
        // The line runs across the tool bar.
        skin_->DrawSeparator(*canvas, r, face.vertical);
        return;
    }
    // An unchecked button gets no background here, so what is behind it shows through. A disabled
    // checked one looks checked just when downWhenDisabled is set. The arrow follows, as the fill
    // would cover it.
    if (face.down && (face.enabled || face.downWhenDisabled))
        skin_->DrawLargeButton(*canvas, face.client, 7, face.behind);
    if (face.dropDown) customButtonDrawArrow(face, canvas);
}

// Without a split the whole client takes one state, 6 when checked and 2 otherwise. With a split,
// each part gets its own state and its own frame.
void UpdateDesign::customButtonOnDrawHover(const ButtonFace& face, TCanvas* canvas) const {
    if (!canvas) return;
    const int s = face.down ? 6 : 2;
    if (!face.dropDown) {
        skin_->DrawSmallButton(*canvas, face.client, s, face.behind);
        return;
    }
    if (face.wholeBtnDropDown) {
        skin_->DrawSmallButton(*canvas, face.client, s, face.behind);
        customButtonDrawArrow(face, canvas);
        return;
    }
    // Checked wins over the mouse position for the main part, but not for the arrow part.
    // Unchecked with the mouse on the arrow gives main 3 and arrow 2; with the mouse on the main
    // part, 2 and 3; checked with the mouse on the arrow, 6 and 2.
    const int mainState = face.down ? 6 : face.arrowHot ? 3 : 2;
    const int arrowState = face.arrowHot ? 2 : 3;
    if (face.vertical) {
        skin_->DrawLargeDropButtonMainPart(*canvas, MainPart(face), mainState, face.behind);
        skin_->DrawLargeDropButtonArrowPart(*canvas, ArrowPart(face), arrowState, face.behind);
    } else {
        // The two parts are painted over this one, each with its own frame, so for a client from 0
        // to 40 and a width of 15 two edge lines meet at columns 25 and 26.
        skin_->DrawSmallButton(*canvas, face.client, s, face.behind);
        skin_->DrawSmallDropButtonMainPart(*canvas, MainPart(face), mainState, face.behind);
        skin_->DrawSmallDropButtonArrowPart(*canvas, ArrowPart(face), arrowState, face.behind);
    }
    // Drawn last, since the fills of the parts would cover it.
    customButtonDrawArrow(face, canvas);
}

// Follows the same three cases as the hover painter, but face.down plays no part: a checked button
// and an unchecked one look alike while pressed.
void UpdateDesign::customButtonOnDrawDown(const ButtonFace& face, TCanvas* canvas) const {
    if (!canvas) return;
    if (!face.dropDown) {
        skin_->DrawSmallButton(*canvas, face.client, 4, face.behind);
        return;
    }
    if (face.wholeBtnDropDown) {
        skin_->DrawSmallButton(*canvas, face.client, 4, face.behind);
        customButtonDrawArrow(face, canvas);
        return;
    }
    // Just the part under the mouse looks pressed. With the mouse on the arrow the main part gets
    // 3 and the arrow part 4; otherwise the two are swapped.
    const int mainState = face.arrowHot ? 3 : 4;
    const int arrowState = face.arrowHot ? 4 : 3;
    if (face.vertical) {
        skin_->DrawLargeDropButtonMainPart(*canvas, MainPart(face), mainState, face.behind);
        skin_->DrawLargeDropButtonArrowPart(*canvas, ArrowPart(face), arrowState, face.behind);
    } else {
        skin_->DrawSmallDropButtonMainPart(*canvas, MainPart(face), mainState, face.behind);
        skin_->DrawSmallDropButtonArrowPart(*canvas, ArrowPart(face), arrowState, face.behind);
    }
    customButtonDrawArrow(face, canvas);
}

} // namespace vcl_qv
