/*
 * Runs a modal dialog in which the user picks one property, another set for a property, or several
 * ticked properties from a tree grid narrowed by a text filter. The plugin's or the current
 * template's property map is turned into nodes under root, two levels deep: headings, then
 * entries. A change of filter, sorting or set display rebuilds that tree with createPropertyTree
 * and then shows it with updateGrid, which must follow because the grid holds plain pointers to
 * the nodes. Ticks live apart from the tree in checkedNodes, so they outlast a rebuild. The
 * options are kept in the plugin's settings and copied from there to buttons and menu. The static
 * functions at the end build the dialog through run and read the result before it is freed.
 */
#include "gui/gui_property_choose.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <set>

#include "base/color_contrast.h"
#include "base/wide_string.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_common.h"
#include "gui/tool_bar.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "plugin/dialog_parts.h"
#include "plugin/list_pictures.h"
#include "plugin/plugin.h"
#include "plugin/settings.h"
#include "plugin_sdk/windows/update_design.h"
#include "report/exporter/exporter.h"
#include "report/objects/value.h"
#include "report/utils/regex.h"

namespace gui {

namespace {

// The captions are text keys, translated in gridOnCellData when the header row is filled. The
// number of rows here must agree with ColCount in initGrid.
const GRID_COLUMN chooserColumns[] = {
    {"None", nullptr, nullptr, 25, false},
    {"Check", u"column.Check", nullptr, 25, false},
    {"Name", u"column.PropertyName", u"88888888888888888", 50, false},
    {"Set", u"column.PropertySet", u"88888888888888888", 50, false},
    {"Value", u"column.SampleValue", u"88888888888888888", 50, false},
    {"Unit", u"column.Unit", u"mmmmm", 0, false},
};

// TColor keeps blue in the high byte, so 0x800000 is blue 128 with no red and no green.
constexpr TColor chooserNavy = TColor(0x800000);
constexpr TColor chooserFilterYellow = TColor(0xB6F7FC); // red 252, green 247, blue 182

// Locale comparison of two texts, an empty text first.
int compareInLocale(const UnicodeString& a, const UnicodeString& b) {
    // ("", "A") gives -1, ("A", "") gives 1 and two empty texts give 0. The equal case is needed
    // by the sort, which may not be told that each of two texts precedes the other.
    if (a.empty() || b.empty()) return a.empty() ? (b.empty() ? 0 : -1) : 1;
    return QString::localeAwareCompare(QString::fromStdU16String(a), QString::fromStdU16String(b));
}

} // namespace

// --- Node -------------------------------------------------------------------------

Node::Node(const UnicodeString& text) : name(text) {
    // A heading starts open, so its entries are visible at once. As headings are made anew on each
    // rebuild, they are also open again after a change of the filter.
    set_expanded(true);
}

// Goes through exporter::Property to get the texts the grid shows. The type is left at its initial
// value here; entries of another type use the constructor below.
Node::Node(const objects::Property& property) {
    const exporter::Property p(property);
    set = p.set;
    name = p.name;
    value = p.value;
    unit = p.unit;
}

Node::Node(const exporter::Property& property)
    : type(property.type), set(property.set), name(property.name), value(property.value),
      unit(property.unit) {}

Node::~Node() = default;

// The way back from a node to plain data. The copy does not depend on the node, so it can be kept
// in checkedNodes or handed to the caller after the tree is gone.
exporter::Property Node::property() const {
    exporter::Property p;
    p.type = type;
    p.set = set;
    p.name = name;
    p.value = value;
    p.unit = unit;
    return p;
}

// --- Construction -------------------------------------------------------------------

TformPropertyChoose::TformPropertyChoose(Plugin* plugin, DialogMode dialogMode,
                                         const exporter::Property& initial)
    : vcl_qv::Dialog(plugin), app(plugin), mode(dialogMode), initialProperty(initial),
      settings(plugin ? plugin->settings.get() : nullptr), root(new Node(UnicodeString())) {
    Name = u"formPropertyChoose";
    SetClientWidth(670);
    SetClientHeight(468);
    Constraints.MinWidth = 400;
    Constraints.MinHeight = 400;
    Position = poOwnerFormCenter;
    // The order of these calls matters. The controls come first because the rest fills them, the
    // template's properties are loaded before the tree is built from them, and the grid is
    // initialised with a tree that already exists. alignCheckboxes comes last because it measures
    // the check boxes by their captions.
    createControls();
    loadProperties();
    localize();
    headerCheckState = 0;
    createPropertyTree();
    initGrid();
    loadSettings();
    createCaption();
    alignCheckboxes();
    OnShow = [this](TObject* s) { formOnShow(s); };
}

TformPropertyChoose::~TformPropertyChoose() {
    // The grid keeps node pointers until its next root: it lets go first.
    if (grid) grid->setRoot(nullptr);
}

namespace {

// A tool button that runs an action and shows its picture and hint.
QV_custom_button* chooserButton(TWinControl* parent, TComponent* owner, TAction* action,
                                TImageList* images, TAlign align) {
    QV_custom_button* button =
        makePictureButton(parent, owner, align, images, action->ImageIndex, action->Hint);
    button->SetCaption(action->Caption);
    // The handler keeps the bare action pointer, so the action must live as long as the button.
    // Here both are owned by the dialog.
    button->OnClick = [action](TObject*) { action->Execute(); };
    return button;
}

// A switch: a button of its own group that stays down while its action is
// checked.
QV_custom_button* chooserSwitch(TWinControl* parent, TComponent* owner, TAction* action,
                                TImageList* images, TAlign align, QV_BUTTON_POS position) {
    QV_custom_button* button = chooserButton(parent, owner, action, images, align);
    // The button only shows its state; showSettings sets it down or up from the settings.
    makeSwitch(button, action->GroupIndex, position);
    return button;
}

} // namespace

// One background for the whole list, for the time before the two panels exist and have colours of
// their own.
void TformPropertyChoose::addPictures(uint32_t background) {
    addPictures(background, background);
}

void TformPropertyChoose::addPictures(uint32_t filterBackground, uint32_t bottomBackground) {
    // The actions keep their ImageIndex while redrawPictures empties and refills the list, so the
    // pictures have to be added in the same order every time.
    addListPictures(*images,
                    {ListPicture::ClearFilter, ListPicture::CaseSensitive, ListPicture::WholeWords,
                     ListPicture::HighlightFilter},
                    filterBackground);
    addListPictures(*images, {ListPicture::SingleLine}, bottomBackground);
}

void TformPropertyChoose::updateLook() {
    // The base class goes first, because the pictures are painted for the colours the panels have
    // afterwards.
    vcl_qv::Dialog::updateLook();
    redrawPictures();
}

void TformPropertyChoose::redrawPictures() {
    // A call that comes before createControls has made the picture list and both panels has
    // nothing to draw for.
    if (!images || !panelFilter || !panelBottom) return;
    // The filter's switches drawn for the panel behind them (the theme's,
    // or yellow while a filter is set), "Single line" for the bottom one.
    images->Clear();
    // ColorToRGB turns a system colour such as clBtnFace into real red, green and blue values,
    // which the pictures need as their background.
    addPictures(uint32_t(ColorToRGB(panelFilter->Color())),
                uint32_t(ColorToRGB(panelBottom->Color())));
    Widget()->update();
}

void TformPropertyChoose::createControls() {
    images = new TImageList(this, 16, 16);
    // White is provisional: the panels are not there yet to be asked for their colour. The list
    // itself must exist now, since the buttons and the menu are given a pointer to it.
    addPictures(0xFFFFFF);
    // Before the panels and the menu, as their buttons and items are made from the actions.
    createActions();
    createFilterPanel();

    panelBottom = makeDialogPanel(this, this, alBottom, 39, 4, 2);
    panelLine = makeDialogPanel(this, this, alBottom, 2, 0, 0);
    panelLine->SetBevelOuter(bvLowered);
    createBottomPanel();

    grid = new QV_tree_grid(this);
    grid->SetParent(this);
    grid->SetAlign(alClient);
    grid->setShowBorder(false);
    grid->OnCellData = [this](TObject* s, GridCellData& c) { gridOnCellData(s, c); };
    grid->OnSelectCell = [this](TObject* s, int col, int row, bool& can) {
        gridOnSelectCell(s, col, row, can);
    };
    grid->OnClickHead = [this](TObject* s, int col, int row) { gridOnClickHead(s, col, row); };
    grid->OnCheckboxClick = [this](TObject* s, GridCellData& c) { gridOnCheckboxClick(s, c); };
    grid->OnBeforeDblClick = [this](TObject* s) { gridOnBeforeDblClick(s); };
    grid->OnKeyPress = [this](TObject* s, char16_t& k) { gridOnKeyPress(s, k); };
    // A row the user moves to (keys, a click, the list entered) is the one
    // Space ticks; typing in the list after that is the filter's again.
    grid->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
        if (isMoveKey(key)) typingFilter = false;
    };
    grid->OnBeforeMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        typingFilter = false;
    };
    grid->OnEnter = [this](TObject*) { typingFilter = false; };

    popup = new TPopupMenu(this);
    popup->SetImages(images);
    // Without an action the item becomes a separator, which the VCL draws for the caption "-". The
    // other items share their action with a button, so both ways run the same handler.
    auto addItem = [this](TAction* action) {
        auto* item = new TMenuItem(this);
        if (action)
            item->SetAction(action);
        else
            item->Caption = u"-";
        popup->Items()->Add(item);
        return item;
    };
    itemClearFilter = addItem(actionClearFilter);
    addItem(nullptr);
    itemCaseSensitive = addItem(actionCaseSensitive);
    itemWholeWords = addItem(actionWholeWords);
    itemHighlightFilter = addItem(actionHighlightFilter);
    addItem(nullptr);
    itemSingleLine = addItem(actionSingleLine);
    grid->setPopupMenu(0, popup);
}

