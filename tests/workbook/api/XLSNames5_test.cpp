// Defined names: adding with checks, simple names, definitions as text, hits,
// listing, and names kept right when sheets are inserted or deleted.
#include "workbook/api/XLSNames5.h"

#include <gtest/gtest.h>

#include "tests/common/outside_tools.h"
#include "tests/common/temp_dir.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/package/Streams.h"
#include "office_dump.h"
#include "workbook_fixture.h"

namespace XLSNames5_test {

using api_test::U8;
using api_test::W;

struct NamesBook {
    explicit NamesBook(int32_t sheets = 2) {
        book.Clear(sheets);
        book.Errors().SetSaveToList(true);
    }
    TXLSNames_Int& names() { return *book.GetNames(); }
    int32_t LastError() { return book.Errors().GetLastError(); }
    DARAViroZuzudER5 book;
};

TEST(Names, ASimpleGlobalNameIsFoundIgnoringCase) {
    NamesBook b;
    TXLSName* total = b.names().Add(u"Total", u"Sheet1!$A$1", -1);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->SimpleName, xsntRef);
    ASSERT_NE(total->GetArea(), nullptr);
    EXPECT_EQ(total->Area.SheetIndex, 0);
    EXPECT_EQ(total->GetRow1(), 0);
    EXPECT_EQ(total->GetCol1(), 0);
    EXPECT_NE(total->Area.Row1 & 0x80000000u, 0u);
    EXPECT_NE(total->Area.Col1 & 0x8000u, 0u);
    EXPECT_EQ(b.names().Find(u"total"), total);
    EXPECT_EQ(U8(total->GetContent()), "Sheet1!$A$1");
    EXPECT_EQ(U8(total->GetDefinition()), "Sheet1!$A$1");
}

TEST(Names, NamesInUseEmptyNamesAndUnknownSheetsAreRefused) {
    NamesBook b;
    ASSERT_NE(b.names().Add(u"Total", u"Sheet1!$A$1", -1), nullptr);
    int32_t count = b.names().Count();
    struct Case {
        const char16_t* name;
        const char16_t* sheetName; // nullptr: local sheet id 1
        int32_t code;
    } cases[] = {
        {u"TOTAL", nullptr, 4032}, // a local name may not repeat a global one either
        {u"  ", nullptr, 4031},
        {u"X", u"Nowhere", 4016},
    };
    for (const Case& c : cases) {
        b.book.Errors().SetLastError(0);
        TXLSName* added = c.sheetName ? b.names().Add(c.name, u"1", UnicodeString(c.sheetName))
                                      : b.names().Add(c.name, u"1", 1);
        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(b.LastError(), c.code) << U8(c.name);
    }
    EXPECT_EQ(b.names().Add(u"Total", u"1", -1), nullptr);
    EXPECT_EQ(b.names().Add(u"Y", u"Nowhere", 1, 1), nullptr);
    EXPECT_EQ(b.names().Count(), count);
    EXPECT_EQ(b.book.Errors().GetErrorCount(), 5);
    // A global name may share the text of a local one.
    ASSERT_NE(b.names().Add(u"Rate", u"2", 1), nullptr);
    EXPECT_NE(b.names().Add(u"Rate", u"3", -1), nullptr);
    // Renaming onto a global name keeps the old name.
    TXLSName* other = b.names().Add(u"Other", u"Sheet2", 2, 3);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(U8(other->GetContent()), "Sheet2!$C$4");
    other->SetName(u"total");
    EXPECT_EQ(U8(other->Name), "Other");
    EXPECT_EQ(b.LastError(), 4032);
    other->SetName(u"Renamed");
    EXPECT_EQ(b.names().Find(u"renamed"), other);
}

TEST(Names, FormulasAreasAndErrorsAsText) {
    NamesBook b;
    TXLSName* sum = b.names().Add(u"S", u"SUM(Sheet1!A1:A3)", -1);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->SimpleName, xsntNone);
    EXPECT_EQ(sum->GetArea(), nullptr);
    EXPECT_EQ(U8(sum->GetDefinition()), "SUM(Sheet1!A1:A3)");
    TXLSName* area = b.names().Add(u"A", u"Sheet2", 1, 1, 3, 4);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->SimpleName, xsntArea);
    EXPECT_EQ(U8(area->GetContent()), "Sheet2!$B$2:$D$5");
    // Hits of an area name B2:D5.
    for (auto [col, row, hit] :
         {std::tuple{2, 2, true}, {1, 1, true}, {3, 4, true}, {0, 0, false}, {4, 4, false}})
        EXPECT_EQ(area->Hit(1, col, row), hit) << col << "," << row;
    EXPECT_FALSE(area->Hit(0, 2, 2));
    EXPECT_EQ(b.names().Hit(1, 2, 2), area);
    // A text that does not compile is reported and no name is kept for it.
    EXPECT_EQ(b.names().Add(u"Bad", u"Nowhere!A1", -1), nullptr);
    EXPECT_EQ(b.LastError(), 4011);
    EXPECT_EQ(b.names().Find(u"Bad"), nullptr);
}

