#pragma once
// library::TformLibrary: the modal window through which the user opens an
// item of a library (open mode: the program and the user library, each a
// group of rows sorted by name) or saves the current item into the user
// library (save mode: the user library only, a name to save under, Insert
// and Replace). Group rows show a folder, item rows a page, left of the
// name.
//
// The filter above the list hides the rows whose names do not match (a
// group row stays while one of its items matches). Its three switches
// (match case, whole words, highlight the matches) live in the plug-in's
// settings, shared with the property chooser and kept from one run to the
// next. Typing while the list has the focus goes to the filter;
// Ctrl+Backspace empties it, in the list and in the filter edit.
//
// F2 (or a typed character) on an item row of the user library opens its
// name in the row; Enter, or a click elsewhere, renames the item and writes
// its file anew. A name that another item of the library has already (in
// any case), an empty name or an item of the program library is refused
// with a message, and the item keeps its name; so does Esc.
//
// Saving never loses an item: a file that cannot be written shows
// "message.CantSaveToLibrary" and leaves the library as it was (the library
// writes a replacing item before it removes the old one). Deleting an item
// whose file cannot be removed says why and keeps the item listed, as it
// would be found again at the next load.
//
// One class over the item type, made for templates and for selectors. The
// window's place and size are kept under the form name "formLibrary",
// shared by both.
#include <memory>

#include "base/smp_tree.h"
#include "plugin/library.h"
#include "plugin_sdk/windows/vcl_qv_window.h"

class GridCellData;
class QV_Panel;
class QV_custom_button;
class QV_line_edit;
class QV_tree_grid;
class Settings;
class TButton;
class TCanvas;
class TEdit;
class TImageList;
class TLabel;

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
    // The pictures of `images`.
    enum Picture {
        PictureGroup = 0,
        PictureItem,
        PictureClearFilter,
        PictureCaseSensitive,
        PictureWholeWords,
        PictureHighlight,
        PictureNone,
        PictureDelete
    };

    TformLibrary(vcl::PluginBase* plugin, Library<T>& library, Settings* settings);
    ~TformLibrary() override;
    // The design, then the pictures of the filter's switches for the
    // theme's colour behind them.
    void updateLook() override;

    void setMode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }
    void setItemToSave(T* item) { itemToSave_ = item; }

    // Shows what the mode lists and focuses the list or the name.
    void updateMode();
    void createTree();
    void updateFilter();
    // The name with the filter's matches marked (only while there is a
    // filter).
    UnicodeString getHighlightedText(const UnicodeString& name) const;
    // The item of the current row; null for a group row or none.
    T* currentItem();
    Node<T>* currentNode();

    QV_Panel *panelBottom, *panelTop, *panelLine, *panelFilter, *panelGrid, *panelSaveName;
    TButton *buttonOk, *buttonCancel, *buttonInsert, *buttonReplace;
    QV_custom_button *buttonDelete, *buttonClearFilter, *buttonCaseSensitive, *buttonWholeWords,
        *buttonHighlightFilter;
    TLabel *labelFilterLabel, *labelSave;
    TEdit *filterEdit, *editSaveName;
    QV_tree_grid* grid;
    QV_line_edit* editName; // the name column's in-cell editor: a rename
    TImageList* images = nullptr;

    Node<T> root;
    Node<T>* programGroup = nullptr;
    Node<T>* userGroup = nullptr;

private:
    // The pictures of `images`, drawn for the background (a Windows colour).
    void addPictures(uint32_t background);
    void createControls();
    QV_custom_button* filterSwitch(int picture, const char16_t* hint, int group, int position,
                                   bool down);
    void formOnShow();
    void gridCellData(TObject* sender, GridCellData& data);
    void gridOnCellFinish(TObject* sender, TCanvas* canvas, const TRect& rect, GridCellData& data);
    void gridOnCellTextRect(TObject* sender, TRect& rect, GridCellData& data);
    void gridOnSelectCell(int row);
    void gridOnDblClick();
    void gridOnKeyPress(char16_t& key);
    void filterEditOnChange();
    void filterEditOnKeyDown(uint16_t& key, TShiftState shift);
    void filterEditOnKeyPress(char16_t& key);
    void buttonCaseSensitiveOnClick();
    void buttonWholeWordsOnClick();
    void buttonHighlightFilterOnClick();
    void buttonClearFilterOnClick();
    void buttonInsertOnClick();
    void buttonReplaceOnClick();
    void buttonDeleteOnClick();
    bool askDeleteQuestion(const UnicodeString& name);
    void editNameOnEnter();
    void editNameOnExit();
    // Renames the item (found by its GUID) to the name, or says why not.
    void renameItem(const win::GUID& guid, const UnicodeString& name);
    Node<T>* nodeOfItem(const win::GUID& guid);
    // Saving through the library; false (after telling the user) when the
    // file could not be written.
    template <class Save> bool save(Save&& action);

    T* itemToSave_ = nullptr;
    T* editedItem_ = nullptr; // the item whose name the in-cell editor holds
    std::unique_ptr<utils::Regex> filter_;
    Library<T>& library_;
    Settings* settings_;
    int mode_ = lmOpen;
};

} // namespace library
