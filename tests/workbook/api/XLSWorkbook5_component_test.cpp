// The workbook component's properties, hooks and versions, and the sheet
// collection's extent, limits, clearing, compiling and flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook_fixture.h"

namespace XLSWorkbook5_component_test {

using namespace api_test;

namespace {

std::string What(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(Component, VersionTextAndTheInertFunctionEvent) {
    DARAViroZuzudER5 book;
    EXPECT_EQ(U8(book.GetComponentVersion()), "6.00.46");
    book.SetComponentVersion(u"9.9");
    EXPECT_EQ(U8(book.GetComponentVersion()), "6.00.46");
    bool called = false;
    book.SetOnFunction([&](DARAViroZuzudER5&, int32_t) { called = true; });
    EXPECT_FALSE(book.GetOnFunction());
    EXPECT_FALSE(called);
}

// The boolean texts belong to the process: a change shows in every
// workbook's texts, while formulas and files keep TRUE and FALSE.
TEST(Component, BooleanTextsArePerProcessAndStayOutOfFormulas) {
    DARAViroZuzudER5 one, other;
    one.GetItems(0)->SetAsBoolean(0, 0, true);
    other.GetItems(0)->SetAsBoolean(0, 0, false);
    one.GetItems(0)->SetAsFormula(1, 0, u"IF(TRUE,1,2)");
    one.SetStrTRUE(u"WAHR");
    other.SetStrFALSE(u"FALSCH");
    EXPECT_EQ(U8(one.GetItems(0)->GetAsString(0, 0)), "WAHR");
    EXPECT_EQ(U8(other.GetItems(0)->GetAsString(0, 0)), "FALSCH");
    EXPECT_EQ(U8(other.GetStrTRUE()), "WAHR");
    EXPECT_EQ(U8(one.GetItems(0)->GetAsFormula(1, 0)), "IF(TRUE,1,2)");
    one.SetStrTRUE(u"TRUE");
    one.SetStrFALSE(u"FALSE");
    EXPECT_EQ(U8(other.GetItems(0)->GetAsString(0, 0)), "FALSE");
}

// Versions: the current one (and xvNone) writes the package; the older
// binary format is refused with its message before anything is written;
// any other version writes nothing.
TEST(Component, SavingInAVersion) {
    DARAViroZuzudER5 book;
    book.GetItems(0)->SetAsFloat(0, 0, 1);
    const struct {
        TExcelVersion version;
        const char* raised; // nullptr: none
        bool written;
    } cases[] = {
        {xvNone, nullptr, true},
        {xvExcel2007, nullptr, true},
        {xvExcel97, "Can not convert XLSX to XLS", false},
        {xvExcel21, nullptr, false},
        {xvOffice2007Encrypted, nullptr, false},
    };
    TempDir tmp;
    book.SetFilename(u"/nowhere/kept.xlsx");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.version));
        TMemoryStream stream;
        const std::string raised = What([&] { book.SaveToStream(stream, c.version); });
        EXPECT_EQ(raised, c.raised ? c.raised : "(nothing raised)");
        EXPECT_EQ(stream.GetSize() > 0, c.written);
        // The file form: written or not, and the file name stays.
        const auto file = tmp.path() / ("v" + std::to_string(int(c.version)) + ".xlsx");
        EXPECT_EQ(What([&] { book.SaveToFile(W(file.string()), c.version); }), raised);
        EXPECT_EQ(std::filesystem::exists(file), c.written);
        EXPECT_EQ(U8(book.GetFilename()), "/nowhere/kept.xlsx");
    }
}

// A password asks for an encrypted package, which the engine does not
// write: the save is refused rather than writing the workbook in the clear.
TEST(Component, APasswordRefusesTheSave) {
    DARAViroZuzudER5 book;
    book.SetPassword(u"secret");
    TempDir tmp;
    const auto file = tmp.path() / "secret.xlsx";
    EXPECT_NE(What([&] { book.SaveToFile(W(file.string())); }).find("not supported"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));
    book.SetPassword(u"");
    book.SaveToFile(W(file.string()));
    EXPECT_TRUE(std::filesystem::exists(file));
}

