// The package reader and writer a workbook component starts with: saving
// writes an xlsx package through the writer without any set-up, and another
// component loads it back through the reader.
#include <gtest/gtest.h>

#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSWorkbook5.h"

namespace XLSWriteXLSX5_io_test {

using namespace package_test;

namespace {

TEST(WriteXLSXIO, ANewComponentSavesAPackageAndLoadsItBack) {
    DARAViroZuzudER5 book;
    book.GetItems(0)->SetAsString(0, 0, u"saved");
    TMemoryStream out;
    book.SaveToStream(out);
    std::vector<std::string> names;
    std::string sheet;
    for (auto& [name, data] : ReadZip(out.AsString())) {
        names.push_back(name);
        if (name == "xl/worksheets/sheet1.xml") sheet = data;
    }
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "docProps/core.xml");
    EXPECT_NE(sheet.find("t=\"s\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<v>0</v>"), std::string::npos) << sheet;

    // A second component reads what the first saved.
    out.SetPosition(0);
    DARAViroZuzudER5 again;
    EXPECT_EQ(ErrorOf([&] { again.LoadFromStream(out); }), "");
    EXPECT_EQ(Utf8(again.GetItems(0)->GetAsString(0, 0)), "saved");
}

} // namespace

} // namespace XLSWriteXLSX5_io_test
