#include "plugin/gui_library.h"

#include <cstdio>
#include <ctime>

#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/win/logical_compare.h"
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
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = win::to_lower(a[i]), y = win::to_lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A time stamp (days since 1899-12-30, local time) as "yyyy-mm-dd hh:mm:ss".
UnicodeString library_time_text(TDateTime stamp) {
    const double seconds = (double(stamp) - 25569.0) * 86400.0;
    const std::time_t t = std::time_t(seconds + 0.5);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return UnicodeString(text, text + std::strlen(text));
}

TButton* library_button(TWinControl* parent, TComponent* owner, const char16_t* name,
                        const char16_t* caption, int left) {
    auto* button = new TButton(owner);
    button->Name = name;
    button->SetParent(parent);
    button->SetCaption(caption);
    button->SetBounds(left, 7, 90, 25);
    return button;
}

} // namespace

template <class T> int Node<T>::comparator(Smp_Node** a, Smp_Node** b) {
    return library_compare_names(static_cast<Node<T>*>(*a)->rowName(),
                                 static_cast<Node<T>*>(*b)->rowName());
}

template <class T>
TformLibrary<T>::TformLibrary(vcl::PluginBase* plugin, Library<T>& library, Settings* settings)
    : vcl_qv::Dialog(plugin), root(nullptr, u""), library_(library), settings_(settings) {
    Name = u"formLibrary";
    SetClientWidth(635);
    SetClientHeight(391);
    Constraints.MinWidth = 400;
    Constraints.MinHeight = 400;

    panelBottom = new TPanel(this);
    panelBottom->SetParent(this);
    panelBottom->SetAlign(alBottom);
    panelBottom->SetHeight(39);
    buttonOk = library_button(panelBottom, this, u"buttonOk", u"text.OK", 440);
    buttonOk->ModalResult = mrOk;
    buttonReplace = library_button(panelBottom, this, u"buttonReplace", u"text.Replace", 440);
    buttonInsert = library_button(panelBottom, this, u"buttonInsert", u"text.Insert", 345);
    buttonInsert->SetDefault(true);
    buttonCancel = library_button(panelBottom, this, u"buttonCancel", u"text.Cancel", 535);
    buttonCancel->Cancel = true;
    buttonCancel->ModalResult = mrCancel;
    buttonDelete = library_button(panelBottom, this, u"buttonDelete", u"text.Delete", 8);

    panelSaveName = new TPanel(this);
    panelSaveName->SetParent(this);
    panelSaveName->SetAlign(alBottom);
    panelSaveName->SetHeight(39);
    labelSave = new TLabel(this);
    labelSave->SetParent(panelSaveName);
    labelSave->SetCaption(u"text.SaveWithNameColon");
    labelSave->SetBounds(8, 12, 120, 16);
    editSaveName = new TEdit(this);
    editSaveName->SetParent(panelSaveName);
    editSaveName->SetBounds(130, 8, 495, 22);

    panelFilter = new TPanel(this);
    panelFilter->SetParent(this);
    panelFilter->SetAlign(alTop);
    panelFilter->SetHeight(33);
    labelFilterLabel = new TLabel(this);
    labelFilterLabel->SetParent(panelFilter);
    labelFilterLabel->SetCaption(u"text.Filter");
    labelFilterLabel->SetBounds(8, 9, 60, 16);
    filterEdit = new TEdit(this);
    filterEdit->SetParent(panelFilter);
    filterEdit->SetBounds(70, 5, 460, 22);
    buttonClearFilter = library_button(panelFilter, this, u"buttonClearFilter", u"text.Clear", 535);
    buttonClearFilter->SetTop(4);

    grid = new QV_tree_grid(this);
    grid->Name = u"grid";
    grid->SetParent(this);
    grid->SetAlign(alClient);
    grid->setShowBorder(false);

    createTree();
    grid->init_grid(&LibraryGridInit, LibraryGridColumns, programGroup);
    grid->setShowButtonAndMenu(false);
    grid->SetUseChecks(false);
    grid->OnCellData = [this](TObject* sender, GridCellData& data) { gridCellData(sender, data); };
    grid->OnSelectCell = [this](TObject*, int, int row, bool&) { gridOnSelectCell(row); };
    grid->OnDblClick = [this](TObject*) { gridOnDblClick(); };
    grid->OnKeyPress = [this](TObject*, char16_t& key) { gridOnKeyPress(key); };
    filterEdit->OnChange = [this](TObject*) { refilter(); };
    buttonClearFilter->OnClick = [this](TObject*) { filterEdit->SetText(u""); };
    buttonInsert->OnClick = [this](TObject* sender) { buttonInsertOnClick(sender); };
    buttonReplace->OnClick = [this](TObject* sender) { buttonReplaceOnClick(sender); };
    buttonDelete->OnClick = [this](TObject* sender) { buttonDeleteOnClick(sender); };
    OnShow = [this](TObject*) { formOnShow(); };
    localize();
    gridOnSelectCell(-1);
}

template <class T> TformLibrary<T>::~TformLibrary() {
    // The grid lets go of the rows before they are freed.
    if (grid) grid->setRoot(nullptr);
    root.del_all_children();
}

template <class T> void TformLibrary<T>::formOnShow() {
    if (mode_ == lmSave && itemToSave_) editSaveName->SetText(itemToSave_->name);
    updateMode();
}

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
    gridOnSelectCell(-1);
}

