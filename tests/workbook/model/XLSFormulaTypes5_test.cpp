// The function table, the token-size table and the token walker.
#include "workbook/model/XLSFormulaTypes5.h"

#include <gtest/gtest.h>

#include <vector>

#include "workbook/api/XLSUtils5.h"

namespace {

TEST(XLSExcelFuncNames, FindsFunctionsByNameIgnoringCase) {
    const TXLSExcelFuncNames& f = G_XLSExcelFuncNames();
    EXPECT_EQ(f.Count(), 874);
    EXPECT_EQ(f.FindId(u"sum"), 4);
    EXPECT_EQ(f.FindId(u"Sum"), 4);
    EXPECT_EQ(f.FindId(u"STDEV.S"), 819);
    EXPECT_EQ(f.FindId(u"_xlfn.STDEV.S"), -1);
    EXPECT_EQ(f.FindId(u"NOSUCH"), -1);
    EXPECT_EQ(f.FindName(4), u"SUM");
    EXPECT_EQ(f.FindName(873), u"EDATE");
    EXPECT_EQ(f.FindName(53), u"");
    EXPECT_THROW(f.FindName(874), VURORException);
    EXPECT_THROW(f.GetItems(-1), VURORException);
}

TEST(XLSExcelFuncNames, ArgumentCounts) {
    const TXLSExcelFuncNames& f = G_XLSExcelFuncNames();
    int32_t min = 0, max = 0;
    EXPECT_FALSE(f.FixedArgs(1)); // IF 2..3
    EXPECT_TRUE(f.FixedArgs(27)); // ROUND 2
    EXPECT_EQ(f.ArgCount(10), 0); // NA
    EXPECT_FALSE(f.ArgCount(4, min, max));
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 254);
    EXPECT_EQ(f.GetItems(164)->Type_, xeftArray); // MINVERSE
    EXPECT_EQ(f.GetItems(165)->Type_, xeftNormal);
    try {
        f.ArgCount(53);
        FAIL();
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Unknown function id \"53\"");
    }
    EXPECT_THROW(f.FixedArgs(900), VURORException);
    int32_t functions = 0;
    for (int32_t id = 0; id < f.Count(); ++id)
        if (f.GetItems(id)) ++functions;
    EXPECT_EQ(functions, 328);
}

TEST(XLSPtgsSize, FixedSizes) {
    const struct {
        uint8_t code;
        int32_t size;
    } cases[] = {{xptgAdd, 1},
                 {xptgIsect, 2},
                 {xptgNum, 9},
                 {xptgArray, 7},
                 {xptgFunc, 3},
                 {xptgFuncVar, 4},
                 {xptgRef3d, 8},
                 {xptgAreaExtRange, 17},
                 {xptgTable, 19},
                 {xptgTableCol, 18},
                 {xptgTableSpecial, 16},
                 {xptgRefErr, -1},
                 {xptgArrayChild97, -1},
                 {0x44, 5},
                 {0x65, 9},
                 {0x7B, 11},
                 {0x17, -1},
                 {0x85, -1},
                 {xptgMissArg, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(G_XLSPtgsSize[c.code], c.size) << std::hex << int(c.code);
}

std::vector<int32_t> Walk(std::vector<uint8_t> bytes) {
    std::vector<int32_t> sizes;
    TXLSIteratePtgs walk(bytes.data(), int32_t(bytes.size()));
    while (walk.Next())
        sizes.push_back(walk.CurrSize());
    return sizes;
}

TEST(TXLSIteratePtgs, StepsThroughTokens) {
    EXPECT_TRUE(Walk({}).empty());
    // A reference, a two-character text and a plus.
    EXPECT_EQ(Walk({0x84, 0, 0, 0, 0, 0, 0, 0x8A, 2, 0, 'a', 0, 'b', 0, 0x03}),
              (std::vector<int32_t>{7, 7, 1}));
    // Older-format tokens behind their marker: the marker, a reference, an area.
    EXPECT_EQ(Walk({0xFF, 0x24, 0, 0, 0, 0, 0x25, 0, 0, 0, 0, 0, 0, 0, 0}),
              (std::vector<int32_t>{1, 5, 9}));
    // A function by name with three characters.
    EXPECT_EQ(Walk({0xF2, 1, 3, 0, 'F', 0, 'O', 0, 'O', 0}), (std::vector<int32_t>{10}));
}

TEST(TXLSIteratePtgs, RefusesBadTokens) {
    const struct {
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {{0x00}, "Illegal ptgs"},
        {{0x85, 0, 0}, "Unknown ptgs 85"},
        {{0x84, 0, 0}, "Formula token 84 runs past the end of the formula"},
        {{0x8A, 200, 0, 'a', 0}, "Formula token 8A runs past the end of the formula"},
        {{0x8A}, "Formula token 8A runs past the end of the formula"},
    };
    for (const auto& c : cases) {
        try {
            Walk(c.bytes);
            ADD_FAILURE() << c.message;
        } catch (const VURORException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
