// The sheet collection and the workbook component: a new workbook, sheet
// naming, clearing, and saving and loading with nothing lost on failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "office_dump.h"
#include "tests/common/outside_tools.h"
#include "tests/common/temp_dir.h"
#include "workbook_fixture.h"

namespace XLSWorkbook5_test {

using namespace api_test;

namespace {

// The tests drive the sheet list and the load and save calls of DARAViroZuzudER5, and then look at
// the workbook through its API and at the model behind GetManager(). Names writes the sheet names
// in order, a space after each, so one string comparison covers count, order and spelling. What
// turns an exception into its message, so a refusal can be checked by its text. The save and load
// tests put lambdas in place of the package reader and writer through ScopedPackageIO, which lets
// them fail at a chosen moment with the model or the stream half filled.
std::string Names(const TXLSWorkbook& book) {
    std::string out;
    for (int32_t i = 0; i < book.Count(); ++i)
        out += U8(book.GetItems(i)->GetName()) + " ";
    return out;
}

// Runs f and returns the message of what it threw. The fixed text for a normal return contains
// none of the messages searched for, so a call that wrongly succeeds fails those checks too.
// Something not derived from std::exception passes through and fails the test by itself.
std::string What(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(Workbook, ANewComponentHoldsSheet1) {
    DARAViroZuzudER5 book;
    EXPECT_EQ(Names(book), "Sheet1 ");
    EXPECT_EQ(book.GetVersion(), xvExcel2007);
    EXPECT_TRUE(book.GetFilename().empty());
    book.SetVersion(xvExcel2007);
    EXPECT_EQ(Names(book), "Sheet1 ");
    EXPECT_NE(What([&] { book.SetVersion(xvExcel97); }).find("not supported"), std::string::npos);
}

TEST(Workbook, SheetsAreAddedDeletedAndNamedUniquely) {
    DARAViroZuzudER5 book;
    book.Add();
    book.Add();
    EXPECT_EQ(Names(book), "Sheet1 Sheet2 Sheet3 ");
    // Takes the fifth default name in another case, so that Add has to step over it later.
    book.GetItems(2)->SetName(u"sheet5");
    // Sheet1 becomes free here, yet the next Add makes Sheet3: numbering goes on from the sheet
    // count plus one (2 + 1), not from the lowest free number.
    book.Delete(0, 1);
    EXPECT_EQ(Names(book), "Sheet2 sheet5 ");
    book.Add(); // Sheet3 is free again
    book.Add(); // Sheet4; then Sheet5 is taken ignoring case
    book.Add();
    EXPECT_EQ(Names(book), "Sheet2 sheet5 Sheet3 Sheet4 Sheet6 ");
    // The lookup ignores case as well: SHEET4 finds Sheet4 at index 3.
    EXPECT_EQ(book.SheetByName(u"SHEET4"), book.GetItems(3));
    // Sheets past the last are refused before anything is deleted.
    EXPECT_THROW(book.Delete(3, 10), VURORException);
    EXPECT_EQ(Names(book), "Sheet2 sheet5 Sheet3 Sheet4 Sheet6 ");
    book.Delete(3, 2);
    EXPECT_EQ(Names(book), "Sheet2 sheet5 Sheet3 ");
    // A start before the first sheet, a start past the last and a count of zero do nothing and
    // raise nothing, unlike the range above that starts on a real sheet and runs past the end.
    book.Delete(-1, 1);
    book.Delete(5, 1);
    book.Delete(0, 0);
    EXPECT_EQ(book.Count(), 3);
    // The model keeps its own list of sheets, which has to stay in step with the API's list.
    EXPECT_EQ(book.GetManager()->FWorksheets->Count(), 3);
    EXPECT_ANY_THROW(book.GetItems(3));
}

// Every way to name a sheet takes the same checks: a default name that can
// not begin a sheet name is refused, and the names Add and Insert make are
// kept, with their sheets' data, by both readers.
TEST(Workbook, DefaultNamesMakeOnlyNamesBothReadersKeep) {
    DARAViroZuzudER5 book;
    // Warnings are collected in ErrorList, where the loop below counts them and reads their code.
    book.Errors().SetSaveToList(true);
    const struct {
        const char16_t* prefix;
        const char* kept; // the prefix afterwards
        bool refused;     // with warning 3010
    } cases[] = {
        {u"Costs/2024:Q1[draft]", "Sheet", true},
        {u"What?", "Sheet", true},
        {u"'Quoted", "Sheet", true},
        {u"A name of thirty-one characters", "Sheet", true}, // no room for a number
        {u"Data", "Data", false},
        {u"", "Sheet", false},
        {u"A name of thirty characters ab", "A name of thirty characters ab", false},
        {u"Costs 2024 (draft) ", "Costs 2024 (draft) ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.prefix));
        // Emptied on each pass, since the size check expects only the warnings of the current
        // prefix.
        book.Errors().Clear();
        book.SetDefaultName(c.prefix);
        EXPECT_EQ(U8(book.GetDefaultName()), c.kept);
        // Stops the test on a wrong count, so that entry 0 is not read from an empty list.
        ASSERT_EQ(book.Errors().ErrorList().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3010);
        }
        // An empty prefix brings back "Sheet". A refused prefix leaves the earlier one in force,
        // so without this reset the expected "Sheet" would depend on the order of the cases.
        book.SetDefaultName(u"");
    }
    book.SetDefaultName(u"Costs 2024 (draft) ");
    // "Costs 2024 (draft) 2", then Insert at 0.
    book.Add()->SetAsString(0, 0, u"added");
    // The new sheet goes to the front but is numbered by the count: two sheets exist, so it gets 3
    // and the order becomes 3, Sheet1, 2.
    book.Insert(0, 1);
    book.GetItems(0)->SetAsString(0, 0, u"inserted");
    EXPECT_EQ(Names(book), "Costs 2024 (draft) 3 Sheet1 Costs 2024 (draft) 2 ");
    // A prefix that leaves room for one digit only: the tenth sheet would
    // need a name too long, and none is made.
    book.SetDefaultName(u"A name of thirty characters ab");
    // The prefix has 30 characters and a sheet name may have 31, so 1 to 9 fit and "10" would make
    // 32.
    book.Clear(9);
    EXPECT_EQ(U8(book.GetItems(8)->GetName()), "A name of thirty characters ab9");
    EXPECT_NE(What([&] { book.Add(); }).find("Can not create unique worksheet name"),
              std::string::npos);
    // Both counts are checked, because a sheet added to only one of the lists before the name
    // failed would show here.
    EXPECT_EQ(book.Count(), 9);
    EXPECT_EQ(book.GetManager()->FWorksheets->Count(), 9);

    // Both readers keep every sheet the names made, with its data.
    book.SetDefaultName(u"Costs 2024 (draft) ");
    book.Clear(2);
    // Puts number 3 between 1 and 2, so the order of the sheets differs from the order of their
    // numbers and a reader's list shows whether position is kept.
    book.Insert(1, 1);
    // Each sheet holds its position plus one, which ties the data to its sheet: in the dump,
    // "cell|1|0|0|2" is value 2 on the sheet at index 1.
    for (int32_t i = 0; i < book.Count(); ++i)
        book.GetItems(i)->SetAsFloat(0, 0, i + 1);
    TempDir tmp;
    const auto file = tmp.path() / "names.xlsx";
    book.SaveToFile(W(file.string()));
    std::vector<std::string> want;
    for (int32_t i = 0; i < book.Count(); ++i)
        want.push_back("sheet|" + U8(book.GetItems(i)->GetName()));
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl})) {
        std::string log;
        const auto lines = OpenpyxlDump(tmp.path(), file, &log);
        EXPECT_EQ(DumpLinesOf(lines, "sheet|"), want) << log;
        EXPECT_EQ(DumpLinesOf(lines, "cell|"),
                  (std::vector<std::string>{"cell|0|0|0|1", "cell|1|0|0|2", "cell|2|0|0|3"}));
    }
    if (left_out.Have({outside_tools::libreoffice})) {
        std::string log;
        const auto lines = OfficeDump(tmp.path(), file, &log);
        EXPECT_EQ(DumpLinesOf(lines, "sheet|"), want) << log;
        EXPECT_EQ(DumpLinesOf(lines, "cell|"),
                  (std::vector<std::string>{"cell|0|0|0|1", "cell|1|0|0|2", "cell|2|0|0|3"}));
    }
    // Comes after both blocks, so that one missing tool does not keep the other reader's checks
    // from running.
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

TEST(Workbook, ClearKeepsZeroTo255Sheets) {
    DARAViroZuzudER5 book;
    book.GetItems(0)->SetAsString(0, 0, u"gone");
    // A count above the limit is cut to 255 rather than refused, and the first sheet is made anew
    // too: its text is gone.
    book.Clear(300);
    EXPECT_EQ(book.Count(), 255);
    EXPECT_EQ(book.GetItems(0)->GetCellType(0, 0), xctNone);
    EXPECT_EQ(U8(book.GetItems(254)->GetName()), "Sheet255");
    // A negative count is taken as zero, which leaves a workbook without sheets.
    book.Clear(-1);
    EXPECT_EQ(book.Count(), 0);
}

TEST(Workbook, AFailedSaveLeavesTheFileAsItWas) {
    TempDir dir;
    auto path = dir.path() / "report.xlsx";
    // The content is far longer than what is written later, so a file overwritten without being
    // cut short would show its old tail.
    write_file(path, std::string(5000, 'o'));
    DARAViroZuzudER5 book;
    UnicodeString name = W(path.string());
    // Without a package writer, and with one that fails half way.
    {
        ScopedPackageIO none{TXLSPackageIO{}};
        EXPECT_NE(What([&] { book.SaveToFile(name); }).find("not available"), std::string::npos);
    }
    TXLSPackageIO failing;
    // Some bytes go out before the exception, so a save that wrote straight into the target would
    // already have damaged it.
    failing.write = [](TXc12Manager&, TStream& s) {
        s.WriteString("PK partial");
        throw VURORException("disk full");
    };
    {
        ScopedPackageIO io(failing);
        EXPECT_EQ(What([&] { book.SaveToFile(name); }), "disk full");
    }
    EXPECT_EQ(read_file(path), std::string(5000, 'o'));
    // Counts the directory's entries: report.xlsx alone, so the failed saves left no partial file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    TXLSPackageIO writing;
    // Writes the model's sheet count, which proves that the writer was given this workbook: Sheet1
    // and the added one give "PK2".
    writing.write = [](TXc12Manager& m, TStream& s) {
        s.WriteString("PK" + std::to_string(m.FWorksheets->Count()));
    };
    ScopedPackageIO io(writing);
    book.Add();
    book.SetFilename(name);
    book.Write();
    EXPECT_EQ(read_file(path), "PK2"); // the old, larger content is gone
    EXPECT_EQ(U8(book.GetFilename()), path.string());
    // Write takes its target from the filename, so without one it has to raise. The message is
    // left open.
    book.SetFilename(u"");
    EXPECT_NE(What([&] { book.Write(); }), "(nothing raised)");
}

TEST(Workbook, AFailedLoadLeavesTheWorkbookAsItWas) {
    TempDir dir;
    std::string zip = std::string("PK\x03\x04", 4) + std::string(40, '\0');
    struct Case {
        const char* file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"text.xlsx", "just some text", "XLSX File read error."},
        {"empty.xlsx", "", "XLSX File read error."},
        {"old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'),
         "not supported"},
        {"book.xlsx", zip, "damaged package"},
    };
    TXLSPackageIO failing;
    failing.read = [](TXc12Manager& m, TStream&) {
        // Adds a sheet before failing. If the reader were given the live model, "Half" would turn
        // up in Names or the kept cell would be lost.
        m.FWorksheets->Add(-1)->Name = u"Half";
        throw VURORException("damaged package");
    };
    ScopedPackageIO io(failing);
    DARAViroZuzudER5 book;
    book.GetItems(0)->SetAsString(0, 0, u"kept");
    book.SetFilename(u"mine.xlsx");
    // One workbook goes through all the cases, so harm done by one failed load would also show in
    // the next. The first three files are refused with other messages than the replaced reader's;
    // book.xlsx gets the reader's own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto path = write_file(dir.path() / c.file, c.bytes);
        EXPECT_NE(What([&] { book.LoadFromFile(W(path.string())); }).find(c.message),
                  std::string::npos);
        EXPECT_EQ(Names(book), "Sheet1 ");
        EXPECT_EQ(U8(book.GetItems(0)->GetAsString(0, 0)), "kept");
        EXPECT_EQ(U8(book.GetFilename()), "mine.xlsx");
    }
    EXPECT_NE(What([&] { book.LoadFromFile(W((dir.path() / "missing.xlsx").string())); }),
              "(nothing raised)");
    EXPECT_EQ(Names(book), "Sheet1 ");
}