template <class T> void TformLibrary<T>::createTree() {
    if (grid) grid->setRoot(nullptr);
    root.del_all_children();
    programGroup = userGroup = nullptr;
    auto makeGroup = [this](const char* key, typename Library<T>::Map& items) {
        auto* group = new Node<T>(nullptr, hostText(std::u16string(key, key + std::strlen(key))));
        group->set_expanded(true);
        for (auto& [guid, item] : items)
            group->add_last_child(new Node<T>(item.get(), u""));
        group->sort_branch(&Node<T>::comparator, true);
        root.add_last_child(group);
        return group;
    };
    programGroup = makeGroup("text.Library", library_.programItems);
    userGroup = makeGroup("text.UserLibrary", library_.userItems);
}

template <class T> void TformLibrary<T>::updateFilter() {
    filter_.reset();
    UnicodeString text = filterEdit->Text();
    const size_t first = text.find_first_not_of(u" \t");
    text = first == UnicodeString::npos
               ? UnicodeString()
               : text.substr(first, text.find_last_not_of(u" \t") - first + 1);
    if (!text.empty())
        filter_ = utils::createRegex(text, settings_ && settings_->filterCaseSensitive,
                                     settings_ && settings_->filterWholeWords);
    for (Smp_Node* group = root.first_child; group; group = group->next) {
        for (Smp_Node* node = group; node; node = node == group ? group->first_child : node->next) {
            const auto* row = static_cast<Node<T>*>(node);
            if (filter_ && !filter_->search(row->rowName())) {
                node->set_hidden(true);
            } else {
                for (Smp_Node* up = node; up; up = up->parent)
                    up->set_hidden(false);
            }
        }
    }
}

template <class T> void TformLibrary<T>::refilter() {
    updateFilter();
    grid->ForceRedraw(true);
    gridOnSelectCell(-1);
}

template <class T> Node<T>* TformLibrary<T>::currentNode() {
    return static_cast<Node<T>*>(grid->getNode(grid->Row()));
}

template <class T> T* TformLibrary<T>::currentItem() {
    Node<T>* node = currentNode();
    return node ? node->item : nullptr;
}

template <class T> void TformLibrary<T>::gridCellData(TObject*, GridCellData& data) {
    if (data.row < grid->FixedRows()) return;
    auto* node = static_cast<Node<T>*>(grid->getNode(data.row));
    if (!node) {
        if (data.colId == 1) data.text = u"No data";
        return;
    }
    if (data.colId == 0) {
        data.cellType = GRID_CELL_TYPE(3);
    } else if (data.colId == 1) {
        data.text = node->rowName();
        if (node->item)
            data.EnableEditor();
        else
            data.DisableEditor();
    } else if (data.colId == 2 && node->item && node->item->timeStamp != 0) {
        data.text = library_time_text(node->item->timeStamp);
    }
}

template <class T> void TformLibrary<T>::gridOnSelectCell(int row) {
    Node<T>* node = static_cast<Node<T>*>(grid->getNode(row < 0 ? grid->Row() : row));
    const bool item = node && node->item;
    buttonOk->SetEnabled(item);
    buttonReplace->SetEnabled(item);
    buttonDelete->SetEnabled(item && node->parent == userGroup);
}

template <class T> void TformLibrary<T>::gridOnDblClick() {
    if (mode_ == lmOpen && buttonOk->Enabled()) SetModalResult(mrOk);
}

template <class T> void TformLibrary<T>::gridOnKeyPress(char16_t& key) {
    if (key == 13) {
        gridOnDblClick();
        return;
    }
    UnicodeString text = filterEdit->Text();
    if (key == 127)
        text.clear();
    else if (key == 8) {
        if (text.empty()) {
            key = 0;
            return;
        }
        text.pop_back();
    } else if (key >= 32) {
        text += key;
    } else {
        return;
    }
    filterEdit->SetText(text);
    key = 0;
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

template <class T> void TformLibrary<T>::buttonInsertOnClick(TObject*) {
    if (!itemToSave_) return;
    itemToSave_->name = editSaveName->Text();
    win::create_guid(itemToSave_->guid);
    save([this] { library_.addItem(*itemToSave_); });
    SetModalResult(mrOk);
}

template <class T> void TformLibrary<T>::buttonReplaceOnClick(TObject*) {
    T* old = currentItem();
    if (!old || !itemToSave_) return;
    UnicodeString name = editSaveName->Text();
    const size_t first = name.find_first_not_of(u" \t");
    name = first == UnicodeString::npos
               ? UnicodeString()
               : name.substr(first, name.find_last_not_of(u" \t") - first + 1);
    itemToSave_->name = name.empty() ? old->name : name;
    win::create_guid(itemToSave_->guid);
    save([this, old] { library_.replaceItem(old, *itemToSave_); });
    SetModalResult(mrOk);
}

template <class T> void TformLibrary<T>::buttonDeleteOnClick(TObject*) {
    Node<T>* node = currentNode();
    if (!node || !node->item || node->parent != userGroup) return;
    auto* owner = dynamic_cast<cpp::PluginBase*>(plugin);
    if (!owner || !utils::askYesNoQuestion(*owner, "message.DoYouWantToDelete", node->rowName()))
        return;
    library_.deleteItem(node->item);
    grid->setRoot(nullptr);
    node->remove_prev_next_links();
    delete node;
    updateMode();
}

template class TformLibrary<exporter::Exporter>;
template class TformLibrary<predicate::Selector>;

} // namespace library
