#pragma once
// gui::TformPropertyChoose: the modal dialog in which the user picks what a
// report column shows: a property (of a property set), the materials or a
// classification of the model.
//
// Everything that can become a column stands in a tree under three headings
// (classifications, materials, properties). A filter narrows the tree as the
// user types (in the filter edit or in the grid) and its matches can be
// highlighted; the tree sorts by name or by set; property sets can be
// folded away (each name once). Three entry points: several columns at once
// (check boxes), the property of one column, and the set of a column's
// property (only the entries of that name are listed).
//
// Typing in the list goes to the filter, a space too while a filter is
// being typed there; Space ticks the current row once the user has moved
// to it (keys, a click) or while the filter is empty.
//
// The filter's tools: the clear button (and Ctrl+Backspace), the switches
// match case, whole words and highlight the matches, and below the list the
// single-line switch; the list's popup menu holds the same actions. The
// switches, the sort and the two options live in the plug-in's settings, so
// the next dialog (in this run or the next) opens the same way.
//
// A dialog of the window layer: owned by the host's main window and centred
// on it, its place and size kept under "formPropertyChoose", its panels
// coloured by their Tag after the host's theme; Esc closes it.
//
// Every rebuild of the tree (filter, sort, options) frees all its nodes, so
// the ticked entries are kept by what they show (type, set, name), never by
// node: a tick survives a rebuild and is shown again when its entry comes
// back, and OK returns exactly the ticks held.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/smp_tree.h"
#include "plugin_sdk/windows/vcl_qv_window.h"
#include "report/exporter/column.h"

class Plugin;
class Settings;
class QV_Panel;
class QV_custom_button;
class QV_tree_grid;
class GridCellData;
class TEdit;
class TCheckBox;
class TButton;
class TAction;
class TActionList;
class TImageList;
class TMenuItem;
class TPopupMenu;
namespace objects {
struct Property;
}
namespace utils {
class Regex;
}

namespace gui {

// A row of the chooser: a heading (level 1) or an entry (level 2).
class Node : public Smp_Node {
public:
    // A heading: the text as name, expanded.
    explicit Node(const UnicodeString& text);
    explicit Node(const objects::Property& property);
    explicit Node(const exporter::Property& property);
    ~Node() override;

    exporter::Property property() const;

    exporter::Type type = exporter::Type::Property;
    UnicodeString set, name, value, unit;
    int32_t checkState = 0; // headings only: 0 unchecked, 1 checked, 2 mixed
};

class TformPropertyChoose : public vcl_qv::Dialog {
public:
    enum DialogMode : int32_t { SingleProperty = 0, PropertySet = 1, MultipleProperties = 2 };
    // Grid column ids.
    enum Column : int32_t { ColNone = 0, ColCheck, ColName, ColSet, ColValue, ColUnit };
    // The pictures of `images`.
    enum Picture : int32_t {
        PictureClearFilter = 0,
        PictureCaseSensitive,
        PictureWholeWords,
        PictureHighlightFilter,
        PictureSingleLine
    };

    // What a tick holds on to: the entry's type, set and name.
    using CheckKey = std::tuple<int32_t, UnicodeString, UnicodeString>;

    TformPropertyChoose(Plugin* plugin, DialogMode mode, const exporter::Property& initial);
    ~TformPropertyChoose() override;
    // The design, then the pictures of the filter's switches for the
    // theme's colour behind them.
    void updateLook() override;

    // The modal entry points. On OK the list or the property takes the
    // choice and the result is true; otherwise nothing changes. key: a
    // printable character starts the filter with it.
    static bool getMultipleProperties(Plugin* plugin, std::vector<exporter::Property>& list);
    static bool getProperty(Plugin* plugin, exporter::Property& property, char16_t key);
    static bool getPropertySet(Plugin* plugin, exporter::Property& property, char16_t key);

    // --- What the dialog shows and would give back -----------------------------
    // The node of a grid row (-1: the current row), or null.
    Node* nodeOfRow(int row = -1);
    // Whether OK would give something: the current row is an entry, or
    // (several properties) something is ticked.
    bool hasChoice();
    exporter::Property getCurrentProperty();
    void copyCheckedProperties(std::vector<exporter::Property>& list);

    Plugin* const app;
    const DialogMode mode;
    const exporter::Property initialProperty;

