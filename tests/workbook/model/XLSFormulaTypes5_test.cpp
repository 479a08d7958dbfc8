// The function table, the token-size table and the token walker.
#include "workbook/model/XLSFormulaTypes5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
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

// Which functions of the table files name with "_xlfn.": those LibreOffice
// 7.4 computes only so (and writes so), read from a sheet that called each
// function with and without the prefix.
TEST(NewerFunctions, ThePrefixOfEachFunctionOfTheTable) {
    // Written plain: add-in and 2007 functions, and the three that
    // LibreOffice reads and writes without it.
    const int32_t plain[] = {816, 828, 829, 833, 839, 840, 842, 844, 845,
                             866, 867, 868, 869, 870, 871, 872, 873};
    const TXLSExcelFuncNames& f = G_XLSExcelFuncNames();
    for (int32_t id = 0; id < f.Count(); ++id) {
        const UnicodeString name = f.FindName(id);
        if (name.empty()) continue;
        const bool newer =
            id >= 800 && std::find(std::begin(plain), std::end(plain), id) == std::end(plain);
        EXPECT_EQ(XLSNewerFunctionPrefix(name), newer ? u"_xlfn." : u"") << id;
    }
    EXPECT_EQ(XLSNewerFunctionPrefix(u"concat"), u"_xlfn.");
    EXPECT_EQ(XLSNewerFunctionPrefix(u"XLOOKUP"), u"_xlfn.");
    EXPECT_EQ(XLSNewerFunctionPrefix(u"SORT"), u"_xlfn._xlws.");
    EXPECT_EQ(XLSNewerFunctionPrefix(u"CONCATENATE"), u"");
}

