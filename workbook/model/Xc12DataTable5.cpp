#include "workbook/model/Xc12DataTable5.h"

#include "workbook/model/Xc12StyleItems5.h"

void TXc12XmlColumnPr::Clear() {
    MapId = 0;
    Xpath.clear();
    Denormalized = false;
    XmlDataType = x12xdtString;
    ExtLst.clear();
}

void TXc12TableColumn::Clear() {
    Id = 0;
    UniqueName.clear();
    Name.clear();
    TotalsRowFunction = x12trfNone;
    TotalsRowLabel.clear();
    QueryTableFieldId = 0;
    HeaderRowDxfId.clear();
    DataDxfId.clear();
    TotalsRowDxfId.clear();
    HeaderRowCellStyle.clear();
    DataCellStyle.clear();
    TotalsRowCellStyle.clear();
    CalculatedColumnFormula.Clear();
    TotalsRowFormula.Clear();
    XmlColumnPr.Clear();
    ExtLst.clear();
}

void TXc12TableColumn::Assign(const TXc12TableColumn& source) {
    Id = source.Id;
    UniqueName = source.UniqueName;
    Name = source.Name;
    TotalsRowFunction = source.TotalsRowFunction;
    TotalsRowLabel = source.TotalsRowLabel;
    QueryTableFieldId = source.QueryTableFieldId;
    HeaderRowDxfId = source.HeaderRowDxfId;
    DataDxfId = source.DataDxfId;
    TotalsRowDxfId = source.TotalsRowDxfId;
    HeaderRowCellStyle = source.HeaderRowCellStyle;
    DataCellStyle = source.DataCellStyle;
    TotalsRowCellStyle = source.TotalsRowCellStyle;
    CalculatedColumnFormula.Assign(source.CalculatedColumnFormula);
    TotalsRowFormula.Assign(source.TotalsRowFormula);
    XmlColumnPr.Assign(source.XmlColumnPr);
    ExtLst = source.ExtLst;
}

void TXc12TableStyleInfo::Clear() {
    Name.clear();
    ShowFirstColumn = ShowLastColumn = ShowRowStripes = ShowColumnStripes = false;
}

TXc12Table::TXc12Table(TXLSClassFactory* classFactory)
    : ClassFactory(classFactory), AutoFilter(classFactory) {
    Clear();
}

void TXc12Table::Clear() {
    TableType = x12ttWorksheet;
    HeaderRowCount = 1;
    InsertRow = false;
    InsertRowShift = false;
    TotalsRowCount = 0;
    TotalsRowShown = true;
    Published = false;
    AutoFilter.Clear();
    SortState.Clear();
    TableColumns.Clear();
    TableStyleInfo.Clear();
    QueryTable.Clear();
    ExtLst.clear();
}

bool TXc12Table::Hit(int32_t col, int32_t row) const {
    return Ref.Col1 <= col && col <= Ref.Col2 && Ref.Row1 <= row && row <= Ref.Row2;
}

int32_t TXc12Tables::Find(const UnicodeString& name) const {
    UnicodeString upper = Xc12UpperCase(name);
    for (int32_t i = 0; i < Count(); ++i)
        if (Xc12UpperCase(FItems[size_t(i)]->Name) == upper) return i;
    return -1;
}

int32_t TXc12Tables::Find(int32_t col, int32_t row) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Hit(col, row)) return i;
    return -1;
}

UnicodeString TXc12Tables::FixupColNameFromFormula(const UnicodeString& name) {
    UnicodeString out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != u'\'') {
            out += name[i];
            continue;
        }
        // An apostrophe escapes the next character ('' gives one apostrophe).
        if (++i < name.size()) out += name[i];
    }
    return Xc12UpperCase(out);
}

int32_t TXc12Tables::FindCol(const UnicodeString& name) const {
    UnicodeString wanted = FixupColNameFromFormula(name);
    for (const auto& table : FItems)
        for (int32_t c = 0; c < table->TableColumns.Count(); ++c)
            if (Xc12UpperCase(table->TableColumns.GetItems(c)->Name) == wanted) return c;
    return -1;
}
