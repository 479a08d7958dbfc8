/*
 * Shows a report's sheet as a tree grid, with a tool bar, menus and an option panel, and saves it
 * to a file. Option handlers write the choice to the exporter and the settings, then ask for a
 * rebuild, a repaint or new enabled states. A rebuild is posted as a message, and createPreview
 * detaches the grid, has the exporter make the sheet, then expands, sorts and attaches it again.
 * The grid reads cells from the sheet's rows as it draws, so no row may be replaced while the grid
 * still has its root. Flags shared by the handlers keep changes made in code from being taken for
 * the user's, and selection from echoing between grid and host.
 */
#include "gui/gui_preview.h"

#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "controls/qv_splitter.h"
#include "grids/grid_fonts.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_common.h"
#include "gui/tool_bar.h"
#include "gui/tool_pictures.h"
#include "platform/vcl/controls/color_box.h"
#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "plugin/plugin.h"
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/viewer.h"
#include "report/exporter/exporter.h"
#include "report/exporter/progress.h"
#include "report/objects/info.h"
#include "report/utils/messages.h"
#include "report/utils/system.h"
#include "report/xls/sheet.h"

namespace gui {

namespace {

// Grid columns run fixed, number, template columns, then the optional count column. With three
// template columns these are 2, 3 and 4, and the count column is 5. Code that turns a grid column
// into a template index subtracts FirstTemplateCol.
constexpr int ColFixed = 0;
constexpr int ColNumber = 1;
constexpr int FirstTemplateCol = 2;

TColor previewColor(uint32_t color) {
    return TColor(color);
}

// The widest text measured per column: column widths come from at most
// this many rows.
constexpr int MeasuredRows = 1000;
// Numbers get a smaller sample than cell values because findColumnNumberWidth measures them on
// each grid update, while a template column is measured only while it has no stored width.
constexpr int MeasuredNumberRows = 300;

// The line on one side of a cell: the cell's own border on that side, else
// the neighbour's facing border; thick before thin.
int previewBorderBetween(const xls::Border& own, const xls::Border* facing, uint32_t& color) {
    // Thickness decides first and ownership second. With an own border of style 1 and a facing one
    // of style 2, the first pass takes the facing border, so 2 and its colour come back. With
    // equal styles the cell's own colour wins.
    for (int type : {2, 1}) {
        if (own.style == type) {
            color = own.color;
            return type;
        }
        if (facing && facing->style == type) {
            color = facing->color;
            return type;
        }
    }
    // The colour is set even when there is no line, so the caller never reads one left over from
    // an earlier call.
    color = xls::NoColor;
    return 0;
}

// The theme box's samples, by theme number.
const struct {
    // An entry's position is its theme number: comboThemeOnChange casts the box index straight to
    // exporter::Theme. Entries must therefore stay in the order of that enumeration.
    const char* key;
    TColor color;
} previewThemes[PreviewThemeCount] = {
    {"text.Green", RGB(196, 215, 155)}, {"text.Blue", RGB(149, 179, 215)},
    {"text.Red", RGB(218, 150, 148)},   {"text.Orange", RGB(250, 191, 143)},
    {"text.Teal", RGB(146, 205, 220)},
};

// The view box's items with the view each stands for.
const struct {
    // The view travels with the item as its object value, so unlike the themes these entries may
    // be reordered without changing what a choice means.
    const char* key;
    exporter::View view;
} previewViews[] = {
    {"text.Current", exporter::View::Current},     {"text.Default", exporter::View::Default},
    {"text.Isometric", exporter::View::Isometric}, {"text.Facades", exporter::View::Facades},
    {"text.Oblique", exporter::View::Oblique},
};

} // namespace

// Pass null for the right neighbour when the cell is the last in its row; only the cell's own
// border then counts.
int getBorderRightType(const xls::Cell& cell, const xls::Cell* right, uint32_t& color) {
    return previewBorderBetween(cell.borders[xls::Cell::Right],
                                right ? &right->borders[xls::Cell::Left] : nullptr, color);
}

// The facing border is the top one of the cell below; null means there is no row below.
int getBorderBottomType(const xls::Cell& cell, const xls::Cell* below, uint32_t& color) {
    return previewBorderBetween(cell.borders[xls::Cell::Bottom],
                                below ? &below->borders[xls::Cell::Top] : nullptr, color);
}

// The settings, the exporter and the sheet inside it belong to the plugin, and the page only
// borrows them. Each may be null, so later methods test exporter before they touch the sheet. The
// steps depend on each other: the strip takes its place from the tool bar, the menus need the
// actions and the grid, and the view box must be filled before updateView looks up its item.
TformPreview::TformPreview() {
    if (Plugin* p = application()) {
        settings = p->settings.get();
        exporter = p->current_template.get();
        if (exporter) sheet = &exporter->sheet;
    }
    if (settings) {
        singleLine = settings->singleLine;
        autoSelect = settings->autoSelect;
        expandLevel = settings->expandLevel;
    }
    // Starting from the current load count keeps the out-of-date strip hidden until the plugin
    // counts another model load.
    if (Plugin* p = application()) builtForModel = p->model_loads;
    SetClientWidth(794);
    SetClientHeight(497);
    OnShow = [this](TObject* sender) { formOnShow(sender); };
    createControls();
    createOutOfDateStrip();
    createMenus();
    initFonts();
    updateGrid();
    updatePanelOptionsVisiblility();
    fillComboView();
    grid->setOneLineList(singleLine);
    actionSingleLine->SetChecked(singleLine);
    actionAutoSelect->SetChecked(autoSelect);
    buttonAutoSelect->SetDown(autoSelect);
    // Setting the box would otherwise run spinExpandLevelOnChange, as if the user had typed the
    // value. The box shows one more than the stored level, so a stored 0 appears as 1.
    updating = true;
    spinExpandLevel->SetValue(expandLevel + 1);
    updating = false;
    // False only copies the exporter's state into the controls; no rebuild is posted while the
    // page is being constructed.
    updateView(false);
    updateLook();
    updatePanelOptionsMinWidth();
}

TformPreview::~TformPreview() {
    // The grid keeps node pointers into the report until it is told, and
    // outlives the page's font table.
    if (grid) {
        grid->setRoot(nullptr);
        grid->SetFontTable(DefaultQvFontTable());
    }
}

void TformPreview::initGrid() {
    grid->setShowBorder(false);
    // The user sizes a column by dragging its header border (a double click
    // there fits it); the grid follows the scroll bar's thumb as it moves.
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing |
                     goThumbTracking);
    grid->DblClickAdjustColumnSize = true;
    grid->setUseChecks(false);
    grid->UseChecksOptions = 0;
    grid->setShowButtonAndMenu(false);
    grid->SetDefaultRowHeight();
    grid->setFixedCols(1);
    // The tree is drawn in the number column, which is why findColumnNumberWidth adds the node's
    // indent to the width of the text.
    grid->setTreeColumnId(ColNumber);
}

// Builds the page's own font table from the defaults, with elements 0 and 2 replaced. The grid is
// given a plain pointer into this array, so the array must not be freed or reallocated while the
// grid still uses it.
void TformPreview::initFonts() {
    fonts = std::make_unique<QV_FONT[]>(DefaultFontElemCount);
    for (int i = 0; i < DefaultFontElemCount; ++i) {
        FONTS_ELEM font = default_font_elem[i];
        if (i == 0 || i == 2) font = {"Calibri", 11, DEFAULT_CHARSET, 0, 0};
        SetQvFont(fonts.get(), font, i);
    }
    grid->SetFontTable(fonts.get());
    // initGrid set the row height before this table was in place, so it has to be worked out again
    // for the new fonts.
    grid->SetDefaultRowHeight();
}

