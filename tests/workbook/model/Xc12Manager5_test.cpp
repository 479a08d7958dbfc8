// The model root: the default model against its golden dump, clearing, the
// locale settings, document-date stamps, progress, the event cell of direct
// writing and the lookups across sheets.
#include "workbook/model/Xc12Manager5.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/workbook/model/model_dump.h"
#include "tests/workbook/model/model_fixture.h"

using model_test::Model;

namespace {

// The comparison returns an empty string on a match and otherwise a description of the failure, so
// checking against "" prints that text. A new model has no worksheets, which is why one is added
// before the dump.
TEST(Manager, TheDefaultModelMatchesItsGoldenDump) {
    Model m;
    m.manager.FWorksheets->Add(-1)->Name = u"Sheet1";
    std::string failure =
        model_test::CompareGolden(model_dump::DumpModel(m.manager), "model/default_model.txt");
    EXPECT_EQ(failure, "");
}

// The same defaults checked without the dump: what every reader of a new
// workbook's styles part expects of it. Font 0 is Calibri 11; fills 0 and 1
// are "none" and "gray125" (readers take those two places for granted); one
// border; cell format 0 and cell-style format 0 use font 0, fill 0, border 0
// and number format 0 (General); the one named style is "Normal", built-in
// style 0.
TEST(Manager, TheDefaultStyleSheetHoldsWhatReadersExpect) {
    Model m;
    const TXc12DataStyleSheet& styles = *m.manager.FStyleSheet;
    // The counts are asserted before items are fetched by index, so that a short list ends the
    // test instead of being read past its end.
    ASSERT_EQ(styles.FFonts->Count(), 1);
    EXPECT_EQ(styles.FFonts->GetItems(0)->GetName(), u"Calibri");
    EXPECT_EQ(styles.FFonts->GetItems(0)->GetSize(), 11.0);
    ASSERT_EQ(styles.FFills->Count(), 2);
    EXPECT_EQ(styles.FFills->GetItems(0)->GetPatternType(), efpNone);
    EXPECT_EQ(styles.FFills->GetItems(1)->GetPatternType(), efpGray125);
    ASSERT_EQ(styles.FBorders->Count(), 1);
    // Cell formats and cell-style formats must meet the same defaults. Pointers are compared
    // rather than values: a format has to refer to the entries of this style sheet's own lists,
    // and an equal font elsewhere would not do.
    for (const TXc12XFs* list : {styles.FXFs.get(), styles.FStyleXFs.get()}) {
        ASSERT_EQ(list->Count(), 1);
        const TXc12XF& xf = *list->GetItems(0);
        EXPECT_EQ(xf.GetFont(), styles.FFonts->GetItems(0));
        EXPECT_EQ(xf.GetFill(), styles.FFills->GetItems(0));
        EXPECT_EQ(xf.GetBorder(), styles.FBorders->GetItems(0));
        ASSERT_NE(xf.GetNumFmt(), nullptr);
        EXPECT_EQ(xf.GetNumFmt()->GetIndex(), 0);
    }
    ASSERT_EQ(styles.FStyles->Count(), 1);
    EXPECT_EQ(styles.FStyles->GetItems(0)->GetName(), u"Normal");
    EXPECT_EQ(styles.FStyles->GetItems(0)->GetBuiltInId(), 0);
}

TEST(Manager, ClearReturnsTheModelToItsDefaults) {
    Model m;
    // The dump of the untouched model is the yardstick. The steps that follow change cells, names,
    // sheets, document properties and images, so a part that Clear forgets shows up as a
    // difference in the second dump.
    std::string fresh = model_dump::DumpModel(m.manager);
    TXc12DataWorksheet* sheet = m.manager.FWorksheets->Add(-1);
    sheet->Name = u"Data";
    sheet->Cells->StoreFloat(0, 0, 0, 1.5);
    sheet->Cells->StoreString(1, 0, 0, u"text");
    m.manager.FWorkbook->DefinedNames->Add(u"Total", -1);
    m.manager.FWorkbook->Sheets.Add()->Name = u"Data";
    // Replaces the core part by an empty root, so the default elements are gone and Clear has to
    // bring them back.
    m.manager.FFileData->FDocPropsCore->LoadFromString(u"<cp:coreProperties/>");
    m.manager.FDocProps->FAutoUpdate = true;
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. The 24 bytes are the signature, the chunk length and name, and a size of 2 x 3, which
    // is enough for the size reader.
    TMemoryStream png(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\2\0\0\0\3", 24));
    ASSERT_NE(m.manager.FGrManager->FImages->LoadFromStream(png, u"a.png"), nullptr);
    m.manager.Clear();
    EXPECT_EQ(model_dump::DumpModel(m.manager), fresh);
}

TEST(Manager, DefaultPaperSizeFollowsTheLocale) {
    // Sizes are given as height and width in millimetres. The last pair matches none of the named
    // formats and falls back to A4.
    struct Case {
        int32_t height, width;
        TXc12PaperSize size;
    } cases[] = {{279, 216, psLetter},
                 {356, 216, psLegal},
                 {420, 297, psA3},
                 {297, 210, psA4},
                 {250, 176, psA4}};
    for (const Case& c : cases)
        EXPECT_EQ(TXc12Manager::PaperSizeFromMillimetres(c.height, c.width), c.size)
            << c.height << " x " << c.width;
    {
        // The variable is set for this block alone. The C locale gives A4, whereas a locale that
        // does not exist gives no paper size at all, as checked after the block.
        ScopedEnv all("LC_ALL", "C");
        EXPECT_EQ(TXc12Manager::LocalePaperSize(), psA4);
    }
    ScopedEnv all("LC_ALL", "xx_NOWHERE.none");
    EXPECT_EQ(TXc12Manager::LocalePaperSize(), psNone);
    // Made while the unknown locale is still set, since the model takes its default paper size
    // from the locale when it is built.
    Model m;
    EXPECT_EQ(m.manager.FDefaultPaperSz, psNone);
}

TEST(Manager, ArrayColumnsAreSeparatedByABackslashWhereTheDecimalSeparatorIsAComma) {
    // With a comma as decimal separator, "1,5" could be one number or two columns, so the columns
    // need another character.
    EXPECT_EQ(TXc12Manager::ArrayColSeparator(u','), u'\\');
    EXPECT_EQ(TXc12Manager::ArrayColSeparator(u'.'), u',');
    Model m; // the process's numbers are those of the C locale
    EXPECT_EQ(m.manager.FColSeparator, u',');
    // Rows are ";" whatever the decimal separator, so that rows and columns
    // never look alike.
    EXPECT_EQ(m.manager.FRowSeparator, u';');
}

TEST(Manager, WritingStampsTheDocumentDates) {
    // The created date is replaced only if updating is on and the text is empty or exactly the
    // default of a new workbook. One second later than the default already counts as the user's
    // own date.
    struct Case {
        const char16_t* created; // the text in the core properties
        bool autoUpdate;
        bool stamped; // the created date becomes now
    } cases[] = {
        {u"2000-01-01T12:00:00Z", true, true},  // a new workbook's date
        {u"", true, true},                      // none given
        {u"1999-05-01T00:00:00Z", true, false}, // an early date is the user's
        {u"2000-01-02T00:00:00Z", true, false},
        {u"2000-01-01T12:00:01Z", true, false},
        {u"2001-01-01T00:00:00Z", true, false}, // a real date stays
        {u"01.05.2019 10:00", true, false},     // unreadable: the user's text stays
        {u"2000-01-01T12:00:00Z", false, false},
    };
    for (const Case& c : cases) {
        Model m;
        m.manager.FDocProps->FAutoUpdate = c.autoUpdate;
        // Zero is a mark to compare with: it is still there afterwards if the save did not touch
        // the modified date.
        m.manager.FDocProps->SetDateModified(0);
        // The text is put straight into the element because a date setter could not store an empty
        // or unreadable value.
        TXpgDOMNode* created = m.manager.FFileData->FDocPropsCore->Root()->Find(
            u"cp:coreProperties/dcterms:created", true);
        created->FContent = c.created;
        TDateTime before = Xc12NowUTC();
        m.manager.BeforeWrite();
        UnicodeString text = m.manager.FDocProps->GetDateCreatedText();
        if (c.stamped) {
            // Dates count in days, so 1 / 86400 is one second. The allowance is needed because the
            // stored text has whole seconds: a stamp made at 10:00:00.7 reads back as 10:00:00,
            // which is before the time taken above.
            EXPECT_GE(m.manager.FDocProps->GetDateCreated(), before - 1.0 / 86400) << text.size();
            EXPECT_EQ(text.back(), u'Z');
        } else {
            EXPECT_EQ(text, c.created);
        }
        // The modified date depends on the update flag alone: the row of 1999 keeps its created
        // date and still gets a new modified date.
        if (c.autoUpdate)
            EXPECT_GE(m.manager.FDocProps->GetDateModified(), before - 1.0 / 86400);
        else
            EXPECT_EQ(m.manager.FDocProps->GetDateModified(), 0);
    }
}

TEST(Manager, DocumentPropertiesFollowThePrefixesThePartDeclares) {
    Model m;
    TXc12DocProps& props = *m.manager.FDocProps;
    props.SetCreator(u"Anna");
    props.SetLastModifiedBy(u"Ben");
    EXPECT_EQ(props.GetCreator(), u"Anna");
    EXPECT_EQ(props.GetLastModifiedBy(), u"Ben");
    // The part binds the usual namespaces to other prefixes. The properties must be found by
    // namespace, since a search for "dc:creator" would find nothing here.
    m.manager.FFileData->FDocPropsCore->LoadFromString(
        u"<core:coreProperties "
        u"xmlns:core=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        u"xmlns:e=\"http://purl.org/dc/elements/1.1/\" xmlns:t=\"http://purl.org/dc/terms/\">"
        u"<e:creator>Cara</e:creator><t:created>2020-02-03T04:05:06Z</t:created>"
        u"</core:coreProperties>");
    EXPECT_EQ(props.GetCreator(), u"Cara");
    EXPECT_EQ(XmlDateTimeToStr(props.GetDateCreated()), u"2020-02-03T04:05:06Z");
    // Missing elements read as empty and are not made by setting them.
    EXPECT_EQ(props.GetLastModifiedBy(), u"");
    // A missing date reads as 0, as a missing text reads as empty.
    EXPECT_EQ(props.GetDateModified(), 0);
    props.SetLastModifiedBy(u"Dan");
    EXPECT_EQ(props.GetLastModifiedBy(), u"");
}

TEST(Manager, ProgressReportsFractionsOfTheCount) {
    Model m;
    std::vector<std::pair<TXLSProgressState, double>> seen;
    m.manager.FProgress = [&](TXLSProgressType type, TXLSProgressState state, double f) {
        EXPECT_EQ(type, xptWriteFile);
        seen.push_back({state, f});
    };
    // The later calls give a position out of this count and not a step: 1 of 4 is 0.25 and 3 of 4
    // is 0.75, where adding steps would give 1.0. Quarters are exact in binary, so the doubles can
    // be compared for equality.
    m.manager.BeginProgress(xptWriteFile, 4);
    m.manager.WorkProgress(1);
    m.manager.WorkProgress(3);
    m.manager.EndProgress();
    std::vector<std::pair<TXLSProgressState, double>> expected = {
        {xpsBegin, 0.0}, {xpsWork, 0.25}, {xpsWork, 0.75}, {xpsEnd, 1.0}};
    EXPECT_EQ(seen, expected);
}

TEST(Manager, DirectWritingWalksTheTargetAreaRowByRow) {
    Model m;
    std::vector<std::pair<int32_t, int32_t>> calls;
    m.manager.FCellWriteEvent = [&](TXLSEventCell& cell) {
        calls.push_back({cell.FCol, cell.FRow});
        cell.SetFloat(1);
    };
    TXLSEventCell& cell = *m.manager.FEventCell;
    // The last four numbers span columns 0 to 2 and rows 0 to 1, six cells in two rows.
    cell.SetTargetArea(0, 0, 0, 2, 1);
    cell.Clear();
    int rowsEnded = 0;
    // Eight passes are needed, one for each of the six cells and one for each row end. The limit
    // of 20 makes a cell that fails to advance end in a failed check instead of an endless loop.
    for (int guard = 0; guard < 20; ++guard) {
        m.manager.FireWriteCellEvent(false);
        // An active cell holds a value to write. An inactive one after the event means that the
        // row is finished; the handler was not called in that pass.
        if (cell.GetActive()) {
            EXPECT_TRUE(m.manager.CheckDirectWrite());
            EXPECT_EQ(cell.GetCellType(), xctFloat);
            // Empties the cell before the next event so that a value cannot carry over to the
            // following column.
            cell.ClearValues();
            continue;
        }
        ++rowsEnded; // the writer ends the row
        // At a row end the cell already stands on the next row: after row 1 it is on row 2, which
        // is past the area.
        if (cell.FRow > cell.FTargetArea.Row2) break;
    }
    std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {1, 0}, {2, 0},
                                                         {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(rowsEnded, 2);
    // A handler that stays on the previous cell is refused.
    cell.Clear();
    m.manager.FireWriteCellEvent(false);
    EXPECT_TRUE(m.manager.CheckDirectWrite());
    // Moving the column back to the previous one breaks the rule that cells are written in
    // ascending order, so the check refuses the cell.
    cell.SetCol(cell.FPrevCol);
    EXPECT_FALSE(m.manager.CheckDirectWrite());
}

TEST(Manager, EventCellValuesCarryTheirFormulaKind) {
    TXLSEventCell cell;
    cell.SetString(u"a");
    EXPECT_EQ(cell.GetCellType(), xctString);
    // A formula set first turns the values that follow into formula results. A new value replaces
    // the old result but keeps the formula, so the type changes from string formula to boolean
    // formula. ClearValues drops the formula too, and the error set after it is a plain one.
    cell.SetFormula(u"A1&\"b\"");
    cell.SetString(u"ab");
    EXPECT_EQ(cell.GetCellType(), xctStringFormula);
    cell.SetBoolean(true);
    EXPECT_EQ(cell.GetCellType(), xctBooleanFormula);
    cell.ClearValues();
    cell.SetError(errNA);
    EXPECT_EQ(cell.GetCellType(), xctError);
    // References are turned into zero-based numbers: C is column 2 and row 7 becomes 6. Text that
    // is no reference gives false.
    EXPECT_TRUE(cell.SetRef(u"C7"));
    EXPECT_EQ(cell.FCol, 2);
    EXPECT_EQ(cell.FRow, 6);
    EXPECT_FALSE(cell.SetRef(u"no ref"));
    cell.Abort();
    EXPECT_FALSE(cell.GetActive());
}

TEST(Manager, FindTableSearchesSheetsInOrderIgnoringCase) {
    Model m;
    for (int i = 0; i < 3; ++i)
        m.manager.FWorksheets->Add(-1);
    m.manager.FWorksheets->GetItems(2)->Tables.Add()->Name = u"Other";
    m.manager.FWorksheets->GetItems(2)->Tables.Add()->Name = u"Table1";
    TXc12Tables* tables = nullptr;
    int32_t sheet = -1;
    // Returns the position within the sheet's own tables, here 1 for the second one, and hands
    // back the sheet and its table list through the other arguments. The two empty sheets before
    // it are passed over.
    EXPECT_EQ(m.manager.FindTable(u"table1", tables, sheet), 1);
    EXPECT_EQ(sheet, 2);
    EXPECT_EQ(tables, &m.manager.FWorksheets->GetItems(2)->Tables);
    EXPECT_EQ(m.manager.FindTable(u"Missing", tables, sheet), -1);
}

TEST(Manager, FindPivotTableFindsTheFirstTableOfTheCache) {
    Model m;
    m.manager.FWorksheets->Add(-1);
    m.manager.FWorksheets->Add(-1);
    TXc12PivotCacheDefinition* a = m.manager.FWorkbook->PivotCaches.Add();
    TXc12PivotCacheDefinition* b = m.manager.FWorkbook->PivotCaches.Add();
    // Only the second cache gets a table, and it is on the second sheet, so the search has to go
    // past a sheet without pivot tables and has to tell the caches apart.
    m.manager.FWorksheets->GetItems(1)->PivotTables.Add()->Cache = b;
    EXPECT_EQ(m.manager.FindPivotTable(a), nullptr);
    EXPECT_EQ(m.manager.FindPivotTable(b),
              m.manager.FWorksheets->GetItems(1)->PivotTables.GetItems(0));
}

TEST(Manager, FilenameAsReferencePrefix) {
    Model m;
    struct Case {
        // The file name after the last slash or backslash goes into brackets and the folder stays
        // in front. An empty name gives an empty prefix and not "[]".
        const char16_t* file;
        const char16_t* prefix;
    } cases[] = {{u"C:\\data\\book.xlsx", u"C:\\data\\[book.xlsx]"},
                 {u"/home/u/book.xlsx", u"/home/u/[book.xlsx]"},
                 {u"book.xlsx", u"[book.xlsx]"},
                 {u"", u""}};
    for (const Case& c : cases) {
        m.manager.FFilename = c.file;
        EXPECT_EQ(m.manager.GetFilenameAsXLS(), c.prefix);
    }
}

TEST(Manager, ReadingAndVersions) {
    Model m;
    int calls = 0;
    m.manager.FXSSAfterRead = [&](TXc12Manager& sender) {
        EXPECT_EQ(&sender, &m.manager);
        // AfterRead resets the flag before it calls the handler, so the handler sees a model that
        // is no longer being updated.
        EXPECT_FALSE(sender.FIsUpdating);
        ++calls;
    };
    m.manager.BeforeRead();
    EXPECT_TRUE(m.manager.FIsUpdating);
    m.manager.AfterRead();
    EXPECT_EQ(calls, 1);
    m.manager.SetVersion(xvExcel97);
    EXPECT_EQ(m.manager.FVersion, xvExcel97);
    // The image store makes no relative cells without the platform's class.
    EXPECT_EQ(m.manager.FGrManager->CreateRelativeCells(u"A1"), nullptr);
    EXPECT_TRUE(m.manager.FVirtualCells.empty());
}

} // namespace