void TformPropertyChoose::createActions() {
    actions = new TActionList(this);
    // The caption is a text key and serves as the hint too. Group 0 means no group; the four
    // switches get groups 1 to 4, one each, because members of one group would release each other.
    auto makeAction = [this](const char16_t* caption, const char16_t* shortcut, int image,
                             int group, void (TformPropertyChoose::*handler)(TObject*)) {
        auto* action = new TAction(this);
        action->SetActionList(actions);
        action->Caption = caption;
        action->Hint = caption;
        action->ImageIndex = image;
        action->GroupIndex = group;
        if (shortcut) action->ShortCut = TextToShortCut(shortcut);
        action->OnExecute = [this, handler](TAction* sender) { (this->*handler)(sender); };
        return action;
    };
    actionClearFilter = makeAction(u"text.ClearFilter", u"Ctrl+BkSp", PictureClearFilter, 0,
                                   &TformPropertyChoose::buttonClearFilterClick);
    actionCaseSensitive = makeAction(u"text.CaseSensitive", nullptr, PictureCaseSensitive, 1,
                                     &TformPropertyChoose::actionCaseSensitiveOnExecute);
    actionWholeWords = makeAction(u"text.WholeWords", nullptr, PictureWholeWords, 2,
                                  &TformPropertyChoose::actionWholeWordsOnExecute);
    actionHighlightFilter =
        makeAction(u"text.HighlightFilterResults", nullptr, PictureHighlightFilter, 3,
                   &TformPropertyChoose::actionHighlightFilterOnExecute);
    actionSingleLine = makeAction(u"text.SingleLine", nullptr, PictureSingleLine, 4,
                                  &TformPropertyChoose::actionSingleLineOnExecute);
}

