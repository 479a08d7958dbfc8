// The store of per-grid column layouts: its published collections, the
// lookups by name and id, and loading and saving a grid's layout.
#include "grids/grids_config.h"

#include <sys/stat.h>

#include "grids/qv_column_grid.h"
#include "platform/win/code_page.h"
#include "platform/win/known_folders.h"

namespace config {

// --- Columns ------------------------------------------------------------------------------------

Column::Column(TCollection* collection) : TCollectionItem(collection) {}

// The table is built once, on the first call, and shared afterwards. The defaults registered here
// repeat the member initialisers in the header, so change the two together.
const TClassInfo& Column::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("Column", &TPersistent::StaticClassInfo());
        TClassRegistrar<Column> r(i);
        r.AnsiString("Id", field(&Column::Id));
        r.Integer("Width", field(&Column::Width), 0);
        r.Boolean("Hidden", field(&Column::Hidden), false);
        return i;
    }();
    return info;
}

// A source of another type is left to the base class; otherwise the three published values are
// copied and the item stays in its own collection.
void Column::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const Column*>(&source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    Id = other->Id;
    Width = other->Width;
    Hidden = other->Hidden;
}

Columns::Columns() : TCollection([](TCollection* c) { return new Column(c); }) {}

// The comparison is exact and runs from the front, so with duplicate ids the first column wins.
Column* Columns::findColumnById(const std::string& id) const {
    for (int i = 0; i < Count(); ++i)
        if (getColumn(i)->Id == id) return getColumn(i);
    return nullptr;
}

// --- Grids --------------------------------------------------------------------------------------

Grid::Grid(TCollection* collection)
    : TCollectionItem(collection), columns_(std::make_unique<Columns>()) {}

const TClassInfo& Grid::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("Grid", &TPersistent::StaticClassInfo());
        TClassRegistrar<Grid> r(i);
        r.AnsiString("Name", field(&Grid::Name));
        // The collection is published by a getter alone: a grid keeps the one Columns object it
        // was constructed with, so its contents may change but the object is not replaced.
        r.Class("Columns", [](Grid& g) { return g.columns_.get(); });
        r.Boolean("AlignCol", field(&Grid::AlignCol), true);
        r.Boolean("AlignColFixed", field(&Grid::AlignColFixed), false);
        r.Boolean("OneLineList", field(&Grid::OneLineList), false);
        return i;
    }();
    return info;
}

void Grid::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const Grid*>(&source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    Name = other->Name;
    // The columns are copied into this entry's own collection; the two grids do not come to share
    // one.
    columns_->Assign(*other->columns_);
    AlignCol = other->AlignCol;
    AlignColFixed = other->AlignColFixed;
    OneLineList = other->OneLineList;
}

Grids::Grids() : TCollection([](TCollection* c) { return new Grid(c); }) {}

Grid* Grids::FindGridConfig(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (getGrid(i)->Name == name) return getGrid(i);
    return nullptr;
}

Grid* Grids::Add(const std::string& name) {
    // The cast holds because the factory handed over in the constructor makes nothing but Grid
    // items. No search for an equal name is made here; SaveGridColumns looks first, which keeps
    // names from doubling.
    Grid* grid = static_cast<Grid*>(TCollection::Add());
    grid->Name = name;
    return grid;
}

// --- The store ----------------------------------------------------------------------------------

GridsConfig::GridsConfig(const UnicodeString& path)
    : QV_config(path), grids_(std::make_unique<Grids>()) {}

GridsConfig::~GridsConfig() = default;

const TClassInfo& GridsConfig::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("GridsConfig", &QV_config::StaticClassInfo());
        TClassRegistrar<GridsConfig> r(i);
        r.Class("Grids", [](GridsConfig& c) { return c.grids_.get(); });
        return i;
    }();
    return info;
}

// The size is tested before the base class gets to read the file. A file that cannot be examined,
// such as one not yet made, goes the normal way, and so does one of exactly 4194304 bytes, since
// only a larger one is refused.
void GridsConfig::AfterConstruction() {
    struct stat file {};
    if (::stat(win::wide_to_utf8(get_path()).c_str(), &file) == 0 &&
        uint64_t(file.st_size) > MaxGridsConfigFileSize) {
        refused_ = true;
        // Calling TComponent directly steps over the reading in QV_config; BeforeDestruction does
        // the same for the writing, so the two must stay paired on refused_.
        TComponent::AfterConstruction();
        return;
    }
    QV_config::AfterConstruction();
}

void GridsConfig::BeforeDestruction() {
    if (refused_) {
        TComponent::BeforeDestruction();
        return;
    }
    QV_config::BeforeDestruction();
}

void GridsConfig::LoadGridColumns(QV_column_grid* grid) {
    if (!grid) return;
    // Without an entry the grid keeps the columns it has. The name is converted exactly as in
    // SaveGridColumns, or a saved layout would not be found again.
    if (Grid* entry = grids_->FindGridConfig(win::wide_to_utf8(grid->Id)))
        grid->SetColumnsFromGridData(entry);
}

void GridsConfig::SaveGridColumns(QV_column_grid* grid) {
    if (!grid) return;
    const std::string name = win::wide_to_utf8(grid->Id);
    Grid* entry = grids_->FindGridConfig(name);
    // An existing entry is reused, so saving twice leaves one entry for the Id.
    if (!entry) entry = grids_->Add(name);
    grid->SetColumnsToGridData(entry);
}

UnicodeString gridsConfigPath() {
    const std::u16string folder = win::SHGetFolderPathW(win::CSIDL_APPDATA);
    if (folder.empty()) return {};
    return folder + u"/Kelmora/Common/grid_layouts.xml";
}

} // namespace config