void TformPreview::updatePanelOptionsMinWidth() {
    // Labels keep 3 pixels of margin on either side.
    const int label = std::max(labelTheme->Width(), labelView->Width()) + 6;
    // Sums what the theme strip needs from edge to edge. If the wider label takes 60 pixels, the
    // sizes given in createControls make 66 for the label, 145 for the box, 8 for the strip's
    // borders and 12 for the panel's, 231 in all.
    const int width = label + comboTheme->Width() + 2 * panelTheme->BorderWidth() +
                      2 * panelOptions->BorderWidth();
    // The same width becomes the splitter's limit, so dragging cannot squeeze the label and its
    // box into each other.
    splitter->MinSize = width;
    panelOptions->SetWidth(width);
}

void TformPreview::formOnShow(TObject*) {
    // The panel is never narrower than its widest strip; a panel the user
    // made wider with the splitter stays so when the page is shown again.
    const int width = panelOptions->Width();
    // This call overwrites the panel's width, which is why the old one was read first. A panel
    // dragged to 300 with a minimum of 231 drops to 231 here and goes back to 300 on the next
    // line.
    updatePanelOptionsMinWidth();
    if (width > panelOptions->Width()) panelOptions->SetWidth(width);
}

// Makes one option box whose click runs the given member function. The box is placed at the top,
// but its final place among the others comes from the loop in createControls.
TCheckBox* TformPreview::addCheck(const char* key, void (TformPreview::*handler)()) {
    auto* check = new TCheckBox(panelOptions);
    check->SetParent(panelOptions);
    check->SetAlign(alTop);
    check->SetHeight(22);
    check->SetCaption(hostText(key));
    // The test of updating lets updateView tick and clear boxes without each change being written
    // back as a click.
    check->OnClick = [this, handler](TObject*) {
        if (!updating) (this->*handler)();
    };
    return check;
}