void TformPropertyChoose::createFilterPanel() {
    panelFilter = makeDialogPanel(this, this, alTop, 33, 0, 2);
    // The filter line in a larger font than the dialog's (its controls take it).
    panelFilter->Font.Height = -13;
    panelFilter->FontChanged();
    buttonClearFilter = chooserButton(panelFilter, this, actionClearFilter, images, alLeft);
    buttonClearFilter->SetAlignWithMargins(true);
    buttonClearFilter->Margins = TMargins{2, 2, 2, 2};
    buttonClearFilter->SetWidth(29);
    // Replaces the handler chooserButton has set. The action would end in the same method.
    buttonClearFilter->OnClick = [this](TObject* s) { buttonClearFilterClick(s); };
    panelFilterLabel = makeDialogPanel(panelFilter, this, alLeft, 65, 0, -1);
    panelFilterLabel->SetCaption(u"text.Filter");
    panelFilterLabel->Alignment = taRightJustify;
    QV_Panel3 = makeDialogPanel(panelFilter, this, alClient, 0, 3, -1);
    // Right to left: each new alRight switch stands left of the previous.
    buttonHighlightFilter =
        chooserSwitch(QV_Panel3, this, actionHighlightFilter, images, alRight, BP_RIGHT);
    buttonWholeWords = chooserSwitch(QV_Panel3, this, actionWholeWords, images, alRight, BP_CENTER);
    buttonCaseSensitive =
        chooserSwitch(QV_Panel3, this, actionCaseSensitive, images, alRight, BP_LEFT);
    // Created after the switches and aligned to the client area, so it takes the width they leave.
    filterEdit = new TEdit(this);
    filterEdit->SetParent(QV_Panel3);
    filterEdit->SetAlign(alClient);
    // Setting the text from code must arrive here as well: buttonClearFilterClick, setInitialKey
    // and gridOnKeyPress only change the text and count on this handler to apply the filter.
    filterEdit->OnChange = [this](TObject* s) { filterEditOnChange(s); };
    filterEdit->OnKeyDown = [this](TObject* s, WORD& k, TShiftState shift) {
        filterEditOnKeyDown(s, k, shift);
    };
    filterEdit->OnKeyPress = [this](TObject* s, char16_t& k) { filterEditOnKeyPress(s, k); };
}

void TformPropertyChoose::createBottomPanel() {
    // Laid out by alignCheckboxes, which wraps the line when it is narrow.
    buttonSingleLine = chooserSwitch(panelBottom, this, actionSingleLine, images, alNone, BP_NONE);
    checkUsePropertySets = new TCheckBox(this);
    checkUsePropertySets->SetParent(panelBottom);
    checkUsePropertySets->SetCaption(u"text.UsePropertySets");
    checkShowAvailableProp = new TCheckBox(this);
    checkShowAvailableProp->SetParent(panelBottom);
    checkShowAvailableProp->SetCaption(u"text.ShowOnlyAvailableProperties");
    buttonCancel = new TButton(this);
    buttonCancel->SetParent(panelBottom);
    buttonCancel->SetCaption(u"text.Cancel");
    // Cancel makes Esc press this button, and its ModalResult closes the dialog without a handler.
    buttonCancel->Cancel = true;
    buttonCancel->ModalResult = mrCancel;
    buttonOk = new TButton(this);
    buttonOk->SetParent(panelBottom);
    buttonOk->SetCaption(u"text.OK");
    // OK has no ModalResult of its own, since buttonOkOnClick must first see that there is
    // something to return.
    buttonOk->OnClick = [this](TObject* s) { buttonOkOnClick(s); };
    buttonOk->SetTabOrder(buttonCancel->TabOrder()); // OK before Cancel, as they stand
    checkUsePropertySets->OnClick = [this](TObject* s) { checkUsePropertySetsOnClick(s); };
    checkShowAvailableProp->OnClick = [this](TObject* s) { checkShowAvailablePropOnClick(s); };
    panelBottom->OnResize = [this](TObject*) { alignCheckboxes(); };
}

void TformPropertyChoose::alignCheckboxes() {
    // SetHeight below can raise the panel's OnResize, which calls this method again; the flag ends
    // that inner call at once.
    if (layingOutBottom) return;
    layingOutBottom = true;
    // One line of the design's height: the single-line switch, the two
    // check boxes as wide as their captions, OK and Cancel at the right.
    // Where that line is too narrow the switch and the check boxes flow
    // over lines of their own above OK and Cancel, and the panel grows.
    constexpr int line = 31, gap = 8, buttonGap = 4, switchWidth = 25;
    const int border = panelBottom->BorderWidth();
    const int width = std::max(0, panelBottom->ClientWidth() - 2 * border);
    const int buttons = buttonOk->Width() + buttonGap + buttonCancel->Width();
    struct Item {
        TControl* control;
        QSize size;
    };
    std::vector<Item> items = {{buttonSingleLine, QSize(switchWidth, line)}};
    // The hint is the size the box wants for its current caption, so a longer translation makes
    // the line wrap earlier.
    for (TCheckBox* box : {checkUsePropertySets, checkShowAvailableProp})
        items.push_back({box, box->Widget()->sizeHint()});
    // A gap is counted after the last item too, which keeps it away from OK. With boxes of 150 and
    // 200 the sum is 33 + 158 + 208 = 399; with two buttons of 75 and their gap, 154 more, the
    // line needs 553.
    int oneLine = 0;
    for (const Item& item : items)
        oneLine += item.size.width() + gap;
    const bool wraps = oneLine + buttons > width;
    int row = 0, left = 0;
    for (const Item& item : items) {
        // The test for left > 0 keeps an item wider than the panel in the row where it already
        // stands first, instead of leaving an empty row above it. With the widths above and 300 to
        // fill, the switch and the first box end at 183, and the second would end at 391, so it
        // opens row 1.
        if (wraps && left > 0 && left + item.size.width() > width) {
            ++row;
            left = 0;
        }
        // Centres the item in its line: a box 17 high starts (31 - 17) / 2 = 7 below the top of
        // the row.
        const int top = border + row * line + (line - item.size.height()) / 2;
        item.control->SetBounds(border + left, top, item.size.width(), item.size.height());
        left += item.size.width() + gap;
    }
    // OK and Cancel share row 0 with the items if all fit, otherwise they take the row after the
    // last one used. In the example above that is row 2, and the panel becomes 3 * 31 plus two
    // borders high.
    const int buttonRow = wraps ? row + 1 : 0;
    const int buttonTop = border + buttonRow * line;
    buttonCancel->SetBounds(border + width - buttonCancel->Width(), buttonTop,
                            buttonCancel->Width(), line);
    buttonOk->SetBounds(buttonCancel->Left() - buttonGap - buttonOk->Width(), buttonTop,
                        buttonOk->Width(), line);
    // With a border of 4 a single line gives 2 * 4 + 31 = 39, the height createControls makes the
    // panel with.
    panelBottom->SetHeight(2 * border + (buttonRow + 1) * line);
    layingOutBottom = false;
}

