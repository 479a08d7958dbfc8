// gui::PredicatePanel: what its editors and actions do to the condition
// group and to the host's view (the panel itself is predicate_panel.cpp).
#include "controls/qv_combo.h"
#include "grids/qv_tree_grid.h"
#include "gui/gfx.h"
#include "gui/predicate_panel.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/keys.h"
#include "plugin/plugin.h"
#include "plugin/settings.h"
#include "plugin_sdk/viewer.h"
#include "report/objects/info.h"

namespace gui {

namespace {

using predicate::Type;

// A null condition gives false, as dynamic_cast of a null pointer yields null; comboValueOnEnter
// passes a row's condition here without testing it first.
bool isValueCondition(const predicate::Predicate* p) {
    return dynamic_cast<const predicate::PredicateWithValue*>(p) != nullptr;
}

// The grid gets the focus through its form, which ends an edit.
void focusGrid(QV_tree_grid* grid) {
    if (TCustomForm* form = GetParentForm(grid)) form->SetActiveControl(grid);
}

} // namespace

// --- Conversions ---------------------------------------------------------------------

void PredicatePanel::copyIfPredicatesWithValue(predicate::Predicate* target,
                                               const predicate::Predicate* source) {
    // Both sides have to hold a value; with a null or any other kind on either side the target
    // keeps what it was created with.
    auto* t = dynamic_cast<predicate::PredicateWithValue*>(target);
    auto* s = dynamic_cast<const predicate::PredicateWithValue*>(source);
    if (!t || !s) return;
    // A target that takes only string operations keeps its own operation when the source's is not
    // a string one. The value is copied in either case, so the text a user typed survives the
    // change of type.
    if (!t->onlyStringOperations() || predicate::isStringOperation(s->getOperation()))
        t->setOperation(s->getOperation());
    t->setValue(s->getValue());
}

// Spreads one condition over two: the fixed property name becomes a test of the name for equality,
// and the operation and value go to the value part. A SimpleProperty "Width" with value "200"
// becomes a Property whose name equals "Width" and whose value part holds "200".
void PredicatePanel::copyIfPropertyPredicate(predicate::Property* target,
                                             const predicate::Predicate* source) {
    auto* simple = dynamic_cast<const predicate::SimpleProperty*>(source);
    if (!target || !simple) return;
    target->name.setValue(simple->propertyName);
    target->name.setOperation(predicate::Operation::Equal);
    copyIfPredicatesWithValue(&target->value, source);
}

// The way back keeps only the text of the name part. Its operation is dropped, because a
// SimpleProperty has a plain name and no operation for it.
void PredicatePanel::copyIfPropertyPredicate(predicate::SimpleProperty* target,
                                             const predicate::Predicate* source) {
    auto* property = dynamic_cast<const predicate::Property*>(source);
    if (!target || !property) return;
    target->propertyName = property->name.getValue();
    copyIfPredicatesWithValue(target, &property->value);
}

// Picks the conversion by the run-time types of the two. Only the pairs of SimpleProperty and
// Property need their parts rearranged; all others fall through to the plain copy of operation and
// value at the end.
void PredicatePanel::copyPredicateIfCompatibleType(predicate::Predicate* target,
                                                   const predicate::Predicate* source) {
    if (!target || !source) return;
    if (auto* simple = dynamic_cast<predicate::SimpleProperty*>(target)) {
        if (dynamic_cast<const predicate::Property*>(source)) {
            copyIfPropertyPredicate(simple, source);
            return;
        }
    } else if (auto* property = dynamic_cast<predicate::Property*>(target)) {
        if (dynamic_cast<const predicate::SimpleProperty*>(source)) {
            copyIfPropertyPredicate(property, source);
            return;
        }
    }
    // Two SimpleProperty conditions also end here, and their propertyName is not copied:
    // createNewPredicate sets it afterwards.
    copyIfPredicatesWithValue(target, source);
}

// Gives null when the type has nothing to create. The old condition is only read, so the caller
// must keep it alive until this returns; without one the new condition keeps its initial values.
std::unique_ptr<predicate::Predicate>
PredicatePanel::createNewPredicate(predicate::Type type, const std::u16string& name,
                                   const predicate::Predicate* old) const {
    std::unique_ptr<predicate::Predicate> p = predicate::create(type);
    if (!p) return p;
    if (old) copyPredicateIfCompatibleType(p.get(), old);
    // Set after the copy, so that the name picked in the combo wins over the one taken from the
    // old condition. A Property named "Width" turned into the SimpleProperty "Height" keeps its
    // value but ends up with the name "Height".
    if (type == predicate::Type::SimpleProperty)
        static_cast<predicate::SimpleProperty*>(p.get())->propertyName = name;
    return p;
}

// --- Type editor -------------------------------------------------------------------------

void PredicatePanel::comboOnCloseUp(TObject*) {
    // Closing the list hands the focus back to the grid, so the edit ends with the pick and does
    // not wait for the user to leave the cell.
    focusGrid(grid);
}

// The flag is cleared on each entry; otherwise one Escape would make comboTypeOnExit discard the
// later edits too.
void PredicatePanel::comboTypeOnEnter(TObject*) {
    comboType->SetDropdownMinWidth(200);
    comboType->SetDroppedDown(true);
    typeEditCancelled = false;
}

// Only notes the Escape; comboTypeOnExit decides what to do about it. The key is left as it is, so
// the combo can still act on it.
void PredicatePanel::comboTypeOnKeyDown(TObject*, uint16_t& key) {
    if (key == VK_ESCAPE) typeEditCancelled = true;
}

// Stores the picked type when the focus leaves the combo. Row -1 stands for the grid's current
// row. The condition is not altered in place: a new one is built and put into the parent group,
// then the view is brought up to date.
void PredicatePanel::comboTypeOnExit(TObject*) {
    Node* node = nodeOfRow(-1);
    const int item = comboType->ItemIndex();
    if (typeEditCancelled || !node || item < 0) return;
    // Each item carries its type as the item's object. The text matters only for SimpleProperty,
    // where it is the property's name, so several items can share that type.
    const auto type = static_cast<predicate::Type>(comboType->ItemObject(item));
    const std::u16string name = comboType->Text();
    auto* parent = static_cast<Node*>(node->parent);
    auto* group = parent ? dynamic_cast<predicate::Multi*>(parent->predicate) : nullptr;
    if (!group) return;
    // A negative index means the row has no position of its own in the group. Only the
    // placeholder, which has no condition, may add one; a row that has a condition but no position
    // keeps its type.
    if (node->index < 0) {
        // The placeholder: a new condition at the end of the group.
        if (!node->predicate)
            group->insert(uint32_t(group->count()), createNewPredicate(type, name, nullptr));
        else
            return;
    } else if (node->predicate && node->predicate->getType() == type) {
        // Picking the same type again changes nothing, except for SimpleProperty, where another
        // name means another property: "Width" to "Height" builds a new condition with the old
        // operation and value.
        if (type != predicate::Type::SimpleProperty) return;
        if (static_cast<predicate::SimpleProperty*>(node->predicate)->propertyName == name) return;
        group->replace(uint32_t(node->index), createNewPredicate(type, name, node->predicate));
    } else {
        // The argument is built before replace runs, so the old condition is still there to copy
        // from. Afterwards node must not be used to reach it.
        group->replace(uint32_t(node->index), createNewPredicate(type, name, node->predicate));
    }
    updateView(true);
}

// --- Operation and value editors -----------------------------------------------------------

void PredicatePanel::comboOperationOnEnter(TObject*) {
    Node* node = nodeOfRow(-1);
    auto* p = node ? dynamic_cast<predicate::PredicateWithValue*>(node->predicate) : nullptr;
    // Without a value condition on the row the list is filled with the string operations only.
    fillComboOperation(p ? p->onlyStringOperations() : true);
    // The item index is the number of the operation, and comboOperationOnExit casts it back the
    // same way. fillComboOperation therefore has to list the operations in enum order from 0, in
    // the shorter string-only list as well.
    if (p) comboOperation->SetItemIndex(static_cast<int>(p->getOperation()));
    comboOperation->SetDroppedDown(true);
    operationEditCancelled = false;
}

void PredicatePanel::comboOperationOnKeyDown(TObject*, uint16_t& key) {
    if (key == VK_ESCAPE) operationEditCancelled = true;
}

void PredicatePanel::comboOperationOnExit(TObject*) {
    Node* node = nodeOfRow(-1);
    const int item = comboOperation->ItemIndex();
    if (operationEditCancelled || !node || item < 0) return;
    auto* p = dynamic_cast<predicate::PredicateWithValue*>(node->predicate);
    // Leaving the combo with the same operation is no edit, so no change is notified.
    if (!p || item == static_cast<int>(p->getOperation())) return;
    p->setOperation(static_cast<predicate::Operation>(item));
    notifyChange();
    // An operation changes no rows, so a repaint is enough here, while a new type goes through
    // updateView.
    grid->Invalidate();
}

// Fills the drop-down with suggestions that fit the row's type, loaded afresh on each entry. The
// text in the field stays free: the list helps with typing but does not limit it.
void PredicatePanel::comboValueOnEnter(TObject*) {
    Node* node = nodeOfRow(-1);
    if (!node || !isValueCondition(node->predicate)) return;
    TStringList items;
    if (Plugin* app = application()) {
        // The types are named one by one with no default, so a compiler that checks switches over
        // enums can point out a type added later.
        switch (node->type) {
        case Type::Entity:
            app->loadEntities(items);
            break;
        case Type::SimpleProperty:
            app->loadValues(items,
                            static_cast<predicate::SimpleProperty*>(node->predicate)->propertyName);
            break;
        case Type::Name:
            app->loadNames(items);
            break;
        case Type::PropertyName:
            app->loadPropertyNames(items, 0);
            break;
        case Type::Material:
            app->loadMaterials(items);
            break;
        case Type::ClassificationName:
            app->loadClassificationNames(items);
            break;
        case Type::ClassificationReference: {
            // The classification named in the row above.
            const int row = grid->Row();
            // On the first row below the fixed ones there is no row above, so the row itself is
            // looked up. It is a reference and not a ClassificationName, and name stays empty.
            // With one fixed row, row 5 looks at row 4 and row 1 at itself.
            Node* above = nodeOfRow(row > grid->FixedRows() ? row - 1 : row);
            std::u16string name;
            if (above && above->type == Type::ClassificationName)
                name = static_cast<predicate::PredicateWithValue*>(above->predicate)->getValue();
            app->loadClassificationReferences(name, items);
            break;
        }
        case Type::None:
        case Type::Property:
        case Type::Description:
        case Type::PropertyValue:
        case Type::Selector:
        case Type::Include:
        case Type::Exclude:
        case Type::And:
        case Type::Or:
        case Type::List:
        case Type::Classification:
            break; // values of their own, or none
        }
    }
    // Taken before the list is cleared and put back after it is filled, so that refilling cannot
    // lose the value being edited.
    const std::u16string text = comboValue->Text();
    comboValue->ClearItems();
    for (int i = 0; i < items.Count(); ++i)
        comboValue->AddItem(items.Get(i));
    comboValue->SetText(text);
    // The text stays selected, as the combo selects it on entry: a key
    // typed replaces it.
    if (comboValue->AutoSelect) comboValue->SelectAllText();
    // With nothing to suggest the list stays closed, and the field works as a plain text field.
    if (items.Count() > 0) comboValue->SetDroppedDown(true);
}

void PredicatePanel::comboValueOnExit(TObject*) {
    Node* node = nodeOfRow(-1);
    auto* p = node ? dynamic_cast<predicate::PredicateWithValue*>(node->predicate) : nullptr;
    // The comparison keeps a mere visit to the cell from counting as a change of the group.
    if (!p || comboValue->Text() == p->getValue()) return;
    p->setValue(comboValue->Text());
    notifyChange();
    grid->Invalidate();
}

void PredicatePanel::comboAndOrOnChange(TObject*) {
    auto* group = dynamic_cast<predicate::Bool*>(root);
    const int item = comboAndOr ? comboAndOr->ItemIndex() : -1;
    // A root that is no Bool group has no mode to set, and an item of -1 means nothing is chosen.
    if (!group || item < 0) return;
    // The items are OR and AND, in the order of the modes.
    const int32_t mode =
        item == predicate::Bool::AndMode ? predicate::Bool::AndMode : predicate::Bool::OrMode;
    // Choosing the mode already set ends here, so no change is notified for it.
    if (group->mode == mode) return;
    group->mode = mode;
    grid->UpdateView();
    notifyChange();
}

// --- Check boxes, colours and the next cell ----------------------------------------------

void PredicatePanel::gridOnCheckboxClick(TObject*, GridCellData& cell) {
    // The cell's tag carries the row's node as a number. A click in any column but the two below
    // returns before notifyChange, so it does not mark the group as modified.
    auto* node = reinterpret_cast<Node*>(cell.tag);
    if (!node || !node->predicate) return;
    if (cell.colId == ColActive)
        node->predicate->active = !node->predicate->isActive(true);
    else if (cell.colId == ColWithChildren)
        node->predicate->color.withChildren = !node->predicate->color.withChildren;
    else
        return;
    notifyChange();
    grid->Invalidate();
}

void PredicatePanel::gridOnCustomEditor(TObject*, GridEditorCell& cell) {
    auto* node = reinterpret_cast<Node*>(cell.tag);
    // When the cell has no tag, the node is found by the cell's row.
    if (!node) node = nodeOfRow(cell.row);
    if (!node || !node->predicate) return;
    Plugin* app = application();
    TStringList* custom = app && app->settings ? app->settings->customColors.get() : nullptr;
    TCustomForm* form = parentControl ? GetParentForm(parentControl) : nullptr;
    // The picker is modal: the condition is looked for again by its
    // identity when it closes (it may have gone meanwhile).
    const uint64_t identity = node->predicate->identity();
    viewer::Color color = node->predicate->color.color;
    // Cleared on purpose: the node may be gone when the dialog closes, and the loop below uses
    // node as its sign that the condition was found. If the loop finds none, the chosen colour is
    // dropped.
    node = nullptr;
    if (!gfx::chooseColorWithDialog(color, custom, form ? form->Widget() : nullptr)) return;
    if (!rootNode) return;
    for (Smp_Node* n = rootNode->first_child; n && !node; n = n->get_next()) {
        auto* candidate = static_cast<Node*>(n);
        if (candidate->predicate && candidate->predicate->identity() == identity) node = candidate;
    }
    if (!node) return;
    node->predicate->color.color = color;
    notifyChange();
    grid->UpdateView();
}

// Corrects the cell the grid is about to enter, so that moving on skips cells with nothing to
// edit. A negative newRow means the current row. When the row has no node, the column and row are
// left as they stand.
void PredicatePanel::gridOnSelectNextCell(TObject*, int, int, int& newCol, int& newRow, char16_t) {
    for (;;) {
        Node* node = nodeOfRow(newRow);
        if (!node) return;
        if (newCol == ColActive) {
            // From the check box the move goes on to the type cell of the next row: newRow 3
            // becomes 4, and -1 with the current row 6 becomes 7. The loop then tests that row by
            // the same rules; as newCol is now ColType, this branch runs at most once.
            newRow = (newRow < 0 ? grid->Row() : newRow) + 1;
            newCol = ColType;
            continue;
        }
        if (node->first_child) {
            // A row with children has no operation or value of its own, so the move goes on to the
            // row below. Under a Property that row starts at its operation, as its type cannot be
            // picked; under other groups it starts at the type.
            if (newCol == ColOperation || newCol == ColValue) {
                newRow = (newRow < 0 ? grid->Row() : newRow) + 1;
                newCol = node->type == Type::Property ? ColOperation : ColType;
            }
        } else if (node->predicate && newCol == ColType &&
                   (node->type == Type::PropertyName || node->type == Type::PropertyValue)) {
            newCol = ColOperation;
        }
        return;
    }
}

// --- Insert, remove, move ---------------------------------------------------------------

void PredicatePanel::buttonAddOnClick(TObject*) {
    // The focus moves before the row is read: ending an open edit can store a value or replace the
    // condition, and a node fetched earlier could be stale. The other button handlers keep the
    // same order.
    focusGrid(grid);
    Node* node = nodeOfRow(-1);
    if (!node || node->index < 0 || !node->parent) return;
    auto* group = dynamic_cast<predicate::Multi*>(static_cast<Node*>(node->parent)->predicate);
    if (!group) return;
    // The new condition takes the place of the selected one, which moves down: with index 2
    // selected, the new one gets 2 and the old one 3.
    group->insert(uint32_t(node->index), predicate::create(predicate::Type::None));
    updateView(true);
}

void PredicatePanel::buttonRemoveOnClick(TObject*) {
    focusGrid(grid);
    Node* node = nodeOfRow(-1);
    if (!node || node->index < 0 || !node->parent) return;
    auto* group = dynamic_cast<predicate::Multi*>(static_cast<Node*>(node->parent)->predicate);
    if (!group) return;
    group->remove(uint32_t(node->index));
    updateView(true);
}

namespace {

// Takes the child out of its group without destroying it.
std::unique_ptr<predicate::Predicate> takeOut(predicate::Multi& group, int index) {
    // Ownership leaves the slot first, then the empty slot is erased, so the later children move
    // down by one. The index has to be valid. The condition's address does not change, which lets
    // the callers find it again by pointer.
    auto p = std::move(group.children[size_t(index)]);
    group.children.erase(group.children.begin() + index);
    return p;
}

// The group a node shows when it is an expanded group row, else null.
predicate::Multi* openGroup(const PredicatePanel& panel, PredicatePanel::Node* node) {
    auto* group = node ? dynamic_cast<predicate::Multi*>(node->predicate) : nullptr;
    return group && !panel.isCollapsed(group) ? group : nullptr;
}

} // namespace

// Moves the condition one visible step up: past a sibling, into the end of an expanded group
// above, or, from the first place, out of its group to just before it. A collapsed group is
// stepped over like a single condition.
void PredicatePanel::buttonMoveUpOnClick(TObject*) {
    focusGrid(grid);
    Node* node = nodeOfRow(-1);
    if (!node || !node->predicate || node->index < 0 || !canMoveUp(node)) return;
    auto* parent = static_cast<Node*>(node->parent);
    auto* group = parent ? dynamic_cast<predicate::Multi*>(parent->predicate) : nullptr;
    if (!group) return;
    predicate::Predicate* moved = node->predicate;
    auto* sibling = static_cast<Node*>(node->prev);
    auto* grand = static_cast<Node*>(parent->parent);
    if (sibling) {
        // Taken out first, then inserted one place earlier: C at index 2 of A, B, C is put back at
        // 1, giving A, C, B.
        auto p = takeOut(*group, node->index);
        if (predicate::Multi* target = openGroup(*this, sibling))
            target->insert(uint32_t(target->count()), std::move(p));
        else
            group->insert(uint32_t(node->index - 1), std::move(p));
    } else {
        auto* outer = grand ? dynamic_cast<predicate::Multi*>(grand->predicate) : nullptr;
        // Tested before takeOut, since a condition taken out with nowhere to go would be
        // destroyed.
        if (!outer || parent->index < 0) return;
        // The parent's index puts it right before the group it left: with the group at 1, the
        // condition gets 1 and the group 2.
        outer->insert(uint32_t(parent->index), takeOut(*group, node->index));
    }
    updateView(true);
    // The rows may have been rebuilt, so the moved condition is found again by its address and not
    // by the old node.
    selectPredicate(moved);
}

void PredicatePanel::buttonMoveDownOnClick(TObject*) {
    focusGrid(grid);
    Node* node = nodeOfRow(-1);
    if (!node || !node->predicate || node->index < 0 || !canMoveDown(node)) return;
    auto* parent = static_cast<Node*>(node->parent);
    auto* group = parent ? dynamic_cast<predicate::Multi*>(parent->predicate) : nullptr;
    if (!group) return;
    predicate::Predicate* moved = node->predicate;
    auto* sibling = static_cast<Node*>(node->next);
    auto* grand = static_cast<Node*>(parent->parent);
    // The placeholder at the end of a group is a sibling without a condition. It counts as the
    // end, so the last condition leaves the group instead of trading places with it.
    if (sibling && sibling->predicate) {
        // Taking it out moves the next sibling to this index, so index + 1 is the place behind it:
        // B at 1 of A, B, C leaves A, C and goes in at 2, giving A, C, B. An expanded group takes
        // it as its first child instead.
        auto p = takeOut(*group, node->index);
        if (predicate::Multi* target = openGroup(*this, sibling))
            target->insert(0, std::move(p));
        else
            group->insert(uint32_t(node->index + 1), std::move(p));
    } else {
        auto* outer = grand ? dynamic_cast<predicate::Multi*>(grand->predicate) : nullptr;
        if (!outer || parent->index < 0) return;
        // One past the parent's index puts the condition right behind the group it left.
        outer->insert(uint32_t(parent->index + 1), takeOut(*group, node->index));
    }
    updateView(true);
    selectPredicate(moved);
}

// Compares addresses only and never looks into p. When no row shows the condition, the selection
// stays as it is.
void PredicatePanel::selectPredicate(const predicate::Predicate* p) {
    if (!rootNode || !p) return;
    for (Smp_Node* n = rootNode->first_child; n; n = n->get_next())
        if (static_cast<Node*>(n)->predicate == p) {
            grid->select_node(n, false);
            return;
        }
}

// --- Trying the group out ---------------------------------------------------------------

std::vector<uint64_t> PredicatePanel::matchingObjects(bool invert) const {
    std::vector<uint64_t> ids;
    // Without a group the result is empty for both directions; inverting does not turn it into all
    // objects.
    if (!root) return ids;
    // The group is never changed for this: an error on the way leaves it as
    // it was.
    for (uint64_t id : objectsInfo.allObjects)
        if (root->evaluate(id) != invert) ids.push_back(id);
    return ids;
}

void PredicatePanel::buttonShowMatchedOnClick(TObject*) {
    focusGrid(grid);
    const std::vector<uint64_t> ids = matchingObjects(false);
    objectsInfo.showObjects(ids);
    // The count stands for matching objects, which is why the handler for unmatched ones reports
    // none.
    reportCount(int(ids.size()));
}

void PredicatePanel::buttonShowUnmatchedOnClick(TObject*) {
    focusGrid(grid);
    objectsInfo.showObjects(matchingObjects(true));
}

void PredicatePanel::buttonSelectOnClick(TObject*) {
    focusGrid(grid);
    objectsInfo.selectObjects(matchingObjects(false));
}

void PredicatePanel::buttonUpdateColorsOnClick(TObject*) {
    focusGrid(grid);
    if (!root) return;
    // The group decides on the objects and their colours, and the callback applies each one. It
    // captures nothing, as objectsInfo is reachable from everywhere here.
    objectsInfo.setObjectsColorWithFunction(*root,
                                            [](const uint64_t& id, const predicate::Color& color) {
                                                objectsInfo.setObjectColor(id, color);
                                            });
}

void PredicatePanel::buttonRestoreDefaultColorsOnClick(TObject*) {
    focusGrid(grid);
    const viewer::PluginId host = objectsInfo.getPluginId();
    // Named so that it lives until the end of the method and spans the colour reset; an unnamed
    // object would end on this very line.
    const objects::Info::Batch redraw(objectsInfo);
    set_object_default_color(host, get_all_objects_id(host), false);
}

} // namespace gui
