// The table parts of the xlsx writer: each table of a worksheet as
// "xl/tables/tableN.xml" under its sheet (N counts the tables of the whole
// package in writing order), followed by the table's kept query-table part.
#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSWriteXLSX5.h"

namespace x = xpgParserXLSX;

namespace {

// Takes the formula text and the array flag as they stand. Both callers test first that the text
// is not empty, so a column without a formula leaves its element as it was.
void GetFormula(const TXc12TableFormula& formula, x::TCT_TableFormula& element) {
    element.FArray = formula.Array;
    element.FContent = formula.Content;
}

} // namespace

// Fills the one table element that FXML holds, writes it as a part under the sheet's item and
// returns that part's id, not the query table's, for the sheet to name the table by.
UnicodeString TXLSWriteXLSX::WriteSheetTable(TXc12Table& table, TOPCItem* sheetItem) {
    TOPCItem* item = Package().CreateTable(sheetItem);
    // The table's root carries the namespace declarations of the part the
    // document wrote before it (each part sets its own whole); it always
    // declares the workbook markup's namespace.
    if (FXML->FRoot.FRootAttributes.Count() == 0) SetRootAttributes(false);
    x::TCT_Table& e = FXML->GetTable();
    // The element is shared by the tables written one after another, and the columns below are
    // appended to its list: columns left by an earlier table would come out in front of this
    // one's.
    e.Clear();
    e.FId = table.Id;
    e.FName = table.Name;
    e.FDisplayName = table.DisplayName;
    e.FComment = table.Comment;
    e.FRef = CellAreaToAreaStr(table.Ref);
    e.FTableType = uint8_t(table.TableType);
    e.FHeaderRowCount = table.HeaderRowCount;
    e.FInsertRow = table.InsertRow;
    e.FInsertRowShift = table.InsertRowShift;
    e.FTotalsRowCount = table.TotalsRowCount;
    e.FTotalsRowShown = table.TotalsRowShown;
    e.FPublished = table.Published;
    e.FHeaderRowDxfId = table.HeaderRowDxfId;
    e.FDataDxfId = table.DataDxfId;
    e.FTotalsRowDxfId = table.TotalsRowDxfId;
    e.FHeaderRowBorderDxfId = table.HeaderRowBorderDxfId;
    e.FTableBorderDxfId = table.TableBorderDxfId;
    e.FTotalsRowBorderDxfId = table.TotalsRowBorderDxfId;
    e.FHeaderRowCellStyle = table.HeaderRowCellStyle;
    e.FDataCellStyle = table.DataCellStyle;
    e.FTotalsRowCellStyle = table.TotalsRowCellStyle;
    e.FConnectionId = table.ConnectionId;
    if (table.AutoFilter.Active()) WriteSheetAutoFilter(table.AutoFilter, e.FAutoFilter);
    if (SortStateAssigned(table.SortState)) WriteSheetSortState(table.SortState, e.FSortState);

    // Count and loop come from the same list, so the count agrees with the columns added. The
    // columns keep the model's order, which is their order across the table's area.
    e.FTableColumns.FCount = table.TableColumns.Count();
    for (int32_t i = 0; i < table.TableColumns.Count(); ++i) {
        const TXc12TableColumn& column = *table.TableColumns.GetItems(i);
        x::TCT_TableColumn& c = *e.FTableColumns.FTableColumnXpgList.Add();
        c.FId = column.Id;
        c.FUniqueName = column.UniqueName;
        c.FName = column.Name;
        c.FTotalsRowFunction = uint8_t(column.TotalsRowFunction);
        c.FTotalsRowLabel = column.TotalsRowLabel;
        c.FQueryTableFieldId = column.QueryTableFieldId;
        c.FHeaderRowDxfId = column.HeaderRowDxfId;
        c.FDataDxfId = column.DataDxfId;
        c.FTotalsRowDxfId = column.TotalsRowDxfId;
        c.FHeaderRowCellStyle = column.HeaderRowCellStyle;
        c.FDataCellStyle = column.DataCellStyle;
        c.FTotalsRowCellStyle = column.TotalsRowCellStyle;
        if (!column.CalculatedColumnFormula.Content.empty())
            GetFormula(column.CalculatedColumnFormula, c.FCalculatedColumnFormula);
        if (!column.TotalsRowFormula.Content.empty())
            GetFormula(column.TotalsRowFormula, c.FTotalsRowFormula);
        // The path decides for the whole mapping: with an empty one the map id, data type and
        // extensions are not written either.
        if (!column.XmlColumnPr.Xpath.empty()) {
            const TXc12XmlColumnPr& pr = column.XmlColumnPr;
            c.FXmlColumnPr.FMapId = pr.MapId;
            c.FXmlColumnPr.FXpath = pr.Xpath;
            c.FXmlColumnPr.FDenormalized = pr.Denormalized;
            c.FXmlColumnPr.FXmlDataType = uint8_t(pr.XmlDataType);
            WriteExtensions(pr.ExtLst, c.FXmlColumnPr.FExtLst);
        }
        WriteExtensions(column.ExtLst, c.FExtLst);
    }

    const TXc12TableStyleInfo& style = table.TableStyleInfo;
    e.FTableStyleInfo.FName = style.Name;
    e.FTableStyleInfo.FShowFirstColumn = style.ShowFirstColumn;
    e.FTableStyleInfo.FShowLastColumn = style.ShowLastColumn;
    e.FTableStyleInfo.FShowRowStripes = style.ShowRowStripes;
    e.FTableStyleInfo.FShowColumnStripes = style.ShowColumnStripes;
    WriteExtensions(table.ExtLst, e.FExtLst);

    // Everything the table holds has to be in the element by now, since this call turns it into
    // the part. The clearing after it leaves no columns or formulas behind in FXML.
    WritePart(item, x::TCT_Table::StaticClass(), true);
    e.Clear();

    // The query table is created under the table's item, not the sheet's, so its relation belongs
    // to the table. Its content goes as the bytes the model kept, without passing through FXML,
    // and the stream is set back to its start so that the copy begins at the first byte.
    if (!table.QueryTable.Empty()) {
        TOPCItem* query = Package().CreateQueryTable(item);
        TMemoryStream stream;
        table.QueryTable.SaveToStream(stream);
        stream.SetPosition(0);
        Package().ItemWrite(query, stream);
        Package().ItemClose(query);
    }
    return item->GetId();
}
