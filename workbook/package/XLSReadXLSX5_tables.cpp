// The table parts of a worksheet in the xlsx reader: each "tablePart" of the
// worksheet names a table part ("xl/tables/tableN.xml"), read into a table of
// the sheet model with its columns, formulas, XML mapping, style information,
// its filter (range, filter columns, sort state) and sort state; a
// query-table part under the table is kept whole for writing back.
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/XLSReadXLSX5_enums.h"

namespace x = xpgParserXLSX;

namespace {

using xlsx_reader::Enum;
using xlsx_reader::kNotSet;

// The array flag is copied along with the text, as the text alone does not tell an array formula
// from an ordinary one.
void GetFormula(const x::TCT_TableFormula& element, TXc12TableFormula& formula) {
    formula.Array = element.FArray;
    formula.Content = element.FContent;
}

} // namespace

// A differential-format id of a table is kept as the file's text; one that
// is a number must name a format of the style sheet.
void TXLSReadXLSX::CheckTableDxf(const UnicodeString& id, const UnicodeString& table) const {
    // Empty text and text that is not a number pass unchecked. A number must lie within the
    // differential formats loaded so far, so the style sheet has to be read before any table. With
    // three formats, "2" passes and "3" ends the load.
    int32_t index = 0;
    if (id.empty() || !XmlTryStrToInt(id, index)) return;
    const int32_t count = FManager->FStyleSheet->FDXFs->Count();
    if (index < 0 || index >= count)
        RaiseSheet(u"the table \"" + table + u"\" names differential format " + id +
                   u", but the style sheet has " + XmlIntToStr(count));
}

