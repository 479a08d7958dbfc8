// The in-memory report on small hand-made trees: counts, sums into group and
// summary rows with their warnings, hierarchical numbers and sorting.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "report/xls/sheet.h"
#include "tests/report/sheet_text.h"
#include "tests/report/values.h"

namespace sheet_test {

using report_test::number;
using report_test::text;
using report_test::truth;
using xls::Cell;
using xls::Row;
using xls::Value;

// A row of one cell holding the value, appended to the parent.
Row* addRow(Row& parent, const Value& value, uint64_t id = 7) {
    auto* row = new Row(1, id);
    row->cells[0].value = value;
    parent.add_last_child(row);
    return row;
}

// The numbers of the rows below the root in pre-order, with their cell 0.
std::vector<std::u16string> numbered(Row& root) {
    std::vector<std::u16string> lines;
    for (Smp_Node* node = root.first_child; node; node = node->get_next()) {
        const Row* row = static_cast<Row*>(node);
        lines.push_back(row->numberCell.value.text + u" " + row->cells[0].value.toString());
    }
    return lines;
}

// root - group (1.5, "x", 2) - distinct row 10 with folded 20 and 30; a
// summary and a spacing row at the end of the root.
struct Tree {
    xls::Sheet sheet;
    Row* group;
    Row* distinct;