TEST(Workbook, ASuccessfulLoadReplacesTheContentAndSheetNamesUseAScratchModel) {
    TempDir dir;
    auto path = write_file(dir.path() / "in.xlsx", std::string("PK\x03\x04", 4) + "rest");
    TXLSPackageIO reading;
    reading.read = [](TXc12Manager& m, TStream&) {
        TXc12DataWorksheet* s = m.FWorksheets->Add(-1);
        s->Name = u"Read";
        s->Cells->StoreFloat(1, 1, 0, 42);
    };
    reading.sheetNames = [](TXc12Manager& m, TStream&, std::vector<UnicodeString>& list) {
        // Leaves a sheet behind in the model it is given. Names still shows only Sheet1
        // afterwards, so that model is not the workbook's own.
        m.FWorksheets->Add(-1)->Name = u"Scratch";
        list.push_back(u"Read");
    };
    ScopedPackageIO io(reading);
    DARAViroZuzudER5 book;
    std::vector<UnicodeString> names{u"before"};
    // Names are appended to the caller's list, and the result is the list's new size: "before"
    // plus "Read" gives 2.
    EXPECT_EQ(book.GetSheetNames(W(path.string()), names), 2);
    EXPECT_EQ(U8(names[1]), "Read");
    EXPECT_EQ(Names(book), "Sheet1 ");
    book.LoadFromFile(W(path.string()));
    EXPECT_EQ(Names(book), "Read ");
    EXPECT_EQ(book.GetItems(0)->GetAsFloat(1, 1), 42);
    EXPECT_EQ(U8(book.GetFilename()), path.string());
    // The read workbook is worked on through the API like a new one.
    book.GetItems(0)->SetAsString(0, 0, u"more");
    // One sheet was read, so the added one gets number 2, with the default prefix still in force.
    EXPECT_EQ(U8(book.Add()->GetName()), "Sheet2");
}

} // namespace

} // namespace XLSWorkbook5_test