// Needed only while the list is limited to the available properties, because chooserSource then
// reads the template's own map.
void TformPropertyChoose::loadProperties() {
    if (settings && settings->showAvailableProperties && app && app->current_template)
        app->current_template->loadPropertiesIfEmpty();
}

// --- The tree ---------------------------------------------------------------------------

void TformPropertyChoose::clearPropertyTree() {
    // The grid lets go of the nodes before they are deleted, or it would be left with dangling
    // pointers. It stays without a root until updateGrid gives it the new one.
    if (grid) grid->setRoot(nullptr);
    root->del_all_children();
}

// The heading belongs to the tree from here on. Its place directly under root is what marks it as
// a heading: an entry is recognised by having a parent and a grandparent.
Node* TformPropertyChoose::createLabelNode(const char* key) {
    auto* node = new Node(gui::hostText(key));
    root->add_last_child(node);
    return node;
}

// Builds everything anew from the settings and filterRegex, so both must be up to date before the
// call. updateGrid has to follow it.
void TformPropertyChoose::createPropertyTree() {
    clearPropertyTree();
    // When only the set of a property is to be changed, the rows are the sets that hold this
    // property; classifications and materials have no part in that.
    if (mode != PropertySet) {
        addClassifications();
        addMaterial();
    }
    // Without settings the dialog behaves as if sets were shown, a default that other methods here
    // repeat and that must stay the same in all of them.
    if (!settings || settings->usePropertySets)
        addPropertiesWithSets();
    else
        addPropertiesWithoutSets();
    sortPropertyTree();
}

namespace {
// Drops a heading that got no entry.
void dropEmptyHeading(Node* heading) {
    if (heading->first_child) return;
    const std::unique_ptr<Node> empty(heading); // its destructor takes it out of the tree
}
} // namespace

void TformPropertyChoose::addClassifications() {
    // The heading is put in before it is known whether the filter lets an entry through. This
    // fixes its place among the headings, and dropEmptyHeading removes it again if nothing came.
    Node* heading = createLabelNode("text.Classifications");
    if (app && app->plugin_id) {
        TStringList names;
        app->loadClassificationNames(names);
        for (int i = 0; i < names.Count(); ++i) {
            exporter::Property p;
            // The type is what tells such an entry from a property of the same name, both in the
            // tick key and in the set column.
            p.type = exporter::Type::Classification;
            p.name = names.Get(i);
            if (matchFilter(p, true)) heading->add_last_child(new Node(p));
        }
    }
    dropEmptyHeading(heading);
}

void TformPropertyChoose::addMaterial() {
    Node* heading = createLabelNode("text.Materials");
    exporter::Property p;
    p.type = exporter::Type::Material;
    // The single entry bears the translated word of its heading as its name, so the filter is
    // tested against the text the user sees.
    p.name = gui::hostText("text.Materials");
    if (matchFilter(p, false)) heading->add_last_child(new Node(p));
    dropEmptyHeading(heading);
}

namespace {
// The template's own map is used only if its selector is narrower than All and the user wants just
// the available properties; otherwise it is the plugin's full map. The result points into those
// objects and is meant to be walked at once, not kept. It is null without a plugin.
const objects::PropertyMap* chooserSource(Plugin* app, const Settings* settings) {
    if (!app) return nullptr;
    const exporter::Exporter* t = app->current_template.get();
    if (t && t->selector.mode != predicate::Mode::All && settings &&
        settings->showAvailableProperties)
        return &t->properties;
    return &app->property_map;
}
} // namespace

void TformPropertyChoose::addPropertiesWithSets() {
    Node* heading = createLabelNode("text.Properties");
    if (const objects::PropertyMap* source = chooserSource(app, settings)) {
        for (const auto& [key, data] : *source) {
            const exporter::Property p(data);
            // Leaves one row per source entry of this name, so the user in fact chooses between
            // its sets.
            if (mode == PropertySet && p.name != initialProperty.name) continue;
            if (!matchFilter(p, true)) continue;
            heading->add_last_child(new Node(data));
        }
    }
    dropEmptyHeading(heading);
}

void TformPropertyChoose::addPropertiesWithoutSets() {
    Node* heading = createLabelNode("text.Properties");
    if (const objects::PropertyMap* source = chooserSource(app, settings)) {
        // One row per name: emplace does not replace an entry that is there. If "Width" occurs in
        // sets A and B and A comes first in the source, the row shows the value and unit from A.
        // The pointers lead into the source map and are used only within this block.
        std::map<UnicodeString, const objects::Property*> first;
        for (const auto& [key, data] : *source) {
            const UnicodeString name = data.name ? data.name : u"";
            if (mode == PropertySet && name != initialProperty.name) continue;
            first.emplace(name, &data);
        }
        for (const auto& [name, data] : first) {
            const exporter::Property p(*data);
            // The set is not searched because its column is hidden; a row kept for a match in its
            // set would look like a mistake.
            if (matchFilter(p, false)) heading->add_last_child(new Node(*data));
        }
    }
    dropEmptyHeading(heading);
}