TEST(NewerFunctions, PrefixesStrippedAndAdded) {
    EXPECT_EQ(XLSStripFunctionPrefix(u"_xlfn.STDEV.S"), u"STDEV.S");
    EXPECT_EQ(XLSStripFunctionPrefix(u"_XLFN.concat"), u"concat");
    EXPECT_EQ(XLSStripFunctionPrefix(u"_xlfn._xlws.SORT"), u"SORT");
    // A prefixed name the engine does not know stays as written.
    EXPECT_EQ(XLSStripFunctionPrefix(u"_xlfn.NOSUCHFUNC"), u"_xlfn.NOSUCHFUNC");
    EXPECT_EQ(XLSStripFunctionPrefix(u"SUM"), u"SUM");
    const struct {
        const char16_t* text;
        const char16_t* file;
    } cases[] = {
        {u"STDEV.S(A1:A3)+CONCAT(\"STDEV.S(\",B1)",
         u"_xlfn.STDEV.S(A1:A3)+_xlfn.CONCAT(\"STDEV.S(\",B1)"},
        {u"_xlfn.STDEV.S(A1)", u"_xlfn.STDEV.S(A1)"},
        {u"'IFS(x'!A1+ifs(1,2)", u"'IFS(x'!A1+_xlfn.ifs(1,2)"},
        {u"Table1[XLOOKUP(]+SUM(1)", u"Table1[XLOOKUP(]+SUM(1)"},
        {u"SORT(A1:A3)", u"_xlfn._xlws.SORT(A1:A3)"},
        {u"MYSTDEV.S(1)", u"MYSTDEV.S(1)"},
        {u"\"a\"\"IFS(\"&IFS(TRUE,1)", u"\"a\"\"IFS(\"&_xlfn.IFS(TRUE,1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XLSPrefixNewerFunctions(c.text), c.file);
}

TEST(XLSExcelFuncNames, ArgumentCounts) {
    const TXLSExcelFuncNames& f = G_XLSExcelFuncNames();
    int32_t min = 0, max = 0;
    EXPECT_FALSE(f.FixedArgs(1)); // IF 2..3
    EXPECT_TRUE(f.FixedArgs(27)); // ROUND 2
    EXPECT_EQ(f.ArgCount(10), 0); // NA
    EXPECT_FALSE(f.ArgCount(4, min, max));
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 255);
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

// Every function of the table takes the arguments the file format's function
// list gives it, and the list has no function the table lacks (the list is
// written by hand from the format's definitions: see its head).
TEST(XLSExcelFuncNames, ArgumentCountsAreTheFileFormats) {
    std::ifstream in(std::string(TAVRO_SOURCE_DIR) +
                     "/tests/data/workbook/formulas/function_arguments.txt");
    ASSERT_TRUE(in) << "the function list is missing";
    const TXLSExcelFuncNames& f = G_XLSExcelFuncNames();
    std::set<int32_t> listed;
    std::set<std::string> outside;
    bool table = true;
    for (std::string line; std::getline(in, line);) {
        if (line == "# outside the table") table = false;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int32_t min = -1, max = -1;
        ASSERT_TRUE(fields >> name >> min >> max) << line;
        if (!table) {
            // Kept by name: not in the table, and its counts are known.
            const UnicodeString wide(name.begin(), name.end());
            EXPECT_EQ(f.FindId(wide), -1) << name;
            int32_t knownMin = -1, knownMax = -1;
            EXPECT_TRUE(XLSFunctionArgCounts(wide, knownMin, knownMax)) << name;
            EXPECT_EQ(knownMin, min) << name;
            EXPECT_EQ(knownMax, max) << name;
            outside.insert(name);
            continue;
        }
        const int32_t id = f.FindId(UnicodeString(name.begin(), name.end()));
        ASSERT_GE(id, 0) << name << " is not in the table";
        listed.insert(id);
        int32_t tableMin = 0, tableMax = 0;
        f.ArgCount(id, tableMin, tableMax);
        EXPECT_EQ(tableMin, min) << name;
        EXPECT_EQ(tableMax, max) << name;
    }
    for (int32_t id = 0; id < f.Count(); ++id) {
        const UnicodeString name = f.FindName(id);
        if (f.GetItems(id)) {
            EXPECT_TRUE(listed.count(id)) << std::string(name.begin(), name.end()) << " is not listed";
        }
    }
    EXPECT_EQ(listed.size(), 328u);
    for (const UnicodeString& name : XLSNamedFunctionNames())
        EXPECT_TRUE(outside.count(std::string(name.begin(), name.end())))
            << std::string(name.begin(), name.end()) << " is not listed";
    EXPECT_GT(outside.size(), 150u);
    // The inverse of the right-tailed chi-squared distribution is CHISQ.INV.RT.
    EXPECT_EQ(f.FindId(u"CHI.INV.RT"), -1);
    EXPECT_EQ(f.FindId(u"CHISQ.INV.RT"), 806);
}

// Every function of the table carries its argument-type record: its own id,
// its greatest count (255 for an open list) and a class for each leading
// argument it can take.
TEST(XLSExcelFuncNames, EveryFunctionHasItsArgumentTypes) {
    const TXLSExcelFuncNames& f = G_XLSExcelFuncNames();
    int32_t records = 0;
    for (int32_t id = 0; id < f.Count(); ++id) {
        const TXc12FuncData* data = f.GetItems(id);
        if (!data) continue;
        const UnicodeString wide(data->Name);
        const std::string name(wide.begin(), wide.end());
        ASSERT_NE(data->Args, nullptr) << name;
        const TXLSExcelFuncArgs& a = *data->Args;
        ++records;
        EXPECT_EQ(a.FuncId, id) << name;
        EXPECT_EQ(a.ArgCount, data->Max >= 254 ? 255 : data->Max) << name;
        EXPECT_NE(a.Result, xefatNone) << name;
        for (int32_t i = 0; i < 11; ++i)
            EXPECT_EQ(a.Args[i] != xefatNone, i < a.ArgCount) << name << " argument " << i;
    }
    EXPECT_EQ(records, 328);
    auto args = [&](const char16_t* name) { return *f.GetItems(f.FindId(name))->Args; };
    // SUM: an open list of references, giving a value.
    EXPECT_EQ(args(u"SUM").ArgCount, 255);
    EXPECT_EQ(args(u"SUM").Result, xefatValue);
    EXPECT_EQ(args(u"SUM").Args[10], xefatRef);
    // IF: a value, then two references.
    const TXLSExcelFuncArgs ifArgs = args(u"IF");
    EXPECT_EQ(ifArgs.ArgCount, 3);
    EXPECT_EQ(ifArgs.Result, xefatValue);
    EXPECT_EQ(ifArgs.Args[0], xefatValue);
    EXPECT_EQ(ifArgs.Args[1], xefatRef);
    EXPECT_EQ(ifArgs.Args[2], xefatRef);
    // LOOKUP: areas in and out.
    const TXLSExcelFuncArgs lookup = args(u"LOOKUP");
    EXPECT_EQ(lookup.ArgCount, 3);
    EXPECT_EQ(lookup.Result, xefatArea);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(lookup.Args[i], xefatArea);
    // The criteria pairs of COUNTIFS alternate a range and a value.
    const TXLSExcelFuncArgs countifs = args(u"COUNTIFS");
    EXPECT_EQ(countifs.Args[0], xefatRef);
    EXPECT_EQ(countifs.Args[1], xefatValue);
    EXPECT_EQ(countifs.Args[2], xefatRef);
    // Functions of plain values.
    EXPECT_EQ(args(u"ROUND").Args[0], xefatValue);
    EXPECT_EQ(args(u"ROUND").ArgCount, 2);
    EXPECT_EQ(args(u"PI").ArgCount, 0);
}

// The layout records lie over tokens as the field accessors read them.
TEST(XLSPtgsLayouts, RecordsOverTheTokensBytes) {
    uint8_t area3d[XLS_PTGS_AREA3D_SZ] = {xptgArea3d};
    PtgsSetArea(area3d, 2 | 0x80000000u, 9, 3, 5 | 0x8000);
    area3d[13] = 4;
    // The records are packed: their fields are copied before they are compared, as
    // a reference to one may be misaligned.
    TXLSPtgsArea3d a{};
    std::memcpy(&a, area3d, sizeof a);
    EXPECT_EQ(uint8_t{a.Area.Code}, xptgArea3d);
    EXPECT_EQ(uint32_t{a.Area.Row1}, PtgsAreaRow1(area3d));
    EXPECT_EQ(uint32_t{a.Area.Row2}, 9u);
    EXPECT_EQ(uint16_t{a.Area.Col1}, 3u);
    EXPECT_EQ(uint16_t{a.Area.Col2}, PtgsAreaCol2(area3d));
    EXPECT_EQ(uint8_t{a.Sheet}, 4);
    uint8_t ref3d[XLS_PTGS_REF3D_SZ] = {xptgRef3d};
    PtgsSetRef(ref3d, 7, 2 | 0x8000);
    ref3d[7] = 1;
    TXLSPtgsRef3d r{};
    std::memcpy(&r, ref3d, sizeof r);
    EXPECT_EQ(uint32_t{r.Ref.Row}, 7u);
    EXPECT_EQ(uint16_t{r.Ref.Col}, PtgsRefCol(ref3d));
    EXPECT_EQ(uint8_t{r.Sheet}, 1);
    EXPECT_EQ(sizeof(TXLSPtgsDataTableFmla), size_t(G_XLSPtgsSize[xptgDataTable]));
    EXPECT_EQ(sizeof(TXLSPtgsTable), size_t(G_XLSPtgsSize[xptgTable]));
    EXPECT_EQ(offsetof(TXLSPtgsTable, Area), 6u); // the area's code byte, then its rows
    EXPECT_EQ(offsetof(TXLSPtgsDataTableFmla, Col2), 8u);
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