// The sheet names of a file, by its extension.
TEST(Component, SheetNamesByTheFilesExtension) {
    DARAViroZuzudER5 source;
    source.GetItems(0)->SetName(u"First");
    source.Add()->SetName(u"Second");
    TempDir tmp;
    TMemoryStream package;
    source.SaveToStream(package);
    std::string bytes(size_t(package.GetSize()), '\0');
    package.SetPosition(0);
    package.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    const struct {
        const char* name;
        const char* result; // the names, or what is raised
    } cases[] = {
        {"book.xlsx", "First Second "}, {"BOOK.XLSM", "First Second "},
        {"book.xlst", "First Second "}, {"book.zip", ""},
        {"book.txt", ""},               {"book.xls", "not supported"},
        {"book.XLM", "not supported"},  {"book", ""},
    };
    DARAViroZuzudER5 book;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = write_file(tmp.path() / c.name, bytes);
        std::vector<UnicodeString> list;
        std::string got;
        const std::string raised = What([&] {
            int32_t n = book.GetSheetNames(W(file.string()), list);
            EXPECT_EQ(n, int32_t(list.size()));
        });
        for (const UnicodeString& name : list)
            got += U8(name) + " ";
        if (raised != "(nothing raised)")
            EXPECT_NE(raised.find(c.result), std::string::npos) << raised;
        else
            EXPECT_EQ(got, c.result);
    }
    EXPECT_EQ(book.Count(), 1); // the component's own workbook is untouched
}

// Settings and events of the model root are the component's: a read (which
// makes a new model) keeps them.
TEST(Component, SettingsAndEventsOutliveARead) {
    DARAViroZuzudER5 source;
    source.GetItems(0)->SetAsFloat(0, 0, 1);
    source.GetItems(0)->SetAsString(1, 0, u"two");
    TMemoryStream package;
    source.SaveToStream(package);

    DARAViroZuzudER5 book;
    std::vector<std::string> read;
    book.SetOnReadCell([&](TXLSEventCell& cell) {
        read.push_back(std::to_string(cell.FCol) + "," + std::to_string(cell.FRow));
    });
    book.SetDirectRead(true);
    book.SetCompressStrings(false);
    book.SetUseAlternateZip(true);
    book.SetDirectWrite(true);
    int32_t progress = 0;
    book.SetOnProgress([&](TXLSProgressType, TXLSProgressState, double) { ++progress; });
    package.SetPosition(0);
    book.LoadFromStream(package);
    EXPECT_EQ(read, (std::vector<std::string>{"0,0", "1,0"}));
    TXc12Manager& model = *book.GetManager();
    EXPECT_TRUE(model.FDirectRead);
    EXPECT_TRUE(model.FDirectWrite);
    EXPECT_FALSE(model.FSST->GetCompress());
    EXPECT_TRUE(model.GetUseAlternateZip());
    EXPECT_TRUE(bool(model.FProgress));
    EXPECT_TRUE(book.GetDirectRead());
    EXPECT_FALSE(book.GetCompressStrings());
    // Direct reading keeps no cells.
    EXPECT_EQ(book.GetItems(0)->GetCellType(0, 0), xctNone);
    book.CompileFormulas();
    EXPECT_GT(progress, 0);

    book.SetDirectWriteArea(0, 1, 2, 3, 4);
    const TXLSCellArea& area = model.FEventCell->FTargetArea;
    EXPECT_EQ(area.Col1, 1);
    EXPECT_EQ(area.Row1, 2);
    EXPECT_EQ(area.Col2, 3);
    EXPECT_EQ(area.Row2, 4);
    EXPECT_EQ(model.FEventCell->FSheetIndex, 0);
}

// The compression switch of strings is the shared-string table's own: the
// property reads what the table holds, however it was set, and a read keeps it.
TEST(Component, CompressStringsIsTheStringTablesSwitch) {
    DARAViroZuzudER5 book;
    EXPECT_TRUE(book.GetCompressStrings()); // as the table starts
    book.GetManager()->FSST->SetCompress(false);
    EXPECT_FALSE(book.GetCompressStrings());
    TMemoryStream package;
    DARAViroZuzudER5().SaveToStream(package);
    package.SetPosition(0);
    book.LoadFromStream(package);
    EXPECT_FALSE(book.GetManager()->FSST->GetCompress());
    book.SetCompressStrings(true);
    EXPECT_TRUE(book.GetManager()->FSST->GetCompress());
}

// The hooks around reading and writing, in their order.
class HookedBook : public DARAViroZuzudER5 {
public:
    void BeforeRead() override {
        calls += "BeforeRead ";
        DARAViroZuzudER5::BeforeRead();
    }
    void AfterRead() override {
        calls += "AfterRead ";
        DARAViroZuzudER5::AfterRead();
        calls += std::to_string(Count()) + " ";
    }
    void BeforeWrite() override {
        calls += "BeforeWrite ";
        DARAViroZuzudER5::BeforeWrite();
    }
    std::string calls;
};