// Sorts the entries within each heading and leaves the headings in the order they were added. A
// sort column other than the name means the set.
void TformPropertyChoose::sortPropertyTree() {
    const bool byName = !settings || settings->propertyWindowSortColumn == ColName;
    const bool ascending = !settings || settings->propertyWindowSortAscending;
    for (Smp_Node* heading = root->first_child; heading; heading = heading->next) {
        // The pointers are collected first, because relinking the nodes during the walk would
        // break the chain being followed.
        std::vector<Node*> children;
        for (Smp_Node* c = heading->first_child; c; c = c->next)
            children.push_back(static_cast<Node*>(c));
        std::stable_sort(children.begin(), children.end(), [&](Node* a, Node* b) {
            const int r =
                byName ? compareInLocale(a->name, b->name) : compareInLocale(a->set, b->set);
            // Descending negates the result instead of reversing the list, so entries that compare
            // equal keep the order they were added in, whichever direction is chosen.
            return (ascending ? r : -r) < 0;
        });
        // The old sibling links of the whole group are undone before the first child is appended
        // again; a link left over would mix the old order into the new one.
        for (Node* c : children)
            c->remove_prev_next_links();
        for (Node* c : children)
            heading->add_last_child(c);
    }
}

// --- The grid ------------------------------------------------------------------------------

void TformPropertyChoose::initGrid() {
    INIT_GRID init{};
    init.ColCount = 6;
    init.RowCount = 2;
    init.AlignColId = -2;
    init.FixedCols = 1;
    init.FixedRows = 1;
    std::snprintf(init.Id, sizeof init.Id, "%s", "GridPropertyChoose");
    init.TreeColId = ColName;
    grid->init_grid(&init, chooserColumns, root->first_child);
    for (int id : {ColName, ColSet, ColValue})
        if (QV_column* c = grid->Columns().Column(id)) c->Align = true;
    // Tick boxes serve only the choice of several properties. In the other modes the current row
    // is the choice, so the whole row is selected.
    if (mode != MultipleProperties) {
        grid->setColHidden(ColCheck, true);
        grid->setUseChecks(false);
        grid->SetOptions(grid->Options() | goRowSelect);
    }
    grid->setShowButtonAndMenu(false);
    updateGrid();
}

void TformPropertyChoose::updateGrid() {
    // root itself is not shown: its first child and that one's siblings are the top rows. With
    // nothing to show this is null.
    grid->setRoot(root->first_child);
    if (settings) {
        grid->setSortColId(settings->propertyWindowSortColumn);
        grid->setSortColType(settings->propertyWindowSortAscending ? sctUp : sctDown);
    }
    grid->setColHidden(ColSet, settings && !settings->usePropertySets);
    grid->ForceRedraw();
    // These three go in this order after the new tree is in place: the first may move the current
    // row, the second works out the ticks of the headings, and the button depends on the row and
    // the ticks.
    selectChildIfLabelIsSelected();
    calcHeaderCheckboxState();
    setButtonsState();
}

void TformPropertyChoose::loadSettings() {
    if (!settings) return;
    // Setting a check box from code can raise its OnClick. The flag keeps those handlers from
    // writing the settings back and rebuilding the tree while the boxes are being filled.
    loadingSettings = true;
    showSettings();
    checkUsePropertySets->SetChecked(settings->usePropertySets);
    checkShowAvailableProp->SetChecked(settings->showAvailableProperties);
    loadingSettings = false;
}

// Copies the settings to the actions, which the menu shows, and to the buttons. The handlers
// change the setting first and then call this, so that menu and button agree.
void TformPropertyChoose::showSettings() {
    if (!settings) return;
    const std::pair<TAction*, bool> switches[] = {
        {actionCaseSensitive, settings->filterCaseSensitive},
        {actionWholeWords, settings->filterWholeWords},
        {actionHighlightFilter, settings->filterHighlightResults},
        {actionSingleLine, settings->singleLineProperty},
    };
    for (auto [action, on] : switches)
        action->SetChecked(on);
    buttonCaseSensitive->SetDown(settings->filterCaseSensitive);
    buttonWholeWords->SetDown(settings->filterWholeWords);
    buttonHighlightFilter->SetDown(settings->filterHighlightResults);
    buttonSingleLine->SetDown(settings->singleLineProperty);
    grid->setOneLineList(settings->singleLineProperty);
}

void TformPropertyChoose::createCaption() {
    switch (mode) {
    case SingleProperty:
        // An empty initial name means that a new column is being added; otherwise the name of the
        // column to be changed follows the title.
        SetCaption(initialProperty.name.empty()
                       ? gui::hostText("text.AddColumn")
                       : gui::hostText("text.ChangeColumn") + u": " + initialProperty.name);
        break;
    case PropertySet:
        SetCaption(gui::hostText("text.ChangePropertySet") + u": " + initialProperty.name);
        break;
    case MultipleProperties:
        SetCaption(gui::hostText("text.AddColumns"));
        break;
    }
}

// --- The filter ----------------------------------------------------------------------------

bool TformPropertyChoose::matchFilter(const exporter::Property& property, bool withSet) const {
    // No regex means no filter, a rule that the highlighting and the colour of the filter panel
    // follow too.
    if (!filterRegex) return true;
    if (filterRegex->search(property.name)) return true;
    return withSet && filterRegex->search(property.set);
}

void TformPropertyChoose::createRegex(const UnicodeString& text) {
    // Reset first, so that an empty text leaves no filter behind instead of the previous one.
    filterRegex.reset();
    if (text.empty()) return;
    filterRegex = utils::createRegex(text, settings && settings->filterCaseSensitive,
                                     settings && settings->filterWholeWords);
}

void TformPropertyChoose::updateFilter() {
    // The regex must be new before the tree is built, since the entries are tested against it as
    // they are added.
    createRegex(filterEdit->Text());
    createPropertyTree();
    updateGrid();
    const TColor before = panelFilter->Color();
    if (filterRegex)
        panelFilter->SetColor(chooserFilterYellow);
    else if (vcl_qv::Window::updateDesign)
        vcl_qv::Window::updateDesign->updatePanel(panelFilter); // the theme's colour again
    else
        panelFilter->SetColor(clBtnFace);
    // The pictures are redrawn only when the colour has really changed: the first letter typed
    // turns the panel yellow, the second finds it yellow already and skips the work.
    if (panelFilter->Color() != before) redrawPictures();
}