// Creates the controls and connects their events; it runs once, from the constructor. Each control
// is created with an owner, which frees it, so the member pointers here are not deleted by hand.
// Actions come first because the buttons are built from them.
void TformPreview::createControls() {
    actions = new TActionList(this);
    // Turns a call without arguments into an action of this page. The key is the shortcut, null
    // for actions without one, and the caption is a key that hostText looks up.
    auto action = [this](const char* caption, const char16_t* key, int image,
                         std::function<void()> run) {
        return makeAction(this, actions, {hostText(caption), {}, key, image},
                          [run = std::move(run)](TAction*) { run(); });
    };
    actionRegenerate = action("text.RefreshPreview", u"Ctrl+R", PreviewRegeneratePicture,
                              [this] { buttonRegenerateOnClick(); });
    actionSave =
        action("text.SaveToFile", u"Ctrl+E", PreviewSavePicture, [this] { buttonSaveOnClick(); });
    actionOptions = action("text.AdditionalOptions", u"Ctrl+O", PreviewOptionsPicture,
                           [this] { actionOptionsOnExecute(); });
    actionOptions->GroupIndex = 3;
    actionAdjustColWidths = action("text.AdjustColWidths", u"Ctrl+W", PreviewAdjustWidthsPicture,
                                   [this] { actionAdjustColWidthsOnExecute(); });
    actionSingleLine = action("text.SingleLine", nullptr, PreviewSingleLinePicture,
                              [this] { actionSingleLineOnExecute(); });
    actionSingleLine->GroupIndex = 1;
    actionExpand = action("text.ExpandAll", u"Ctrl+Shift+E", PreviewExpandPicture,
                          [this] { actionExpandOnExecute(); });
    actionCollapse = action("text.CollapseAll", u"Ctrl+Shift+C", PreviewCollapsePicture,
                            [this] { actionCollapseOnExecute(); });
    actionAutoSelect = action("text.AutoSelect", nullptr, PreviewAutoSelectPicture,
                              [this] { actionAutoSelectOnExecute(); });
    actionAutoSelect->GroupIndex = 2;
    actionUpdateColors = action("text.UpdateModel", nullptr, PreviewUpdateColorsPicture,
                                [this] { actionUpdateColorsOnExecute(); });
    actionUpdateColors->Hint = hostText("text.UpdateModelHint");
    actionRestoreDefaultColors = action("text.RestoreDefaultColors", nullptr, -1,
                                        [this] { actionRestoreDefaultColorsOnExecute(); });
    actionRestoreDefault =
        action("text.RestoreDefaultSettings", nullptr, PreviewRestoreDefaultPicture,
               [this] { actionRestoreDefaultOnExecute(); });

    images = new TImageList(this, 16, 16);
    drawPreviewImages(*images);
    // Picture-only buttons show their caption as their hint.
    const ToolBar::ButtonLook pictureOnly{false, 0};
    panelTop = new ToolBar(this, this, 35, 3);
    buttonRegenerate = panelTop->addButton(actionRegenerate, pictureOnly);
    buttonSave = panelTop->addButton(actionSave);
    separator = panelTop->addSeparator();
    buttonAutoSelect = panelTop->addButton(actionAutoSelect);
    // A speed button stays down only when it has a group, and pops up again on a second click only
    // when AllowAllUp is set. Being alone in its group, this button works as an on/off switch; the
    // options button does the same in group 3.
    buttonAutoSelect->SetGroupIndex(2);
    buttonAutoSelect->AllowAllUp = true;
    buttonUpdateColors = panelTop->addButton(actionUpdateColors);
    QV_custom_button3 = panelTop->addSeparator();
    // This button has no action of its own: a click anywhere on it opens the menu, which
    // createMenus attaches later.
    buttonGridOptions =
        panelTop->addButton({}, {}, nullptr, {false, 40, PreviewGridOptionsPicture});
    buttonGridOptions->WholeBtnDropDown = true;
    labelExpandToLevel = new TLabel(panelTop);
    labelExpandToLevel->SetParent(panelTop);
    labelExpandToLevel->SetCaption(hostText("text.ExpandToLevelColon"));
    labelExpandToLevel->SetAlignment(taRightJustify);
    labelExpandToLevel->SetLayout(tlCenter);
    labelExpandToLevel->SetAlignWithMargins(true); // 3 pixels from its neighbours
    panelTop->addControl(labelExpandToLevel, alLeft);
    spinExpandLevel = new TSpinEdit(panelTop);
    spinExpandLevel->SetWidth(50);
    // The box runs from 1 to 8, which spinExpandLevelOnChange stores as 0 to 7.
    spinExpandLevel->SetRange(1, 8);
    spinExpandLevel->OnChange = [this](TObject*) {
        if (!updating) spinExpandLevelOnChange();
    };
    panelTop->addControl(spinExpandLevel, alLeft);
    buttonOptions = panelTop->addButton(actionOptions, pictureOnly, alRight);
    buttonOptions->SetGroupIndex(3);
    buttonOptions->AllowAllUp = true;
    buttonDefault = panelTop->addButton(actionRestoreDefault, pictureOnly, alRight);
    setButtonImages(panelTop->buttons(), images);

    panelOptions = new QV_Panel(this);
    panelOptions->SetParent(this);
    panelOptions->SetAlign(alRight);
    panelOptions->SetWidth(251);
    panelOptions->SetBorderWidth(6);
    panelOptions->SetBevelOuter(bvNone);
    auto label = [](TWinControl* parent, const char* key) {
        auto* l = new TLabel(parent);
        l->SetParent(parent);
        l->SetCaption(hostText(key));
        return l;
    };
    auto line = [this] {
        auto* l = new QV_Panel(panelOptions);
        l->SetParent(panelOptions);
        l->SetAlign(alTop);
        l->SetHeight(2);
        l->SetBevelOuter(bvLowered);
        return l;
    };
    // A strip of the panel with a label and a box beside it.
    auto strip = [this, &label](const char* key, TLabel*& labelOut) {
        // The panel is the result, and its label goes out through labelOut, because
        // setButtonsState has to enable the label together with its box.
        auto* p = new QV_Panel(panelOptions);
        p->SetParent(panelOptions);
        p->SetAlign(alTop);
        p->SetHeight(35);
        p->SetBorderWidth(4);
        p->SetBevelOuter(bvNone);
        labelOut = label(p, key);
        labelOut->SetAlign(alLeft);
        labelOut->SetLayout(tlCenter);
        return p;
    };
    labelOptions = label(panelOptions, "text.AdditionalOptionsColon");
    panelLine1 = line();
    checkDistinct = addCheck("text.Distinct", &TformPreview::checkDistinctOnClick);
    checkColumnCount = addCheck("text.AddCountColumn", &TformPreview::checkColumnCountOnClick);
    checkSpacing = addCheck("text.SpacingBetweenGroups", &TformPreview::checkSpacingOnClick);
    checkSummaryOnTop = addCheck("text.SummaryOnTop", &TformPreview::checkSummaryOnTopOnClick);
    labelColorOptions = label(panelOptions, "text.ColorOptionsColon");
    panelLine2 = line();
    checkUseUserColors = addCheck("text.UseColors", &TformPreview::checkUseUserColorsOnClick);
    checkUseThemeColors =
        addCheck("text.UseThemeColors", &TformPreview::checkUseThemeColorsOnClick);
    panelTheme = strip("text.ThemeColon", labelTheme);
    comboTheme = new TColorBox(panelTheme);
    comboTheme->SetParent(panelTheme);
    comboTheme->SetAlign(alRight);
    comboTheme->SetWidth(145);
    comboTheme->SetItemHeight(20);
    // The handler is attached before the style is set, since cbCustomColors is what makes a colour
    // box ask for its custom entries.
    comboTheme->OnGetColors = [this](TColorBox* sender, TColorBoxItems& items) {
        comboThemeOnGetColors(sender, items);
    };
    comboTheme->SetStyle(cbCustomColors | cbPrettyNames);
    comboTheme->OnChange = [this](TObject*) {
        if (!updating) comboThemeOnChange();
    };
    labelModelImages = label(panelOptions, "text.Views");
    panelLine3 = line();
    checkAddViews = addCheck("text.AddViews", &TformPreview::checkAddViewsOnClick);
    panelModelImages = strip("text.Type", labelView);
    // The box is owner-drawn, so comboViewOnDrawItem has to paint both the background and the text
    // of its items.
    comboView = new TComboBox(panelModelImages, csOwnerDrawFixed);
    comboView->SetParent(panelModelImages);
    comboView->SetAlign(alRight);
    comboView->SetWidth(145);
    comboView->SetItemHeight(20);
    comboView->OnDrawItem = [this](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        comboViewOnDrawItem(index, rect);
    };
    comboView->OnChange = [this](TObject*) {
        if (!updating) comboViewOnChange();
    };
    checkViewsOnSeparateSheet =
        addCheck("text.ViewsOnSeparateSheet", &TformPreview::checkViewsOnSeparateSheetOnClick);
    // Top-aligned controls stack in the order they were placed.
    int top = 0;
    for (TControl* c : std::initializer_list<TControl*>{
             labelOptions, panelLine1, checkDistinct, checkColumnCount, checkSpacing,
             checkSummaryOnTop, labelColorOptions, panelLine2, checkUseUserColors,
             checkUseThemeColors, panelTheme, labelModelImages, panelLine3, checkAddViews,
             panelModelImages, checkViewsOnSeparateSheet}) {
        // The label helper leaves the alignment unset, as the strips need their labels on the
        // left. Only the headings placed directly on the panel are in this list, and they get
        // theirs here.
        if (auto* l = dynamic_cast<TLabel*>(c)) l->SetAlign(alTop);
        // Rising tops fix the stacking order. A heading 13 pixels high sits at 0, the 2-pixel line
        // below it at 13, the first box at 15 and the next, 22 pixels on, at 37.
        c->SetTop(top);
        top += c->Height();
    }

    splitter = new QV_splitter(this);
    splitter->SetParent(this);
    splitter->SetAlign(alRight);
    splitter->SetWidth(6);
    splitter->SetBeveled(true);
    splitter->setBevelType(bvtDots);
    // A starting value only; updatePanelOptionsMinWidth replaces it with the width the labels
    // really need.
    splitter->MinSize = 251;

    grid = new QV_tree_grid(this);
    grid->SetParent(this);
    grid->SetAlign(alClient);
    initGrid();
    // Cell contents and colours come from the report through this handler rather than being stored
    // in the grid, so a choice that affects only colours needs just a redraw. The finish handler
    // then adds the borders.
    grid->OnCellData = [this](TObject*, GridCellData& c) { gridOnCellData(c); };
    grid->OnCellFinish = [this](TObject*, TCanvas* canvas, TRect r, GridCellData& c) {
        gridOnCellFinish(canvas, r, c);
    };
    grid->OnClickHead = [this](TObject*, int col, int) { gridOnClickHead(col); };
    // The last argument could refuse the selection; it is left alone, so the handler only passes
    // the row on.
    grid->OnSelectCell = [this](TObject*, int, int row, bool&) { gridOnSelectCell(row); };
    grid->OnBeforeDblClick = [this](TObject*) { gridOnBeforeDblClick(); };
}

void TformPreview::createOutOfDateStrip() {
    // Right below the tool bar, across the page.
    panelOutOfDate = new QV_Panel(this);
    panelOutOfDate->SetParent(this);
    panelOutOfDate->SetAlign(alTop);
    panelOutOfDate->SetTop(panelTop->Top() + panelTop->Height());
    panelOutOfDate->SetHeight(26);
    panelOutOfDate->SetBevelOuter(bvNone);
    panelOutOfDate->SetBorderWidth(3);
    panelOutOfDate->Alignment = taLeftJustify;
    // Without this the strip would take its parent's colour instead of the one updateLook gives
    // it.
    panelOutOfDate->SetParentColor(false);
    panelOutOfDate->SetCaption(hostText("text.PreviewOfEarlierModel"));
    // Hidden at first; setButtonsState shows the strip when the model has been loaded again since
    // the report was built.
    panelOutOfDate->SetVisible(false);
}

