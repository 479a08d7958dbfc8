/*
 * Shows the property sets of one object as a two-level tree in a grid and opens the links among
 * their values. set_data rebuilds the tree of PropertyNode rows from the import's store, the grid
 * then fetches its cells through gridCellData, and a clicked link goes through gridLinkClick to
 * the replaceable open function. The grid works on plain pointers into the tree that root_ owns,
 * so it must be given a null root before that tree is replaced or freed. The object id kept by
 * set_data also serves the link handler, which finds the project's folder from it.
 */
#include "plugin/gui_external_properties.h"

#include "base/shell_open.h"
#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/win/logical_compare.h"
#include "plugin/external_properties.h"
#include "plugin/plugin.h"
#include "plugin_sdk/viewer.h"

namespace {

const INIT_GRID ExternalGridInit = {2, 2, 1, 0, 1, "GridColumns", 0, false};
const GRID_COLUMN ExternalGridColumns[] = {
    {"Name", u"column.Name", u"8888888888888", 150, false},
    {"Value", u"column.Value", u"8888888888888", 80, false},
};

// The folder part of a path with its trailing separator; empty without one.
std::u16string external_folder_of(const std::u16string& path) {
    // Either separator ends the folder: "C:\jobs/a.x" gives "C:\jobs/". A bare "a.x" gives an
    // empty text, which gridLinkClick takes as no folder to open from.
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

} // namespace

std::function<void(const UnicodeString& target)> Tfrm_external_properties::open =
    [](const UnicodeString& target) { shell_execute_open(target); };

bool PropertyNode::compare(Smp_Node* a, Smp_Node* b) {
    const char16_t* left = static_cast<PropertyNode*>(a)->name;
    const char16_t* right = static_cast<PropertyNode*>(b)->name;
    // Two missing names compare as equal, false both ways round, which a sort needs for a
    // consistent order.
    if (!left || !right) return !left && right;
    // Digits count as numbers here, so "Part 2" comes before "Part 10".
    return win::StrCmpLogicalW(left, right) < 0;
}

Tfrm_external_properties::Tfrm_external_properties(Plugin* plugin, ExternalPropertiesImport* import)
    : vcl_qv::Window(plugin), import_(import), owner_(plugin) {
    Name = u"frm_external_properties";
    SetCaption(u"frm_external_properties");
    SetClientWidth(470);
    SetClientHeight(390);
    // In its tab sheet the window fills the sheet and follows its size, so
    // that the button at its bottom stays in sight.
    SetAlign(alClient);

    btn_show_tabs = new TButton(this);
    btn_show_tabs->Name = u"btn_show_tabs";
    btn_show_tabs->SetParent(this);
    btn_show_tabs->SetAlign(alBottom);
    btn_show_tabs->SetHeight(25);
    btn_show_tabs->SetCaption(u"btn_show_tabs");
    btn_show_tabs->SetHint(u"btn_show_tabs.hint");
    btn_show_tabs->SetShowHint(true);
    btn_show_tabs->SetEnabled(false);
    btn_show_tabs->SetVisible(false);
    btn_show_tabs->OnClick = [this](TObject* sender) { btn_show_tabsClick(sender); };

    grid = new QV_tree_grid(this);
    grid->Name = u"grid";
    grid->SetParent(this);
    grid->SetAlign(alClient);
    grid->setShowBorder(false);
    grid->HighlightCurrentRow = true;
    // One line per property: a longer name or value ends in an ellipsis.
    grid->setOneLineList(true);
    grid->OnCellData = [this](TObject* sender, GridCellData& data) { gridCellData(sender, data); };
    grid->OnLinkClick = [this](TObject* sender, GridCellData& data, std::u16string& text) {
        gridLinkClick(sender, data, text);
    };
    // The root itself is never a row: the grid is given its first child, and the sets hang below
    // it as siblings.
    root_ = std::make_unique<PropertyNode>(nullptr, nullptr, false);
    grid->init_grid(&ExternalGridInit, ExternalGridColumns, nullptr);
    grid->setShowButtonAndMenu(false);
    grid->setUseChecks(false);
    localize();
}

Tfrm_external_properties::~Tfrm_external_properties() {
    // Another window may have taken this one's place in the import, so the back pointer is cleared
    // only while it still points here.
    if (import_ && import_->window == this) import_->window = nullptr;
    // The grid keeps node pointers: it lets go of them before they are freed.
    if (grid) grid->setRoot(nullptr);
    root_.reset();
}

void Tfrm_external_properties::set_data(uint64_t object) {
    // Kept even when the import has no properties for the object, as object() and the link handler
    // read it.
    object_ = object;
    grid->setRoot(nullptr);
    root_ = std::make_unique<PropertyNode>(nullptr, nullptr, false);
    if (import_ && object != owner_->all_objects_id) {
        const auto found = import_->properties.find(object);
        if (found != import_->properties.end()) {
            for (const auto& [setName, set] : found->second) {
                auto* setRow = new PropertyNode(setName, nullptr, true);
                setRow->set_expanded(true);
                root_->add_last_child(setRow);
                for (const auto& [name, property] : set)
                    setRow->add_last_child(new PropertyNode(name, property.value, false));
            }
        }
    }
    // Names that differ only in case compare as equal, and the stable sort leaves those in the
    // order in which the store lists them.
    root_->sort_branch_stable(
        [](Smp_Node* const& a, Smp_Node* const& b) { return PropertyNode::compare(a, b); }, true);
    // Without any property set the first child is null, and the grid is left without rows.
    grid->setRoot(root_->first_child);
    grid->ForceRedraw(true);
}

bool Tfrm_external_properties::isRelativeLink(const std::u16string& text) {
    // "/docs/a.pdf" and "\docs\a.pdf" pass. "//server/a" and "\\server\a" fail on their second
    // character, and a lone "/" on its length.
    return text.size() >= 2 && (text[0] == u'/' || text[0] == u'\\') && text[1] != u'/' &&
           text[1] != u'\\';
}

void Tfrm_external_properties::gridCellData(TObject*, GridCellData& data) {
    if (data.row < grid->FixedRows()) return;
    auto* node = static_cast<PropertyNode*>(grid->getNode(data.row));
    if (!node) return;
    if (node->set) {
        // The cell covers both columns (the grid's measures only: asking it
        // for a cell rectangle here would run this handler again).
        const int both = grid->ColWidths(0) + grid->GridLineWidth() + grid->ColWidths(1);
        if (data.col == 0)
            data.rect.Right = data.rect.Left + both;
        else
            data.rect.Left = data.rect.Right - both;
        data.AddStateFlag(GCS_MERGED | GCS_BOLD | GCS_TREE);
        data.text = node->name ? node->name : u"";
        return;
    }
    if (data.colId == 0) {
        data.text = node->name ? node->name : u"";
    } else if (data.colId == 1) {
        data.text = node->value ? node->value : u"";
        data.CheckIsTextLink();
        if (isRelativeLink(data.text)) data.AddStateFlag(GCS_LINK);
    }
}

void Tfrm_external_properties::gridLinkClick(TObject*, GridCellData&, std::u16string& text) {
    if (text.empty() || text[0] != u'/') {
        open(text);
        return;
    }
    const viewer::ObjectId project = get_project(hostPluginId, object_);
    const char16_t* stored = get_project_path(hostPluginId, project);
    std::u16string path = stored ? stored : u"";
    if (path.empty()) return;
    // Only what stands before the first "|" is taken as the file path, so "C:/a/b.x|c" becomes
    // "C:/a/b.x" and the folder "C:/a/".
    if (const size_t bar = path.find(u'|'); bar != std::u16string::npos) path.resize(bar);
    const std::u16string folder = external_folder_of(path);
    if (folder.empty()) return;
    // Links are written with either separator; the file system takes "/".
    std::u16string relative = text;
    for (char16_t& c : relative)
        if (c == u'\\') c = u'/';
    // The folder already ends in a separator, so the leading one goes: "C:/a/" and "/docs/p.pdf"
    // make "C:/a/docs/p.pdf".
    if (relative.size() > 1 && relative[0] == u'/') relative.erase(0, 1);
    try {
        open(folder + relative);
    } catch (...) {
        // A link that cannot be opened is left alone.
    }
}

void Tfrm_external_properties::btn_show_tabsClick(TObject*) {
    owner_->show_all_external_tabs();
    btn_show_tabs->SetEnabled(false);
}
