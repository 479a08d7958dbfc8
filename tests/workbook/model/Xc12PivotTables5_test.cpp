// The cells a kept pivot table part covers: its <location ref> read and
// rewritten in the part's bytes, nothing else of the part changing.
#include "workbook/model/Xc12PivotTables5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

TEST(Xc12PivotTable, TheLocationIsReadAndRewrittenInPlace) {
    const struct {
        std::string part;
        const char* read;    // "" when the part names no location
        const char* written; // the part after D3:E7 moved to F10:G14, as its tail
    } cases[] = {
        {kHead + "<pivotTableDefinition xmlns=\"m\" name=\"P\" cacheId=\"1\"><location "
                 "ref=\"D3:E7\" firstHeaderRow=\"1\"/><pivotFields count=\"0\"/>"
                 "</pivotTableDefinition>",
         "D3:E7",
         "<location ref=\"F10:G14\" firstHeaderRow=\"1\"/><pivotFields count=\"0\"/>"
         "</pivotTableDefinition>"},
        // A prefix, single quotes, blanks around "=", a comment and an element
        // of another name holding "ref" before it.
        {"<!-- <location ref=\"A1\"/> --><x:pivotTableDefinition xmlns:x=\"m\" name='a>b'>\n"
         "  <x:location  firstDataRow='1' ref = 'B2'/></x:pivotTableDefinition>",
         "B2", "<x:location  firstDataRow='1' ref = 'F10:G14'/></x:pivotTableDefinition>"},
        // Only the root's own child counts.
        {"<pivotTableDefinition><extLst><ext><location ref=\"A1:B2\"/></ext></extLst>"
         "</pivotTableDefinition>",
         "", ""},
        {"<pivotTableDefinition><location firstHeaderRow=\"1\"/></pivotTableDefinition>", "", ""},
        {"<pivotTableDefinition><location ref=\"nowhere\"/></pivotTableDefinition>", "", ""},
        {"<pivotTableDefinition><location ref=\"D3:E7", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        TXc12PivotTableDefinition table;
        table.Data = c.part;
        TXLSCellArea area;
        const bool found = table.GetLocation(area);
        EXPECT_EQ(found, *c.read != 0) << c.part;
        const std::string read(c.read);
        if (found) {
            EXPECT_EQ(CellAreaToAreaStr(area), UnicodeString(read.begin(), read.end()));
        }
        const bool written = table.SetLocation(SetCellArea(5, 9, 6, 13));
        if (*c.written == 0) {
            EXPECT_EQ(table.Data, c.part);
            continue;
        }
        EXPECT_TRUE(written);
        const std::string tail = c.written;
        ASSERT_GE(table.Data.size(), tail.size());
        EXPECT_EQ(table.Data.substr(table.Data.size() - tail.size()), tail);
        EXPECT_EQ(table.Data.substr(0, 20), c.part.substr(0, 20));
        ASSERT_TRUE(table.GetLocation(area));
        EXPECT_EQ(area.Col1, 5);
        EXPECT_EQ(area.Row2, 13);
    }
}

} // namespace