UnicodeString TformPropertyChoose::getHighlightedText(const UnicodeString& text) const {
    return filterRegex ? utils::highlightMatches(*filterRegex, text) : text;
}

void TformPropertyChoose::setInitialKey(char16_t key) {
    // Characters below 32 and 127 are control characters and start no filter. The 0 passed for "no
    // key" falls under this as well.
    if (key >= 32 && key != 127) filterEdit->SetText(UnicodeString(1, key));
}

// --- Check boxes ---------------------------------------------------------------------------

TformPropertyChoose::CheckKey TformPropertyChoose::keyOf(const Node& node) {
    // Value and unit are left out: a tick belongs to the type, set and name. A node made anew by a
    // rebuild therefore finds its tick again.
    return {int32_t(node.type), node.set, node.name};
}

// Returns 0 for none ticked, 1 for all, 2 for mixed; -1 means that no child has been seen yet.
// Children with 1, 1, 0 lead through 1 and 1 to 2, and from 2 no later child leads back. On the
// way it stores the state of each child that has children, which gridOnCellData reads for the
// headings.
int32_t TformPropertyChoose::getCheckboxState(Node* node) {
    int32_t state = -1;
    for (Smp_Node* c = node->first_child; c; c = c->next) {
        auto* child = static_cast<Node*>(c);
        int32_t s;
        if (child->first_child) {
            s = getCheckboxState(child);
            child->checkState = s;
        } else {
            s = isChecked(*child) ? 1 : 0;
        }
        if (state < 0)
            state = s;
        else if (state != s)
            state = 2;
    }
    return state < 0 ? 0 : state;
}

// Besides the header box this refreshes the stored states of the headings, so it must run after
// each change of ticks or tree and before the grid paints.
void TformPropertyChoose::calcHeaderCheckboxState() {
    headerCheckState = getCheckboxState(root.get());
}

// Goes down to the leaves and records the tick there; the state of a heading is worked out from
// them. Only nodes now in the tree are reached, so entries hidden by the filter keep their ticks.
void TformPropertyChoose::checkNodes(Node* node, bool check) {
    if (!node->first_child) {
        if (check)
            checkedNodes[keyOf(*node)] = node->property();
        else
            checkedNodes.erase(keyOf(*node));
        return;
    }
    for (Smp_Node* c = node->first_child; c; c = c->next)
        checkNodes(static_cast<Node*>(c), check);
}

bool TformPropertyChoose::spaceTypesIntoFilter() const {
    // Both parts are needed: with an empty filter, or after the user has moved to a row, a space
    // is meant for the tick box.
    return typingFilter && !filterEdit->Text().empty();
}

bool TformPropertyChoose::isMoveKey(uint16_t key) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        return true;
    default:
        return false;
    }
}

void TformPropertyChoose::gridOnCheckboxClick(TObject*, GridCellData& cell) {
    // A space in the middle of typed filter text is the filter's, not a tick
    // of whichever row the filter left current.
    if (cell.checkButton == gcbSpace && spaceTypesIntoFilter()) return;
    // Row 0 is the header, whose box stands for the whole tree. nodeOfRow would give null for it.
    Node* node = cell.row == 0 ? root.get() : nodeOfRow(cell.row);
    if (!node) return;
    // Only a fully ticked box is cleared. A mixed one counts as not ticked, so a click on it ticks
    // everything below.
    checkNodes(node, cell.checkState != gcbChecked);
    calcHeaderCheckboxState();
    setButtonsState();
    grid->Invalidate();
}

// --- Rows and the choice ---------------------------------------------------------------------

Node* TformPropertyChoose::nodeOfRow(int row) {
    // A negative row stands for the current one. Rows within the fixed header have no node and
    // give null.
    if (row < 0) row = grid->Row();
    if (row < grid->FixedRows()) return nullptr;
    return static_cast<Node*>(grid->getNode(row));
}

bool TformPropertyChoose::isSomethingSelected(int row) {
    const Node* node = nodeOfRow(row);
    // The parent of an entry is a heading, and that one's parent is root. A heading has root as
    // its parent, which has none, so the second test fails.
    return node && node->parent && node->parent->parent; // an entry, not a heading
}

// OK, Enter, double click and run all ask this before they accept. With several properties
// allowed, ticks are enough even if the current row is a heading.
bool TformPropertyChoose::hasChoice() {
    return isSomethingSelected() || (mode == MultipleProperties && isSomethingChecked());
}

void TformPropertyChoose::selectChildIfLabelIsSelected() {
    Node* node = nodeOfRow();
    // Moves from a heading to its first entry, so that after a rebuild there is a row that can be
    // chosen.
    if (node && !(node->parent && node->parent->parent) && node->first_child)
        grid->select_node(node->first_child, false);
}

void TformPropertyChoose::selectInitialProperty() {
    if (initialProperty.name.empty() || !root->first_child) return;
    // Without sets the name alone decides, because the one row of that name may have been made
    // from another set than the initial one.
    const bool sets = !settings || settings->usePropertySets;
    for (Smp_Node* n = root->first_child; n; n = n->get_next()) {
        auto* node = static_cast<Node*>(n);
        if (node->name == initialProperty.name && (!sets || node->set == initialProperty.set) &&
            node->parent && node->parent->parent) {
            grid->select_node(node, true);
            break;
        }
    }
    setButtonsState();
}

void TformPropertyChoose::setButtonsState(int row) {
    // gridOnSelectCell passes the row being selected, since the grid may still report the old one
    // as current at that moment. The other callers mean the current row.
    const bool choice =
        isSomethingSelected(row) || (mode == MultipleProperties && isSomethingChecked());
    if (buttonOk) buttonOk->SetEnabled(choice);
}

