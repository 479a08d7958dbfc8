#pragma once
// The panels of the selector editor and the editor of one condition group.
//
// gui::Panel and gui::ObjectCountPanel are the bases of the selector
// editor's panels: plain classes that build their controls inside a parent
// control given to them (the VCL owner of the controls frees them) and tell
// their owner about object counts and changes.
//
// gui::PredicatePanel edits the Include or the Exclude group of a selector
// as a tree of conditions in a tree grid, one row per condition: type,
// operation and value in in-cell editors, AND/OR of the group, nested
// groups, inserting, removing and moving, the active and WithChildren
// flags and (Include only) the colours; and it tries the group out in the
// host's view: show the matching or the other objects, select the matching
// ones, colour the model by the conditions. The panel never owns
// conditions: they belong to the selector; the node tree of the grid is
// rebuilt from the group after every structural change.
//
// The collapsed state of a group's row is kept by the condition's identity
// (predicate::Predicate::identity), never by its address, so a new
// condition that happens to take the memory of a deleted one starts
// expanded.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/smp_tree.h"
#include "gui/gui_common.h"
#include "platform/vcl/controls/control.h"
#include "platform/vcl/controls/std_controls.h"
#include "report/predicate/predicate.h"
#include "report/predicate/predicate_with_value.h"

class QV_Panel;
class QV_tree_grid;
class QV_combo;
class QV_custom_button;
class TAction;
class TComboBox;
class TPopupMenu;
class TImageList;
class TCanvas;
class GridCellData;
struct GridEditorCell;

namespace gui {

class ToolBar;

// Base of the selector editor's panels.
class Panel {
public:
    virtual ~Panel() = default;
    // Stores parent and alignment, then builds the controls in the parent.
    virtual void setParentControl(TWinControl* parent, TAlign align);
    virtual void modelLoaded() {}
    virtual void createControls() = 0;

    TWinControl* parentControl = nullptr;
    TAlign align = alClient;
};

// A panel that reports the number of objects it last showed (-1: none) and
// whether the user changed the selector through it.
class ObjectCountPanel : public Panel {
public:
    std::function<void(ObjectCountPanel* panel, int count)> onObjectCountChanged;
    std::function<void(ObjectCountPanel* panel, bool modified)> onModified;
    bool modified = false;
    int objectCount = -1;

protected:
    // modified := true; objectCount := -1; both callbacks.
    void notifyChange();
    // objectCount := count and its callback.
    void reportCount(int count);
};

class PredicatePanel : public ObjectCountPanel {
public:
    // One row of the grid; a placeholder row has no predicate.
    class Node : public Smp_Node {
    public:
        predicate::Predicate* predicate = nullptr;
        predicate::Type type = predicate::Type::None;
        int index = -1;
    };

    // Grid column ids.
    enum Column {
        ColAndOr = 0,
        ColType,
        ColOperation,
        ColValue,
        ColColor,
        ColWithChildren,
        ColActive
    };

    explicit PredicatePanel(bool isInclude);
    ~PredicatePanel() override;
    PredicatePanel(const PredicatePanel&) = delete;
    PredicatePanel& operator=(const PredicatePanel&) = delete;

    void createControls() override;
    virtual void onModelLoaded();

    // Grid layout, editors and the type and AND/OR lists (on every show).
    void initControls();
    void setImages(TImageList* list);
    // Rebuilds the rows from root; with changed the change notice.
    void updateView(bool changed);
    void fillComboType();
    void fillComboAndOr();
    void fillComboOperation(bool onlyStringOperations);
    // The actions' states for the row (-1: the current row); a disabled
    // panel (its grid disabled) keeps its editing actions off.
    void setButtonsState(int colId, int row);

    // --- The report window's commands on the page --------------------------
    void buttonAddOnClick(TObject* sender);
    void buttonRemoveOnClick(TObject* sender);
    void buttonMoveUpOnClick(TObject* sender);
    void buttonMoveDownOnClick(TObject* sender);
    void buttonShowMatchedOnClick(TObject* sender);
    void buttonShowUnmatchedOnClick(TObject* sender);

    // --- Texts --------------------------------------------------------------
    std::u16string getPredicateTypeString(const predicate::Predicate* p) const;
    std::u16string getOperationString(predicate::Operation op) const;
    std::u16string getPredicateWithValueString(const predicate::PredicateWithValue* p) const;
    std::u16string getPredicateShortString(const predicate::Predicate* p) const;

