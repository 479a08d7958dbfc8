#pragma once
// The store of per-grid column layouts (config::GridsConfig): for each grid
// Id, the order, widths and hidden states of its columns, whether its spare
// width goes to its set-up align column, and its one-line mode.
//
// - The store is a settings object (base/qv_config.h): one XML file read when
//   the store is made (vcl_create) and written, through a temporary file and
//   a rename, when it is ended (Free). Its usual place is gridsConfigPath(),
//   "$XDG_CONFIG_HOME/Kelmora/Common/grid_layouts.xml".
// - A column grid finds it through the class-wide QV_column_grid::GridsConfig
//   (none by default: then grids neither load nor save layouts). A grid loads
//   its layout once in init_grid and saves it after the column dialog, the
//   one-line toggle, width changes and when it is destroyed.
// - Layouts accumulate: a grid's entry is made on its first save and updated
//   afterwards; entries are never removed. Grid names are compared exactly.
// - A file larger than MaxGridsConfigFileSize is not read (the store starts
//   empty and is_refused tells so), nor a layout of more than
//   MaxGridLayoutColumns columns.
#include <cstdint>
#include <memory>
#include <string>

#include "base/qv_config.h"

class QV_column_grid;

namespace config {

class Column : public TCollectionItem {
public:
    explicit Column(TCollection* collection);
    // Published, in order: Id, Width (default 0), Hidden (default false).
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    void Assign(const TPersistent& source) override;

    std::string Id; // the column's Id (narrow text)
    int32_t Width = 0;
    bool Hidden = false;
};

class Columns : public TCollection {
public:
    Columns();
    Column* Add() { return static_cast<Column*>(TCollection::Add()); }
    Column* Insert(int index) { return static_cast<Column*>(TCollection::Insert(index)); }
    Column* getColumn(int index) const { return static_cast<Column*>(Items(index)); }
    // The first column with the id, or null.
    Column* findColumnById(const std::string& id) const;
};

class Grid : public TCollectionItem {
public:
    explicit Grid(TCollection* collection);
    // Published, in order: Name, Columns, AlignCol (default true),
    // AlignColFixed (default false), OneLineList (default false).
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    void Assign(const TPersistent& source) override;

    // Copies the given columns.
    void setColumns(const Columns& columns) { columns_->Assign(columns); }
    Columns& getColumns() const { return *columns_; }
    Column* findColumnById(const std::string& id) const { return columns_->findColumnById(id); }

    std::string Name; // the grid's Id (UTF-8)
    bool AlignCol = true;
    bool AlignColFixed = false; // kept in the file; the grid does not use it
    bool OneLineList = false;

private:
    const std::unique_ptr<Columns> columns_;
};

class Grids : public TCollection {
public:
    Grids();
    // The grid entry with that name (exact), or null.
    Grid* FindGridConfig(const std::string& name) const;
    // A new entry with that name at the end.
    Grid* Add(const std::string& name);
    Grid* getGrid(int index) const { return static_cast<Grid*>(Items(index)); }
};

// The largest store file read (4 MiB) and the most columns of a layout.
inline constexpr uint64_t MaxGridsConfigFileSize = uint64_t(4) << 20;
inline constexpr int MaxGridLayoutColumns = 4096;

class GridsConfig : public QV_config {
public:
    explicit GridsConfig(const UnicodeString& path);
    ~GridsConfig() override;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    // Reads the file unless it is larger than MaxGridsConfigFileSize.
    void AfterConstruction() override;
    // Writes the file, unless it was refused (a refused file is left as it
    // is, never replaced by an empty store).
    void BeforeDestruction() override;

    // Copies the given collection.
    void setGrids(const Grids& grids) { grids_->Assign(grids); }
    Grids& getGrids() const { return *grids_; }

    // The grid applies its stored layout, when there is one for its Id.
    void LoadGridColumns(QV_column_grid* grid);
    // The grid writes its layout into its entry (made when missing).
    void SaveGridColumns(QV_column_grid* grid);

    bool is_refused() const { return refused_; }

private:
    const std::unique_ptr<Grids> grids_;
    bool refused_ = false;
};

// $XDG_CONFIG_HOME/Kelmora/Common/grid_layouts.xml (~/.config when unset);
// empty when there is no configuration folder.
UnicodeString gridsConfigPath();

} // namespace config