exporter::Property TformPropertyChoose::getCurrentProperty() {
    Node* node = nodeOfRow();
    if (!node) return {};
    exporter::Property p = node->property();
    // With sets hidden, the set in the node is merely that of the first source entry found, which
    // the user has not seen or chosen.
    if (settings && !settings->usePropertySets) p.set.clear();
    return p;
}

// Ticks take precedence over the current row, which counts only if nothing is ticked. The list is
// replaced, not added to.
void TformPropertyChoose::copyCheckedProperties(std::vector<exporter::Property>& list) {
    list.clear();
    if (!checkedNodes.empty()) {
        const bool sets = !settings || settings->usePropertySets;
        std::set<std::pair<int32_t, UnicodeString>> names; // without sets: each name once
        for (const auto& [key, property] : checkedNodes) {
            exporter::Property p = property;
            if (!sets) {
                p.set.clear();
                // "Width" may have been ticked in sets A and B before sets were switched off. Both
                // ticks are still stored, but once the sets are cleared they mean the same column,
                // so the second is skipped.
                if (!names.emplace(int32_t(p.type), p.name).second) continue;
            }
            list.push_back(std::move(p));
        }
        return;
    }
    exporter::Property current = getCurrentProperty();
    if (!current.name.empty() && isSomethingSelected()) list.push_back(std::move(current));
}

// --- Handlers --------------------------------------------------------------------------------

void TformPropertyChoose::formOnShow(TObject*) {
    // A first key was put into the filter before the dialog was shown, so the initial property may
    // be filtered out; the current row then stays as it is.
    selectInitialProperty();
    if (grid->CanFocus()) grid->SetFocus();
}

void TformPropertyChoose::checkUsePropertySetsOnClick(TObject*) {
    if (loadingSettings || !settings) return;
    settings->usePropertySets = checkUsePropertySets->Checked();
    createPropertyTree();
    updateGrid();
}

void TformPropertyChoose::checkShowAvailablePropOnClick(TObject*) {
    if (loadingSettings || !settings) return;
    settings->showAvailableProperties = checkShowAvailableProp->Checked();
    // The template's map must be filled before the tree is built from it. Switching the option off
    // needs no loading.
    if (settings->showAvailableProperties) loadProperties();
    createPropertyTree();
    updateGrid();
}

void TformPropertyChoose::gridOnCellData(TObject*, GridCellData& cell) {
    if (cell.row == 0) {
        if (cell.colId == ColCheck) {
            cell.AddStateFlag(GCS_CHECKBOX);
            cell.checkState = GridCheckboxState(headerCheckState);
            cell.text.clear();
        } else {
            // The text comes in as the key from chooserColumns and is replaced by its translation.
            cell.text = gui::hostText(win::wide_to_utf8(cell.text).c_str());
        }
        return;
    }
    Node* node = reinterpret_cast<Node*>(cell.tag);
    // A row without a node occurs when the tree is empty, for example if the filter matches
    // nothing.
    if (!node) {
        cell.SetEmptyText(gui::hostText("text.NoData"));
        return;
    }
    const bool heading = !(node->parent && node->parent->parent);
    const bool highlight = filterRegex && settings && settings->filterHighlightResults;
    switch (cell.colId) {
    case ColNone:
        cell.cellType = gctHeaderStyle;
        return;
    case ColCheck:
        cell.AddStateFlag(GCS_CHECKBOX);
        // A heading shows the state stored by the last getCheckboxState, an entry looks itself up
        // among the ticks.
        cell.checkState =
            GridCheckboxState(node->first_child ? node->checkState : (isChecked(*node) ? 1 : 0));
        break;
    case ColName:
        cell.text = highlight ? getHighlightedText(node->name) : node->name;
        if (heading) {
            cell.AddStateFlag(GCS_BOLD);
            // Navy where it reads on the row the theme gives the heading;
            // black or white where it would not (a dark theme).
            cell.UpdateFontAndColors();
            const uint32_t back = uint32_t(ColorToRGB(cell.textElem.backColor));
            // By the usual WCAG formula navy has a contrast of about 16 on white and about 1.3 on
            // black, so 4.5, the standard's minimum for normal text, keeps it on light rows and
            // drops it on dark ones.
            cell.textColor = contrast_ratio(uint32_t(chooserNavy), back) >= 4.5
                                 ? chooserNavy
                                 : TColor(readable_text_color(back));
        }
        break;
    case ColSet: {
        // A classification has no set of its own, so the column names its kind instead.
        const UnicodeString set = node->type == exporter::Type::Classification
                                      ? gui::hostText("text.Classifications")
                                      : node->set;
        cell.text = highlight ? getHighlightedText(set) : set;
        break;
    }
    case ColValue:
        cell.text = node->value;
        cell.textColor = GreyText;
        break;
    case ColUnit:
        cell.text = node->unit;
        cell.textColor = GreyText;
        break;
    default:
        break;
    }
    // The marks below, for the initial property and for existing columns, concern entries only.
    if (heading) return;
    const bool sets = !settings || settings->usePropertySets;
    if (cell.colId >= ColName && node->name == initialProperty.name &&
        (!sets || node->set == initialProperty.set))
        cell.AddStateFlag(GCS_BOLD);
    if (app && app->current_template) {
        for (const auto& column : app->current_template->columns.items) {
            if (column->name != node->name) continue;
            // Marks an entry that the current template already shows as a column. An entry without
            // a set is matched by its name alone.
            if (node->set.empty() || node->set == column->set) cell.AddStateFlag(GCS_GLASS);
            break;
        }
    }
}

void TformPropertyChoose::filterEditOnChange(TObject*) {
    updateFilter();
}

void TformPropertyChoose::filterEditOnKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    if (key == VK_BACK && (shift & ssCtrl)) {
        filterEdit->SetText(u"");
        // Zero tells the edit that the key is dealt with, so it does not delete anything itself.
        key = 0;
    }
}

