/*
 * Builds a tree grid with its tool bar, menus and in-cell editors, and shows one group of
 * conditions in it. createControls makes the controls and initControls lays out the columns and
 * fills the lists; after that, updateView turns the group in root into a tree of nodes and hands
 * it to the grid. The grid asks for cell contents through gridOnCellData, which reads the node and
 * its condition each time. Each cursor move runs gridOnSelectCell, which sets currentGroup, the
 * row's editors and the action states. The grid and the nodes hold plain pointers, so the grid
 * must drop the old tree before it is freed, and the tree must be rebuilt when conditions are
 * added, removed or moved.
 */
#include "gui/predicate_panel.h"

#include "controls/qv_captionpanel.h"
#include "controls/qv_combo.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gfx.h"
#include "gui/tool_bar.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "plugin/plugin.h"

namespace gui {

namespace {

using predicate::Type;

constexpr TColor PanelSilver = TColor(0xC0C0C0);
// A TColor holds blue, green and red from the high byte down, so 0xFFF8F2 is blue FF, green F8 and
// red F2: a very pale blue.
constexpr TColor GroupBackground = TColor(0xFFF8F2);

// A null condition gives None, so placeholder rows can go through the same type tests as real ones
// without a separate null check.
Type typeOf(const predicate::Predicate* p) {
    return p ? p->getType() : Type::None;
}

// A condition that compares a value (a predicate::PredicateWithValue).
bool isValueType(Type type) {
    // Callers cast to predicate::PredicateWithValue when this returns true, so a type may be
    // listed in the first block only if its class derives from that one. There is no default case,
    // which lets a compiler that checks enum switches point out a type added later.
    switch (type) {
    case Type::Entity:
    case Type::SimpleProperty:
    case Type::Name:
    case Type::Description:
    case Type::PropertyName:
    case Type::PropertyValue:
    case Type::Material:
    case Type::ClassificationName:
    case Type::ClassificationReference:
        return true;
    case Type::None:
    case Type::Property:
    case Type::Selector:
    case Type::Include:
    case Type::Exclude:
    case Type::And:
    case Type::Or:
    case Type::List:
    case Type::Classification:
        return false;
    }
    return false;
}

// The two parts of a property or classification condition: their type is
// fixed by the condition they belong to.
bool isPartType(Type type) {
    return type == Type::PropertyName || type == Type::PropertyValue ||
           type == Type::ClassificationName || type == Type::ClassificationReference;
}

// A condition made of two parts, whose own operation and value are theirs.
bool hasParts(Type type) {
    return type == Type::Property || type == Type::Classification;
}

// The items of the type list carry their type as the item's number.
Type itemType(const QV_combo* combo, int item) {
    // Works for the type list only: the AND/OR list stores a mode in the same place, and the
    // operation list an operation number.
    return static_cast<Type>(combo->ItemObject(item));
}

// The standard items of the type list: caption key and type.
struct TypeItem {
    const char* key;
    Type type;
};
// The eight entries take the indexes 0 to 7, so LastStandardTypeItem is 7 and the model's property
// names start at 8. SimpleProperty must stay out of this table: comboTypeOnDrawItem tells a
// property name from a standard type by it.
constexpr TypeItem typeItems[] = {
    {"text.Entity", Type::Entity},
    {"text.Property", Type::Property},
    {"text.Name", Type::Name},
    {"text.Description", Type::Description},
    {"text.Material", Type::Material},
    {"text.Classification", Type::Classification},
    {"text.OR", Type::Or},
    {"text.AND", Type::And},
};
// The last standard item, underlined in the list.
constexpr int LastStandardTypeItem = int(std::size(typeItems)) - 1;

// The items of the AND/OR list: their index is the group's mode.
constexpr int AndOrItemOr = predicate::Bool::OrMode;
// fillComboAndOr adds OR first and AND second, so using the mode as an index needs OrMode to be 0
// and AndMode to be 1.
constexpr int AndOrItemAnd = predicate::Bool::AndMode;

// getOperationString uses the number of the predicate::Operation as the index here, so the order
// must follow that enum. NotMatch stands at index 4, which gives five text operations.
const char* const operationKeys[] = {
    "operation.Any",          "operation.Equal",    "operation.NotEqual",
    "operation.Match",        "operation.NotMatch", "operation.Greater",
    "operation.GreaterEqual", "operation.Lower",    "operation.LowerEqual",
};
// The operations a text compares with come first.
constexpr int StringOperationCount = int(predicate::Operation::NotMatch) + 1;

// The grid's columns; the id of a column is its position.
const GRID_COLUMN predicateColumns[] = {
    {nullptr, nullptr, nullptr, 30, false},
    {"Type", u"column.Type", u"88888888888888888888888888", 0, false},
    {"Operation", u"column.Operation", u"888888888", 70, false},
    {"Value", u"column.Value", u"88888888888888888", 0, false},
    {"Color", u"column.Color", nullptr, 40, false},
    {"WithChildren", u"column.WithChildren", nullptr, 50, false},
    {"Active", u"column.Active", u"888", 50, false},
};

} // namespace

// --- Panel and ObjectCountPanel -----------------------------------------------------

void Panel::setParentControl(TWinControl* parent, TAlign alignment) {
    // Both fields are set before createControls because the override reads them to place its main
    // panel. The call is virtual, so it cannot be made from a base class constructor.
    parentControl = parent;
    align = alignment;
    createControls();
}

void ObjectCountPanel::notifyChange() {
    // The last count no longer fits a changed selector, so it is dropped together with setting the
    // flag. Both fields are set before the first callback, so a handler that reads the panel sees
    // the new state.
    modified = true;
    objectCount = -1;
    if (onObjectCountChanged) onObjectCountChanged(this, -1);
    if (onModified) onModified(this, modified);
}

// Leaves modified alone: showing or clearing a count is not a change to the selector.
void ObjectCountPanel::reportCount(int count) {
    objectCount = count;
    if (onObjectCountChanged) onObjectCountChanged(this, count);
}

// --- PredicatePanel: building ---------------------------------------------------------

PredicatePanel::PredicatePanel(bool include) : isInclude(include) {}

PredicatePanel::~PredicatePanel() {
    // The grid keeps node pointers until its next rebuild: it lets go first.
    if (grid) grid->setRoot(nullptr);
    // If the controls ended before the panel, controlsEnding has already set grid to null and only
    // the tree is left to free here.
    rootNode.reset();
}

// Forgets the pointers without deleting anything, as the VCL owners free the controls. root,
// rootNode and collapsed stay as they are. Methods that test grid, comboType or actionAdd first
// then do nothing with the controls.
void PredicatePanel::controlsEnding() {
    // The grid is ending (it holds no node it could use again).
    mainPanel = andOrHolder = nullptr;
    toolBar = nullptr;
    comboAndOr = nullptr;
    grid = nullptr;
    comboType = comboOperation = comboValue = nullptr;
    actionAdd = actionRemove = actionMoveUp = actionMoveDown = nullptr;
    actionShowMatched = actionShowUnmatched = actionSelect = nullptr;
    actionUpdateColors = actionRestoreDefaultColors = nullptr;
    buttons.clear();
    gridMenu = colorMenu = nullptr;
}

// mainPanel belongs to parentControl, and the other controls belong to mainPanel directly or
// through the tool bar, so they end with the parent. The column editors are not attached here but
// in initControls.
void PredicatePanel::createControls() {
    mainPanel = new QV_Panel(parentControl);
    mainPanel->SetParent(parentControl);
    mainPanel->SetAlign(align);
    mainPanel->SetBevelOuter(bvNone);

    grid = new QV_tree_grid(mainPanel);
    grid->SetParent(mainPanel);
    grid->SetAlign(alClient);
    grid->DblClickActivateEditor = true;
    // The watch has to exist before it is registered with the grid. It is a component because
    // FreeNotification reports the end of a control to components.
    controlsWatch = std::make_unique<ControlsWatch>([this] { controlsEnding(); });
    grid->FreeNotification(controlsWatch.get());
    grid->OnCellData = [this](TObject* s, GridCellData& c) { gridOnCellData(s, c); };
    grid->OnCellFinish = [this](TObject* s, TCanvas* canvas, TRect r, GridCellData& c) {
        gridOnCellFinish(s, canvas, r, c);
    };
    grid->OnSelectCell = [this](TObject* s, int col, int row, bool& can) {
        gridOnSelectCell(s, col, row, can);
    };
    grid->OnSelectNextCell = [this](TObject* s, int col, int row, int& nc, int& nr, char16_t k) {
        gridOnSelectNextCell(s, col, row, nc, nr, k);
    };
    grid->OnExpandCollapse = [this](TObject* s, Smp_Node* n, bool e) {
        return gridOnExpandCollapse(s, n, e);
    };
    grid->OnCheckboxClick = [this](TObject* s, GridCellData& c) { gridOnCheckboxClick(s, c); };
    grid->OnCustomEditor = [this](TObject* s, GridEditorCell& c) { gridOnCustomEditor(s, c); };

    // An owner-drawn list calls OnDrawItem for its items, which is what allows the bold types and
    // the dividing line.
    comboType = new QV_combo(mainPanel, csOwnerDrawFixed);
    comboType->SetDropDownCount(25);
    comboType->OnCloseUp = [this](TObject* s) { comboOnCloseUp(s); };
    comboType->OnEnter = [this](TObject* s) { comboTypeOnEnter(s); };
    comboType->OnExit = [this](TObject* s) { comboTypeOnExit(s); };
    comboType->OnKeyDown = [this](TObject* s, WORD& k, TShiftState) { comboTypeOnKeyDown(s, k); };
    comboType->OnDrawItem = [this](TWinControl* control, int index, const TRect& rect,
                                   TOwnerDrawState state) {
        comboTypeOnDrawItem(control, index, rect, state);
    };

    comboOperation = new QV_combo(mainPanel, csDropDownList);
    comboOperation->SetDropDownCount(20);
    comboOperation->OnCloseUp = [this](TObject* s) { comboOnCloseUp(s); };
    comboOperation->OnEnter = [this](TObject* s) { comboOperationOnEnter(s); };
    comboOperation->OnExit = [this](TObject* s) { comboOperationOnExit(s); };
    comboOperation->OnKeyDown = [this](TObject* s, WORD& k, TShiftState) {
        comboOperationOnKeyDown(s, k);
    };

    comboValue = new QV_combo(mainPanel);
    comboValue->SetDropDownCount(16);
    comboValue->OnEnter = [this](TObject* s) { comboValueOnEnter(s); };
    comboValue->OnExit = [this](TObject* s) { comboValueOnExit(s); };

    toolBar = new ToolBar(mainPanel, mainPanel, 38, 3);
    toolBar->Tag = 1;

    andOrHolder = new QV_Panel(toolBar);
    andOrHolder->SetWidth(68);
    andOrHolder->Tag = 1;
    andOrHolder->SetBevelOuter(bvNone);
    toolBar->addControl(andOrHolder, alLeft);
    comboAndOr = new TComboBox(andOrHolder, csDropDownList);
    comboAndOr->SetParent(andOrHolder);
    comboAndOr->SetBounds(5, 5, 56, 21);
    comboAndOr->OnChange = [this](TObject* s) { comboAndOrOnChange(s); };

    // Turns a handler method into an action owned by mainPanel. The image number refers to the
    // list that setImages hands out later, and -1 stands for no image. The texts are looked up
    // once, when the action is made.
    auto panelAction = [this](const char* caption, const char* hint, const char16_t* shortcut,
                              int image, void (PredicatePanel::*handler)(TObject*)) {
        return makeAction(mainPanel, nullptr, {hostText(caption), hostText(hint), shortcut, image},
                          [this, handler](TAction* sender) { (this->*handler)(sender); });
    };
    actionAdd =
        panelAction("text.Insert", "text.Insert", u"Ins", 0, &PredicatePanel::buttonAddOnClick);
    actionRemove =
        panelAction("text.Remove", "text.Remove", u"Del", 1, &PredicatePanel::buttonRemoveOnClick);
    actionMoveUp = panelAction("text.MoveUp", "text.MoveUp", u"Ctrl+Up", 2,
                               &PredicatePanel::buttonMoveUpOnClick);
    actionMoveDown = panelAction("text.MoveDown", "text.MoveDown", u"Ctrl+Down", 3,
                                 &PredicatePanel::buttonMoveDownOnClick);
    actionShowMatched = panelAction("text.ShowMatchingObjects", "text.ShowMatchingObjects",
                                    u"Ctrl+M", 4, &PredicatePanel::buttonShowMatchedOnClick);
    actionShowUnmatched = panelAction("text.ShowNonMatchingObjects", "text.ShowNonMatchingObjects",
                                      u"Ctrl+N", 5, &PredicatePanel::buttonShowUnmatchedOnClick);
    actionSelect = panelAction("text.SelectMatchingObjects", "text.SelectMatchingObjects", nullptr,
                               6, &PredicatePanel::buttonSelectOnClick);
    // On the Exclude page these two actions and colorMenu stay null, so code that uses them must
    // check isInclude or the pointer.
    if (isInclude) {
        actionUpdateColors = panelAction("text.UpdateColors", "text.UpdateColorsHint", nullptr, 7,
                                         &PredicatePanel::buttonUpdateColorsOnClick);
        actionRestoreDefaultColors =
            panelAction("text.RestoreDefaultColors", "text.RestoreDefaultColors", nullptr, -1,
                        &PredicatePanel::buttonRestoreDefaultColorsOnClick);
    }

    // Tool buttons, left to right after the AND/OR holder.
    const ToolBar::ButtonLook picture{false, 31};
    toolBar->addButton(actionAdd);
    toolBar->addButton(actionRemove);
    toolBar->addSeparator();
    toolBar->addButton(actionMoveUp, picture);
    toolBar->addButton(actionMoveDown, picture);
    toolBar->addSeparator();
    toolBar->addButton(actionShowMatched, picture);
    toolBar->addButton(actionShowUnmatched, picture);
    toolBar->addButton(actionSelect, picture);
    toolBar->addSeparator();

    gridMenu = new TPopupMenu(mainPanel);
    auto addItem = [this](TPopupMenu* menu, TAction* action) {
        addMenuItem(mainPanel, menu, action);
    };
    addItem(gridMenu, actionAdd);
    addItem(gridMenu, actionRemove);
    addItem(gridMenu, nullptr);
    addItem(gridMenu, actionMoveUp);
    addItem(gridMenu, actionMoveDown);
    addItem(gridMenu, nullptr);
    addItem(gridMenu, actionShowMatched);
    addItem(gridMenu, actionShowUnmatched);
    addItem(gridMenu, actionSelect);
    if (isInclude) {
        addItem(gridMenu, actionUpdateColors);
        colorMenu = new TPopupMenu(mainPanel);
        addItem(colorMenu, actionRestoreDefaultColors);
        // The colour popup drops down from the button's right part.
        QV_custom_button* colors = toolBar->addButton(actionUpdateColors);
        colors->SetPopupMenu(colorMenu);
    }
    // Taken after the last button has been added, because setImages reaches the buttons through
    // this vector.
    buttons = toolBar->buttons();
    grid->setPopupMenu(0, gridMenu);
}

void PredicatePanel::initControls() {
    // The group itself gets no row: the grid starts at the first child of rootNode, so the group's
    // direct conditions are the outermost rows. The 7 is the number of entries in
    // predicateColumns, ids 0 to 6.
    initPanelGrid(grid, "GridObjectSelector", 7, ColValue, ColType, predicateColumns,
                  rootNode && rootNode->first_child ? rootNode->first_child : nullptr);
    // These are starting values. assignEditors takes the operation and value editors away again
    // when the cursor is on a row that has no value.
    grid->setColEditors(ColType, comboType);
    grid->setColEditors(ColOperation, comboOperation);
    grid->setColEditors(ColValue, comboValue);
    if (!isInclude) {
        grid->ColDisable(ColColor, true);
        grid->ColDisable(ColWithChildren, true);
    }
    fillComboType();
    fillComboAndOr();
}

// Needs the controls from createControls. colorMenu gets no list, as its one action has no image.
void PredicatePanel::setImages(TImageList* list) {
    gridMenu->SetImages(list);
    setButtonImages(buttons, list);
}

// The property names at the end of the type list come from the model, so the list is filled again.
// A count from the previous model means nothing now, and -1 clears it.
void PredicatePanel::onModelLoaded() {
    fillComboType();
    reportCount(-1);
}

// --- Node tree -------------------------------------------------------------------------

bool PredicatePanel::isCollapsed(const predicate::Predicate* p) const {
    if (!p) return false;
    // A condition without an entry counts as expanded. find is used so that a lookup adds no entry
    // to the map.
    const auto found = collapsed.find(p->identity());
    return found != collapsed.end() && found->second;
}

// Makes the node for one condition and then, recursively, those below it. index is the position
// among the group's children; it is -1 for the root, for the parts of a condition and for
// placeholders, and setButtonsState relies on that. A null p makes a placeholder, which has no
// children.
void PredicatePanel::createPredicateBranch(Node* parent, predicate::Predicate* p, int index) {
    auto* node = new Node;
    node->predicate = p;
    node->type = typeOf(p);
    node->index = index;
    node->set_expanded(!isCollapsed(p));
    if (parent)
        parent->add_last_child(node);
    else
        rootNode.reset(node);
    if (!p) return;
    if (auto* group = dynamic_cast<predicate::Multi*>(p)) {
        for (size_t i = 0; i < group->children.size(); ++i)
            createPredicateBranch(node, group->children[i].get(), int(i));
        // The root group ends with a placeholder whatever its size, a nested group only while it
        // has fewer than two conditions. A nested group with one condition thus shows a second,
        // empty row, and with two it shows just those two.
        if (group == root || group->children.size() < 2) createPredicateBranch(node, nullptr, -1);
    } else if (auto* property = dynamic_cast<predicate::Property*>(p)) {
        // The parts are members of the property, not separate objects, so these pointers last
        // exactly as long as the property does.
        createPredicateBranch(node, &property->name, -1);
        createPredicateBranch(node, &property->value, -1);
    } else if (auto* classification = dynamic_cast<predicate::Classification*>(p)) {
        createPredicateBranch(node, &classification->name, -1);
        createPredicateBranch(node, &classification->reference, -1);
    }
}

void PredicatePanel::createPredicateTree() {
    if (grid) grid->setRoot(nullptr); // no pointer into the old tree stays
    rootNode.reset();
    // The group it points to may have been removed from the selector. updateView finds the current
    // one again through gridOnSelectCell.
    currentGroup = nullptr;
    if (root) createPredicateBranch(nullptr, root, -1);
}

void PredicatePanel::updateView(bool changed) {
    // Letting go of the old tree empties the grid for a moment: the cursor
    // goes back to the row it was on (or the last one).
    const int row = grid ? grid->Row() : -1;
    createPredicateTree();
    if (grid) {
        grid->setRoot(rootNode ? rootNode->first_child : nullptr);
        // The header rows are left out, and so is the case where the cursor is already back in
        // place. With no grid, row is -1 and this is not reached.
        if (row >= grid->FixedRows() && row != grid->Row()) grid->setRow(row);
    }
    if (root && comboAndOr) {
        if (auto* group = dynamic_cast<predicate::Bool*>(root))
            comboAndOr->SetItemIndex(group->mode == predicate::Bool::AndMode ? AndOrItemAnd
                                                                             : AndOrItemOr);
    }
    if (grid) {
        // createPredicateTree cleared currentGroup, and a cursor that ends on the same row may
        // raise no event, so the handler is called directly. Row -1 stands for the current row;
        // the answer in can is not used.
        bool can = true;
        gridOnSelectCell(grid, grid->Col(), -1, can);
    }
    // The notice goes out last, so handlers find the new tree and the action states already in
    // place.
    if (changed) notifyChange();
}

PredicatePanel::Node* PredicatePanel::nodeOfRow(int row) const {
    if (!grid) return nullptr;
    if (row < 0) row = grid->Row();
    // The cast holds because createPredicateBranch makes the tree's nodes, and it makes them as
    // Node.
    return static_cast<Node*>(grid->getNode(row));
}

// Walks up to the root, the edited group included, and stops at the first inactive condition.
// Without includeSelf it starts at the parent and so tells whether the row's surroundings are
// active, whatever its own flag says. Placeholders have no flag and are passed over.
bool PredicatePanel::ancestorsActive(const Node* node, bool includeSelf) const {
    for (const Node* n = includeSelf ? node : static_cast<const Node*>(node->parent); n;
         n = static_cast<const Node*>(n->parent))
        if (n->predicate && !n->predicate->isActive(true)) return false;
    return true;
}

bool PredicatePanel::showsCurrentGroup(const Node* node) const {
    // Needed before the walk: a placeholder's predicate is null as well and would otherwise match
    // a missing current group.
    if (!currentGroup) return false;
    for (const Node* n = node; n; n = static_cast<const Node*>(n->parent))
        if (n->predicate == currentGroup) return true;
    return false;
}

// --- Lists --------------------------------------------------------------------------

void PredicatePanel::comboTypeOnDrawItem(TWinControl*, int index, const TRect& rect,
                                         TOwnerDrawState state) {
    // Standard types bold; a line under the last of them.
    TCanvas* canvas = comboType->Canvas();
    canvas->FillRect(rect);
    const bool standard = itemType(comboType, index) != Type::SimpleProperty;
    canvas->Font.Style = standard ? font_style(fsBold) : TFontStyles(0);
    TRect textRect = rect;
    textRect.Left += 3;
    DrawText(canvas->Handle(), comboType->Item(index), textRect, DT_SINGLELINE | DT_VCENTER);
    // odComboBoxEdit marks the drawing of the closed box, where the dividing line does not belong.
    // The bottom edge lies outside the rectangle, so in an item from 0 to 16 the line is drawn at
    // 15.
    if (index == LastStandardTypeItem && !(state & odComboBoxEdit)) {
        canvas->Pen.Color = clBlack;
        canvas->MoveTo(rect.Left, rect.Bottom - 1);
        canvas->LineTo(rect.Right, rect.Bottom - 1);
    }
}

// The standard types must go in first, as the dividing line depends on their index. Clearing the
// list loses its selection, so the current row's item is selected again at the end.
void PredicatePanel::fillComboType() {
    if (!comboType) return;
    comboType->ClearItems();
    for (const TypeItem& item : typeItems)
        comboType->AddItem(hostText(item.key), intptr_t(item.type));
    addPropertiesToCombo();
    setComboTypeItemIndex();
}

// Adds to what is already there, so a second call without ClearItems would list the names twice.
// Without a host application the list keeps just the standard types.
void PredicatePanel::addPropertiesToCombo() {
    Plugin* app = application();
    if (!comboType || !app) return;
    TStringList names;
    app->loadPropertyNames(names, intptr_t(Type::SimpleProperty));
    for (int i = 0; i < names.Count(); ++i)
        comboType->AddItem(names.Get(i), intptr_t(Type::SimpleProperty));
}

void PredicatePanel::setComboTypeItemIndex() {
    if (!comboType) return;
    // On a placeholder row there is no condition to look up, and the list keeps its selection.
    if (Node* node = nodeOfRow(-1); node && node->predicate)
        comboType->SetItemIndex(findComboTypeItemIndex(node->predicate));
}

// A standard type is found by its type alone: Material gives 4. Model properties all share
// SimpleProperty, so for them the caption must equal the property name too. The result is -1 for a
// property the loaded model does not have and for types that are not in the list, such as the
// parts of a condition.
int PredicatePanel::findComboTypeItemIndex(const predicate::Predicate* p) const {
    if (!comboType || !p) return -1;
    const Type type = typeOf(p);
    for (int i = 0; i < comboType->ItemCount(); ++i) {
        if (itemType(comboType, i) != type) continue;
        if (type != Type::SimpleProperty) return i;
        if (comboType->Item(i) == static_cast<const predicate::SimpleProperty*>(p)->propertyName)
            return i;
    }
    return -1;
}

// Leaves OR selected whatever the group's mode is. updateView puts in the real mode, so it has to
// run after this.
void PredicatePanel::fillComboAndOr() {
    comboAndOr->ClearItems();
    comboAndOr->AddItem(hostText("text.OR"), AndOrItemOr);
    comboAndOr->AddItem(hostText("text.AND"), AndOrItemAnd);
    comboAndOr->SetItemIndex(AndOrItemOr);
}

void PredicatePanel::fillComboOperation(bool onlyStringOperations) {
    comboOperation->ClearItems();
    // Either way the list starts at operation 0 without gaps, so an item's index, its stored
    // number and the operation's number are the same.
    const int count = onlyStringOperations ? StringOperationCount : int(std::size(operationKeys));
    for (int i = 0; i < count; ++i)
        comboOperation->AddItem(hostText(operationKeys[i]), i);
}

// --- Texts ----------------------------------------------------------------------------

std::u16string PredicatePanel::getPredicateTypeString(const predicate::Predicate* p) const {
    // A null condition takes the None case and gives an empty text. The parts of a condition get
    // short labels, since their rows stand right below the condition they belong to.
    switch (typeOf(p)) {
    case Type::Entity:
        return hostText("text.Entity");
    case Type::SimpleProperty:
        return static_cast<const predicate::SimpleProperty*>(p)->propertyName;
    case Type::Property:
        return hostText("text.Property");
    case Type::Name:
    case Type::PropertyName:
    case Type::ClassificationName:
        return hostText("text.Name");
    case Type::Description:
        return hostText("text.Description");
    case Type::PropertyValue:
        return hostText("text.Value");
    case Type::Material:
        return hostText("text.Material");
    case Type::Include:
        return hostText("text.Include");
    case Type::Exclude:
        return hostText("text.Exclude");
    case Type::And:
        return hostText("text.AND");
    case Type::Or:
        return hostText("text.OR");
    case Type::Classification:
        return hostText("text.Classification");
    case Type::ClassificationReference:
        return hostText("text.Reference");
    case Type::None:
    case Type::Selector:
    case Type::List:
        return {};
    }
    return {};
}

std::u16string PredicatePanel::getOperationString(predicate::Operation op) const {
    // A number outside the table gives an empty text instead of a read past its end.
    const int i = static_cast<int>(op);
    return i >= 0 && i < int(std::size(operationKeys)) ? hostText(operationKeys[i])
                                                       : std::u16string();
}

std::u16string
PredicatePanel::getPredicateWithValueString(const predicate::PredicateWithValue* p) const {
    // With the captions Name and Equal and the value Wall the result is Name Equal "Wall". p must
    // not be null.
    return getPredicateTypeString(p) + u" " + getOperationString(p->getOperation()) + u" \"" +
           p->getValue() + u"\"";
}

std::u16string PredicatePanel::getPredicateShortString(const predicate::Predicate* p) const {
    const Type type = typeOf(p);
    if (isValueType(type))
        return getPredicateWithValueString(static_cast<const predicate::PredicateWithValue*>(p));
    if (type == Type::And || type == Type::Or) {
        const auto* group = static_cast<const predicate::Bool*>(p);
        const std::u16string op = hostText(type == Type::And ? "text.AND" : "text.OR");
        std::u16string text;
        // Two conditions A and B under OR give (A) OR (B), and a nested group gets its own
        // brackets through the recursion. Each child adds at least its brackets, so an empty text
        // means that this is the first child. A group without children gives an empty text.
        for (const auto& child : group->children) {
            if (!text.empty()) text += u" " + op + u" ";
            text += u"(" + getPredicateShortString(child.get()) + u")";
        }
        return text;
    }
    if (type == Type::Property) {
        const auto* property = static_cast<const predicate::Property*>(p);
        std::u16string text;
        // Only the active parts are named. The comma goes in when both are, so a lone value part
        // does not start with one.
        if (property->name.isActive(false)) text = getPredicateWithValueString(&property->name);
        if (property->value.isActive(false)) {
            if (!text.empty()) text += u", ";
            text += getPredicateWithValueString(&property->value);
        }
        return text;
    }
    return {};
}

// --- Cells ----------------------------------------------------------------------------

void PredicatePanel::gridOnCellData(TObject*, GridCellData& cell) {
    if (cell.row == 0) {
        // The header cells arrive with the caption keys from predicateColumns, such as
        // column.Type. hostText takes UTF-8, so the key is converted before the lookup.
        cell.text = hostText(win::wide_to_utf8(cell.text).c_str());
        return;
    }
    // The grid passes the row's node as a number in tag. A row without a node keeps the grid's
    // defaults.
    Node* node = reinterpret_cast<Node*>(cell.tag);
    if (!node) return;
    cell.RemoveStateFlag(GCS_EDITOR_OFF);
    predicate::Predicate* p = node->predicate;
    const Type type = node->type;
    const auto* parent = static_cast<const Node*>(node->parent);
    switch (cell.colId) {
    case ColAndOr:
        cell.cellType = gctHeaderStyle;
        // The word stands between neighbours, so the first row, which has no prev, and the closing
        // placeholder, which has no next, go without it. With three conditions it appears on the
        // second and the third. Nested groups name their mode in the type column instead.
        if (node->prev && node->next && parent &&
            (parent->type == Type::Include || parent->type == Type::Exclude)) {
            if (auto* group = dynamic_cast<const predicate::Bool*>(parent->predicate)) {
                cell.text =
                    hostText(group->mode == predicate::Bool::AndMode ? "text.AND" : "text.OR");
                cell.fontSize = 7;
                cell.textColor = GreyText;
                cell.AddTextFlag(DT_RIGHT);
            }
        }
        break;
    case ColType:
        if (p) {
            cell.text = getPredicateTypeString(p);
        } else if (cell.row == grid->RowCount() - 1) {
            // Only the placeholder that closes the root group is the last row; one inside a nested
            // group stays blank.
            cell.text = hostText("text.PlusAdd");
            cell.textColor = GreyText;
        }
        // The test of p keeps placeholders from turning bold when there is no current group.
        if (p && p == currentGroup) cell.AddStateFlag(GCS_BOLD);
        if (isPartType(type))
            cell.DisableEditor();
        else
            cell.EnableEditor();
        break;
    case ColOperation:
        // node->type was taken from the condition itself, so a value type also means that p is not
        // null and that the cast fits.
        if (isValueType(type))
            cell.text =
                getOperationString(static_cast<predicate::PredicateWithValue*>(p)->getOperation());
        if (hasParts(type))
            cell.DisableEditor();
        else
            cell.EnableEditor();
        break;
    case ColValue:
        if (isValueType(type)) {
            auto* v = static_cast<predicate::PredicateWithValue*>(p);
            const auto op = v->getOperation();
            // The starred text is for display only. When the grid asks for the text to edit, it
            // gets the stored value as it is.
            if ((op == predicate::Operation::Match || op == predicate::Operation::NotMatch) &&
                !cell.editorRequest)
                cell.text = predicate::getTextWithStars(v->getValue());
            else
                cell.text = v->getValue();
            if (op == predicate::Operation::Any) cell.textColor = PanelSilver;
            cell.EnableEditor();
        } else {
            // Collapsing hides the rows below, so the value cell sums them up in one line, cut
            // with an ellipsis where it does not fit.
            if (p && !node->is_expanded() && node->first_child) {
                cell.text = getPredicateShortString(p);
                cell.AddTextFlag(DT_SINGLELINE | DT_END_ELLIPSIS);
                cell.textColor = GreyText;
            }
            if (hasParts(type))
                cell.DisableEditor();
            else
                cell.EnableEditor();
        }
        break;
    case ColColor:
        // Only the group's direct conditions have a colour; placeholders and nested rows do not. A
        // request to edit opens the custom editor, which gridOnCustomEditor handles.
        if (node->level == 1 && p) {
            if (cell.editorRequest)
                cell.InvokeCustomEditor();
            else
                cell.EnableEditor();
        } else {
            cell.DisableEditor();
        }
        break;
    case ColWithChildren:
        if (node->level == 1 && p) {
            cell.AddStateFlag(GCS_CHECKBOX);
            cell.checkState = p->color.withChildren ? gcbChecked : gcbUnchecked;
            cell.enabled = ancestorsActive(node, true);
        }
        break;
    case ColActive:
        if (p) {
            cell.AddStateFlag(GCS_CHECKBOX);
            // The box shows the effective state, not just the row's own flag. An active condition
            // in an inactive group appears unchecked and locked, while the group's own box is
            // unchecked but can be clicked if everything above it is active.
            cell.checkState = ancestorsActive(node, true) ? gcbChecked : gcbUnchecked;
            cell.enabled = ancestorsActive(node, false);
        }
        break;
    default:
        break;
    }
    bool inactive = false;
    // The walk stops below rootNode, so the edited group's own flag does not turn the text silver,
    // although ancestorsActive does count it.
    for (const Node* n = node; n && n != rootNode.get(); n = static_cast<const Node*>(n->parent))
        if (!n->predicate || !n->predicate->isActive(true)) inactive = true;
    if (inactive && p) {
        cell.textColor = PanelSilver;
    } else if (!grid->Enabled()) {
        cell.textColor = GreyText;
        cell.enabled = false;
    }
    // The first column is left out because gridOnCellFinish marks it with a strip of its own.
    if (cell.colId != ColAndOr && showsCurrentGroup(node)) cell.backColor = GroupBackground;
}

void PredicatePanel::gridOnCellFinish(TObject*, TCanvas* canvas, const TRect& rect,
                                      GridCellData& cell) {
    Node* node = reinterpret_cast<Node*>(cell.tag);
    if (!node || cell.row == 0) return;
    // Draws a strip 4 pixels wide at the left edge of each row in the current group, so that they
    // read as one block.
    if (cell.colId == ColAndOr && showsCurrentGroup(node)) {
        canvas->Brush.Color = grid->Colors()->FocusGradientMid();
        canvas->FillRect(TRect{rect.Left, rect.Top, rect.Left + 4, rect.Bottom});
    } else if (cell.colId == ColColor && node->level == 1 && node->predicate) {
        const int h = rect.Bottom - rect.Top;
        // A row 24 high gets a square of 16 and a row 18 high one of 14, which leaves 2 pixels
        // above and below.
        const int s = h > 20 ? 16 : h - 4;
        const int cx = (rect.Left + rect.Right) / 2, cy = (rect.Top + rect.Bottom) / 2;
        // The halves are rounded apart so that an odd size is kept: with s at 15 the square runs
        // from cx - 7 to cx + 8, which is 15 wide.
        const TRect r{cx - s / 2, cy - s / 2, cx + (s + 1) / 2, cy + (s + 1) / 2};
        gfx::drawColorRectangle(canvas, r, node->predicate->color,
                                ancestorsActive(node, true) && grid->Enabled());
    }
}

// --- Current row and action states ---------------------------------------------------

void PredicatePanel::assignEditors(Node* node) {
    if (!grid) return;
    // A null node, as for a row outside the tree, is treated like a row without a value and gets
    // no editors.
    const bool value = node && isValueType(node->type);
    grid->setColEditors(ColOperation, value ? comboOperation : nullptr);
    grid->setColEditors(ColValue, value ? comboValue : nullptr);
}

void PredicatePanel::gridOnSelectCell(TObject*, int col, int row, bool&) {
    if (!grid) return;
    Node* node = nodeOfRow(row);
    assignEditors(node);
    currentGroup = nullptr;
    // A direct condition has rootNode as its parent, which has no parent, so on the outermost rows
    // there is no current group. Inside a nested group it is that group, also on its placeholder.
    // On the parts of a property the cast fails and it stays null.
    if (node && node->parent && node->parent->parent)
        currentGroup = dynamic_cast<predicate::Multi*>(static_cast<Node*>(node->parent)->predicate);
    setButtonsState(grid->get_col_id(col), row);
    // Bold type, background and strip depend on currentGroup in rows other than the one selected,
    // so the whole grid is redrawn.
    grid->Invalidate();
}

bool PredicatePanel::canMoveUp(Node* node) const {
    if (!node || !node->predicate) return false;
    // A step back that reaches rootNode means that no row is above this one. The first condition
    // of a nested group is not held back by this. The parent must be a group, so the parts of a
    // condition cannot move on their own.
    Smp_Node* before = node->get_prev();
    if (!before || before == rootNode.get()) return false;
    auto* parent = static_cast<Node*>(node->parent);
    return parent && dynamic_cast<predicate::Multi*>(parent->predicate);
}

bool PredicatePanel::canMoveDown(Node* node) const {
    if (!node || !node->predicate || !node->get_next()) return false;
    auto* parent = static_cast<Node*>(node->parent);
    if (!parent || !dynamic_cast<predicate::Multi*>(parent->predicate)) return false;
    // In a nested group having a next node is enough. At the outermost level the sibling below
    // must itself have something after it, which keeps conditions above the closing placeholder:
    // with A, B and the placeholder, A can move down and B cannot.
    return parent->parent || (node->next && node->next->get_next());
}

void PredicatePanel::setButtonsState(int, int row) {
    // Null before createControls has run and after the controls have ended; the other editing
    // actions are set and cleared together with it.
    if (!actionAdd) return;
    Node* node = nodeOfRow(row);
    // A disabled page (a selector mode without conditions) edits nothing.
    const bool editable = grid && grid->Enabled();
    // An index of 0 or more means that the row is a child in a group's list. Parts and
    // placeholders carry -1, so Insert and Remove are off there.
    const bool real = editable && node && node->index >= 0;
    actionAdd->Enabled = real;
    actionRemove->Enabled = real;
    actionMoveUp->Enabled = editable && canMoveUp(node);
    actionMoveDown->Enabled = editable && canMoveDown(node);
}

bool PredicatePanel::gridOnExpandCollapse(TObject*, Smp_Node* node, bool expanded) {
    // Stored under the condition's identity, because the nodes are thrown away at each rebuild;
    // createPredicateBranch reads it back through isCollapsed. Returning expanded unchanged
    // accepts what the user asked for.
    if (auto* n = static_cast<Node*>(node); n && n->predicate)
        collapsed[n->predicate->identity()] = !expanded;
    return expanded;
}

void PredicatePanel::forceEditorExit() {
    // In the VCL, SetFocus raises an exception on a control that is hidden or disabled, hence the
    // CanFocus test.
    if (grid && grid->CanFocus()) grid->SetFocus();
}

} // namespace gui