TEST(Component, TheHooksRunAroundReadingAndWriting) {
    HookedBook book;
    book.Add();
    TMemoryStream package;
    book.SaveToStream(package);
    EXPECT_EQ(book.calls, "BeforeWrite ");
    book.calls.clear();
    package.SetPosition(0);
    book.LoadFromStream(package);
    // The sheet objects exist when the collection's after-read work is done.
    EXPECT_EQ(book.calls, "BeforeRead AfterRead 2 ");
    EXPECT_FALSE(book.GetCompiled());
}

// Compiling reports its progress, a step per sheet, and the workbook is
// compiled then; a read or a clear makes it uncompiled.
TEST(Component, CompilingReportsProgressPerSheet) {
    DARAViroZuzudER5 book;
    book.Add();
    book.Add();
    std::vector<std::string> steps;
    book.SetOnProgress([&](TXLSProgressType type, TXLSProgressState state, double fraction) {
        steps.push_back(std::to_string(int(type)) + ":" + std::to_string(int(state)) + ":" +
                        std::to_string(int(fraction * 3 + 0.5)));
    });
    EXPECT_FALSE(book.GetCompiled());
    book.CompileFormulas();
    EXPECT_EQ(steps, (std::vector<std::string>{"2:0:0", "2:1:1", "2:1:2", "2:1:3", "2:2:3"}));
    EXPECT_TRUE(book.GetCompiled());
    book.Clear(2);
    EXPECT_FALSE(book.GetCompiled());
}

TEST(Component, ExtentLimitsAndClearing) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    int32_t c1 = -5, r1 = -5, c2 = -5, r2 = -5;
    book.GetSheetExtent(0, c1, r1, c2, r2);
    EXPECT_EQ(std::vector<int32_t>({c1, r1, c2, r2}), std::vector<int32_t>({0, 0, 0, 0}));
    ws.SetAsFloat(2, 3, 1);
    ws.SetAsFloat(5, 9, 1);
    book.GetSheetExtent(0, c1, r1, c2, r2);
    EXPECT_EQ(std::vector<int32_t>({c1, r1, c2, r2}), std::vector<int32_t>({2, 3, 5, 9}));
    EXPECT_ANY_THROW(book.GetSheetExtent(1, c1, r1, c2, r2));
    EXPECT_EQ(book.MaxColCount(), 16384);
    EXPECT_EQ(book.MaxRowCount(), 1048576);
    book.Add();
    book.ClearCells();
    EXPECT_EQ(book.Count(), 1);
    EXPECT_EQ(book.GetItems(0)->GetCellType(2, 3), xctNone);
    EXPECT_EQ(U8(book.GetItems(0)->GetName()), "Sheet1");
    EXPECT_EQ(book.GetItems(0)->GetIndex(), 0);
}

// ShowFormulas makes the text getters give formula texts; LocalizedFormulas
// off takes formulas in the file's notation only.
TEST(Component, ShowAndLocalizedFormulas) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    EXPECT_FALSE(book.GetShowFormulas());
    EXPECT_TRUE(book.GetLocalizedFormulas());
    ws.SetAsFormula(0, 0, u"1+2");
    ws.SetAsNumFormulaValue(0, 0, 3);
    EXPECT_EQ(U8(ws.GetAsString(0, 0)), "3");
    book.SetShowFormulas(true);
    EXPECT_EQ(U8(ws.GetAsString(0, 0)), "1+2");
    ws.SetAsFloat(1, 0, 5);
    EXPECT_EQ(U8(ws.GetAsString(1, 0)), "5"); // values stay values
    book.SetShowFormulas(false);
    book.SetLocalizedFormulas(false);
    ws.SetAsFormula(2, 0, u"SUM(1,2)");
    EXPECT_EQ(U8(ws.GetAsFormula(2, 0)), "SUM(1,2)");
}

// Sheets keep their index as their position through adds, inserts and
// deletes.
TEST(Component, SheetIndexesFollowTheirPositions) {
    DARAViroZuzudER5 book;
    book.Add();
    book.Add();
    book.Insert(1, 2);
    book.Delete(0, 1);
    for (int32_t i = 0; i < book.Count(); ++i) {
        EXPECT_EQ(book.GetItems(i)->GetIndex(), i);
        EXPECT_EQ(book.GetItems(i)->Index(), i);
    }
    EXPECT_EQ(book.GetInternalNames(), book.GetNames());
    EXPECT_FALSE(book.AddImage97(nullptr, 0));
}

} // namespace

} // namespace XLSWorkbook5_component_test
