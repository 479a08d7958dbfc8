/*
 * A dialog that lists the items of a library in two groups, program and user, to pick one from, or
 * to save a new item among the user's. The constructor builds the controls, then the tree of rows,
 * then ties the grid to both; the grid's callbacks draw each cell from its node. mode_ decides in
 * updateMode which groups and buttons are seen, and the filter hides rows without removing them.
 * Rows only borrow the items that the library's maps own, so a row must not be read once its item
 * is deleted, and the grid must drop its root before rows are freed. The filter's switches are
 * stored in the settings, from which the filter is built.
 */
#include "plugin/gui_library.h"

#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "controls/qv_line_edit.h"
#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/messages/keys.h"
#include "platform/vcl/messages/messages.h"
#include "platform/win/logical_compare.h"
#include "plugin/dialog_parts.h"
#include "plugin/list_pictures.h"
#include "plugin/settings.h"
#include "plugin_sdk/plugin_base.h"
#include "plugin_sdk/windows/vcl_plugin_base.h"
#include "report/exporter/exporter.h"
#include "report/predicate/selector.h"
#include "report/utils/messages.h"
#include "report/utils/regex.h"

namespace library {

namespace {

const INIT_GRID LibraryGridInit = {3, 2, 1, 1, 1, "GridLibrary", 1, false};
const GRID_COLUMN LibraryGridColumns[] = {
    {"Fixed", nullptr, nullptr, 25, false},
    {"Name", u"column.Name", u"88888888888888", 0, false},
    {"Date", u"column.Date", u"8888-88-88 88:88:88:88", 0, false},
};

// Names compare letter by letter without regard to case.
int library_compare_names(const UnicodeString& a, const UnicodeString& b) {
    // The result 0 also decides in renameItem that a name is taken, so "Wall" and "WALL" cannot
    // both be given there.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = win::to_lower(a[i]), y = win::to_lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // With one name the start of the other, the shorter comes first: "bolt" before "bolts".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A time stamp (days since 1899-12-30, local time) as "yyyy-mm-dd hh:mm:ss".
UnicodeString library_time_text(TDateTime stamp) {
    // 25569 is the number of days from 1899-12-30 to 1970-01-01. A stamp of 25570.5 is 1.5 days
    // past that, 129600 seconds, and reads "1970-01-02 12:00:00".
    const double seconds = (double(stamp) - 25569.0) * 86400.0;
    // A fraction of a day seldom holds a whole second exactly; the half added keeps 59.9999 from
    // being cut down to 59.
    const std::time_t t = std::time_t(seconds + 0.5);
    std::tm parts{};
    // The stamp is local time already, so it is split up as if it were UTC; localtime_r would
    // shift it by the time zone a second time.
    gmtime_r(&t, &parts);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return UnicodeString(text, text + std::strlen(text));
}

UnicodeString library_trimmed(const UnicodeString& text) {
    // Only spaces and tabs count as blank. Once a first other character is found, a last one must
    // exist too, so the length below cannot go wrong.
    const size_t first = text.find_first_not_of(u" \t");
    return first == UnicodeString::npos
               ? UnicodeString()
               : text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

QV_Panel* library_panel(TWinControl* parent, TComponent* owner, const char16_t* name, TAlign align,
                        int size, int border) {
    QV_Panel* panel = makeDialogPanel(parent, owner, align, size, border);
    panel->Name = name;
    return panel;
}

TButton* library_button(TWinControl* parent, TComponent* owner, const char16_t* name,
                        const char16_t* caption) {
    auto* button = new TButton(owner);
    button->Name = name;
    button->SetParent(parent);
    button->SetCaption(caption);
    button->SetWidth(90);
    button->SetAlign(alRight);
    button->SetAlignWithMargins(true);
    button->Margins = TMargins{3, 0, 0, 0};
    return button;
}

} // namespace

template <class T> int Node<T>::comparator(Smp_Node** a, Smp_Node** b) {
    return library_compare_names(static_cast<Node<T>*>(*a)->rowName(),
                                 static_cast<Node<T>*>(*b)->rowName());
}

// The order of the steps matters: createTree and the grid's set-up use the controls, and init_grid
// needs programGroup from the tree. The settings may be null; then matches are highlighted, and
// the filter ignores case and finds parts of words.
template <class T>
TformLibrary<T>::TformLibrary(vcl::PluginBase* plugin, Library<T>& library, Settings* settings)
    : vcl_qv::Dialog(plugin), root(nullptr, u""), library_(library), settings_(settings) {
    Name = u"formLibrary";
    SetClientWidth(635);
    SetClientHeight(391);
    Constraints.MinWidth = 400;
    Constraints.MinHeight = 400;
    Position = poOwnerFormCenter;
    createControls();

    createTree();
    grid->init_grid(&LibraryGridInit, LibraryGridColumns, programGroup);
    // Leaves two pixels above and below a picture: 16 + 4 gives rows of 20.
    grid->SetDefaultRowHeight(images->Width() + 4);
    grid->setShowButtonAndMenu(false);
    grid->setUseChecks(false);
    grid->setColEditors(1, editName);
    grid->OnCellData = [this](TObject* sender, GridCellData& data) { gridCellData(sender, data); };
    grid->OnCellFinish = [this](TObject* sender, TCanvas* canvas, TRect rect, GridCellData& data) {
        gridOnCellFinish(sender, canvas, rect, data);
    };
    grid->OnCellTextRect = [this](TObject* sender, TRect& rect, GridCellData& data) {
        gridOnCellTextRect(sender, rect, data);
    };
    grid->OnSelectCell = [this](TObject*, int, int row, bool&) { gridOnSelectCell(row); };
    grid->OnDblClick = [this](TObject*) { gridOnDblClick(); };
    grid->OnKeyPress = [this](TObject*, char16_t& key) { gridOnKeyPress(key); };
    editName->OnEnter = [this](TObject*) { editNameOnEnter(); };
    editName->OnExit = [this](TObject*, bool&) { editNameOnExit(); };
    filterEdit->OnChange = [this](TObject*) { filterEditOnChange(); };
    filterEdit->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
        filterEditOnKeyDown(key, shift);
    };
    filterEdit->OnKeyPress = [this](TObject*, char16_t& key) { filterEditOnKeyPress(key); };
    buttonClearFilter->OnClick = [this](TObject*) { buttonClearFilterOnClick(); };
    buttonCaseSensitive->OnClick = [this](TObject*) { buttonCaseSensitiveOnClick(); };
    buttonWholeWords->OnClick = [this](TObject*) { buttonWholeWordsOnClick(); };
    buttonHighlightFilter->OnClick = [this](TObject*) { buttonHighlightFilterOnClick(); };
    buttonInsert->OnClick = [this](TObject*) { buttonInsertOnClick(); };
    buttonReplace->OnClick = [this](TObject*) { buttonReplaceOnClick(); };
    buttonDelete->OnClick = [this](TObject*) { buttonDeleteOnClick(); };
    OnShow = [this](TObject*) { formOnShow(); };
    localize();
    // A negative row stands for the grid's current one; this gives the buttons their first state.
    gridOnSelectCell(-1);
}

// The order of this list fixes the index of each picture, and the Picture constants used for
// drawing and for the buttons count on it. None keeps a place in the list, so the picture after it
// keeps its index.
template <class T> void TformLibrary<T>::addPictures(uint32_t background) {
    addListPictures(*images,
                    {ListPicture::Group, ListPicture::Item, ListPicture::ClearFilter,
                     ListPicture::CaseSensitive, ListPicture::WholeWords,
                     ListPicture::HighlightFilter, ListPicture::None, ListPicture::Delete},
                    background);
}

template <class T> void TformLibrary<T>::updateLook() {
    vcl_qv::Dialog::updateLook();
    // The look may be updated before createControls has made the image list and the filter panel;
    // there is nothing to redraw then.
    if (!images || !panelFilter) return;
    // The filter's switches drawn for the theme's panel.
    images->Clear();
    addPictures(uint32_t(ColorToRGB(panelFilter->Color())));
    // The buttons refer to the image list and not to single pictures, so a repaint is enough to
    // show the new ones.
    Widget()->update();
}

template <class T> void TformLibrary<T>::createControls() {
    images = new TImageList(this, 16, 16);
    // White is a first background only: formOnShow calls updateLook, which draws the pictures
    // again on the panel's real colour.
    addPictures(0xFFFFFF);

    panelBottom = library_panel(this, this, u"panelBottom", alBottom, 39, 7);
    // Right-aligned buttons fill the panel from its right edge, so Cancel, made first, stands
    // outermost and Insert, made last, leftmost.
    buttonCancel = library_button(panelBottom, this, u"buttonCancel", u"text.Cancel");
    buttonCancel->Cancel = true;
    buttonCancel->ModalResult = mrCancel;
    buttonOk = library_button(panelBottom, this, u"buttonOk", u"text.OK");
    buttonOk->ModalResult = mrOk;
    buttonReplace = library_button(panelBottom, this, u"buttonReplace", u"text.Replace");
    buttonReplace->ModalResult = mrOk;
    buttonInsert = library_button(panelBottom, this, u"buttonInsert", u"text.Insert");
    buttonInsert->ModalResult = mrOk;
    buttonInsert->SetDefault(true);

    panelSaveName = library_panel(this, this, u"panelSaveName", alBottom, 39, 8);
    labelSave = new TLabel(this);
    labelSave->SetParent(panelSaveName);
    labelSave->SetCaption(u"text.SaveWithNameColon");
    labelSave->SetAlign(alLeft);
    labelSave->SetLayout(tlCenter);
    editSaveName = new TEdit(this);
    editSaveName->Name = u"editSaveName";
    editSaveName->SetParent(panelSaveName);
    editSaveName->SetAlign(alClient);
    editSaveName->SetAlignWithMargins(true);
    editSaveName->Margins = TMargins{6, 0, 0, 0};

    panelLine = library_panel(this, this, u"panelLine", alBottom, 2, 0);
    panelLine->SetBevelOuter(bvLowered);

    panelFilter = library_panel(this, this, u"panelFilter", alTop, 33, 4);
    buttonClearFilter = makePictureButton(panelFilter, this, alLeft, images, PictureClearFilter,
                                          u"text.ClearFilter");
    buttonClearFilter->Name = u"buttonClearFilter";
    labelFilterLabel = new TLabel(this);
    labelFilterLabel->SetParent(panelFilter);
    labelFilterLabel->SetCaption(u"text.Filter");
    labelFilterLabel->SetAlign(alLeft);
    labelFilterLabel->SetLayout(tlCenter);
    labelFilterLabel->SetAlignWithMargins(true);
    labelFilterLabel->Margins = TMargins{4, 0, 6, 0};
    // Right to left: each new alRight switch stands left of the previous.
    buttonHighlightFilter = filterSwitch(PictureHighlight, u"text.HighlightFilterResults", 3,
                                         BP_RIGHT, !settings_ || settings_->filterHighlightResults);
    // The switches start from the stored settings, so a filter typed later agrees with what the
    // buttons show.
    buttonWholeWords = filterSwitch(PictureWholeWords, u"Whole word", 2, BP_CENTER,
                                    settings_ && settings_->filterWholeWords);
    buttonCaseSensitive = filterSwitch(PictureCaseSensitive, u"Case sensitive", 1, BP_LEFT,
                                       settings_ && settings_->filterCaseSensitive);
    filterEdit = new TEdit(this);
    filterEdit->Name = u"filterEdit";
    filterEdit->SetParent(panelFilter);
    filterEdit->SetAlign(alClient);
    filterEdit->SetAlignWithMargins(true);
    filterEdit->Margins = TMargins{0, 1, 4, 1};

    // Stands at the right edge of the window, beside the grid, and holds the delete button.
    panelTop = library_panel(this, this, u"panelTop", alRight, 37, 4);
    buttonDelete = makePictureButton(panelTop, this, alTop, images, PictureDelete, u"text.Delete");
    buttonDelete->Name = u"buttonDelete";
    buttonDelete->SetHeight(29);
    buttonDelete->Vertical = true;

    panelGrid = library_panel(this, this, u"panelGrid", alClient, 0, 0);
    grid = new QV_tree_grid(this);
    grid->Name = u"grid";
    grid->SetParent(panelGrid);
    grid->SetAlign(alClient);
    grid->setShowBorder(false);
    // The name column's in-cell editor, hidden until the grid places it.
    editName = new QV_line_edit(this);
    editName->Name = u"editName";
    editName->SetParent(panelGrid);
    editName->SetVisible(false);

    // Tab goes as the controls stand: the filter, the list, the name to
    // save under, then the buttons from left to right.
    panelFilter->SetTabOrder(0);
    panelGrid->SetTabOrder(1);
    panelSaveName->SetTabOrder(2);
    // Tab numbers count among the buttons of panelBottom, which were made from right to left;
    // without these numbers Tab would start at Cancel.
    int order = 0;
    for (TButton* button : {buttonInsert, buttonReplace, buttonOk, buttonCancel})
        button->SetTabOrder(order++);
}

// Each switch is passed a group number of its own, as the three settings do not exclude one
// another. The position tells which end or middle of the joined row the button forms.
template <class T>
QV_custom_button* TformLibrary<T>::filterSwitch(int picture, const char16_t* hint, int group,
                                                int position, bool down) {
    QV_custom_button* button = makePictureButton(panelFilter, this, alRight, images, picture, hint);
    makeSwitch(button, group, QV_BUTTON_POS(position));
    button->SetDown(down);
    return button;
}

template <class T> TformLibrary<T>::~TformLibrary() {
    // The grid lets go of the rows before they are freed.
    if (grid) grid->setRoot(nullptr);
    // Frees the rows only; the items stay with the library, which outlives the dialog as a
    // reference.
    root.del_all_children();
}

template <class T> void TformLibrary<T>::formOnShow() {
    // Offers the item's present name for editing. The mode and the item must therefore be set
    // before the dialog is shown.
    if (mode_ == lmSave && itemToSave_) editSaveName->SetText(itemToSave_->name);
    updateMode();
    updateLook();
}

// Called on showing and again after a deletion, when the grid has no root and needs one back.
template <class T> void TformLibrary<T>::updateMode() {
    const bool saving = mode_ == lmSave;
    buttonReplace->SetVisible(saving);
    buttonInsert->SetVisible(saving);
    panelSaveName->SetVisible(saving);
    buttonOk->SetVisible(!saving);
    // Save mode lists the user library only; open mode both groups.
    grid->setRoot(saving ? static_cast<Smp_Node*>(userGroup) : programGroup);
    if (saving)
        setActiveControl(editSaveName);
    else
        setActiveControl(grid);
    // Comes after setRoot, because the state of the buttons is read from the row that is current
    // under the new root.
    gridOnSelectCell(-1);
}

template <class T> void TformLibrary<T>::createTree() {
    // Makes the method fit for a rebuild as well: the grid drops the old rows, then they are
    // freed, then the group pointers that named them are cleared.
    if (grid) grid->setRoot(nullptr);
    root.del_all_children();
    programGroup = userGroup = nullptr;
    auto makeGroup = [this](const char* key, typename Library<T>::Map& items) {
        // The unique_ptr holds the group while it is filled and sorted, so an exception on the way
        // frees it with its rows; release hands it to the root at the end.
        auto group = std::make_unique<Node<T>>(
            nullptr, hostText(std::u16string(key, key + std::strlen(key))));
        group->set_expanded(true);
        for (auto& [guid, item] : items)
            group->add_last_child(new Node<T>(item.get(), u""));
        group->sort_branch(&Node<T>::comparator, true);
        return static_cast<Node<T>*>(root.add_last_child(group.release()));
    };
    programGroup = makeGroup("text.Library", library_.programItems);
    // The user group must be added last. The grid shows its root together with the siblings that
    // follow, so programGroup as root shows both groups and userGroup shows itself alone.
    userGroup = makeGroup("text.UserLibrary", library_.userItems);
}

template <class T> void TformLibrary<T>::updateFilter() {
    // With blank text the filter stays null, and the loop below then brings every row back into
    // sight.
    filter_.reset();
    const UnicodeString text = library_trimmed(filterEdit->Text());
    if (!text.empty())
        filter_ = utils::createRegex(text, settings_ && settings_->filterCaseSensitive,
                                     settings_ && settings_->filterWholeWords);
    for (Smp_Node* group = root.first_child; group; group = group->next) {
        // Visits the group's own row first and then its children. The order counts: a group whose
        // name does not match is hidden at first, and a matching child shows it again afterwards.
        for (Smp_Node* node = group; node; node = node == group ? group->first_child : node->next) {
            const auto* row = static_cast<Node<T>*>(node);
            if (filter_ && !filter_->search(row->rowName())) {
                node->set_hidden(true);
            } else {
                // A row cannot be seen below a hidden parent, so each match also shows the rows
                // above it. With "bolt" as filter, the item "Bolt M8" brings its group back, while
                // the other items stay hidden.
                for (Smp_Node* up = node; up; up = up->parent)
                    up->set_hidden(false);
            }
        }
    }
}

template <class T>
UnicodeString TformLibrary<T>::getHighlightedText(const UnicodeString& name) const {
    // The result carries highlighting marks and is for drawing only; sorting, searching and
    // messages use the plain rowName.
    return filter_ ? utils::highlightMatches(*filter_, name) : name;
}

template <class T> void TformLibrary<T>::filterEditOnChange() {
    // Filtering comes first, as the redraw and the buttons both depend on which rows are left: the
    // current row may now hold another item, or none.
    updateFilter();
    grid->ForceRedraw(true);
    gridOnSelectCell(-1);
}

template <class T> void TformLibrary<T>::filterEditOnKeyDown(uint16_t& key, TShiftState shift) {
    if (key == VK_BACK && (shift & ssCtrl)) {
        // Clearing the text is enough here, since the edit's OnChange applies the filter anew. The
        // key is then set to 0 so that the edit does not handle it too.
        filterEdit->SetText(u"");
        key = 0;
    }
}

template <class T> void TformLibrary<T>::filterEditOnKeyPress(char16_t& key) {
    // Ctrl+Backspace also arrives as character 127, which the edit would otherwise insert as text.
    if (key == 127) key = 0;
}

template <class T> Node<T>* TformLibrary<T>::currentNode() {
    return static_cast<Node<T>*>(grid->getNode(grid->Row()));
}

template <class T> T* TformLibrary<T>::currentItem() {
    Node<T>* node = currentNode();
    // Null for a group's row as well as for no row, so callers need a single test.
    return node ? node->item : nullptr;
}

template <class T> void TformLibrary<T>::gridCellData(TObject*, GridCellData& data) {
    if (data.row < grid->FixedRows()) return; // the grid's captions are keys it translates
    auto* node = static_cast<Node<T>*>(grid->getNode(data.row));
    if (!node) {
        // Reached when the grid draws a row without a node.
        data.SetEmptyText(u"No data");
        return;
    }
    if (data.colId == 0) {
        data.cellType = gctHeaderStyle;
    } else if (data.colId == 1) {
        // Highlighting needs a filter and is on unless the settings turn it off.
        const bool highlight = filter_ && (!settings_ || settings_->filterHighlightResults);
        data.text = highlight ? getHighlightedText(node->rowName()) : node->rowName();
        // A name wider than the column stays on its row and ends in "...".
        data.RemoveTextFlag(DT_WORDBREAK);
        data.AddTextFlag(DT_SINGLELINE | DT_END_ELLIPSIS);
        // Group names cannot be edited. Program items do open the editor, but renameItem turns a
        // changed name down with a message.
        if (node->item)
            data.EnableEditor();
        else
            data.DisableEditor();
    } else if (data.colId == 2 && node->item && node->item->timeStamp != 0) {
        // Groups and items with a time stamp of 0 leave the cell empty instead of showing a date
        // in 1899.
        data.text = library_time_text(node->item->timeStamp);
    }
}

template <class T>
void TformLibrary<T>::gridOnCellFinish(TObject*, TCanvas* canvas, const TRect& rect,
                                       GridCellData& data) {
    if (data.colId != 1 || data.row < grid->FixedRows() || !canvas) return;
    auto* node = static_cast<Node<T>*>(grid->getNode(data.row));
    if (!node) return;
    // The picture starts behind the tree's indent for this node; gridOnCellTextRect moves the text
    // aside to make room for it.
    const int left = rect.Left + grid->GetNodeOffset(node, true);
    // Centres the picture in the row: with a height of 20 and a picture of 16 it starts 2 pixels
    // down.
    const int top = rect.Top + (rect.Bottom - rect.Top - images->Height()) / 2;
    images->Draw(*canvas, left, top, node->item ? PictureItem : PictureGroup, true);
}

template <class T>
void TformLibrary<T>::gridOnCellTextRect(TObject*, TRect& rect, GridCellData& data) {
    if (data.colId != 1 || data.row < grid->FixedRows() || !grid->getNode(data.row)) return;
    // Must match what gridOnCellFinish draws: 16 for the picture and 4 as a gap, or the name would
    // run under the picture.
    rect.Left += images->Width() + 4;
}

template <class T> void TformLibrary<T>::gridOnSelectCell(int row) {
    // The grid's event passes the row about to be selected, which Row() need not return yet while
    // the event runs.
    Node<T>* node = static_cast<Node<T>*>(grid->getNode(row < 0 ? grid->Row() : row));
    const bool item = node && node->item;
    buttonOk->SetEnabled(item);
    buttonReplace->SetEnabled(item);
    // Program items can be opened or replaced from this row but not deleted; buttonDeleteOnClick
    // holds to the same rule.
    buttonDelete->SetEnabled(item && node->parent == userGroup);
}

template <class T> void TformLibrary<T>::gridOnDblClick() {
    // The enabled state of OK tells that the current row is an item, so a double click on a group
    // does not close the dialog. In save mode it does nothing.
    if (mode_ == lmOpen && buttonOk->Enabled()) SetModalResult(mrOk);
}

template <class T> void TformLibrary<T>::gridOnKeyPress(char16_t& key) {
    if (key == 13) {
        gridOnDblClick();
        return;
    }
    // Typing in the list edits the filter: with "wa" in the field, the key "l" makes it "wal",
    // Backspace makes it "w", and character 127 (Ctrl+Backspace) empties it.
    UnicodeString text = filterEdit->Text();
    if (key == 127)
        text.clear();
    else if (key == 8) {
        if (text.empty()) {
            // Backspace with nothing left to remove is used up here, without setting the text
            // again.
            key = 0;
            return;
        }
        text.pop_back();
    } else if (key >= 32) {
        text += key;
    } else {
        // Other control characters, such as Tab or Escape, stay as they are for the grid to
        // handle.
        return;
    }
    // OnChange of the field runs the filter; the key is cleared after it so that the grid does not
    // act on the same character.
    filterEdit->SetText(text);
    key = 0;
}

template <class T> void TformLibrary<T>::buttonCaseSensitiveOnClick() {
    // The setting is written before the filter runs, because updateFilter reads the settings and
    // not the button.
    if (settings_) settings_->filterCaseSensitive = buttonCaseSensitive->Down();
    filterEditOnChange();
}

template <class T> void TformLibrary<T>::buttonWholeWordsOnClick() {
    if (settings_) settings_->filterWholeWords = buttonWholeWords->Down();
    filterEditOnChange();
}

template <class T> void TformLibrary<T>::buttonHighlightFilterOnClick() {
    if (settings_) settings_->filterHighlightResults = buttonHighlightFilter->Down();
    // Which rows match does not change, only how they are drawn, so a repaint does without a new
    // filter run.
    grid->Invalidate();
}

template <class T> void TformLibrary<T>::buttonClearFilterOnClick() {
    filterEdit->SetText(u"");
}

template <class T> template <class Save> bool TformLibrary<T>::save(Save&& action) {
    try {
        action();
        return true;
    } catch (...) {
        // The library keeps what it held: the old item and its file stay.
        if (auto* owner = dynamic_cast<cpp::PluginBase*>(plugin))
            utils::showError(*owner, "message.CantSaveToLibrary", u"");
        return false;
    }
}

template <class T> void TformLibrary<T>::buttonInsertOnClick() {
    if (!itemToSave_) return;
    itemToSave_->name = editSaveName->Text();
    // Items are told apart by their guid, so what is saved gets a fresh one and cannot be confused
    // with the item it was taken from.
    win::create_guid(itemToSave_->guid);
    save([this] { library_.addItem(*itemToSave_); });
    SetModalResult(mrOk);
}

template <class T> void TformLibrary<T>::buttonReplaceOnClick() {
    T* old = currentItem();
    if (!old || !itemToSave_) return;
    const UnicodeString name = library_trimmed(editSaveName->Text());
    // A blank name takes over that of the replaced item. It is copied before replaceItem runs, as
    // the old item must not be relied on after that.
    itemToSave_->name = name.empty() ? old->name : name;
    win::create_guid(itemToSave_->guid);
    save([this, old] { library_.replaceItem(old, *itemToSave_); });
    SetModalResult(mrOk);
}

template <class T> bool TformLibrary<T>::askDeleteQuestion(const UnicodeString& name) {
    auto* owner = dynamic_cast<cpp::PluginBase*>(plugin);
    // Without an owner to show the question the answer is no, and nothing is deleted.
    return owner && utils::askYesNoQuestion(*owner, "message.DoYouWantToDelete", name);
}

template <class T> void TformLibrary<T>::buttonDeleteOnClick() {
    Node<T>* node = currentNode();
    // The same condition that enables the button, tested again on the row that is current now.
    if (!node || !node->item || node->parent != userGroup) return;
    if (!askDeleteQuestion(node->rowName())) return;
    try {
        // The library goes first and the row follows only on success, so a failure leaves the list
        // as it was.
        library_.deleteItem(node->item);
    } catch (const CantDeleteException& failure) {
        // The file stays, so does the item: it would be back at the next load.
        if (auto* owner = dynamic_cast<cpp::PluginBase*>(plugin))
            utils::showError(*owner, "message.CantDeleteFromLibrary",
                             failure.path + u"\r\n" + failure.reason);
        return;
    }
    // The item is gone from here on and the row still points to it, so the grid must let go before
    // it can ask for the name again.
    grid->setRoot(nullptr);
    // The row ends with its item; its destructor takes it out of the group.
    std::unique_ptr<Node<T>> row(node);
    row.reset();
    // Hands the remaining rows back to the grid and sets the buttons for the new current row.
    updateMode();
}

template <class T> void TformLibrary<T>::editNameOnEnter() {
    // Remembered on entry, because the current row may already be another one when the editor is
    // left.
    editedItem_ = currentItem();
}

template <class T> void TformLibrary<T>::editNameOnExit() {
    // Taking the pointer out makes a second exit event for the same edit do nothing.
    T* item = std::exchange(editedItem_, nullptr);
    if (!item || editName->Aborted() || editName->Text() == item->name) return;
    // After the editor has handed the grid back: the rows may be sorted
    // anew then, and a message box may take the focus.
    const win::GUID guid = item->guid;
    const UnicodeString name = editName->Text();
    // The guid is passed on instead of the pointer, as the item may be deleted before the timer
    // fires; renameItem then finds no row and returns. With the widget as its context, the call is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, Widget(), [this, guid, name] {
        Guarded("TformLibrary.rename", [&] { renameItem(guid, name); });
    });
}