    Tree() {
        Row& root = sheet.root;
        group = new Row(1, 0);
        root.add_last_child(group);
        addRow(*group, number(1.5));
        addRow(*group, text(u"x"));
        addRow(*group, number(2));
        distinct = addRow(root, number(10), 8);
        distinct->set_childless(true);
        addRow(*distinct, number(20), 9);
        addRow(*distinct, number(30), 10);
    }
};

TEST(Row, CountingGivesGroupsTheirObjectsAndDistinctRowsThemselvesWithFolded) {
    Tree tree;
    tree.sheet.root.spacingRow = addRow(tree.sheet.root, Value(), 0);
    EXPECT_EQ(tree.sheet.root.countingRows(), 6);
    EXPECT_EQ(tree.sheet.root.countCell.value.number, 6);
    EXPECT_EQ(tree.group->countCell.value.number, 3);
    EXPECT_EQ(tree.distinct->countCell.value.number, 3);
    // A row standing for one object keeps an empty count cell.
    const Row* leaf = tree.group->firstChild();
    EXPECT_EQ(leaf->countCell.value.type, Value::Empty);
    Row lone(1, 5);
    EXPECT_EQ(lone.countingRows(), 1);
    EXPECT_EQ(lone.countCell.value.type, Value::Empty);
    // A distinct row that folded nothing counts itself.
    Row single(1, 5);
    single.set_childless(true);
    EXPECT_EQ(single.countingRows(), 1);
    EXPECT_EQ(single.countCell.value.number, 1);
}

TEST(Row, SumsOnTopGoIntoTheGroupRowsAndMarkWhatCannotBeSummed) {
    Tree tree;
    Row& root = tree.sheet.root;
    root.cells[0].backgroundColor = 0x123456;
    EXPECT_TRUE(root.aggregateColumn(0, true));
    EXPECT_EQ(tree.group->cells[0].value.number, 3.5);
    EXPECT_TRUE(tree.group->cells[0].warning);
    EXPECT_TRUE(static_cast<Row*>(tree.group->get_child_no(2))->cells[0].warning);
    EXPECT_FALSE(static_cast<Row*>(tree.group->get_child_no(1))->cells[0].warning);
    // The distinct row sums itself with the rows folded into it.
    EXPECT_EQ(tree.distinct->cells[0].value.number, 60);
    EXPECT_FALSE(tree.distinct->cells[0].warning);
    EXPECT_EQ(root.cells[0].value.number, 63.5);
    EXPECT_TRUE(root.cells[0].warning);
    EXPECT_EQ(root.cells[0].backgroundColor, 0x123456u);
    EXPECT_EQ(root.summaryRow, nullptr);
    EXPECT_EQ(tree.group->summaryRow, nullptr);
}

TEST(Row, SumsBelowGoIntoSummaryRowsBeforeTheSpacingRow) {
    Tree tree;
    Row& root = tree.sheet.root;
    root.spacingRow = addRow(root, Value(), 0);
    Cell& groupCell = tree.group->cells[0];
    groupCell.textColor = 0x111111;
    groupCell.backgroundColor = 0x222222;
    groupCell.borders[Cell::Left] = {1, 0xAAAAAA};
    groupCell.borders[Cell::Top] = {2, 0xBBBBBB};
    groupCell.borders[Cell::Right] = {1, 0xCCCCCC};
    groupCell.borders[Cell::Bottom] = {1, 0xDDDDDD};
    tree.group->cells[0].value = text(u"group");

    EXPECT_TRUE(root.aggregateColumn(0, false));
    // The group row keeps its value; its sum stands in its summary row.
    EXPECT_EQ(tree.group->cells[0].value.text, u"group");
    const Row* groupSums = tree.group->summaryRow;
    ASSERT_NE(groupSums, nullptr);
    EXPECT_EQ(groupSums, tree.group->last_child);
    EXPECT_EQ(groupSums->objectId, 0u);
    const Cell& sum = groupSums->cells[0];
    EXPECT_EQ(sum.value.number, 3.5);
    EXPECT_TRUE(sum.warning);
    EXPECT_EQ(sum.backgroundColor, 0x222222u);
    EXPECT_EQ(sum.textColor, xls::NoColor); // a warning keeps the text red
    EXPECT_EQ(sum.borders[Cell::Left].color, 0xAAAAAAu);
    EXPECT_EQ(sum.borders[Cell::Right].color, 0xCCCCCCu);
    EXPECT_EQ(sum.borders[Cell::Bottom].style, 2); // the group's heavy top closes it
    EXPECT_EQ(sum.borders[Cell::Bottom].color, 0xBBBBBBu);
    EXPECT_EQ(sum.borders[Cell::Top].color, 0xAAAAAAu);
    // The root's sums stand in its summary row, just before its spacing row.
    ASSERT_NE(root.summaryRow, nullptr);
    EXPECT_EQ(root.summaryRow->next, root.spacingRow);
    EXPECT_EQ(root.spacingRow, root.last_child);
    EXPECT_EQ(root.summaryRow->cells[0].value.number, 63.5);
    // A second column reuses the summary rows.
    Row* before = root.summaryRow;
    root.aggregateColumn(0, false);
    EXPECT_EQ(root.summaryRow, before);
}

TEST(Row, SumsWithoutWarningsTakeTheGroupsTextColour) {
    xls::Sheet sheet;
    Row* group = new Row(1, 0);
    sheet.root.add_last_child(group);
    group->cells[0].textColor = 0x0000FF;
    addRow(*group, number(1));
    addRow(*group, Value());
    addRow(*group, number(2));
    EXPECT_FALSE(sheet.root.aggregateColumn(0, false));
    EXPECT_EQ(group->summaryRow->cells[0].value.number, 3);
    EXPECT_FALSE(group->summaryRow->cells[0].warning);
    EXPECT_EQ(group->summaryRow->cells[0].textColor, 0x0000FFu);
}

TEST(Row, NumbersFollowTheTreeAndLeaveSummaryAndSpacingRowsEmpty) {
    xls::Sheet empty;
    EXPECT_EQ(empty.root.numberingRows(u""), 1);
    EXPECT_EQ(empty.root.numberCell.value.type, Value::Text);
    EXPECT_EQ(empty.root.numberCell.value.text, u"");

    Tree tree;
    Row& root = tree.sheet.root;
    root.aggregateColumn(0, false);
    root.spacingRow = addRow(root, Value(), 0);
    EXPECT_EQ(root.numberingRows(u""), 5); // leaves: 3 in the group, 2 folded
    const std::vector<std::u16string> expected = {
        u"1 ",     u"1.1 1.5", u"1.2 x", u"1.3 2", u" 3.5", u"2 60",
        u"2.1 20", u"2.2 30",  u" 60",   u" 63.5", u" ",
    };
    EXPECT_EQ(numbered(root), expected);
}

TEST(Row, SortingKeepsSummaryAndSpacingRowsLastAndFoldedRowsInPlace) {
    xls::Sheet sheet;
    sheet.columns.resize(1);
    Row& root = sheet.root;
    addRow(root, number(3), 1);
    Row* distinct = addRow(root, number(1), 2);
    distinct->set_childless(true);
    addRow(*distinct, number(9), 3);
    addRow(*distinct, number(8), 4);
    addRow(root, number(2), 5);
    addRow(root, number(1), 6); // equal to row 2: stays after it
    root.getOrAddSummaryRow();
    root.spacingRow = addRow(root, Value(), 0);

    sheet.sortByColumn(0, true);
    std::vector<uint64_t> order;
    for (Smp_Node* node = root.first_child; node; node = node->get_next())
        order.push_back(static_cast<Row*>(node)->objectId);
    EXPECT_EQ(order, (std::vector<uint64_t>{2, 3, 4, 6, 5, 1, 0, 0}));
    EXPECT_EQ(root.summaryRow->next, root.spacingRow);
    EXPECT_EQ(root.spacingRow, root.last_child);
    EXPECT_EQ(static_cast<Row*>(root.first_child)->numberCell.value.text, u"1");

    sheet.sortByColumn(0, false);
    order.clear();
    for (Row* row = root.firstChild(); row; row = row->nextRow())
        order.push_back(row->objectId);
    EXPECT_EQ(order, (std::vector<uint64_t>{1, 5, 2, 6, 0, 0}));

    // A column beyond the sheet's only renumbers.
    static_cast<Row*>(root.first_child)->numberCell.value = text(u"stale");
    sheet.sortByColumn(1, true);
    EXPECT_EQ(static_cast<Row*>(root.first_child)->numberCell.value.text, u"1");
    EXPECT_EQ(static_cast<Row*>(root.first_child)->objectId, 1u);
}

TEST(Row, CountComparatorsOrderByTheCountCell) {
    Row a(1, 1), b(1, 2);
    a.countCell.value = number(2);
    b.countCell.value = number(10);
    EXPECT_TRUE(xls::Sheet::compareCountAscending(&a, &b));
    EXPECT_FALSE(xls::Sheet::compareCountAscending(&b, &a));
    EXPECT_TRUE(xls::Sheet::compareCountDescending(&b, &a));
}

TEST(Sheet, RowCountCountsEveryRowOnceAfterABuild) {
    Tree tree;
    tree.sheet.root.aggregateColumn(0, false);
    EXPECT_EQ(tree.sheet.getRowCount(), 10);
    addRow(tree.sheet.root, Value());
    EXPECT_EQ(tree.sheet.getRowCount(), 10); // cached until the next build
    tree.sheet.rowCount = 0;
    EXPECT_EQ(tree.sheet.getRowCount(), 11);
}

TEST(Row, ClearForgetsCellsAndMarksButKeepsTheObject) {
    Row row(3, 42);
    row.color = 0xFF;
    row.numberCell.value = text(u"1");
    row.getOrAddSummaryRow();
    row.del_all_children();
    row.clear();
    EXPECT_TRUE(row.cells.empty());
    EXPECT_EQ(row.summaryRow, nullptr);
    EXPECT_EQ(row.color, xls::NoColor);
    EXPECT_EQ(row.numberCell.value.type, Value::Empty);
    EXPECT_EQ(row.objectId, 42u);
    EXPECT_TRUE(row.is_expanded());
}

// A row of three cells (a number, a mixed value, a text), appended to the
// parent.
Row* addRow3(Row& parent, uint64_t id, const Value& a, const Value& b, Row* (*make)(uint64_t)) {
    Row* row = make(id);
    row->cells[0].value = a;
    row->cells[1].value = b;
    row->cells[2].value = text(u"t");
    parent.add_last_child(row);
    return row;
}

// root - group 1 (group 1.1 (rows 1 to 3), distinct row 4 folding 5 and 6,
// spacing row), a distinct row 7 with nothing folded, a row 1 once more
// (a later row of the same object), an empty group, a spacing row. Rows are
// made by make.
void fillBranch(Row& root, Row* (*make)(uint64_t)) {
    auto* outer = static_cast<Row*>(root.add_last_child(make(0)));
    outer->cells[0].backgroundColor = 0x123456;
    Row* inner = static_cast<Row*>(outer->add_last_child(make(0)));
    addRow3(*inner, 1, number(1.5), number(2), make);
    addRow3(*inner, 2, number(2), text(u"x"), make);
    addRow3(*inner, 3, Value(), truth(true), make);
    Row* distinct = addRow3(*outer, 4, number(10), number(1), make);
    distinct->set_childless(true);
    addRow3(*distinct, 5, number(20), number(1), make);
    addRow3(*distinct, 6, number(30), Value(), make);
    outer->spacingRow = static_cast<Row*>(outer->add_last_child(make(0)));
    addRow3(root, 7, number(4), number(5), make)->set_childless(true);
    addRow3(root, 1, number(8), number(9), make);
    root.add_last_child(make(0))->add_last_child(make(0));
    root.spacingRow = static_cast<Row*>(root.add_last_child(make(0)));
}

Row* heapRow(uint64_t id) {
    return new Row(3, id);
}

TEST(Row, CompletingABranchInOneWalkEqualsTheStepsOneAfterTheOther) {
    for (const bool summaryOnTop : {true, false}) {
        SCOPED_TRACE(summaryOnTop ? "sums on top" : "sums below");
        xls::Sheet steps, walk;
        steps.root.cells = xls::Cells(3);
        walk.root.cells = xls::Cells(3);
        fillBranch(steps.root, &heapRow);
        fillBranch(walk.root, &heapRow);

        steps.root.countingRows();
        steps.root.aggregateColumn(0, summaryOnTop);
        steps.root.aggregateColumn(1, summaryOnTop);
        steps.root.numberingRows(u"");
        walk.root.completeBranch({0, 1}, summaryOnTop);

        EXPECT_EQ(report_test::sheetText(walk), report_test::sheetText(steps));
        std::vector<Smp_Node*> walkOrder, stepOrder;
        for (Smp_Node* node = walk.root.first_child; node; node = node->get_next())
            walkOrder.push_back(node);
        for (Smp_Node* node = steps.root.first_child; node; node = node->get_next())
            stepOrder.push_back(node);
        ASSERT_EQ(walkOrder.size(), stepOrder.size());
        // Colours and borders of the sums as the steps give them.
        for (size_t i = 0; i < walkOrder.size(); ++i) {
            const auto& a = static_cast<Row*>(walkOrder[i])->cells;
            const auto& b = static_cast<Row*>(stepOrder[i])->cells;
            ASSERT_EQ(a.size(), b.size());
            for (size_t c = 0; c < a.size(); ++c) {
                EXPECT_EQ(a[c].backgroundColor, b[c].backgroundColor);
                EXPECT_EQ(a[c].textColor, b[c].textColor);
                EXPECT_EQ(a[c].borders[Cell::Bottom].style, b[c].borders[Cell::Bottom].style);
            }
        }
    }
}

TEST(Sheet, StoredRowsLiveInTheTreeAndGoWithIt) {
    xls::Sheet sheet;
    for (int build = 0; build < 3; ++build) {
        Row* group = new Row(2, 0); // a row of its own among stored ones
        sheet.root.add_last_child(group);
        for (uint64_t id = 1; id <= 5000; ++id) {
            Row* row = sheet.newStoredRow(2, id);
            EXPECT_EQ(row->cells.size(), 2u);
            EXPECT_EQ(row->cells[1].value.type, Value::Empty); // also after a build
            row->cells[1].value = text(u"a text longer than a short one");
            group->add_last_child(row);
        }
        // A stored row may be deleted on its own.
        delete static_cast<Row*>(group->last_child);
        EXPECT_EQ(sheet.root.firstChild()->get_children_count(), 4999u);
        sheet.deleteRows();
        EXPECT_EQ(sheet.root.first_child, nullptr);
    }
    // Rows left in the tree go with the sheet.
    sheet.root.add_last_child(sheet.newStoredRow(1, 1));
}

TEST(Sheet, StoredRowsGetDefaultCellsInEveryBuild) {
    // Rows of a few cells, and rows longer than a whole chunk of the store's
    // memory, over builds that leave every cell changed.
    xls::Sheet sheet;
    const Cell blank;
    for (size_t columns : {size_t(3), size_t(40000)}) {
        for (int build = 0; build < 3; ++build) {
            for (uint64_t id = 1; id <= (columns == 3 ? 3000u : 3u); ++id) {
                Row* row = sheet.newStoredRow(columns, id);
                ASSERT_EQ(row->cells.size(), columns);
                for (Cell& cell : row->cells) {
                    ASSERT_EQ(cell.value.type, Value::Empty);
                    ASSERT_TRUE(cell.value.text.empty());
                    ASSERT_EQ(cell.textColor, blank.textColor);
                    ASSERT_EQ(cell.backgroundColor, xls::NoColor);
                    ASSERT_EQ(cell.gradientBackgroundColor, xls::NoColor);
                    ASSERT_FALSE(cell.bold || cell.warning);
                    ASSERT_EQ(cell.borders[Cell::Top].style, 0);
                    ASSERT_EQ(cell.borders[Cell::Top].color, xls::NoColor);
                    cell.value = text(u"a text longer than a short one");
                    cell.textColor = 0x123456;
                    cell.backgroundColor = cell.gradientBackgroundColor = 0xABCDEF;
                    cell.bold = cell.warning = true;
                    cell.borders[Cell::Top] = {2, 0xFFFFFF};
                }
                sheet.root.add_last_child(row);
            }
            sheet.deleteRows();
        }
    }
}

TEST(RowCells, OwnedCellsAreFreedOnceAndLentCellsStayTheLenders) {
    // Under the sanitizer a run freed twice, leaked or freed by a borrower
    // fails here.
    xls::Cells owned(2);
    owned[1].value = text(u"a text longer than a short one");
    xls::Cells other(3);
    other = std::move(owned); // other's three cells are freed
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[1].value.text, u"a text longer than a short one");
    EXPECT_TRUE(owned.empty());

