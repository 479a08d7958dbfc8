// The cell store's diagnostics: formula cells in the iteration, the listing
// of how values pack, the test item, and the recording and replay of a
// store's changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_store_fixture.h"
#include "platform/win/code_page.h"
#include "tests/common/temp_dir.h"
#include "workbook/model/XLSFormulaTypes5.h"

namespace XLSCellMMU5_debug_test {

namespace {

// Test output and expected literals are plain strings, so the store's wide texts are turned into
// UTF-8 before they are compared.
std::string U8(const UnicodeString& text) {
    return win::wide_to_utf8(text);
}

std::vector<std::string> U8(const std::vector<UnicodeString>& lines) {
    std::vector<std::string> out;
    for (const UnicodeString& line : lines)
        out.push_back(U8(line));
    return out;
}

TEST(CellStoreDebug, TheIterationReadsFormulaCells) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    store.AddFormula(1, 0, 0, u"A1*2", 4.0);
    // The token is followed by its operand 7 in four bytes, low byte first, which makes five bytes
    // in all.
    const uint8_t tokens[] = {xptgInt, 7, 0, 0, 0};
    store.AddFormula(2, 0, 0, tokens, int32_t(sizeof tokens), 7.0);
    store.StoreFloat(3, 0, 0, 1);
    std::vector<std::string> seen;
    store.BeginIterate(0);
    while (store.IterateNext()) {
        const int32_t col = store.IterCellCol();
        // The number in column 3 is met by the same iteration. Asking for its formula type must
        // raise, and the loop then goes on without reading a formula.
        if (!TXLSCellMMU::IsFormula(*store.IterCell())) {
            EXPECT_THROW(store.IterFormulaType(), VURORException);
            continue;
        }
        // The low five bits hold the kind of formula; higher bits are left out of the comparison.
        EXPECT_EQ(store.IterFormulaType() & 0x1F, xcftNormal);
        // The result lands in the store's one formula helper, which the next such call fills
        // again, so the checks read it before IterateNext.
        store.IterGetFormula();
        const TXLSFormulaHelper& h = store.FormulaHelper();
        EXPECT_EQ(h.FCol, col);
        EXPECT_EQ(h.FRow, 0);
        if (col == 1) {
            seen.push_back(U8(h.FFormula));
        } else {
            const uint8_t* ptgs = nullptr;
            const int32_t size = store.IterGetFormulaPtgs(ptgs);
            // ptgs[1] is the low byte of the operand, so the entry for column 2 reads "5:7": five
            // bytes, value 7.
            seen.push_back(std::to_string(size) + ":" + std::to_string(ptgs[1]));
        }
    }
    // The order of the entries also shows that the cells come by ascending column and that the
    // number added nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"A1*2", "5:7"}));
}

TEST(CellStoreDebug, ListingsOfPackedValues) {
    std::vector<UnicodeString> list;
    TXc12DataStyleSheet styles;
    TXc12DataSST sst(&styles);
    // The store writes its listing into the list it is given here; the zero cells and the styles
    // play no part in the packed values.
    TXLSCellMMU store(0, &list, &sst, &styles);
    store.BeginDebug();
    store.DebugAddFloat(5);
    const double run[] = {1.5, 2.5, 3.5};
    // The count passed is one less than the number of values: 2 lists three values as items 1..3.
    store.DebugAddFloat(run, 2);
    // One byte covers at most 127 empty items, so 130 become FF for 127 (items 4..130) and 83 for
    // 3 (items 131..133).
    store.DebugAddEmpty(130);
    store.DebugAddFormulaFloat(6, 10);
    store.EndDebug();
    // Offsets count from behind the 12 header bytes. The formula's size word 0013 is 19: one byte
    // at 002F, eight of the value and ten of tokens, which ends at 0042, the 66 bytes of the last
    // line.
    EXPECT_EQ(U8(list), (std::vector<std::string>{
                            "[Headers = 12 bytes]",
                            "000C 01,02                    Item# 0",
                            "000E 05",
                            "000F 03,08                    Item# 1..3",
                            "0011 00,00,00,00,00,00,F8,3F",
                            "0019 00,00,00,00,00,00,04,40",
                            "0021 00,00,00,00,00,00,0C,40",
                            "0029 FF                       Item# 4..130 Empty",
                            "002A 83                       Item# 131..133 Empty",
                            "002B 01,94 0013               Item# 134 [Formula]",
                            "0030 00,00,00,00,00,00,18,40",
                            "0038 [Ptgs: 10]",
                            "Memory used: 66",
                        }));
    // Tests by name.
    std::vector<UnicodeString> out;
    store.StoreFloat(0, 0, 0, 1);
    store.Test();
    EXPECT_TRUE(store.DebugTest(u"WalkVectors", &out));
    EXPECT_FALSE(out.empty());
    // Emptied so that the next comparison sees the lines of the unknown test alone.
    out.clear();
    EXPECT_FALSE(store.DebugTest(u"other", &out));
    EXPECT_EQ(U8(out), std::vector<std::string>{"Unkown debug test: other"});
    // Without a list nothing is written.
    CellStoreFixture fx;
    fx.store.BeginDebug();
    fx.store.DebugAddFloat(1);
}

// The test item is a formula cell whose tokens no reader takes: the store
// stays consistent, its value reads, and decoding refuses the tokens.
TEST(CellStoreDebug, TheTestItemKeepsTheStoreConsistent) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    store.DEBUG_AddFormulaFloat(2, 3, fx.xfs[0], 8.5, nullptr, 6);
    EXPECT_TRUE(store.CheckIntegrity(nullptr));
    EXPECT_EQ(store.GetFormulaValFloat(store.FindCell(2, 3)), 8.5);
    EXPECT_EQ(store.GetStyle(2, 3), fx.xfs[0]);
    const uint8_t* ptgs = nullptr;
    EXPECT_EQ(TXLSCellMMU::GetFormulaPtgs(store.FindCell(2, 3), ptgs), 6);
    EXPECT_EQ(ptgs[0], 0xDC);
    EXPECT_THROW(XLSPtgsSize(ptgs, 6), VURORException);
    // Taken while the cell exists, so that deleting it must bring the count down by exactly one.
    const int32_t uses = fx.RefCount(fx.xfs[0]);
    store.DeleteCell(2, 3);
    EXPECT_EQ(fx.RefCount(fx.xfs[0]), uses - 1);
    // A negative count of token bytes is refused.
    EXPECT_THROW(store.DEBUG_AddFormulaFloat(0, 0, 0, 1, nullptr, -1), VURORException);
}