template <class T> Node<T>* TformLibrary<T>::nodeOfItem(const win::GUID& guid) {
    // Searches both groups, hidden rows included, so that a program item is found too and
    // renameItem can refuse it by name of its group.
    for (Smp_Node* group = root.first_child; group; group = group->next)
        for (Smp_Node* n = group->first_child; n; n = n->next) {
            auto* node = static_cast<Node<T>*>(n);
            if (node->item && std::memcmp(&node->item->guid, &guid, sizeof guid) == 0) return node;
        }
    return nullptr;
}

template <class T>
void TformLibrary<T>::renameItem(const win::GUID& guid, const UnicodeString& typed) {
    Node<T>* node = nodeOfItem(guid);
    auto* owner = dynamic_cast<cpp::PluginBase*>(plugin);
    if (!node || !owner) return;
    T* item = node->item;
    const UnicodeString name = library_trimmed(typed);
    // Compared after trimming: "Bolt " typed over "Bolt" is no change. The test stands before the
    // group check, so a program item left as it was raises no message.
    if (name == item->name) return;
    if (node->parent != userGroup) {
        utils::showError(*owner, "message.CantRenameProgramItem", u"");
        return;
    }
    if (name.empty()) {
        utils::showError(*owner, "message.NameEmpty", item->name);
        return;
    }
    // A name must be free in both groups. The item itself is left out of the comparison, so "bolt"
    // can become "Bolt", though the two compare as equal.
    for (const auto* items : {&library_.programItems, &library_.userItems})
        for (const auto& [key, other] : *items)
            if (other.get() != item && library_compare_names(other->name, name) == 0) {
                utils::showError(*owner, "message.NameTaken", name);
                return;
            }
    try {
        // Runs before the tree is touched: if the new name cannot be saved, the row keeps its
        // place and the message is all that happens.
        library_.renameItem(item, name);
    } catch (const CantSaveException&) {
        utils::showError(*owner, "message.CantSaveToLibrary", u"");
        return;
    }
    // The row takes its place by the new name, and stays the current one.
    userGroup->sort_branch(&Node<T>::comparator, true);
    // The new name may no longer match the filter, or may match it only now, so the rows are
    // filtered again before the redraw.
    updateFilter();
    grid->ForceRedraw(true);
    // A row that the filter has just hidden cannot be made the current one.
    if (!node->is_hidden()) grid->select_node(node, true);
    gridOnSelectCell(-1);
}

// The member templates are defined in this source file, so each item type needs an instantiation
// here; a further type without one would fail to link.
template class TformLibrary<exporter::Exporter>;
template class TformLibrary<predicate::Selector>;

} // namespace library
