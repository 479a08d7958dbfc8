#pragma once
// library::TformLibrary: the modal window through which the user opens an
// item of a library (open mode: the program and the user library, each a
// group of rows sorted by name) or saves the current item into the user
// library (save mode: the user library only, a name to save under, Insert
// and Replace). A filter above the list hides the rows whose names do not
// match; typing while the list has the focus goes to the filter.
//
// Saving never loses an item: a file that cannot be written shows
// "message.CantSaveToLibrary" and leaves the library as it was (the library
// writes a replacing item before it removes the old one).
//
// One class over the item type, made for templates and for selectors.
#include <memory>

#include "base/smp_tree.h"
#include "plugin/library.h"
#include "plugin_sdk/windows/vcl_qv_window.h"

class GridCellData;
class QV_tree_grid;
class Settings;
class TButton;
class TEdit;
class TLabel;
class TPanel;

namespace utils {
class Regex;
}

namespace library {

// A row of the window: a group (a caption, no item) or an item.
template <class T> class Node : public Smp_Node {
public:
    Node(T* item, UnicodeString text) : item(item), text(std::move(text)) {}
    // The item's name for an item row, the caption otherwise.
    const UnicodeString& rowName() const { return item ? item->name : text; }
    // Names without regard to case.
    static int comparator(Smp_Node** a, Smp_Node** b);

    T* item;
    UnicodeString text;
};

enum LibraryMode { lmOpen = 0, lmSave = 1 };

template <class T> class TformLibrary : public vcl_qv::Dialog {
public:
    TformLibrary(vcl::PluginBase* plugin, Library<T>& library, Settings* settings);
    ~TformLibrary() override;

    void setMode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }
    void setItemToSave(T* item) { itemToSave_ = item; }

    // Shows what the mode lists and focuses the list or the name.
    void updateMode();
    void createTree();
    void updateFilter();
    // The item of the current row; null for a group row or none.
    T* currentItem();
    Node<T>* currentNode();

    void buttonInsertOnClick(TObject* sender);
    void buttonReplaceOnClick(TObject* sender);
    void buttonDeleteOnClick(TObject* sender);

    TPanel *panelBottom, *panelFilter, *panelSaveName;
    TButton *buttonOk, *buttonCancel, *buttonInsert, *buttonReplace, *buttonDelete,
        *buttonClearFilter;
    TLabel *labelFilterLabel, *labelSave;
    TEdit *filterEdit, *editSaveName;
    QV_tree_grid* grid;

    Node<T> root;
    Node<T>* programGroup = nullptr;
    Node<T>* userGroup = nullptr;

private:
    void formOnShow();
    void gridCellData(TObject* sender, GridCellData& data);
    void gridOnSelectCell(int row);
    void gridOnDblClick();
    void gridOnKeyPress(char16_t& key);
    void refilter();
    // Saving through the library; false (after telling the user) when the
    // file could not be written.
    template <class Save> bool save(Save&& action);

    T* itemToSave_ = nullptr;
    std::unique_ptr<utils::Regex> filter_;
    Library<T>& library_;
    Settings* settings_;
    int mode_ = lmOpen;
};

} // namespace library