void TXLSReadXLSX::ReadTable(const UnicodeString& rId) {
    std::unique_ptr<TStream> stream = Package().ReadTable(rId);
    // The table is parsed into a document of its own. The element e below refers into it, so doc
    // has to live until the last field has been copied; the stream is no longer needed once
    // loading is done and is released at once.
    std::unique_ptr<x::TXPGDocXLSX> doc = NewDocument();
    doc->LoadFromStream(*stream);
    stream.reset();
    const x::TCT_Table& e = doc->GetTable();
    // An empty range is taken as a part without a table element. The test comes before the table
    // is added, so such a part leaves no empty table on the sheet.
    if (e.FRef.empty()) RaiseSheet(u"the table part " + rId + u" holds no table");

    TXc12Table& table = *FCurrSheet->Tables.Add();
    table.Id = e.FId;
    table.Name = e.FName;
    table.DisplayName = e.FDisplayName;
    table.Comment = e.FComment;
    table.Ref = SheetArea(e.FRef, u"the table \"" + e.FDisplayName + u"\"");
    table.TableType = Enum(e.FTableType, x12ttWorksheet);
    table.HeaderRowCount = e.FHeaderRowCount;
    table.InsertRow = e.FInsertRow;
    table.InsertRowShift = e.FInsertRowShift;
    table.TotalsRowCount = e.FTotalsRowCount;
    table.TotalsRowShown = e.FTotalsRowShown;
    table.Published = e.FPublished;
    table.HeaderRowDxfId = e.FHeaderRowDxfId;
    table.DataDxfId = e.FDataDxfId;
    table.TotalsRowDxfId = e.FTotalsRowDxfId;
    table.HeaderRowBorderDxfId = e.FHeaderRowBorderDxfId;
    table.TableBorderDxfId = e.FTableBorderDxfId;
    table.TotalsRowBorderDxfId = e.FTotalsRowBorderDxfId;
    table.HeaderRowCellStyle = e.FHeaderRowCellStyle;
    table.DataCellStyle = e.FDataCellStyle;
    table.TotalsRowCellStyle = e.FTotalsRowCellStyle;
    table.ConnectionId = e.FConnectionId;
    // The ids are checked after they have been stored, through pointers so that the texts are not
    // copied. An id that fails ends the load with the table's display name in the message.
    for (const UnicodeString* id :
         {&table.HeaderRowDxfId, &table.DataDxfId, &table.TotalsRowDxfId,
          &table.HeaderRowBorderDxfId, &table.TableBorderDxfId, &table.TotalsRowBorderDxfId})
        CheckTableDxf(*id, table.DisplayName);
    // The filter with its columns and sort state, read as the sheet's; the
    // table's own sort state too.
    if (e.FAutoFilter.Available()) {
        // The area returned is not used: the call is there to put the range text through the same
        // conversion as the table's own range, under a name that points to this filter. A filter
        // without a range skips it and is still read.
        if (!e.FAutoFilter.FRef.empty())
            SheetArea(e.FAutoFilter.FRef, u"the filter of table \"" + e.FDisplayName + u"\"");
        ReadAutoFilter(e.FAutoFilter, table.AutoFilter);
    }
    // This is the sort state directly under the table, kept apart from the one that may sit inside
    // its filter.
    if (e.FSortState.Available()) ReadSortState(e.FSortState, table.SortState);

    const x::TCT_TableColumnXpgList& columns = e.FTableColumns.FTableColumnXpgList;
    for (int i = 0; i < columns.Count(); ++i) {
        const x::TCT_TableColumn& c = *columns.GetItems(i);
        TXc12TableColumn& column = *table.TableColumns.Add();
        column.Id = c.FId;
        column.UniqueName = c.FUniqueName;
        column.Name = c.FName;
        column.TotalsRowFunction = Enum(c.FTotalsRowFunction, x12trfNone);
        column.TotalsRowLabel = c.FTotalsRowLabel;
        column.QueryTableFieldId = c.FQueryTableFieldId;
        column.HeaderRowDxfId = c.FHeaderRowDxfId;
        column.DataDxfId = c.FDataDxfId;
        column.TotalsRowDxfId = c.FTotalsRowDxfId;
        column.HeaderRowCellStyle = c.FHeaderRowCellStyle;
        column.DataCellStyle = c.FDataCellStyle;
        column.TotalsRowCellStyle = c.FTotalsRowCellStyle;
        // The column ids follow the same rule as those of the table. The message gives the table's
        // name, not the column's.
        for (const UnicodeString* id :
             {&column.HeaderRowDxfId, &column.DataDxfId, &column.TotalsRowDxfId})
            CheckTableDxf(*id, table.DisplayName);
        // Each formula is copied only when its element is present, so a column without one keeps
        // the empty formula it was created with.
        if (c.FCalculatedColumnFormula.Available())
            GetFormula(c.FCalculatedColumnFormula, column.CalculatedColumnFormula);
        if (c.FTotalsRowFormula.Available())
            GetFormula(c.FTotalsRowFormula, column.TotalsRowFormula);
        if (c.FXmlColumnPr.Available()) {
            column.XmlColumnPr.MapId = c.FXmlColumnPr.FMapId;
            column.XmlColumnPr.Xpath = c.FXmlColumnPr.FXpath;
            column.XmlColumnPr.Denormalized = c.FXmlColumnPr.FDenormalized;
            // A data type that is not set is read as string.
            column.XmlColumnPr.XmlDataType = Enum(c.FXmlColumnPr.FXmlDataType, x12xdtString);
            ReadExtensions(c.FXmlColumnPr.FExtLst, column.XmlColumnPr.ExtLst);
        }
        ReadExtensions(c.FExtLst, column.ExtLst);
    }
    if (e.FTableStyleInfo.Available()) {
        const x::TCT_TableStyleInfo& s = e.FTableStyleInfo;
        table.TableStyleInfo.Name = s.FName;
        table.TableStyleInfo.ShowFirstColumn = s.FShowFirstColumn;
        table.TableStyleInfo.ShowLastColumn = s.FShowLastColumn;
        table.TableStyleInfo.ShowRowStripes = s.FShowRowStripes;
        table.TableStyleInfo.ShowColumnStripes = s.FShowColumnStripes;
    }
    ReadExtensions(e.FExtLst, table.ExtLst);
    // The query table is looked up under the table part that ReadTable opened, so this has to come
    // before CloseTable. A null stream means the table has none, and QueryTable then stays as it
    // was created.
    if (std::unique_ptr<TStream> query = Package().ReadQueryTable())
        table.QueryTable.LoadFromStream(*query);
    Package().CloseTable();
}
