// What a screen reader hears of a column grid, read through Qt's
// accessibility interface as a reader walks it: the table and its id, the
// cells by child id with their texts and roles, the column's header said
// once after the current column changed, whole rows of a row-select grid,
// the current cell's state and the selection, ids outside the cells, and
// the grid without accessibility.
#include "grids/qv_grid_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <string>

#include "grids/qv_column_grid.h"
#include "tests/common/x_keys.h"
#include "tests/grids/owner_grid.h"

namespace qv_grid_accessible_test {

using Owner = owner_grid::OwnerGridOf<QV_column_grid>;

// Three columns (headers in row 0) and three data rows.
struct Table : Owner {
    Table() : Owner(3, 4, 400, 200) {
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
        grid.Id = u"Lista obiektów";
        const char16_t* headers[] = {u" Nazwa ", u"Typ", u"  "};
        for (int col = 0; col < 3; ++col) {
            texts[{col, 0}] = headers[col];
            for (int row = 1; row < 4; ++row)
                texts[{col, row}] = u"r" + std::u16string(1, char16_t(u'0' + row)) + u"c" +
                                    std::u16string(1, char16_t(u'0' + col));
        }
        Focus();
    }
    QAccessibleInterface* face() { return QAccessible::queryAccessibleInterface(grid.Widget()); }
    // The reader's child of a cell (child index = child id - 1).
    QAccessibleInterface* cell(int col, int row) { return face()->child(col + row * 1000); }
    QString name(int col, int row) { return cell(col, row)->text(QAccessible::Name); }
    void key(Qt::Key k) {
        x_keys::click(grid.ScrollArea(), k);
        QApplication::processEvents();
    }
};

TEST(GridAccessible, AReaderWalksTheCellsWithTheirTextsAndRoles) {
    Table t;
    QAccessibleInterface* face = t.face();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Table);
    EXPECT_EQ(face->text(QAccessible::Name), QString("Lista obiektów"));
    EXPECT_EQ(face->childCount(), 4 * 1000 + 3);
    EXPECT_EQ(t.grid.Col(), 0);
    EXPECT_EQ(t.grid.Row(), 1);
    t.name(0, 1); // the first answer names the column when it differs from the last
    for (int row = 1; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            QAccessibleInterface* cell = t.cell(col, row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->parent(), face);
            EXPECT_EQ(cell->text(QAccessible::Name), QString("r%1c%2").arg(row).arg(col));
            EXPECT_EQ(cell->state().focused, col == 0 && row == 1) << col << ", " << row;
            EXPECT_TRUE(cell->state().focusable);
            EXPECT_TRUE(cell->state().selectable);
        }
    // Ids past the columns of a row name nothing.
    EXPECT_EQ(face->child(1 * 1000 + 7)->text(QAccessible::Name), QString());
}

TEST(GridAccessible, TheHeaderIsSaidOnceAfterTheColumnChanges) {
    Table t;
    EXPECT_EQ(t.name(0, 1), QString("r1c0"));
    t.key(Qt::Key_Right);
    ASSERT_EQ(t.grid.Col(), 1);
    EXPECT_EQ(t.name(1, 1), QString("Kolumna:Typ:r1c1"));
    EXPECT_EQ(t.name(1, 1), QString("r1c1")) << "only once";
    t.key(Qt::Key_Down);
    EXPECT_EQ(t.name(1, 2), QString("r2c1")) << "a new row in the same column";
    t.key(Qt::Key_Left);
    EXPECT_EQ(t.name(0, 2), QString("Kolumna:Nazwa:r2c0")) << "the header without blanks";
    t.key(Qt::Key_Right);
    t.key(Qt::Key_Right);
    EXPECT_EQ(t.name(2, 2), QString("r2c2")) << "a blank header is not said";

    // The current cell is the selection and has the focus.
    auto* acc = t.grid.Accessibility();
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->get_selection(), 2 * 1000 + 2 + 1);
    EXPECT_TRUE(t.cell(2, 2)->state().focused);
    EXPECT_FALSE(t.cell(0, 1)->state().focused);
}

TEST(GridAccessible, ARowSelectGridHasRowsNamedByTheirCells) {
    Table t;
    t.grid.SetOptions(t.grid.Options() | goRowSelect);
    QAccessibleInterface* row = t.cell(0, 2);
    EXPECT_EQ(row->role(), QAccessible::Row);
    EXPECT_EQ(row->text(QAccessible::Name), QString("\n- r2c0\n- r2c1\n- r2c2"));
}

TEST(GridAccessible, TheObjectAnswersInTheReadersNumbers) {
    Table t;
    QV::GridAccessible* acc = t.grid.Accessibility();
    std::optional<std::u16string> name;
    EXPECT_EQ(acc->get_accName(QV::AccVariant::Int(0), name), QV::ACC_S_OK);
    EXPECT_EQ(name, u"Lista obiektów");
    EXPECT_EQ(acc->get_accName(QV::AccVariant::Text(u"0"), name), QV::ACC_E_INVALIDARG);
    QV::AccVariant role;
    EXPECT_EQ(acc->get_accRole(QV::AccVariant::Int(4 * 1000 + 4), role), QV::ACC_E_INVALIDARG);
    EXPECT_EQ(acc->get_accRole(QV::AccVariant::Int(0), role), QV::ACC_S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TABLE);
    // A clone answers for the same grid and leaves the grid's object in place.
    QV::Accessible* clone = nullptr;
    ASSERT_EQ(acc->Clone(&clone), QV::ACC_S_OK);
    EXPECT_EQ(clone->get_child_count(), acc->get_child_count());
    clone->Release();
    EXPECT_EQ(AccessibleObject(t.grid.Widget()), acc);
}

TEST(GridAccessible, FocusMovesAreAnnouncedWithTheCellsChildIds) {
    Table t;
    std::vector<int> focused;
    TAccessibleEventHook previous =
        SetAccessibleEventHook([&](uint32_t event, QWidget* widget, long, int child) {
            if (event == EVENT_OBJECT_FOCUS && widget == t.grid.Widget()) focused.push_back(child);
        });
    t.key(Qt::Key_Down);
    SetAccessibleEventHook(previous);
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), 2 * 1000 + 0 + 1);
    EXPECT_EQ(t.face()->child(focused.back() - 1)->text(QAccessible::Name), QString("r2c0"));
}

TEST(GridAccessible, WithoutAccessibilityTheGridHasNoObject) {
    Table t;
    t.grid.setEnableAccessibility(false);
    EXPECT_EQ(t.grid.Accessibility(), nullptr);
    EXPECT_EQ(AccessibleObject(t.grid.Widget()), nullptr);
    QAccessibleInterface* face = t.face();
    if (face) {
        EXPECT_NE(face->role(), QAccessible::Table);
    }
    t.grid.setEnableAccessibility(true);
    ASSERT_NE(t.grid.Accessibility(), nullptr);
    EXPECT_EQ(t.face()->role(), QAccessible::Table);
}

} // namespace qv_grid_accessible_test