    Cell lender[4];
    xls::Cells borrowed = xls::Cells::lent(lender, 4);
    borrowed[3].value = number(2.5);
    xls::Cells moved(std::move(borrowed));
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved.begin(), lender);
    moved = std::move(other); // the lender's cells are not freed
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(lender[3].value.number, 2.5);
    moved.assign(1, lender[3]); // the two owned cells are freed
    EXPECT_EQ(moved[0].value.number, 2.5);

    // A row holds at most 2^32 - 1 cells; more is refused, not truncated.
    EXPECT_THROW(xls::Cells::lent(lender, size_t(UINT32_MAX) + 1), std::length_error);
}

TEST(Sheet, ACellKeepsItsColoursAndFlagsApart) {
    // The flags share a word with the text colour; every colour up to
    // NoColor is kept, and a border keeps its style and colour.
    Cell cell;
    for (uint32_t colour : {0u, 0xFFFFFFu, xls::NoColor}) {
        for (bool bold : {false, true}) {
            for (bool warning : {false, true}) {
                cell.textColor = colour;
                cell.bold = bold;
                cell.warning = warning;
                cell.borders[Cell::Left] = {2, colour};
                EXPECT_EQ(cell.textColor, colour);
                EXPECT_EQ(cell.bold, bold);
                EXPECT_EQ(cell.warning, warning);
                EXPECT_EQ(cell.borders[Cell::Left].style, 2);
                EXPECT_EQ(cell.borders[Cell::Left].color, colour);
            }
        }
    }
}

} // namespace sheet_test
