#pragma once
// vcl_qv::UpdateDesign: the plug-in's windows take the host's look. It reads
// the host's GUI theme and GUI colours and applies them: the forms' colours
// by their Tag, the palette of the theme on the forms and page controls (the
// widgets Qt draws follow it) and on the system colours of this module's
// painting, the splitters' bars, the grids' colours and text elements, and
// the backgrounds of the tool buttons by state, painted with the skin of the
// theme (ribbon_skin.h).
//
// The framework makes one when the plug-in loads (vcl_qv::PluginBase); the
// vcl_qv windows apply updateForm to themselves once made and on every GUI
// colour change; skinChanged takes a new theme.
//
// Walking a container (updateChildControls), child by child and depth
// first, by the child's exact class: a library panel is coloured by its Tag
// (updatePanel) and walked; a library splitter takes the theme's bar
// (updateSplitter); a tree grid its colours (updateGrid); a page control
// the theme's palette, and its sheets are walked; a tab control the
// theme's palette, and the controls on it are walked; a ribbon the colour
// scheme of the theme's skin; a form derived from the vcl_qv window is
// updated as a form; a library tool button of the base class gets its
// 15-pixel drop-down part; any other windowed control is walked; other
// controls are left alone. Then each bar manager the container owns takes
// the theme's bar-manager skin.
//
// A grid's text elements live in the table the grids share (the common
// grid's); a grid given a table of its own by its owner keeps that table.
//
// Tool buttons: the three painters draw a button's background (normal, hot,
// pressed) from its face (ButtonFace): the separator, the checked look, the
// drop-down part (W = DropDownWidth pixels at the right, or at the bottom
// of a vertical button) and its arrow. The design installs them as the
// painters of every library tool button of the process when it is made, and
// takes them back when it ends.
#include <cstdint>
#include <memory>
#include <string>

#include "controls/cmpt_common.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "controls/qv_splitter.h"
#include "grids/qv_tree_grid.h"
#include "platform/vcl/forms/bars.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "plugin_sdk/viewer_types.h"
#include "plugin_sdk/windows/ribbon_skin.h"

namespace vcl_qv {

// What the painters need of a tool button.
struct ButtonFace {
    TRect client;           // the button's client rectangle (R)
    bool separator = false; // an 8-pixel separator
    bool vertical = false;  // in a vertical tool bar
    bool down = false;      // checked
    bool enabled = true;
    bool downWhenDisabled = false;
    bool dropDown = false; // has a popup menu
    bool wholeBtnDropDown = false;
    bool arrowHot = false;  // the mouse is over the drop-down part
    int dropDownWidth = 15; // W
    TColor behind = clNone; // the colour of the control it stands on
};

// The parts of a drop-down button: the main part and the arrow part (R split
// W - 1 pixels before its right, or bottom when vertical), and the arrow's
// 5 x 4 box in the arrow part.
// The face of a library tool button as it stands.
ButtonFace FaceOf(const QV_custom_button& button);

TRect MainPart(const ButtonFace& face);
TRect ArrowPart(const ButtonFace& face);
TRect ArrowBox(const ButtonFace& face);

class UpdateDesign {
public:
    // Takes the skin of the host's current theme.
    explicit UpdateDesign(viewer::PluginId pluginId);
    ~UpdateDesign();
    UpdateDesign(const UpdateDesign&) = delete;
    UpdateDesign& operator=(const UpdateDesign&) = delete;

    viewer::PluginId pluginId() const { return pluginId_; }
    // The host's GUI colour of a number (0 to 18).
    TColor guiColor(int index) const;
    int32_t guiTheme() const;

    // Renews the skin for the host's current theme; the module's system
    // colours become the theme's.
    void skinChanged();
    const RibbonSkin& skin() const { return *skin_; }
    // A new skin of the host's current theme (the caller owns it).
    std::unique_ptr<RibbonSkin> getCurrentRibbonSkin() const;
    // The look-and-feel and bar-manager skin names of the current theme.
    std::u16string getCurrentSkinName() const;
    std::u16string getCurrentSkinNameForManager() const;

    // The form's colour: GUI colour 1, 2 or 3 for Tag 1, 2 or 3, else
    // colour 0; the theme's palette; then its controls.
    void updateForm(TCustomForm* form);
    // A panel's colour by its Tag: GUI colour 1, 2 or 3 for Tag 1, 2 or 3,
    // its parent's colour for -1, its own for -2, else colour 0; its light
    // border colour 4 (0 in the white theme), its dark one 5; then its
    // controls.
    void updatePanel(QV_Panel* panel);
    // The theme's palette on a control Qt draws (a page control's look).
    // The splitter's bar: beveled, stripes in the blue and dark themes and
    // dots in the light one (an unknown theme keeps its bevel type), panel
    // colour 1, its edges the form's colour and the dark edge.
    void updateSplitter(QV_splitter* splitter);
    // A grid's colours from the GUI colours (the edges 4 and 5, the header
    // edges 8 and 9 and gradient 11 and 12, the focus 13 to 15, the
    // selection 16 to 18, the lines 7, the background 6; the error colour and
    // the focused border stay); in its text elements, the cells that cannot
    // be edited on panel colour 1 in the text that reads there, the plain
    // cells white, the header text colour 10; then its frame is drawn again.
    void updateGrid(QV_tree_grid* grid);
    // The theme's palette on a control Qt draws (a page control's look).
    void updateLookAndFeel(TWinControl* control);
    // A page control's look, then its sheets are walked.
    void updatePageControl(TPageControl* pageControl);
    // A tab control's look, then the controls on it are walked.
    void updateTabControl(TTabControl* tabControl);
    // The ribbon's colour scheme: a new skin of the current theme.
    void updateRibbon(TRibbon* ribbon);
    // The bar manager's skin: the theme's bar-manager skin name.
    void updateManager(TBarManager* manager);
    // The button's drop-down part: 15 pixels.
    void updateCustomButton(QV_custom_button* button);
    void updateChildControls(TWinControl* container);

    // The tool-button painters.
    void customButtonOnDrawNormal(const ButtonFace& face, TCanvas* canvas) const;
    void customButtonOnDrawHover(const ButtonFace& face, TCanvas* canvas) const;
    void customButtonOnDrawDown(const ButtonFace& face, TCanvas* canvas) const;
    void customButtonDrawArrow(const ButtonFace& face, TCanvas* canvas) const;

private:
    viewer::PluginId pluginId_;
    std::unique_ptr<RibbonSkin> skin_;
};

} // namespace vcl_qv