void TformPreview::createMenus() {
    // Owner-drawn items in the menu's own look, a little taller.
    auto menu = [this](std::initializer_list<TAction*> items) {
        auto* m = new TPopupMenu(this);
        m->OwnerDraw = true;
        for (TAction* a : items) {
            auto* item = new TMenuItem(m);
            // A null action in the list stands for a separator, which menus recognise by the
            // caption of a single dash.
            if (a)
                item->SetAction(a);
            else
                item->Caption = u"-";
            // The handlers keep a plain pointer to the item they are attached to, so it cannot
            // outlive them in use: the item holds its own handlers.
            item->OnDrawItem = [item](TObject*, TCanvas& canvas, const TRect& rect, bool selected) {
                DrawMenuItem(item, canvas, rect, selected ? odSelected : 0);
            };
            item->OnMeasureItem = [this, item](TObject*, TCanvas&, int&, int& height) {
                menuItemOnMeasureItem(item, height);
            };
            m->Items()->Add(item);
        }
        return m;
    };
    // Both menus use the same action objects as the tool bar, so a check mark or an enabled state
    // set on an action needs no separate update for each menu.
    popupMenu = menu({actionRegenerate, actionSave, nullptr, actionAdjustColWidths,
                      actionSingleLine, actionExpand, actionCollapse});
    grid->setPopupMenu(0, popupMenu);
    popupGrid = menu({actionAdjustColWidths, actionSingleLine, actionExpand, actionCollapse});
    popupGrid->OnPopup = [this](TObject* sender) { popupGridOnPopup(sender); };
    buttonGridOptions->SetPopupMenu(popupGrid);
    popupUpdateColors = new TPopupMenu(this);
    auto* restore = new TMenuItem(popupUpdateColors);
    restore->SetAction(actionRestoreDefaultColors);
    popupUpdateColors->Items()->Add(restore);
    buttonUpdateColors->SetPopupMenu(popupUpdateColors);
}

void TformPreview::popupGridOnPopup(TObject*) {
    buttonGridOptions->Invalidate();
}

void TformPreview::comboThemeOnGetColors(TColorBox*, TColorBoxItems& items) {
    for (const auto& theme : previewThemes)
        items.emplace_back(hostText(theme.key), theme.color);
}

void TformPreview::menuItemOnMeasureItem(TMenuItem* item, int& height) {
    // The height is adjusted in place: a text item of 20 pixels becomes 22, while a separator
    // keeps the height it came with.
    if (!item->IsLine()) height += 2;
}

// --- Options ---------------------------------------------------------------------

void TformPreview::updateView(bool rebuild) {
    // Copies the exporter's options into the controls. While updating is set the change handlers
    // do nothing; without it, setting the first box could write back options and ask for a rebuild
    // halfway through.
    if (exporter) {
        updating = true;
        checkDistinct->SetChecked(exporter->distinct);
        checkColumnCount->SetChecked(exporter->addColumnCount);
        checkSpacing->SetChecked(exporter->extraSpacing);
        checkSummaryOnTop->SetChecked(exporter->summaryOnTop);
        checkUseUserColors->SetChecked(exporter->useUserColors);
        checkUseThemeColors->SetChecked(exporter->useThemeColors);
        const int theme = int(exporter->theme);
        // A theme number outside the table selects no sample instead of an invalid index.
        comboTheme->SetItemIndex(theme >= 0 && theme < PreviewThemeCount ? theme : -1);
        checkAddViews->SetChecked(exporter->addView);
        comboView->SetItemIndex(findComboViewItemIndex(int(exporter->view)));
        checkViewsOnSeparateSheet->SetChecked(exporter->viewsOnSeparateSheet);
        updating = false;
    }
    setButtonsState();
    // Posting lets the handler that changed the option finish before the grid and its rows are
    // replaced.
    if (rebuild) PostMessage(Widget(), WM_PREVIEW_REBUILD);
}

// Compares the plugin's count of model loads with the count noted when the report was built. A
// report built at count 3 is of an earlier model once the count is 4, until createPreview notes
// the new count. Without a plugin the answer is false.
bool TformPreview::reportOfEarlierModel() const {
    const Plugin* p = application();
    return p && p->model_loads != builtForModel;
}

// Derives the state of the dependent controls from the exporter, so it must run after each change
// to needRefresh, useThemeColors or addView. A missing exporter disables them all.
void TformPreview::setButtonsState() {
    if (panelOutOfDate) panelOutOfDate->SetVisible(reportOfEarlierModel());
    // Two separate conditions are at work here: needRefresh enables the refresh command, while the
    // strip above goes by the model's load count.
    const bool outOfDate = exporter && exporter->needRefresh;
    actionRegenerate->Enabled = outOfDate;
    buttonRegenerate->SetEnabled(outOfDate);
    const bool themes = exporter && exporter->useThemeColors;
    comboTheme->SetEnabled(themes);
    labelTheme->SetEnabled(themes);
    const bool views = exporter && exporter->addView;
    comboView->SetEnabled(views);
    labelView->SetEnabled(views);
    checkViewsOnSeparateSheet->SetEnabled(views);
}

// Only asks for a build and returns at once. Nothing is built if needRefresh is false by the time
// the message arrives.
void TformPreview::preparePreview() {
    PostMessage(Widget(), WM_PREVIEW_REBUILD);
}

void TformPreview::WndProc(TMessage& message) {
    if (message.Msg == WM_PREVIEW_REBUILD) {
        // The flag is tested when the message is handled, not when it was posted, so a request
        // that has been overtaken by another build does no work. The message ends here and is not
        // handed to the base class.
        if (exporter && exporter->needRefresh) createPreview();
        return;
    }
    vcl::Frame::WndProc(message);
}

// Does the least work that makes a changed option visible. The exporter must exist, which the
// callers check before they get here.
void TformPreview::optionChanged(After after) {
    switch (after) {
    case After::Rebuild:
        // The flag has to be set before updateView, which enables the refresh button from it; the
        // posted message is also ignored without it.
        exporter->needRefresh = true;
        updateView(true);
        break;
    // Enough for options that are read while cells are drawn: the sheet stays as it is and only
    // its colours are chosen anew.
    case After::Repaint:
        grid->ForceRedraw();
        setButtonsState();
        break;
    case After::States:
        setButtonsState();
        break;
    case After::Nothing:
        break;
    }
}

// An option's box clicked: the template takes the choice, the settings keep
// it for the next report, and the preview is built or painted again.
void TformPreview::optionClicked(TCheckBox* box, bool exporter::Exporter::*option,
                                 bool Settings::*setting, After after) {
    // Without a report the click is dropped altogether, and the settings are not changed either.
    if (!exporter) return;
    exporter->*option = box->Checked();
    if (settings) settings->*setting = exporter->*option;
    optionChanged(after);
}

void TformPreview::checkDistinctOnClick() {
    optionClicked(checkDistinct, &exporter::Exporter::distinct, &Settings::previewDistinct,
                  After::Rebuild);
}

void TformPreview::checkColumnCountOnClick() {
    optionClicked(checkColumnCount, &exporter::Exporter::addColumnCount,
                  &Settings::previewAddColumnCount, After::Rebuild);
}

void TformPreview::checkSpacingOnClick() {
    optionClicked(checkSpacing, &exporter::Exporter::extraSpacing, &Settings::previewExtraSpacing,
                  After::Rebuild);
}

void TformPreview::checkSummaryOnTopOnClick() {
    optionClicked(checkSummaryOnTop, &exporter::Exporter::summaryOnTop,
                  &Settings::previewSummaryOnTop, After::Rebuild);
}

// Both colour switches are read in the cell handlers, so the rows need no rebuild.
void TformPreview::checkUseUserColorsOnClick() {
    optionClicked(checkUseUserColors, &exporter::Exporter::useUserColors,
                  &Settings::previewUseUserColors, After::Repaint);
}

void TformPreview::checkUseThemeColorsOnClick() {
    optionClicked(checkUseThemeColors, &exporter::Exporter::useThemeColors,
                  &Settings::previewUseThemeColors, After::Repaint);
}

// No cell drawing depends on this option, but the view box, its label and the separate-sheet box
// are enabled by it.
void TformPreview::checkAddViewsOnClick() {
    optionClicked(checkAddViews, &exporter::Exporter::addView, &Settings::previewAddView,
                  After::States);
}