    // Controls and actions (owned by the form).
    QV_Panel* panelFilter = nullptr;
    QV_custom_button* buttonClearFilter = nullptr;
    QV_Panel* panelFilterLabel = nullptr;
    QV_Panel* QV_Panel3 = nullptr;
    QV_custom_button* buttonCaseSensitive = nullptr;
    QV_custom_button* buttonWholeWords = nullptr;
    QV_custom_button* buttonHighlightFilter = nullptr;
    TEdit* filterEdit = nullptr;
    QV_tree_grid* grid = nullptr;
    QV_Panel* panelLine = nullptr;
    QV_Panel* panelBottom = nullptr;
    QV_custom_button* buttonSingleLine = nullptr;
    TCheckBox* checkUsePropertySets = nullptr;
    TCheckBox* checkShowAvailableProp = nullptr;
    TButton* buttonOk = nullptr;
    TButton* buttonCancel = nullptr;
    TImageList* images = nullptr;
    TActionList* actions = nullptr;
    TAction* actionClearFilter = nullptr;
    TAction* actionCaseSensitive = nullptr;
    TAction* actionWholeWords = nullptr;
    TAction* actionHighlightFilter = nullptr;
    TAction* actionSingleLine = nullptr;
    TPopupMenu* popup = nullptr;
    TMenuItem* itemClearFilter = nullptr;
    TMenuItem* itemCaseSensitive = nullptr;
    TMenuItem* itemWholeWords = nullptr;
    TMenuItem* itemHighlightFilter = nullptr;
    TMenuItem* itemSingleLine = nullptr;

private:
    // The pictures of `images`, drawn for the background (a Windows colour).
    void addPictures(uint32_t background);
    void addPictures(uint32_t filterBackground, uint32_t bottomBackground);
    void redrawPictures();
    // Builds the dialog, shows it modally, runs onOk when it closes with a
    // choice, and ends it.
    static bool run(Plugin* plugin, DialogMode mode, const exporter::Property& initial,
                    char16_t key, const std::function<void(TformPropertyChoose&)>& onOk);
    void createControls();
    void createFilterPanel();
    void createBottomPanel();
    void createActions();
    // The typed key starts the filter (a printable character only).
    void setInitialKey(char16_t key);

    void loadProperties();
    void createPropertyTree();
    void clearPropertyTree();
    void addClassifications();
    void addMaterial();
    void addPropertiesWithSets();
    void addPropertiesWithoutSets();
    void sortPropertyTree();
    Node* createLabelNode(const char* key);
    void initGrid();
    void updateGrid();
    void loadSettings();
    // The switches, their menu entries and the grid as the settings say.
    void showSettings();
    void createCaption();
    // Each check box as wide as its caption, the second right after the
    // first, so that a long caption is never cut; OK and Cancel at the
    // right. A line too narrow for all of them wraps (the panel grows).
    void alignCheckboxes();

    bool matchFilter(const exporter::Property& property, bool withSet) const;
    void createRegex(const UnicodeString& text);
    void updateFilter();
    UnicodeString getHighlightedText(const UnicodeString& text) const;

    int32_t getCheckboxState(Node* node);
    void calcHeaderCheckboxState();
    void checkNodes(Node* node, bool check);
    bool isSomethingChecked() const { return !checkedNodes.empty(); }
    bool isSomethingSelected(int row = -1);
    void selectChildIfLabelIsSelected();
    void selectInitialProperty();
    void setButtonsState(int row = -1);
    static CheckKey keyOf(const Node& node);
    bool isChecked(const Node& node) const { return checkedNodes.count(keyOf(node)) != 0; }
    // Space typed in the list goes to the filter while the user is typing a
    // filter there (the text is not empty and no row was moved to since);
    // otherwise it ticks the current row, which the user has before them.
    bool spaceTypesIntoFilter() const;
    static bool isMoveKey(uint16_t key);

    // Handlers.
    void formOnShow(TObject* sender);
    void checkUsePropertySetsOnClick(TObject* sender);
    void checkShowAvailablePropOnClick(TObject* sender);
    void gridOnCellData(TObject* sender, GridCellData& cell);
    void filterEditOnChange(TObject* sender);
    void filterEditOnKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
    void filterEditOnKeyPress(TObject* sender, char16_t& key);
    void gridOnClickHead(TObject* sender, int col, int row);
    void gridOnCheckboxClick(TObject* sender, GridCellData& cell);
    void gridOnSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void gridOnBeforeDblClick(TObject* sender);
    void gridOnKeyPress(TObject* sender, char16_t& key);
    void buttonOkOnClick(TObject* sender);
    void buttonClearFilterClick(TObject* sender);
    void actionCaseSensitiveOnExecute(TObject* sender);
    void actionWholeWordsOnExecute(TObject* sender);
    void actionHighlightFilterOnExecute(TObject* sender);
    void actionSingleLineOnExecute(TObject* sender);

    int32_t headerCheckState = 0;
    Settings* settings = nullptr;
    std::shared_ptr<utils::Regex> filterRegex;
    std::unique_ptr<Node> root;
    // The ticked entries by (type, set, name), with the property each showed.
    std::map<CheckKey, exporter::Property> checkedNodes;
    bool loadingSettings = false;
    bool layingOutBottom = false;
    // Characters typed in the list went to the filter since the user last
    // moved in the list.
    bool typingFilter = false;
};

} // namespace gui