TEST(Names, ListsAndDumps) {
    NamesBook b;
    b.names().Add(u"G", u"Sheet1!$A$1", -1);
    b.names().Add(u"L0", u"1", 0);
    b.names().Add(u"L1", u"2", 1);
    std::vector<UnicodeString> list;
    std::vector<TXLSName*> objects;
    b.names().ToStrings(1, list, &objects);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(U8(list[0]), "G");
    EXPECT_EQ(U8(list[1]), "L1");
    EXPECT_EQ(objects[1], b.names().Items(2));
    std::vector<UnicodeString> dump;
    b.names().DumpNames(dump);
    ASSERT_EQ(dump.size(), 3u);
    EXPECT_EQ(U8(dump[0]), "\"G\",\"Sheet1!$A$1\",\"Workbook\"");
    EXPECT_EQ(U8(dump[2]), "\"L1\",\"2\",\"Sheet2\"");
}

TEST(Names, SheetsInsertedAndDeleted) {
    NamesBook b(2);
    TXLSName* local0 = b.names().Add(u"Local0", u"1", 0);
    TXLSName* local1 = b.names().Add(u"Local1", u"1", 1);
    TXLSName* global = b.names().Add(u"Global", u"Sheet1!$A$1", -1);
    TXLSName* formula = b.names().Add(u"F", u"Sheet1!A1+Sheet2!A1", -1);
    b.names().AdjustSheetIndex(0, 1);
    EXPECT_EQ(local0->LocalSheetId, 1);
    EXPECT_EQ(local1->LocalSheetId, 2);
    EXPECT_EQ(global->LocalSheetId, -1);
    EXPECT_EQ(global->Area.SheetIndex, 1);
    b.names().AdjustSheetIndex(0, -1);
    EXPECT_EQ(global->Area.SheetIndex, 0);
    // Deleting sheet 0 of two: its local names free their slots, a simple
    // name on it turns into #REF!, names local to sheet 1 move to sheet 0.
    b.names().AdjustSheetIndex(0, -1);
    EXPECT_TRUE(local0->Deleted);
    EXPECT_EQ(local1->LocalSheetId, 0);
    EXPECT_EQ(global->SimpleName, xsntError);
    EXPECT_EQ(U8(global->GetContent()), "#REF!");
    EXPECT_EQ(formula->SimpleName, xsntNone);
    // The next name reuses the free slot.
    int32_t count = b.names().Count();
    EXPECT_EQ(b.names().Add(u"New", u"3", -1), local0);
    EXPECT_EQ(b.names().Count(), count);
    EXPECT_EQ(local0->PtgsSz > 0, true);
}

TEST(Names, ASheetPushedPastTheLastTokenSheetBecomesAnError) {
    NamesBook b(255);
    TXLSName* last = b.names().Add(u"Last", u"Sheet255!$A$1", -1);
    TXLSName* sum = b.names().Add(u"Sum", u"SUM(Sheet255!A1:B2)", -1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Area.SheetIndex, 254);
    b.names().AdjustSheetIndex(0, 1);
    EXPECT_EQ(last->SimpleName, xsntError);
    EXPECT_EQ(U8(last->GetContent()), "#REF!");
    // Never a wrapped sheet byte naming sheet 0.
    EXPECT_EQ(U8(sum->GetContent()).find("Sheet1!"), std::string::npos);
}

TEST(Names, AReadWorkbookCompilesItsNamesAndKeepsWhatItCanNot) {
    NamesBook b;
    TXc12DefinedNames& model = *b.book.GetManager()->FWorkbook->DefinedNames;
    model.Add(u"Ok", -1)->Content = u"Sheet2!$B$3";
    model.Add(u"Ext", -1)->Content = u"[1]Other!$A$1";
    b.names().AfterRead();
    auto* ok = static_cast<TXLSName*>(model.GetItems(0));
    auto* ext = static_cast<TXLSName*>(model.GetItems(1));
    EXPECT_EQ(ok->SimpleName, xsntRef);
    EXPECT_EQ(ok->Area.SheetIndex, 1);
    EXPECT_EQ(U8(ext->GetContent()), "[1]Other!$A$1");
}

