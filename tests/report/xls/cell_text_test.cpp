// The texts of report cells: short texts in the cell, long ones owned or
// lent by a sheet's text block; copies, moves, the block's growth and reuse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report/xls/cell_text.h"
#include "report/xls/sheet.h"
#include "report/xls/value.h"

namespace cell_text_test {

using xls::CellText;
using xls::TextBlock;

UnicodeString textOf(size_t n, char16_t first = u'a') {
    UnicodeString text;
    for (size_t i = 0; i < n; ++i)
        text += char16_t(first + i % 26);
    return text;
}

// The text as a C string reads back whole, and the form is the one expected.
void expectText(const CellText& text, const UnicodeString& expected, bool lent) {
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(text.empty(), expected.empty());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(UnicodeString(text.c_str()), expected); // ends with a 0
    EXPECT_EQ(text.isLent(), lent);
}

TEST(CellText, KeepsEveryLengthWholeInEachForm) {
    for (size_t n : {0u, 1u, 4u, 5u, 6u, 8u, 40u, 65535u, 65536u, 200000u}) {
        SCOPED_TRACE(n);
        const UnicodeString expected = textOf(n);
        CellText owned(expected);
        expectText(owned, expected, false);
        TextBlock block;
        CellText kept;
        kept.assign(expected, block);
        // Only a text too long for the cell is lent.
        expectText(kept, expected, n > CellText::ShortSize);
    }
    // A code unit 0 inside a text and high code units at the cell's last
    // places do not end it or change its form.
    const UnicodeString odd{u'a', 0, u'b', u'\uFFFF', u'\uC000'};
    CellText text(odd);
    EXPECT_EQ(text.size(), 5u);
    EXPECT_EQ(text.view(), odd);
    EXPECT_FALSE(text.isLent());
}

TEST(CellText, CopiesOwnTheirTextAndMovesKeepTheirForm) {
    TextBlock block;
    const UnicodeString long1 = textOf(30), long2 = textOf(20, u'A');
    CellText lent;
    lent.assign(long1, block);

    CellText copy = lent;
    CellText assigned(u"short");
    assigned = lent;
    CellText moved = std::move(lent);
    EXPECT_TRUE(lent.empty());
    expectText(moved, long1, true);

    // The block's memory used again for other texts leaves the copies whole.
    block.reset();
    CellText other;
    other.assign(long2, block);
    expectText(copy, long1, false);
    expectText(assigned, long1, false);
    expectText(other, long2, true);

    // A text given its own content, short or long, stays the same.
    for (const UnicodeString& own : {UnicodeString(u"abc"), long2}) {
        CellText self(own);
        self = self.view();
        expectText(self, own, false);
        self = CellText(self);
        expectText(self, own, false);
    }
    // Moving into a text that owns a long one frees it (the sanitizer build
    // finds a leak or a double free here).
    CellText target(long1);
    target = CellText(long2);
    expectText(target, long2, false);
    std::swap(target, copy);
    expectText(target, long1, false);
    expectText(copy, long2, false);
}

TEST(TextBlock, GrowsInChunksThatStayUntilTheBlockGoes) {
    TextBlock block;
    std::vector<std::pair<const char16_t*, UnicodeString>> kept;
    // Far more than the first chunk of 64 KB, with texts that do not fit in
    // what is left of a chunk.
    for (size_t i = 0; i < 20000; ++i) {
        const UnicodeString text = textOf(8 + i % 300, char16_t(u'a' + i % 7));
        kept.emplace_back(block.keep(text), text);
    }
    size_t units = 0;
    for (const auto& [at, text] : kept) {
        ASSERT_EQ(UnicodeString(at), text);
        units += text.size() + 1;
    }
    EXPECT_EQ(block.used(), units);

    // After a reset the same memory serves again.
    const char16_t* first = kept.front().first;
    block.reset();
    EXPECT_EQ(block.used(), 0u);
    EXPECT_EQ(block.keep(u"a text in reused memory"), first);
}

TEST(Value, LongTextsOfABlockCompareAndJoinAsOwnedOnes) {
    TextBlock block;
    const UnicodeString wall = u"Basic Wall:Exterior - Brick", door = u"Single-Flush Door";
    xls::Value inBlock, owned;
    inBlock.add(wall, block);
    owned.add(wall);
    EXPECT_TRUE(inBlock.text.isLent());
    EXPECT_TRUE(xls::sameValue(inBlock, owned));
    EXPECT_FALSE(inBlock < owned);
    EXPECT_FALSE(owned < inBlock);
    EXPECT_EQ(inBlock.calcAddHash(1), owned.calcAddHash(1));
    EXPECT_EQ(inBlock.toString(), wall);

    // A second occurrence joins the texts into one the value owns.
    inBlock.add(door, block);
    EXPECT_FALSE(inBlock.text.isLent());
    EXPECT_EQ(inBlock.text, wall + u"; " + door);
    inBlock.add(wall, block);
    EXPECT_EQ(inBlock.text, wall + u"; " + door + u"; " + wall);

    xls::Value number;
    number.add(2.5);
    number.add(door, block);
    EXPECT_EQ(number.text, u"2.5; " + door);
}

TEST(Sheet, RowsOfEachBuildReadTheirOwnTextsFromTheBlock) {
    xls::Sheet sheet;
    for (int build = 0; build < 3; ++build) {
        std::vector<xls::Row*> rows;
        for (uint64_t id = 1; id <= 500; ++id) {
            xls::Row* row = sheet.newStoredRow(2, id);
            sheet.root.add_last_child(row);
            row->cells[0].value.add(textOf(10 + id % 50, char16_t(u'a' + build)), sheet.texts);
            row->cells[1].value.setText(u"build " + textOf(size_t(build) + 1), sheet.texts);
            rows.push_back(row);
        }
        sheet.root.completeBranch({}, false, &sheet.texts);
        for (uint64_t id = 1; id <= 500; ++id) {
            const xls::Row& row = *rows[id - 1];
            ASSERT_EQ(row.cells[0].value.text, textOf(10 + id % 50, char16_t(u'a' + build)));
            ASSERT_EQ(row.cells[1].value.text, u"build " + textOf(size_t(build) + 1));
            const std::string number = std::to_string(id);
            ASSERT_EQ(row.numberCell.value.text, UnicodeString(number.begin(), number.end()));
        }
        // Sorting renumbers with texts of their own.
        sheet.sortByColumn(0, true);
        EXPECT_GT(sheet.texts.used(), 0u);
        sheet.deleteRows();
        EXPECT_EQ(sheet.texts.used(), 0u);
    }
}

} // namespace cell_text_test