// Neither a grid cell nor another control's state depends on this choice, so storing it is enough.
void TformPreview::checkViewsOnSeparateSheetOnClick() {
    optionClicked(checkViewsOnSeparateSheet, &exporter::Exporter::viewsOnSeparateSheet,
                  &Settings::previewViewsOnSeparateSheet, After::Nothing);
}

// Cells carry their theme colours in the sheet, so another theme needs a rebuild, whereas
// switching theme colours on or off only needs a repaint. An index of -1, no sample chosen, is
// ignored.
void TformPreview::comboThemeOnChange() {
    const int index = comboTheme->ItemIndex();
    if (!exporter || index < 0 || index >= PreviewThemeCount) return;
    exporter->theme = exporter::Theme(index);
    if (settings) settings->previewTheme = exporter->theme;
    optionChanged(After::Rebuild);
}

void TformPreview::comboViewOnChange() {
    const int index = comboView->ItemIndex();
    if (!exporter || index < 0) return;
    // Reads the value stored with the item rather than its position, matching how fillComboView
    // adds the items. The view is only stored, as the grid does not show it.
    exporter->view = exporter::View(comboView->ItemObject(index));
    if (settings) settings->previewViewType = exporter->view;
}

// Must run before updateView, which finds the current view by the values added here. The flag
// keeps the clearing and filling from counting as the user's choice.
void TformPreview::fillComboView() {
    updating = true;
    comboView->ClearItems();
    for (const auto& item : previewViews)
        comboView->AddItem(hostText(item.key), intptr_t(item.view));
    updating = false;
}

int TformPreview::findComboViewItemIndex(int view) const {
    for (int i = 0; i < comboView->ItemCount(); ++i)
        if (comboView->ItemObject(i) == view) return i;
    // A view that is not in the list falls back to the first item.
    return 0;
}

