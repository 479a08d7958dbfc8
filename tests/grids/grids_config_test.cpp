// The column layout store: a layout saved with the columns moved, widened
// and hidden comes back, through the settings file, in the same order with
// the same widths and hidden states and with the in-cell editors on their
// columns; unknown stored columns are dropped and missing ones get their
// set-up values; a layout naming a column twice is refused; a grid without
// an Id never touches the store; a file too large is neither read nor
// overwritten.
#include "grids/grids_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/qv_grid_capability.h"
#include "grids/qv_column_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "tests/common/temp_dir.h"
#include "tests/grids/owner_grid.h"

namespace grids_config_test {

// The tests count on two of these values: the third, -1, means no align column, and the text is
// the Id under which the layout is stored and looked up.
const INIT_GRID kInit = {5, 4, -1, 1, 1, "Layouts", 1, false};
const INIT_GRID kNoId = {5, 4, -1, 1, 1, "", 1, false};
// A column's id is its index here, so A is 0 and E is 4. D starts hidden, which lets a test tell a
// restored hidden state from the set-up one.
const GRID_COLUMN kColumns[] = {
    {"A", u"a", nullptr, 30, false}, {"B", u"b", nullptr, 40, false},
    {"C", u"c", nullptr, 50, false}, {"D", u"d", nullptr, 60, true},
    {"E", u"e", nullptr, 70, false},
};

using Owner = owner_grid::OwnerGridOf<QV_column_grid>;

// The control is its own editor capability: cap is built with a pointer to this object and handed
// out by reference, so it lives exactly as long as the edit.
class CellEdit : public TEdit, public QV_grid_editor {
public:
    explicit CellEdit(TComponent* owner) : TEdit(owner) {}
    QV_grid_capability& GridCapability() override { return cap; }
    QV_grid_capability cap{this};
};

// The store of a test, made in its own folder and set as the grids' store.
struct Store {
    explicit Store(const TempDir& dir) : path(dir.wide("grids.xml")) { open(); }
    ~Store() { close(); }
    void open() {
        config = vcl_create<config::GridsConfig>(path);
        QV_column_grid::GridsConfig = config;
    }
    // The grids' shared pointer is cleared before the store is freed, so a grid destroyed later
    // finds no store instead of a freed one. A second call does nothing more, which lets a test
    // close by hand before the destructor does.
    void close() {
        QV_column_grid::GridsConfig = nullptr;
        if (config) config->Free();
        config = nullptr;
    }
    std::u16string path;
    config::GridsConfig* config = nullptr;
};

// Position to id: element 1 is the id of the column now shown second.
std::vector<int> order_of(const QV_column_grid& grid) {
    std::vector<int> ids;
    for (int pos = 0; pos < grid.ColCount(); ++pos)
        ids.push_back(grid.get_col_id(pos));
    return ids;
}

// Width by id (-1 hidden).
std::vector<int> widths_of(const QV_column_grid& grid) {
    // Hidden states are asked by id but widths by position, hence the get_col_nr step. Indexing by
    // id makes the result independent of the column order.
    std::vector<int> widths;
    for (int id = 0; id < grid.ColCount(); ++id)
        widths.push_back(grid.getColHidden(id) ? -1 : grid.ColWidths(grid.get_col_nr(id)));
    return widths;
}

TEST(GridsConfig, ALayoutComesBackInItsOrderWithWidthsHiddenStatesAndEditors) {
    TempDir dir;
    // Declared after dir, so it is destroyed first and its folder still exists when it closes.
    Store store(dir);
    std::vector<int> order, widths;
    {
        Owner owner(5, 4, 600, 200);
        QV_column_grid& grid = owner.grid;
        grid.init_grid(&kInit, kColumns);
        ASSERT_EQ(order_of(grid), (std::vector<int>{0, 1, 2, 3, 4}));
        // Both arguments are positions: swapping 1 and 4 gives 0,4,2,3,1, then swapping 2 and 4
        // gives 0,4,1,3,2.
        grid.ExchangeColumns(1, 4, true);
        grid.ExchangeColumns(2, 4, true);
        grid.setColWidths(grid.get_col_nr(2), 85);
        // Each change goes against the set-up: D, hidden there, is shown at its 60, and B, visible
        // there, is hidden.
        grid.setColHidden(3, false);
        grid.setColHidden(1, true);
        grid.OneLineList = true;
        order = order_of(grid);
        widths = widths_of(grid);
        ASSERT_EQ(order, (std::vector<int>{0, 4, 1, 3, 2}));
        ASSERT_EQ(widths, (std::vector<int>{30, -1, 85, 60, 70}));
        // Saved when the grid is destroyed, written when the store ends.
    }
    store.close();
    ASSERT_TRUE(std::filesystem::exists(dir / "grids.xml"));
    // A new store object has to get the layout from the file, so nothing kept in memory by the
    // first one can satisfy the checks below.
    store.open();
    ASSERT_EQ(store.config->getGrids().Count(), 1);
    const config::Grid* entry = store.config->getGrids().FindGridConfig("Layouts");
    ASSERT_NE(entry, nullptr);
    // Columns are stored in display order: position 1 holds id 4, which is E.
    EXPECT_EQ(entry->getColumns().getColumn(1)->Id, "E");
    EXPECT_TRUE(entry->OneLineList);

    Owner owner(5, 4, 600, 200);
    QV_column_grid& grid = owner.grid;
    CellEdit editor(nullptr); // ended before the grid it is placed in
    // The columns are now added by hand in the set-up order A to E, so an editor can be attached
    // before init_grid. The moved order can then come only from the store.
    grid.Columns().Clear();
    for (int i = 0; i < 5; ++i) {
        QV_column* c = grid.Columns().AddColumn();
        c->Id = kColumns[i].id;
        c->Caption = kColumns[i].caption;
        c->Width = kColumns[i].width;
        c->Hidden = kColumns[i].hidden;
    }
    grid.Columns().Column(2)->Editor = &editor;
    grid.init_grid(&kInit, false);
    EXPECT_EQ(order_of(grid), order);
    EXPECT_EQ(widths_of(grid), widths);
    EXPECT_TRUE(grid.OneLineList);
    EXPECT_EQ(grid.getColEditors(2), &editor) << "the editor follows its column";
    // The base class is asked by position and the column grid by id. Id 2 now sits at position 4,
    // and both must give the same editor.
    EXPECT_EQ(grid.QV_editors_grid::getColEditors(grid.get_col_nr(2)), &editor);
    for (int pos = 0; pos < 5; ++pos)
        EXPECT_EQ(grid.get_col_nr(grid.get_col_id(pos)), pos) << "the tables stay inverse";
    // The editor is destroyed before the grid, so it is detached first to leave no pointer to it
    // behind.
    grid.setColEditors(2, nullptr);
}

TEST(GridsConfig, StoredLayoutsAreReconciledWithTheGridsColumns) {
    struct Case {
        const char* what;
        std::vector<std::string> stored;
        bool applied;
        std::vector<int> order;
    };
    // The two refused cases differ in length: the first has five names, as many as the grid has
    // columns, so a count alone would not reveal the repeated A; the second names all five columns
    // and repeats B.
    const Case cases[] = {
        {"same columns, another order", {"E", "D", "C", "B", "A"}, true, {4, 3, 2, 1, 0}},
        {"an unknown column dropped, missing ones added", {"X", "C", "A"}, true, {1, 2, 3, 4, 0}},
        {"a column named twice", {"A", "A", "C", "D", "E"}, false, {0, 1, 2, 3, 4}},
        {"a column named twice among more", {"B", "A", "B", "C", "D", "E"}, false, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owner owner(5, 4, 600, 200);
        QV_column_grid& grid = owner.grid;
        grid.init_grid(&kInit, kColumns);
        const std::vector<int> before = widths_of(grid);
        config::Grid entry(nullptr);
        for (const std::string& id : c.stored) {
            config::Column* column = entry.getColumns().Add();
            column->Id = id;
            // 99 matches no set-up width, so even a partly applied layout would show.
            column->Width = 99;
        }
        EXPECT_EQ(grid.SetColumnsFromGridData(&entry), c.applied);
        EXPECT_EQ(order_of(grid), c.order);
        if (!c.applied) {
            EXPECT_EQ(widths_of(grid), before) << "a refused layout changes nothing";
            continue;
        }
        // For X, C, A the widths by id are 99, 40, 99, -1, 70: A and C take the stored width, B
        // and E their own, and D stays hidden.
        for (int id = 0; id < 5; ++id) {
            const bool stored =
                std::find(c.stored.begin(), c.stored.end(), kColumns[id].id) != c.stored.end();
            // Stored columns take the stored width; added ones their set-up.
            const int expected = stored ? 99 : kColumns[id].hidden ? -1 : kColumns[id].width;
            EXPECT_EQ(widths_of(grid)[size_t(id)], expected) << id;
        }
    }
}

// The align column is stored as a flag: the set-up one or none. The layout
// keeps the grid's one-line mode.
TEST(GridsConfig, TheAlignColumnAndTheOneLineModeAreStoredAsFlags) {
    const INIT_GRID aligned = {5, 4, 2, 1, 1, "Aligned", 1, false};
    Owner owner(5, 4, 600, 200);
    QV_column_grid& grid = owner.grid;
    grid.init_grid(&aligned, kColumns);
    ASSERT_EQ(grid.getAlignColId(), 2);
    config::Grid entry(nullptr);
    grid.OneLineList = true;
    grid.SetColumnsToGridData(&entry);
    EXPECT_TRUE(entry.AlignCol);
    EXPECT_TRUE(entry.OneLineList);
    ASSERT_EQ(entry.getColumns().Count(), 5);
    EXPECT_EQ(entry.getColumns().getColumn(2)->Id, "C");

    // The five stored columns stay in the entry, so only the two flags differ when it is applied
    // again.
    entry.AlignCol = false;
    entry.OneLineList = false;
    ASSERT_TRUE(grid.SetColumnsFromGridData(&entry));
    EXPECT_EQ(grid.getAlignColId(), -1);
    EXPECT_FALSE(grid.OneLineList);
    config::Grid without(nullptr);
    grid.SetColumnsToGridData(&without);
    EXPECT_FALSE(without.AlignCol) << "no align column is not the set-up one";

    // The set-up align column must survive being switched off: the flag holds no id, yet 2 has to
    // come back.
    entry.AlignCol = true;
    ASSERT_TRUE(grid.SetColumnsFromGridData(&entry));
    EXPECT_EQ(grid.getAlignColId(), 2);
}

TEST(GridsConfig, AGridWithoutIdNeverTouchesTheStore) {
    TempDir dir;
    Store store(dir);
    {
        Owner owner(5, 4, 600, 200);
        owner.grid.init_grid(&kNoId, kColumns);
        owner.grid.setColWidths(1, 77);
        owner.grid.switchOneLineList();
    }
    EXPECT_EQ(store.config->getGrids().Count(), 0);
    {
        // The same steps with an Id do add an entry, which shows that the count of 0 above comes
        // from the empty Id and not from a store that never records.
        Owner owner(5, 4, 600, 200);
        owner.grid.init_grid(&kInit, kColumns);
        owner.grid.setColWidths(1, 77);
    }
    EXPECT_EQ(store.config->getGrids().Count(), 1);
}

TEST(GridsConfig, AFileTooLargeIsNeitherReadNorOverwritten) {
    TempDir dir;
    // One byte over the limit, the smallest size that must be refused.
    const std::string big(size_t(config::MaxGridsConfigFileSize) + 1, ' ');
    dir.write("grids.xml", big);
    {
        Store store(dir);
        EXPECT_TRUE(store.config->is_refused());
        // The grid has an Id, so its layout would normally be saved. It is destroyed before the
        // store, and both are gone before the file size is checked.
        Owner owner(5, 4, 600, 200);
        owner.grid.init_grid(&kInit, kColumns);
    }
    EXPECT_EQ(std::filesystem::file_size(dir / "grids.xml"), big.size());
}

} // namespace grids_config_test
