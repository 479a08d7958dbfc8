// Column ranges: widths of many columns, formats through BeginSetStyle and
// EndSetStyle, the width-change event, and the outline buttons of columns.
#include <gtest/gtest.h>

#include "workbook/api/XLSColumns5.h"
#include "workbook_fixture.h"

namespace XLSColumns5_ranges_test {

using namespace api_test;

namespace {

// The records as "min..max:width/256[h]" (h: hidden).
std::string Records(const TXc12Columns& cols) {
    std::string out;
    for (int32_t i = 0; i < cols.Count(); ++i) {
        const TXc12Column* c = cols.GetItems(i);
        out += std::to_string(c->Min) + ".." + std::to_string(c->Max) + ":" +
               std::to_string(int32_t(c->Width * 256));
        if (c->Options & Xc12ColumnOptionBit(xcoHidden)) out += "h";
        out += " ";
    }
    return out;
}

// Uses of every XF held by the records add up with those the cells hold.
int32_t Uses(DARAViroZuzudER5& book, int32_t index) {
    return XF(book, index)->GetRefCount();
}

TEST(ColumnRanges, WidthsOfARangeCutFillAndJoin) {
    DARAViroZuzudER5 book;
    TXLSColumns& cols = *book.GetItems(0)->GetColumns();
    std::vector<std::pair<int32_t, int32_t>> events;
    cols.SetOnColWidthChange([&](void* sender, int32_t a, int32_t b) {
        EXPECT_EQ(sender, &cols);
        events.emplace_back(a, b);
    });

    cols.SetColWidth(2, 4, 3000);
    EXPECT_EQ(Records(*cols.FCols), "2..4:3000 ");
    cols.GetItems(6)->SetHidden(true);
    cols.SetColWidth(4, 7, 1000);
    EXPECT_EQ(Records(*cols.FCols), "2..3:3000 4..5:1000 6..6:1000h 7..7:1000 ");
    cols.SetColWidth(0, 9, 1000);
    EXPECT_EQ(Records(*cols.FCols), "0..5:1000 6..6:1000h 7..9:1000 ");
    // The default width over columns without records adds nothing.
    cols.SetColWidth(20, 30, cols.GetDefaultWidth());
    EXPECT_EQ(Records(*cols.FCols), "0..5:1000 6..6:1000h 7..9:1000 ");
    EXPECT_EQ(cols.GetColWidth(8), 1000);

    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], std::make_pair(2, 4));
    EXPECT_EQ(events[1], std::make_pair(6, 6)); // the hidden flag
    EXPECT_EQ(events.back(), std::make_pair(0, 9));
    EXPECT_THROW(cols.SetColWidth(5, 3, 1000), VURORException);
    EXPECT_THROW(cols.SetColWidth(0, 16384, 1000), VURORException);
}

TEST(ColumnRanges, FormatsOfARangeKeepTheUsesBalanced) {
    DARAViroZuzudER5 book;
    TXLSColumns& cols = *book.GetItems(0)->GetColumns();
    TXc12XFEditor& editor = book.GetManager()->FStyleSheet->XFEditor();
    editor.BeginEdit(nullptr);
    editor.SetFontStyle(Xc12FontStyleBit(xfsBold));
    TXc12XF* bold = editor.EndEdit();

    // Nothing at or after column 3: one record is appended.
    TXLSColumnList list;
    EXPECT_FALSE(cols.BeginSetStyle(3, 5, bold, list));
    EXPECT_EQ(Records(*cols.FCols), "3..5:2340 ");
    EXPECT_EQ(Uses(book, bold->GetIndex()), 1);

    // Over a record: its part and the gaps come back for formats.
    int32_t zeroUses = Uses(book, 0);
    ASSERT_TRUE(cols.BeginSetStyle(1, 4, bold, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Min, 1);
    EXPECT_EQ(list[0]->Max, 2);
    EXPECT_EQ(list[1]->Min, 3);
    EXPECT_EQ(list[1]->Max, 4);
    for (auto& c : list) {
        editor.UseStyle(bold);
        editor.FreeStyle(c->Style);
        c->Style = bold;
    }
    cols.EndSetStyle(list);
    EXPECT_EQ(Records(*cols.FCols), "1..5:2340 ");
    EXPECT_EQ(Uses(book, bold->GetIndex()), 1);
    EXPECT_EQ(Uses(book, 0), zeroUses);
    EXPECT_THROW(cols.BeginSetStyle(-1, 4, bold, list), VURORException);
}

TEST(ColumnRanges, TheOutlineButtonsOfColumnGroups) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSColumns& cols = *ws.GetColumns();
    auto hidden = [&] {
        std::string s;
        for (int32_t c = 0; c < 10; ++c)
            s += cols.GetItems(c)->GetHidden() ? 'h' : '.';
        return s;
    };
    ws.GroupColumns(1, 7, false);
    ws.GroupColumns(3, 4, false);
    cols.ToggleGrouped(5);
    EXPECT_EQ(hidden(), "...hh.....");
    cols.ToggleGrouped(8);
    EXPECT_EQ(hidden(), ".hhhhhhh..");
    cols.ToggleGrouped(8);
    EXPECT_EQ(hidden(), "...hh.....");
    cols.ToggleGroupedAll(1);
    EXPECT_EQ(hidden(), ".hhhhhhh..");
    EXPECT_TRUE(cols.GetItems(8)->GetCollapsedOutline());
    cols.ToggleGroupedAll(3);
    EXPECT_EQ(hidden(), "..........");
}

TEST(ColumnRanges, WidthsInPointsGoThroughPixels) {
    DARAViroZuzudER5 book; // the fixed metrics: 96 pixels per inch, digits 7 wide
    TXLSColumn* col = book.GetItems(0)->GetColumns()->GetItems(2);
    col->SetWidthPt(75); // 100 pixels: 3584 (98 pixels)
    EXPECT_EQ(col->GetWidth(), 3584);
    EXPECT_EQ(col->GetWidthPt(), 73.5);
}

} // namespace

} // namespace XLSColumns5_ranges_test
