// Defined names: the built-in name texts, positions that never change, local
// names hiding global ones, and copies.
#include "workbook/model/Xc12DataWorkbook5_names.h"

#include <gtest/gtest.h>

namespace {

// The text must match exactly, case included. A recognised text is turned into BuiltIn and leaves
// Name empty; everything else stays in Name with bnNone.
TEST(DefinedName, BuiltInNamesByTheirText) {
    struct Case {
        const char16_t* text;
        TXc12BuiltInName builtIn;
        const char16_t* name; // what stays in Name
    } cases[] = {
        {u"_xlnm.Print_Area", bnPrintArea, u""},
        {u"_xlnm.Print_Titles", bnPrintTitles, u""},
        {u"_xlnm.Criteria", bnCriteria, u""},
        {u"_xlnm._FilterDatabase", bnFilterDatabase, u""},
        {u"_xlnm.Extract", bnExtract, u""},
        {u"_xlnm.Consolidate_Area", bnConsolidateArea, u""},
        {u"_xlnm.Database", bnDatabase, u""},
        {u"_xlnm.Sheet_Title", bnSheetTitle, u""},
        {u"_XLNM.Print_Area", bnNone, u"_XLNM.Print_Area"}, // the prefix in another case
        {u"_xlnm.print_area", bnNone, u"_xlnm.print_area"},
        {u"_xlnm.Auto_Open", bnNone, u"_xlnm.Auto_Open"}, // a name of its own, kept
        {u"Total", bnNone, u"Total"},
    };
    for (const Case& c : cases) {
        TXc12DefinedName name;
        // Starting from a built-in value shows that SetName also resets BuiltIn for ordinary
        // names, rather than only setting it for built-in ones.
        name.BuiltIn = bnPrintArea;
        name.SetName(c.text);
        EXPECT_EQ(name.BuiltIn, c.builtIn) << win::wide_to_utf8(c.text);
        EXPECT_EQ(name.Name, c.name);
        // The way back must yield the same text, prefix included, so that a name survives being
        // read and written.
        if (c.builtIn != bnNone) {
            EXPECT_EQ(Xc12BuiltInNameText(c.builtIn), c.text);
        }
    }
    EXPECT_EQ(Xc12BuiltInNameText(bnNone), u"");
}

// The getters mask off the top bit of a stored row or column: 0x80000005 gives row 5 and 0x8003
// gives column 3. Code that reads the fields of Area directly sees the bit as well.
TEST(DefinedName, AreaParts) {
    TXc12DefinedName name;
    name.Area.SheetIndex = 2;
    name.Area.Row1 = int32_t(0x80000005u);
    name.Area.Row2 = 7;
    name.Area.Col1 = 0x8003;
    name.Area.Col2 = 4;
    EXPECT_EQ(name.GetSheetIndex(), 2);
    EXPECT_EQ(name.GetRow1(), 5);
    EXPECT_EQ(name.GetRow2(), 7);
    EXPECT_EQ(name.GetCol1(), 3);
    EXPECT_EQ(name.GetCol2(), 4);
    name.SetContent(u"Sheet1!$A$1");
    EXPECT_EQ(name.GetContent(), u"Sheet1!$A$1");
}

struct Names {
    TXLSClassFactoryImpl factory;
    TXc12DefinedNames list{&factory};
};

// Deleting only marks an entry and empties it, so the entries after it keep their positions and an
// index held elsewhere stays valid. The next Add takes the free entry instead of growing the list,
// which is why the count is still 3 at the end.
TEST(DefinedNames, ADeletedEntryIsReusedAtItsPosition) {
    Names n;
    n.list.Add(u"A", -1);
    n.list.Add(u"B", -1);
    n.list.Add(u"C", -1);
    // Tokens and their size are two separate fields; deletion has to reset the size too, or a
    // reused entry would claim tokens it doesn't have.
    n.list.GetItems(1)->Ptgs.reset(new uint8_t[2]);
    n.list.GetItems(1)->PtgsSz = 2;
    n.list.Delete(u"b");
    TXc12DefinedName* gone = n.list.GetItems(1);
    EXPECT_TRUE(gone->Deleted);
    EXPECT_EQ(gone->Name, u"");
    EXPECT_EQ(gone->PtgsSz, 0);
    EXPECT_EQ(n.list.FindId(u"B", -1), -1);
    TXc12DefinedName* d = n.list.Add(u"D", 0);
    EXPECT_EQ(d, gone);
    EXPECT_FALSE(d->Deleted);
    EXPECT_EQ(n.list.GetItems(0)->Name, u"A");
    EXPECT_EQ(n.list.GetItems(2)->Name, u"C");
    // A built-in name reuses a free entry too, cleared.
    n.list.DoDelete(0);
    TXc12DefinedName* area = n.list.Add(bnPrintArea, 1);
    EXPECT_EQ(area, n.list.GetItems(0));
    EXPECT_FALSE(area->Deleted);
    EXPECT_EQ(area->BuiltIn, bnPrintArea);
    EXPECT_EQ(area->LocalSheetId, 1);
    EXPECT_EQ(n.list.FindBuiltIn(bnPrintArea, 1), area);
    // A built-in name is looked up for exactly the given sheet: the one of sheet 1 isn't found for
    // sheet 0.
    EXPECT_EQ(n.list.FindBuiltIn(bnPrintArea, 0), nullptr);
    n.list.Delete(bnPrintArea, 1);
    EXPECT_TRUE(area->Deleted);
    EXPECT_EQ(n.list.Count(), 3);
}

// A sheet index of -1 means the whole workbook. FindId prefers the sheet's own entry and falls
// back to the global one, so sheet 2 gets 1 while sheet 0 gets 0. FindIdInSheet has no such
// fallback: once the local entry is deleted it gives -1, although the global one is still there.
TEST(DefinedNames, ALocalNameHidesTheGlobalOneForItsSheet) {
    Names n;
    n.list.Add(u"Total", -1);
    n.list.Add(u"Total", 2);
    EXPECT_EQ(n.list.FindId(u"TOTAL", 2), 1);
    EXPECT_EQ(n.list.FindId(u"total", 0), 0);
    EXPECT_EQ(n.list.FindId(u"Total", -1), 0);
    EXPECT_EQ(n.list.FindIdInSheet(u"total", 2), 1);
    n.list.Delete(u"Total", 2);
    EXPECT_EQ(n.list.FindIdInSheet(u"total", 2), -1); // never a deleted entry
    EXPECT_EQ(n.list.FindId(u"Total", 2), 0);
    // Two global entries of one text: the first.
    n.list.Add(u"TOTAL", -1);
    EXPECT_EQ(n.list.FindId(u"total", -1), 0);
}

// Assign doesn't empty the target first: Z stays at 0 and the copies follow it. The deleted B is
// skipped, so C moves from position 2 in its source past A to position 2 here only because Z comes
// first; positions can't be carried over from one list to another.
TEST(DefinedNames, AssignAppendsCopiesOfTheLiveEntries) {
    Names source, target;
    source.list.Add(u"A", -1)->SetContent(u"1");
    source.list.Add(u"B", 0);
    TXc12DefinedName* c = source.list.Add(u"C", -1);
    c->Ptgs.reset(new uint8_t[3]{1, 2, 3});
    c->PtgsSz = 3;
    source.list.DoDelete(1);
    target.list.Add(u"Z", -1);
    target.list.Assign(source.list);
    ASSERT_EQ(target.list.Count(), 3);
    EXPECT_EQ(target.list.GetItems(1)->Content, u"1");
    EXPECT_EQ(target.list.GetItems(2)->Name, u"C");
    ASSERT_NE(target.list.GetItems(2)->Ptgs, nullptr);
    // The tokens are duplicated, not shared, so each list can free its own.
    EXPECT_NE(target.list.GetItems(2)->Ptgs.get(), c->Ptgs.get());
    EXPECT_EQ(target.list.GetItems(2)->Ptgs[2], 3);
    // The copied entries must also be found by name, and after Clear no longer be found.
    EXPECT_EQ(target.list.FindId(u"c", -1), 2);
    target.list.Clear();
    EXPECT_EQ(target.list.Count(), 0);
    EXPECT_EQ(target.list.FindId(u"c", -1), -1);
    EXPECT_THROW(target.list.GetItems(0), VURORException);
}

} // namespace