// A name for a cell or an area of a sheet whose name needs quotes in a
// reference: the definition quotes the sheet, the name is simple, and both
// readers resolve it to the cell it names.
TEST(Names, CellAndAreaNamesQuoteTheSheetAndBothReadersResolveThem) {
    NamesBook b(1);
    b.book.GetItems(0)->SetName(u"Plain");
    b.book.GetItems(0)->SetAsString(1, 2, u"at Plain");
    const struct Case {
        const char16_t* name;
        const char16_t* sheet;
        bool area;
        const char* content; // as written to the file
        const char* office;  // the first cell as LibreOffice names it
        const char* cell;    // the first cell as openpyxl names it
    } cases[] = {
        {u"Answer", u"My Sheet", false, "'My Sheet'!$B$3", "$'My Sheet'.$B$3", "$B$3"},
        {u"Block", u"My Sheet", true, "'My Sheet'!$B$3:$C$4", "$'My Sheet'.$B$3", "$B$3:$C$4"},
        {u"Irish", u"O'Brien", false, "'O''Brien'!$B$3", "$'O''Brien'.$B$3", "$B$3"},
        {u"Dashed", u"Data-1", true, "'Data-1'!$B$3:$C$4", "$'Data-1'.$B$3", "$B$3:$C$4"},
        {u"Simple", u"Plain", false, "Plain!$B$3", "$Plain.$B$3", "$B$3"},
    };
    for (const Case& c : cases) {
        if (!b.book.SheetByName(c.sheet)) {
            TXLSWorksheet* ws = b.book.Add();
            ws->SetName(c.sheet);
            ws->SetAsString(1, 2, UnicodeString(u"at ") + c.sheet);
        }
        TXLSName* added = c.area ? b.names().Add(c.name, c.sheet, 1, 2, 2, 3)
                                 : b.names().Add(c.name, c.sheet, 1, 2);
        ASSERT_NE(added, nullptr) << U8(c.name);
        EXPECT_EQ(added->SimpleName, c.area ? xsntArea : xsntRef) << U8(c.name);
        EXPECT_EQ(added->Area.SheetIndex, b.book.SheetByName(c.sheet)->Index());
        EXPECT_EQ(U8(added->GetContent()), c.content);
        EXPECT_EQ(b.names().Find(c.name), added);
    }
    EXPECT_EQ(b.book.Errors().GetErrorCount(), 0);

    TempDir tmp;
    const auto file = tmp.path() / "names.xlsx";
    b.book.SaveToFile(W(file.string()));
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl})) {
        std::string log;
        const auto lines = api_test::OpenpyxlDump(tmp.path(), file, &log);
        ASSERT_FALSE(lines.empty()) << log;
        for (const Case& c : cases) {
            const std::string want = "name|" + U8(c.name) + "|" + U8(c.sheet) + "|" + c.cell +
                                     "|at " + U8(c.sheet);
            EXPECT_EQ(api_test::DumpLinesOf(lines, "name|" + U8(c.name) + "|"),
                      std::vector<std::string>{want});
        }
    }
    if (left_out.Have({outside_tools::libreoffice})) {
        std::string log;
        const auto lines = api_test::OfficeDump(tmp.path(), file, &log);
        ASSERT_FALSE(lines.empty()) << log;
        for (const Case& c : cases) {
            const std::string want = "name|" + U8(c.name) + "|" + U8(c.sheet) + "|" + c.office +
                                     "|at " + U8(c.sheet);
            EXPECT_EQ(api_test::DumpLinesOf(lines, "name|" + U8(c.name) + "|"),
                      std::vector<std::string>{want});
        }
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// A definition that does not compile keeps no entry: the add gives nullptr
// (or raises, with the error manager's default), and nothing of it is left
// to be written.
TEST(Names, ANameWhoseDefinitionDoesNotCompileIsNotKept) {
    for (bool raising : {false, true}) {
        DARAViroZuzudER5 book;
        book.GetItems(0)->SetName(u"My Sheet");
        book.Errors().SetSaveToList(!raising);
        TXLSNames_Int& names = *book.GetNames();
        const int32_t count = names.Count();
        if (raising) {
            EXPECT_THROW(names.Add(u"Broken", u"My Sheet!$B$3", -1), VURORException);
        } else {
            EXPECT_EQ(names.Add(u"Broken", u"My Sheet!$B$3", -1), nullptr);
            EXPECT_EQ(book.Errors().GetLastError(), 4011);
        }
        EXPECT_EQ(names.Find(u"Broken"), nullptr);
        int32_t live = 0;
        for (int32_t i = 0; i < names.Count(); ++i)
            live += !names.Items(i)->Deleted;
        EXPECT_EQ(live, count);
        // The slot is free for the next name.
        book.Errors().SetSaveToList(true);
        EXPECT_NE(names.Add(u"Broken", u"'My Sheet'!$B$3", -1), nullptr);
    }
}

// A save writes every definition with "," between the columns of an array
// constant and gives the sheet's own separator back afterwards, also when a
// definition can not be written: the texts shown to the user keep theirs.
TEST(Names, AFailedSaveLeavesTheArrayColumnSeparatorAsItWas) {
    NamesBook b;
    TXLSName* sum = b.names().Add(u"S", u"SUM(Sheet1!A1:A3)", -1);
    ASSERT_NE(sum, nullptr);
    ASSERT_EQ(sum->SimpleName, xsntNone);
    ASSERT_GT(sum->PtgsSz, 0);
    sum->Ptgs[0] = 0xFF; // a token no formula holds: the definition can not be decoded
    TXc12Manager& manager = *b.book.GetManager();
    manager.FColSeparator = u';';
    TMemoryStream out;
    EXPECT_THROW(b.book.SaveToStream(out), VURORException);
    EXPECT_EQ(manager.FColSeparator, u';');
}

} // namespace XLSNames5_test