void TformPropertyChoose::filterEditOnKeyPress(TObject*, char16_t& key) {
    // Windows sends Ctrl+Backspace a second time as character 127, which would otherwise end up in
    // the text.
    if (key == 127) key = 0;
}

void TformPropertyChoose::gridOnClickHead(TObject*, int col, int) {
    // Works with the column's id, because the index depends on which columns are present.
    const int id = grid->get_col_id(col);
    if (!settings || (id != ColName && id != ColSet)) return;
    // A second click on the same column reverses the direction; a click on the other one keeps the
    // direction and changes only the column.
    if (settings->propertyWindowSortColumn == id)
        settings->propertyWindowSortAscending = !settings->propertyWindowSortAscending;
    else
        settings->propertyWindowSortColumn = id;
    createPropertyTree();
    updateGrid();
}

void TformPropertyChoose::gridOnSelectCell(TObject*, int, int row, bool&) {
    setButtonsState(row);
}

void TformPropertyChoose::gridOnBeforeDblClick(TObject*) {
    // The cell under the mouse, not the current one: a double click on a
    // header (which sorts) or on the fixed column leaves the current row
    // where it was, and chooses nothing.
    int col = -1, row = -1;
    grid->getCellFromCursor(col, row);
    // The tick column is left out too: two quick clicks there are meant for the box and should not
    // close the dialog.
    if (col < 0 || row < grid->FixedRows() || col < grid->FixedCols() ||
        grid->get_col_id(col) == ColCheck)
        return;
    if (hasChoice()) SetModalResult(mrOk);
}

void TformPropertyChoose::gridOnKeyPress(TObject*, char16_t& key) {
    // Returning with the key unchanged leaves the space to the grid, which then reports it to
    // gridOnCheckboxClick. The same test of the filter stands there, so the two must agree on who
    // gets the space.
    if (key == u' ' && grid->getCurrentColId() == ColCheck && !spaceTypesIntoFilter()) return;
    if (key == u'\r') {
        if (hasChoice()) SetModalResult(mrOk);
        key = 0;
        return;
    }
    UnicodeString text = filterEdit->Text();
    // Typing in the list edits the filter: with "wi" in it, "d" makes "wid", Backspace makes "wi"
    // again, and 127, from Ctrl+Backspace, empties it.
    if (key == 127)
        text.clear();
    else if (key == u'\b') {
        if (text.empty()) {
            // Nothing to delete: the key is used up without setting the text, which spares a
            // rebuild of the tree.
            key = 0;
            return;
        }
        text.pop_back();
    } else if (key >= 32)
        text += key;
    else
        return;
    // The key is taken from the grid so that it is not acted on twice. Other control characters
    // have returned above and stay with the grid.
    key = 0;
    filterEdit->SetText(text);
    typingFilter = true;
}

void TformPropertyChoose::buttonOkOnClick(TObject*) {
    if (hasChoice()) SetModalResult(mrOk);
}

void TformPropertyChoose::buttonClearFilterClick(TObject*) {
    filterEdit->SetText(u"");
}

void TformPropertyChoose::actionCaseSensitiveOnExecute(TObject*) {
    if (!settings) return;
    settings->filterCaseSensitive = !settings->filterCaseSensitive;
    showSettings();
    // The case option is built into the regex, so the filter has to be made again and the tree
    // with it.
    updateFilter();
}

void TformPropertyChoose::actionWholeWordsOnExecute(TObject*) {
    if (!settings) return;
    settings->filterWholeWords = !settings->filterWholeWords;
    showSettings();
    updateFilter();
}

void TformPropertyChoose::actionHighlightFilterOnExecute(TObject*) {
    if (!settings) return;
    settings->filterHighlightResults = !settings->filterHighlightResults;
    showSettings();
    // Highlighting changes only how the cells are painted, not which rows there are, so a repaint
    // is enough.
    grid->Invalidate();
}

void TformPropertyChoose::actionSingleLineOnExecute(TObject*) {
    if (!settings) return;
    settings->singleLineProperty = !settings->singleLineProperty;
    showSettings();
    grid->ForceRedraw();
}

// --- Entry points ---------------------------------------------------------------------------

bool TformPropertyChoose::run(Plugin* plugin, DialogMode mode, const exporter::Property& initial,
                              char16_t key, const std::function<void(TformPropertyChoose&)>& onOk) {
    auto* dialog = vcl_create<TformPropertyChoose>(plugin, mode, initial);
    // Frees the dialog on leaving the function, also if an exception comes out of ShowModal or
    // onOk. onOk runs before that and can still read the nodes.
    struct Ending {
        TformPropertyChoose* dialog;
        ~Ending() { dialog->Free(); }
    } ending{dialog};
    dialog->setInitialKey(key);
    // hasChoice is asked once more, so that onOk runs only with something to return.
    const bool ok = dialog->ShowModal() == mrOk && dialog->hasChoice();
    if (ok) onOk(*dialog);
    return ok;
}

bool TformPropertyChoose::getMultipleProperties(Plugin* plugin,
                                                std::vector<exporter::Property>& list) {
    // If the dialog is cancelled, the caller's list stays as it was.
    return run(plugin, MultipleProperties, {}, 0,
               [&](TformPropertyChoose& d) { d.copyCheckedProperties(list); });
}

bool TformPropertyChoose::getProperty(Plugin* plugin, exporter::Property& property, char16_t key) {
    // The property goes in as the initial choice and comes back as the result; after a cancel it
    // is unchanged.
    return run(plugin, SingleProperty, property, key,
               [&](TformPropertyChoose& d) { property = d.getCurrentProperty(); });
}

bool TformPropertyChoose::getPropertySet(Plugin* plugin, exporter::Property& property,
                                         char16_t key) {
    // The rows are limited to entries with the name passed in, so the name stays and the set,
    // value and unit come from the chosen row.
    return run(plugin, PropertySet, property, key,
               [&](TformPropertyChoose& d) { property = d.getCurrentProperty(); });
}

} // namespace gui