void TformPreview::comboViewOnDrawItem(int index, const TRect& rect) {
    TCanvas& canvas = *comboView->Canvas();
    canvas.FillRect(rect);
    // The background is already painted at this point, so an index with no item leaves a blank
    // field.
    if (index < 0 || index >= comboView->ItemCount()) return;
    TRect text{rect.Left + 5, rect.Top, rect.Right, rect.Bottom};
    // A clear brush keeps the text from painting its own background over the filled one. It is set
    // back to solid below because the canvas is used again for later items.
    canvas.Brush.Style = bsClear;
    DrawText(canvas.Handle(), comboView->Item(index), text,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    canvas.Brush.Style = bsSolid;
}

void TformPreview::actionOptionsOnExecute() {
    if (settings) settings->panelOptionsVisible = !settings->panelOptionsVisible;
    updatePanelOptionsVisiblility();
}

void TformPreview::updatePanelOptionsVisiblility() {
    // Visibility lives in the settings. Without them the panel is always shown, and the toggle
    // action has nothing to flip.
    const bool visible = !settings || settings->panelOptionsVisible;
    actionOptions->SetChecked(visible);
    buttonOptions->SetDown(visible);
    panelOptions->SetVisible(visible);
    splitter->SetVisible(visible);
    // The splitter sits directly left of the panel.
    if (visible) splitter->SetLeft(panelOptions->Left() - splitter->Width());
}

void TformPreview::actionSingleLineOnExecute() {
    // Line wrapping belongs to the grid and not to the report, so this works without an exporter
    // and needs no rebuild.
    singleLine = !singleLine;
    if (settings) settings->singleLine = singleLine;
    actionSingleLine->SetChecked(singleLine);
    grid->setOneLineList(singleLine);
    grid->ForceRedraw();
}

void TformPreview::actionRestoreDefaultOnExecute() {
    if (!exporter) return;
    exporter->restoreDefaultSettings();
    // The exporter has changed its own options, so the controls are read back from it instead of
    // being reset one by one.
    updateView(true);
}

void TformPreview::updateLook() {
    if (!grid) return;
    QV_Colors& colors = *grid->Colors();
    using Role = QV_Colors::Role;
    colors.set_colors(Role::Background, clWhite);
    colors.set_colors(Role::Lines, RGB(218, 218, 218));
    colors.set_colors(Role::HeaderBorderLo, RGB(218, 218, 218));
    // Equal ends of the gradient give the header a flat fill.
    colors.set_colors(Role::GradientHi, RGB(240, 240, 240));
    colors.set_colors(Role::GradientLo, RGB(240, 240, 240));
    colors.set_colors(Role::HeaderBorderHi, RGB(240, 240, 240));
    // The strip of an out-of-date report stands out in the window's look.
    if (panelOutOfDate) {
        panelOutOfDate->SetColor(TColor(OutOfDateColor));
        panelOutOfDate->Font.Color = clBlack;
        // The colour was written straight into the font, so the panel is told of the change
        // afterwards.
        panelOutOfDate->FontChanged();
    }
}

// --- Building ----------------------------------------------------------------------

void TformPreview::buttonRegenerateOnClick() {
    // Builds at once, without posting; the action behind the button is enabled only while
    // needRefresh is set.
    createPreview();
}

// Opens the nodes above the chosen level and closes the rest. With expandLevel 2, nodes of level 0
// and 1 are open and those from level 2 on are closed; nodes without children are skipped. The
// sheet must exist, so callers check the exporter first.
void TformPreview::expandToLevel() {
    for (Smp_Node* node = &sheet->root; node; node = node->get_next()) {
        if (node->is_childless()) continue;
        node->set_expanded(node->level < expandLevel);
    }
}

void TformPreview::spinExpandLevelOnChange() {
    expandLevel = spinExpandLevel->Value() - 1;
    // The level is kept even when there is no report; createPreview applies it to the next one.
    if (settings) settings->expandLevel = expandLevel;
    if (!exporter) return;
    expandToLevel();
    grid->ForceRedraw();
}

// Replaces the whole report. The order matters: the grid lets go of the old rows first, and gets
// the new root in updateGrid only after the rows are expanded and sorted. The sheet pointer stays
// good because it points at the exporter's own member, whose contents are what changes.
void TformPreview::createPreview() {
    if (!exporter) return;
    grid->setRoot(nullptr); // nothing may point into the old report
    exporter->createSheet();
    ++rebuilds;
    if (const Plugin* p = application()) builtForModel = p->model_loads;
    expandToLevel();
    // Worked out once per build because setCellBackground needs it for each cell: when some column
    // uses a gradient, row colours stay in the number column.
    hasColumnGradients = false;
    for (size_t i = 0; i < exporter->columns.size(); ++i)
        if (exporter->columns[i].gradientInUse()) hasColumnGradients = true;
    // The sort column and direction live in the grid and survive a rebuild, so they are applied
    // again to the new rows.
    sortSheet();
    updateGrid();
    // Comes last, since it reads the load count and the exporter's flags as the build left them.
    setButtonsState();
}

// Gives the grid column of the object count, or -1 when there is none. No grid column is -1, so
// callers can compare with the result without a separate test.
int TformPreview::countColumn() const {
    if (!exporter || !exporter->addColumnCount || exporter->columns.size() == 0) return -1;
    return FirstTemplateCol + int(exporter->columns.size());
}

// Fits the grid to the report's columns and attaches its rows. The present widths must be
// collected before the column count changes, as they are read from the grid by position.
void TformPreview::updateGrid() {
    const size_t n = exporter ? exporter->columns.size() : 0;
    // The widths the grid columns have now, by the template column they
    // show: findColumnsWidths leaves a measured column at its width.
    keptWidths.clear();
    for (size_t j = 0; j < shownColumns.size(); ++j) {
        const int col = FirstTemplateCol + int(j);
        if (col < grid->ColCount())
            keptWidths.push_back({shownColumns[j].column, grid->getColWidths(col)});
    }
    if (n > 0) {
        // Three template columns with a count column give 2 + 3 + 1 = 6 grid columns.
        grid->setColCount(FirstTemplateCol + int(n) + (exporter->addColumnCount ? 1 : 0));
        grid->setRoot(&sheet->root);
        findColumnsWidths();
        if (countColumn() >= 0) grid->setColWidths(countColumn(), 60);
    } else {
        // With no report only the fixed and number columns remain. Forgetting the shown columns
        // means a later report does not take widths from this state.
        grid->setRoot(nullptr);
        grid->setColCount(2);
        shownColumns.clear();
    }
    // These entries only serve the call to findColumnsWidths above; column pointers in them may
    // not fit the next report.
    keptWidths.clear();
    grid->UpdateView();
}

void TformPreview::findColumnsWidths() {
    if (!exporter) return;
    grid->setColWidths(ColFixed, 25);
    std::vector<ShownColumn> shown;
    for (size_t i = 0; i < exporter->columns.size(); ++i) {
        const exporter::Column* column = &exporter->columns[i];
        // A column shown before keeps its width while its stored width is
        // the one it was shown with.
        int width = 0;
        // Both lists run in the same column order, so one index serves both. If a column stored as
        // 120 was dragged to 200, it stays at 200 while the stored width is still 120. Once that
        // becomes 90, nothing matches and the column takes 90. The old pointers are only compared,
        // never followed.
        for (size_t j = 0; j < keptWidths.size() && j < shownColumns.size(); ++j)
            if (keptWidths[j].column == column && shownColumns[j].width == column->width)
                width = keptWidths[j].width;
        findColumnWidth(i, width);
        // Noted after findColumnWidth, which may just have measured the column and changed its
        // stored width.
        shown.push_back({column, column->width});
    }
    findColumnNumberWidth();
    // The old list is replaced only now because the loop above still compares against it.
    shownColumns = std::move(shown);
}

// Sets one grid column's width: the width it was shown with if that still holds, else a measured
// one if none is stored, else the stored one. A stored width of 0 means not yet measured.
void TformPreview::findColumnWidth(size_t i, int shownWidth) {
    exporter::Column& column = exporter->columns[i];
    const int col = FirstTemplateCol + int(i);
    if (column.width != 0 && shownWidth > 0) {
        // Measured before: the grid column keeps the width it has.
        grid->setColWidths(col, shownWidth);
        return;
    }
    if (column.width == 0) {
        const int header = grid->CalcCellWidth(gctHeader, column.getCaption(), false, col);
        int widest = 0, rows = 0;
        for (Smp_Node* node = sheet->root.first_child; node && rows < MeasuredRows;
             node = node->get_next(), ++rows) {
            const auto* row = static_cast<xls::Row*>(node);
            // A row can have fewer cells than the report has columns; such a row does not count
            // towards the width.
            if (i < row->cells.size())
                widest = std::max(widest, grid->CalcCellWidth(
                                              gctCell, row->cells[i].value.toString(), false, col));
        }
        // A header of 95 and a widest value of 80 store 105. If nothing was measured the width
        // stays 0, so the next update tries again instead of keeping a width based on the header
        // alone.
        if (widest > 0) column.width = std::max(widest, header) + 10;
        // The minimum of 50 applies to the grid only: a measured width of 35 is stored as 35 but
        // shown as 50.
        grid->setColWidths(col, std::max(50, column.width ? column.width : header));
        return;
    }
    grid->setColWidths(col, std::max(50, column.width));
}

// Measures the number column anew on each grid update, so unlike the template columns it does not
// keep a width the user dragged. With no rows the exporter's former width is used.
void TformPreview::findColumnNumberWidth() {
    const int header = grid->CalcCellWidth(gctHeader, hostText("column.Number"), false, ColNumber);
    int widest = 0, rows = 0;
    for (Smp_Node* node = sheet->root.first_child; node && rows < MeasuredNumberRows;
         node = node->get_next(), ++rows) {
        const auto* row = static_cast<xls::Row*>(node);
        // The text starts after the tree's indent, so a deep row with a short number can need more
        // room than a top row with a longer one.
        widest = std::max(widest, grid->CalcCellWidth(gctCell, row->numberCell.value.toString(),
                                                      false, ColNumber) +
                                      grid->GetNodeOffset(node, true));
    }
    if (widest > 0) exporter->numberColumnWidth = std::max(widest, header) + 10;
    grid->setColWidths(ColNumber, std::max(50, int(exporter->numberColumnWidth)));
}

// Sorts the sheet by the column the grid has marked. It leaves the rows attached to the grid in
// place as objects, so callers redraw or attach the grid afterwards.
void TformPreview::sortSheet() {
    if (!exporter) return;
    const int column = grid->SortColNumber - FirstTemplateCol;
    // Negative when the marked column is not a template or count column, in which case the rows
    // keep the order the exporter gave them.
    if (column < 0) return;
    const bool ascending = grid->SortColType == sctUp;
    if (size_t(column) < sheet->columns.size()) {
        sheet->sortByColumn(column, ascending);
    } else {
        // With three template columns, grid column 5 gives index 3, which is past the sheet's
        // columns and so means the count. The rows are numbered after sorting because their
        // numbers follow the new order.
        sheet->root.sortBranch(ascending ? xls::Sheet::compareCountAscending
                                         : xls::Sheet::compareCountDescending);
        sheet->root.numberingRows(UnicodeString());
    }
}

void TformPreview::gridOnClickHead(int col) {
    // The fixed and number columns do not sort. A click on the marked column turns the direction
    // round; another column becomes the marked one.
    if (col <= ColNumber) return;
    if (grid->SortColNumber == col)
        grid->setSortColType(grid->SortColType == sctUp ? sctDown : sctUp);
    else
        grid->setSortColNumber(col);
    sortSheet();
    grid->ForceRedraw();
}

void TformPreview::actionExpandOnExecute() {
    if (!exporter) return;
    for (Smp_Node* node = &sheet->root; node; node = node->get_next())
        if (node->first_child) node->expand();
    grid->ForceRedraw();
}

void TformPreview::actionCollapseOnExecute() {
    if (!exporter) return;
    // Starts below the root and opens the root afterwards, so the top rows stay visible when all
    // groups are closed.
    for (Smp_Node* node = sheet->root.first_child; node; node = node->get_next())
        if (node->first_child) node->set_expanded(false);
    sheet->root.expand();
    grid->ForceRedraw();
}

void TformPreview::actionAdjustColWidthsOnExecute() {
    // Changes the grid's widths only; setColumnSizes carries them to the exporter when the report
    // is saved.
    grid->AdjustAllColSizes(0);
}

// --- Cells -------------------------------------------------------------------------

xls::Row* TformPreview::getRow(int row) {
    // A negative row means the grid's current one. Where the grid has no node the result is null,
    // which callers have to expect.
    Smp_Node* node = grid->getNode(row < 0 ? grid->Row() : row);
    return static_cast<xls::Row*>(node);
}

// Later steps override earlier ones: theme colours first, then the user's gradient colours, and
// the warning red last, over any text colour. Each text colour is used only together with its own
// background. The exporter must not be null.
void TformPreview::setCellFromXlsCell(GridCellData& cell, const xls::Cell& x) {
    cell.text = x.value.toString();
    if (exporter->useThemeColors && x.backgroundColor != xls::NoColor) {
        cell.backColor = previewColor(x.backgroundColor);
        if (x.textColor != xls::NoColor) cell.textColor = previewColor(x.textColor);
    }
    if (exporter->useUserColors && x.gradientBackgroundColor != xls::NoColor) {
        cell.backColor = previewColor(x.gradientBackgroundColor);
        if (x.gradientTextColor != xls::NoColor) cell.textColor = previewColor(x.gradientTextColor);
    }
    if (x.value.type == xls::Value::Number) cell.AddTextFlag(DT_RIGHT);
    if (x.bold) cell.AddStateFlag(GCS_BOLD);
    if (x.warning) cell.textColor = RGB(255, 0, 0);
}

// Called before setCellFromXlsCell, so a cell's own colours replace the row's. A row colour gets a
// contrasting text colour with it, and where column gradients are in use it is limited to the
// number column so the two do not mix.
void TformPreview::setCellBackground(GridCellData& cell, uint32_t rowColor) {
    if (rowColor == xls::NoColor) {
        cell.backColor = clWhite;
    } else if (exporter && exporter->useUserColors &&
               (!hasColumnGradients || cell.col == ColNumber)) {
        cell.backColor = previewColor(rowColor);
        cell.textColor = previewColor(exporter::contrastTextColor(rowColor));
    }
}

void TformPreview::addValue(xls::Row& row, size_t index, const viewer::PropertySetData& value) {
    // A value for a column the row does not have is dropped.
    if (index >= row.cells.size()) return;
    xls::Value& cell = row.cells[index].value;
    switch (value.value_type) {
    case viewer::TextValue:
        // A null text becomes an empty one, since a string view must not be made from a null
        // pointer.
        cell.setText(value.text ? UnicodeStringView(value.text) : UnicodeStringView());
        break;
    case viewer::RealValue:
        cell.setNumber(value.number);
        break;
    case viewer::IntegerValue:
        // Whole numbers arrive in the same floating field as reals; truncation goes towards zero,
        // so 2.9 gives 2 and -2.9 gives -2.
        cell.setNumber(std::trunc(value.number));
        break;
    case viewer::BooleanValue:
        cell.clear();
        cell.add(value.number != 0);
        break;
    default: // another kind leaves the cell as it is
        break;
    }
}

// Fills one grid cell when the grid asks for it. The fixed column and the header row are settled
// first, because only the cells after them have a report row behind them.
void TformPreview::gridOnCellData(GridCellData& cell) {
    if (cell.col == ColFixed) {
        cell.cellType = gctHeaderStyle;
        return;
    }
    const int count = countColumn();
    if (cell.row == 0) {
        cell.cellType = gctHeader;
        if (cell.col == ColNumber)
            cell.text = hostText("column.Number");
        else if (cell.col == count)
            cell.text = hostText("column.Count");
        else if (exporter && size_t(cell.col - FirstTemplateCol) < exporter->columns.size())
            cell.text = exporter->columns[size_t(cell.col - FirstTemplateCol)].getCaption();
        cell.AddTextFlag(DT_CENTER | DT_VCENTER);
        return;
    }
    // The tag carries the address of the report row shown on this line. A null tag leaves the cell
    // as the grid prepared it.
    auto* row = reinterpret_cast<xls::Row*>(cell.tag);
    if (!row || !exporter) return;
    setCellBackground(cell, row->color);
    if (cell.col == ColNumber) {
        setCellFromXlsCell(cell, row->numberCell);
        return;
    }
    if (cell.col == count) {
        setCellFromXlsCell(cell, row->countCell);
        return;
    }
    // Columns 0 and 1 have already returned, so the subtraction cannot go below zero and wrap
    // round.
    const size_t i = size_t(cell.col - FirstTemplateCol);
    if (i >= row->cells.size()) return;
    setCellFromXlsCell(cell, row->cells[i]);
    // A collapsed group shows its totals, in grey.
    if (row->cells[i].value.type == xls::Value::Empty && !row->is_expanded() && row->summaryRow &&
        i < row->summaryRow->cells.size() &&
        row->summaryRow->cells[i].value.type != xls::Value::Empty) {
        cell.text = row->summaryRow->cells[i].value.toString();
        cell.textColor = RGB(128, 128, 128);
    }
}

// Draws the cell's borders once its content is painted. Borders are shown only with theme colours
// on, and the header row and fixed column have none.
void TformPreview::gridOnCellFinish(TCanvas* canvas, const TRect& r, GridCellData& cell) {
    if (!exporter || !exporter->useThemeColors || cell.row == 0 || cell.col == ColFixed) return;
    auto* row = reinterpret_cast<xls::Row*>(cell.tag);
    if (!row) return;
    const int count = countColumn();
    // Maps a grid column to the row's number, count or template cell. It gives null for a missing
    // row or a column past the last cell, which the border functions take as no neighbour.
    auto cellOf = [&](const xls::Row* of, int col) -> const xls::Cell* {
        if (!of) return nullptr;
        if (col == ColNumber) return &of->numberCell;
        if (col == count) return &of->countCell;
        const size_t i = size_t(col - FirstTemplateCol);
        return i < of->cells.size() ? &of->cells[i] : nullptr;
    };
    const xls::Cell* own = cellOf(row, cell.col);
    if (!own) return;
    const xls::Cell* right = cell.col == count ? nullptr : cellOf(row, cell.col + 1);
    // The row is at least 1 here, so the argument is never negative and getRow cannot mistake it
    // for a request for the current row.
    const xls::Cell* below = cellOf(getRow(cell.row + 1), cell.col);
    drawBordersForXlsCell(canvas, r, *own, right, below);
}

// Only the right and bottom edges are drawn. The left and top ones are covered by the neighbours,
// whose border functions also look at the facing border of this cell.
void TformPreview::drawBordersForXlsCell(TCanvas* canvas, const TRect& r, const xls::Cell& cell,
                                         const xls::Cell* right, const xls::Cell* below) {
    // A thick line is a 2-pixel band over the edge, a thin one the pixel
    // line just past it; both run one pixel into the corner.
    auto edge = [&](int type, uint32_t color, bool vertical) {
        if (type == 0) return;
        const int at = vertical ? r.Right : r.Bottom;
        // For an edge at 100 a thick line fills pixels 99 and 100 and a thin one only 100, as the
        // far side of the filled rectangle is left out.
        const int from = type == 2 ? at - 1 : at;
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = previewColor(color);
        canvas->FillRect(vertical ? TRect{from, r.Top, at + 1, r.Bottom + 1}
                                  : TRect{r.Left, from, r.Right + 1, at + 1});
    };
    uint32_t color = 0;
    const int rightType = getBorderRightType(cell, right, color);
    edge(rightType, color, true);
    const int bottomType = getBorderBottomType(cell, below, color);
    edge(bottomType, color, false);
}

// --- Selecting and colouring objects -----------------------------------------------

void TformPreview::selectObjects(int row) {
    // A negative row stands for the current one. The objects of the node and of all rows below it
    // in the tree are selected, so a group row selects its whole group.
    Smp_Node* node = grid->getNode(row < 0 ? grid->Row() : row);
    if (!node) return;
    std::vector<uint64_t> ids;
    Smp_Node* last = node->get_last_last_child();
    // The loop includes the last descendant and stops after it, before get_next would move on to
    // the next group. An object id of 0 means the row has no object.
    for (Smp_Node* n = node; n; n = n == last ? nullptr : n->get_next())
        if (const uint64_t id = static_cast<xls::Row*>(n)->objectId) ids.push_back(id);
    // The host tells of the selection it was given; the grid's row stays
    // where the user put it (a group row, not its first object's row).
    selectingInHost = true;
    // The flag must be cleared on failure too, or onSelectionChange would ignore the host's
    // selection from then on.
    try {
        objectsInfo.selectObjects(ids);
    } catch (...) {
        selectingInHost = false;
        throw;
    }
    selectingInHost = false;
}

void TformPreview::gridOnSelectCell(int row) {
    // While the host's selection is being shown in the grid, the row change must not go back to
    // the host, where it would replace that selection.
    if (autoSelect && !selectingFromHost) selectObjects(row);
}

void TformPreview::gridOnBeforeDblClick() {
    // With automatic selection on, the row change itself has already selected the objects.
    if (autoSelect) return;
    // The row under the mouse: a double click on a header (which sorts or
    // fits a column) selects nothing, and one on the fixed column, which
    // leaves the current row where it was, selects its own row's objects.
    int col = -1, row = -1;
    // Both values start at -1, so a cursor that is over no cell fails the test below.
    grid->getCellFromCursor(col, row);
    if (col >= 0 && row >= grid->FixedRows()) selectObjects(row);
}

// Follows the host's current object to its row. It does nothing while this page is itself
// selecting in the host, nor when no object is current or the report has no row for it.
void TformPreview::onSelectionChange() {
    if (!autoSelect || !exporter || selectingInHost) return;
    const uint64_t id = get_current_product(objectsInfo.getPluginId());
    xls::Row* row = id ? exporter->getRowByObjectId(id) : nullptr;
    if (!row) return;
    selectingFromHost = true;
    // Selecting the node can call gridOnSelectCell, which is why the flag is set around it.
    grid->select_node(row, true);
    selectingFromHost = false;
}

// Switching this on does not select anything by itself; it takes effect with the next change of
// row or of the host's selection.
void TformPreview::actionAutoSelectOnExecute() {
    autoSelect = !autoSelect;
    if (settings) settings->autoSelect = autoSelect;
    actionAutoSelect->SetChecked(autoSelect);
    buttonAutoSelect->SetDown(autoSelect);
}

void TformPreview::actionUpdateColorsOnExecute() {
    if (!exporter) return;
    const viewer::PluginId host = objectsInfo.getPluginId();
    const objects::Info::Batch redraw(objectsInfo); // one redraw at the end
    // Colours are reset on all objects first, so those the report no longer colours do not keep an
    // old one. The selector's colours come next and the columns' gradients last, over them.
    set_object_default_color(host, get_all_objects_id(host), false);
    std::vector<uint64_t> ids;
    objectsInfo.getObjects(ids, exporter->selector);
    objectsInfo.setObjectsColorWithFunction(exporter->selector.include,
                                            [](const uint64_t& id, const predicate::Color& color) {
                                                objectsInfo.setObjectColor(id, color);
                                            });
    // A later column wins where two colour one object.
    for (size_t i = 0; i < exporter->columns.size(); ++i)
        objectsInfo.setObjectsColor(ids, exporter->columns[i].gradient, exporter->columns[i].name);
    objectsInfo.showObjects(ids);
}

void TformPreview::actionRestoreDefaultColorsOnExecute() {
    const viewer::PluginId host = objectsInfo.getPluginId();
    // The guard needs a name: an unnamed temporary would end on this line, before the colours are
    // reset.
    const objects::Info::Batch redraw(objectsInfo);
    set_object_default_color(host, get_all_objects_id(host), false);
}

// --- Saving ------------------------------------------------------------------------

void TformPreview::setColumnSizes() {
    for (size_t i = 0; i < exporter->columns.size(); ++i)
        if (FirstTemplateCol + int(i) < grid->ColCount())
            exporter->columns[i].width = grid->getColWidths(FirstTemplateCol + int(i));
    exporter->numberColumnWidth = grid->getColWidths(ColNumber);
}

// A report named Walls on a model named House proposes Walls-House. Without a report or a report
// name, the model's name stands alone.
UnicodeString TformPreview::proposedFileName() const {
    Plugin* p = application();
    const UnicodeString model = p ? p->getLoadedIfcFileName(false) : UnicodeString();
    if (!exporter || exporter->name.empty()) return model;
    return exporter->name + u"-" + model;
}

bool TformPreview::exporterOnProgress(int percent) {
    return exporter::hostProgress(plugin ? plugin->plugin_id : nullptr, percent);
}

// Writes the report to the path and says how it ended: written, stopped, not writable or refused.
// The reason is filled only from a caught error, so it stays empty when there is no report at all.
TformPreview::SaveResult TformPreview::saveToFile(const UnicodeString& path,
                                                  UnicodeString& reason) {
    reason.clear();
    if (!exporter) return SaveResult::Refused;
    // Must come before the export, which works from the exporter's widths and not the grid's.
    setColumnSizes();
    viewer::PluginId id = plugin ? plugin->plugin_id : nullptr;
    // The bar's title, and as its text the task: the text the bar starts
    // with names what runs, never a placeholder.
    show_progress_bar(id, true, 0, u"Quorvant");
    update_progress_bar(id, 0, hostText("text.SavingReport").c_str(), 0, 0);
    // The destructor takes the progress bar down on each way out, including an exception that none
    // of the handlers below catches.
    struct Hide {
        viewer::PluginId id;
        ~Hide() { show_progress_bar(id, false, 0, nullptr); }
    } hide{id};
    // File errors are handled apart from other exceptions so that the caller can offer another
    // name for the first kind and only report the second.
    try {
        const bool written = exporter->exportToFile(
            path, [this](int percent) { return exporterOnProgress(percent); });
        return written ? SaveResult::Written : SaveResult::Stopped;
    } catch (const EFileError& error) {
        // The file could not be created, written or put in place; the
        // writer left the target as it was.
        reason = error.Reason();
        return SaveResult::CantWrite;
    } catch (const Exception& error) {
        // The writer refused the report itself, before any file was made.
        reason = error.Message();
        return SaveResult::Refused;
    }
}

void TformPreview::buttonSaveOnClick() {
    Plugin* p = application();
    if (!exporter || !p) return;
    // A report of an earlier model would go out under the new model's name.
    if (reportOfEarlierModel()) {
        utils::showWarning(*p, "message.PreviewOfEarlierModel");
        return;
    }
    TSaveDialog dialog(this);
    dialog.Options |= ofOverwritePrompt;
    dialog.Filter = p->getFilterText("text.ExcelFiles", "extension.Excel");
    dialog.DefaultExt = hostText("extension.Excel");
    dialog.FileName = proposedFileName();
    // Runs until the file is written, the export is stopped or refused, or the user cancels. The
    // dialog object lives across the rounds, so its filter and options are set only once.
    while (dialog.Execute(Widget())) {
        UnicodeString reason;
        switch (saveToFile(dialog.FileName, reason)) {
        case SaveResult::Written:
            utils::openFileInDefaultProgram(Widget(), dialog.FileName);
            return;
        case SaveResult::Stopped:
            return;
        case SaveResult::CantWrite:
            // Another name or place may do: the dialog comes again.
            if (!utils::askYesNoQuestion(*p, "message.CantWriteFile", {dialog.FileName, reason}))
                return;
            // Leaves the switch but not the loop, so the dialog opens again.
            break;
        case SaveResult::Refused:
            utils::showError(*p, "message.CantSaveReport", reason);
            return;
        }
    }
}

} // namespace gui