// The changes recorded while saving is on replay into another store as the
// same cells; lines the replay does not know are refused.
TEST(CellStoreDebug, RecordedChangesReplay) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    store.SetDebugSave(true);
    store.StoreBlank(0, 0, fx.xfs[1]);
    store.StoreBoolean(1, 0, 0, true);
    // UpdateFloat takes the value before the format, while the recorded line has the format first
    // and the value last.
    store.UpdateFloat(2, 0, 2.5, fx.xfs[0]);
    store.AddFormula(3, 0, 0, u"SUM(A1:C1)", 0.0);
    store.AddRow(2, fx.xfs[2]);
    store.StoreFloat(4, 5, 0, 7);
    store.DeleteCell(4, 5);
    store.DEBUG_AddFormulaFloat(5, 0, 0, 1.25, nullptr, 3);
    // A copy is needed, because switching the recording off empties the store's own lines.
    const std::vector<UnicodeString> recorded = store.DebugData().Lines();
    store.SetDebugSave(false); // the lines go
    EXPECT_TRUE(store.DebugData().Lines().empty());
    store.StoreFloat(9, 9, 0, 9); // not recorded
    EXPECT_TRUE(store.DebugData().Lines().empty());
    // Numbers are written with six decimals, truth values as True, and the last field of the
    // FormulaFloat line is its count of token bytes.
    EXPECT_EQ(U8(recorded),
              (std::vector<std::string>{
                  "Blank:0:0:" + std::to_string(fx.xfs[1]), "Boolean:1:0:0:True",
                  "Float:2:0:" + std::to_string(fx.xfs[0]) + ":2.500000",
                  "Formula:3:0:0:SUM(A1:C1)", "Row:2:" + std::to_string(fx.xfs[2]),
                  "Float:4:5:0:7.000000", "Delete:4:5", "FormulaFloat:5:0:0:1.250000:3"}));
    TempDir tmp;
    const UnicodeString file = win::utf8_to_wide((tmp.path() / "cells.txt").string());
    // A second, short recording goes to the file. It holds the one blank only, since the lines
    // from before were dropped.
    store.SetDebugSave(true);
    store.StoreBlank(0, 0, fx.xfs[1]);
    store.SaveDebug(file);
    store.SetDebugSave(false);

    // The replay, with a comment, a blank line and a run of blanks.
    std::string text = read_file(tmp.path() / "cells.txt");
    // The added lines differ in case and in blanks around them, so the replay must ignore both.
    // MULBLANK:6:8:1:0 stands for columns 6 to 8 of row 1 without format.
    write_file(tmp.path() / "more.txt",
               "; a recording\n\n" + text + "  MULBLANK:6:8:1:0  \nboolean:1:1:0:false\n");
    store.SetDebugSave(true);
    store.StoreBoolean(1, 0, 0, true);
    store.UpdateFloat(2, 0, 2.5, fx.xfs[0]);
    store.AddFormula(3, 0, 0, u"SUM(A1:C1)", 0.0);
    store.SaveDebug(win::utf8_to_wide((tmp.path() / "more2.txt").string()));
    CellStoreFixture other;
    // The formats of the other store are the same positions in its own sheet.
    ASSERT_EQ(other.xfs, fx.xfs);
    other.store.LoadDebug(win::utf8_to_wide((tmp.path() / "more.txt").string()));
    other.store.LoadDebug(win::utf8_to_wide((tmp.path() / "more2.txt").string()));
    EXPECT_EQ(other.store.GetStyle(0, 0), fx.xfs[1]);
    // The variable starts with the opposite of the value expected, so an answer that leaves it
    // alone cannot pass.
    bool b = true;
    EXPECT_TRUE(other.store.GetBoolean(1, 1, b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(other.store.GetBoolean(1, 0, b));
    EXPECT_TRUE(b);
    EXPECT_EQ(other.store.GetFloat(2, 0), 2.5);
    EXPECT_EQ(U8(other.store.GetFormula(3, 0)), "SUM(A1:C1)");
    for (int32_t col = 6; col <= 8; ++col)
        EXPECT_TRUE(other.store.GetBlank(col, 1)) << col;
    EXPECT_TRUE(other.store.CheckIntegrity(nullptr));
    // Replaying must not leave the recording switched on in the store that loads.
    EXPECT_FALSE(other.store.GetDebugSave());

    // An unknown operation is reported by its name alone; a known one with a field that is no
    // number, too few fields or a column outside the sheet is reported with the whole line.
    const struct {
        const char* line;
        const char* message;
    } bad[] = {
        {"String:0:0:0:1", "Invalid debug data: String"},
        {"Error:0:0:0:1", "Invalid debug data: Error"},
        {"Float:x:0:0:1", "Invalid debug data: Float:x:0:0:1"},
        {"Blank:0", "Invalid debug data: Blank:0"},
        {"MulBlank:5:20000:0:0", "Invalid debug data: MulBlank:5:20000:0:0"},
    };
    for (const auto& c : bad) {
        write_file(tmp.path() / "bad.txt", std::string(c.line) + "\n");
        try {
            other.store.LoadDebug(win::utf8_to_wide((tmp.path() / "bad.txt").string()));
            // Reached only when the load did not raise; the loop still goes on to the other lines.
            ADD_FAILURE() << c.line;
        } catch (const VURORException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace

} // namespace XLSCellMMU5_debug_test