    // --- Rules and conversions ----------------------------------------------
    bool canMoveUp(Node* node) const;
    bool canMoveDown(Node* node) const;
    int findComboTypeItemIndex(const predicate::Predicate* p) const;
    static void copyPredicateIfCompatibleType(predicate::Predicate* target,
                                              const predicate::Predicate* source);
    static void copyIfPredicatesWithValue(predicate::Predicate* target,
                                          const predicate::Predicate* source);
    // From a condition on one property of the viewer's own set: the name part
    // compares equal to the property's name, the value part takes the
    // source's operation and value (nothing for another kind of source).
    static void copyIfPropertyPredicate(predicate::Property* target,
                                        const predicate::Predicate* source);
    // From a condition on a property's name and value: the property's name
    // is the name part's value, the value part gives operation and value.
    static void copyIfPropertyPredicate(predicate::SimpleProperty* target,
                                        const predicate::Predicate* source);
    std::unique_ptr<predicate::Predicate> createNewPredicate(predicate::Type type,
                                                             const std::u16string& name,
                                                             const predicate::Predicate* old) const;
    // Selects the first row that shows the predicate.
    void selectPredicate(const predicate::Predicate* p);
    // Gives the grid the focus, which ends an edit.
    void forceEditorExit();
    // Appends the model's property names to the type list (as property
    // conditions).
    void addPropertiesToCombo();
    // Selects the type list's item of the current row's condition.
    void setComboTypeItemIndex();
    // The operation and value columns edit a value condition's row; other
    // rows have no editor there.
    void assignEditors(Node* node);
    // The type list's item: the standard types bold, a line under the last
    // of them.
    void comboTypeOnDrawItem(TWinControl* control, int index, const TRect& rect,
                             TOwnerDrawState state);

    // The node of a grid row (-1: the current row), or null.
    Node* nodeOfRow(int row) const;
    // Whether the row's condition is collapsed (by identity).
    bool isCollapsed(const predicate::Predicate* p) const;

    predicate::Multi* root = nullptr;
    const bool isInclude;
    predicate::Multi* currentGroup = nullptr;
    std::unique_ptr<Node> rootNode;
    // Collapsed rows by the identity of their condition.
    std::map<uint64_t, bool> collapsed;
    bool typeEditCancelled = false;
    bool operationEditCancelled = false;

    // Controls (owned by their VCL owners).
    QV_Panel* mainPanel = nullptr;
    ToolBar* toolBar = nullptr;
    QV_Panel* andOrHolder = nullptr;
    TComboBox* comboAndOr = nullptr;
    QV_tree_grid* grid = nullptr;
    QV_combo* comboType = nullptr;
    QV_combo* comboOperation = nullptr;
    QV_combo* comboValue = nullptr;
    TAction* actionAdd = nullptr;
    TAction* actionRemove = nullptr;
    TAction* actionMoveUp = nullptr;
    TAction* actionMoveDown = nullptr;
    TAction* actionShowMatched = nullptr;
    TAction* actionShowUnmatched = nullptr;
    TAction* actionSelect = nullptr;
    TAction* actionUpdateColors = nullptr;
    TAction* actionRestoreDefaultColors = nullptr;
    std::vector<QV_custom_button*> buttons; // left to right, separators included
    TPopupMenu* gridMenu = nullptr;
    TPopupMenu* colorMenu = nullptr;

private:
    // The controls end with their VCL owner or parent: when the grid ends the
    // panel forgets them all.
    void controlsEnding();

    // --- What the actions do -------------------------------------------------
    void buttonSelectOnClick(TObject* sender);
    void buttonUpdateColorsOnClick(TObject* sender);
    void buttonRestoreDefaultColorsOnClick(TObject* sender);

    // --- Handlers of the grid and the editors -------------------------------
    void gridOnCellData(TObject* sender, GridCellData& cell);
    void gridOnCellFinish(TObject* sender, TCanvas* canvas, const TRect& rect, GridCellData& cell);
    void gridOnSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void gridOnSelectNextCell(TObject* sender, int col, int row, int& newCol, int& newRow,
                              char16_t key);
    bool gridOnExpandCollapse(TObject* sender, Smp_Node* node, bool expanded);
    void gridOnCheckboxClick(TObject* sender, GridCellData& cell);
    void gridOnCustomEditor(TObject* sender, GridEditorCell& cell);
    void comboOnCloseUp(TObject* sender);
    void comboTypeOnEnter(TObject* sender);
    void comboTypeOnExit(TObject* sender);
    void comboTypeOnKeyDown(TObject* sender, uint16_t& key);
    void comboOperationOnEnter(TObject* sender);
    void comboOperationOnExit(TObject* sender);
    void comboOperationOnKeyDown(TObject* sender, uint16_t& key);
    void comboValueOnEnter(TObject* sender);
    void comboValueOnExit(TObject* sender);
    void comboAndOrOnChange(TObject* sender);

    std::unique_ptr<TComponent> controlsWatch;
    void createPredicateBranch(Node* parent, predicate::Predicate* p, int index);
    void createPredicateTree();
    // The matching ids of the group over every object of the model; with
    // invert those that do not match.
    std::vector<uint64_t> matchingObjects(bool invert) const;
    bool ancestorsActive(const Node* node, bool includeSelf) const;
    bool showsCurrentGroup(const Node* node) const;
};

} // namespace gui
