/*
 * Supplies the separators of formula texts and writes the area a table covers now into table
 * tokens, overwriting fields in place so that a token keeps its size.
 */
#include "workbook/model/XLSFormulaModel5.h"

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormulaTypes5.h"

TXLSFormulaLocale XLSMakeFormulaLocale(char16_t decimalSep, char16_t listSep) {
    TXLSFormulaLocale locale;
    locale.DecimalSep = decimalSep;
    locale.ListSep = listSep;
    // Where "," is the decimal separator, a "," between array elements would read as part of a
    // number.
    locale.ArrayColSep = decimalSep == u',' ? u'\\' : u',';
    locale.ArrayRowSep = u';';
    return locale;
}

TXLSFormulaLocale& G_XLSFormulaLocale() {
    static TXLSFormulaLocale locale;
    return locale;
}

// With Ref rows 0 to 9, one header and one totals row, rows 1 to 8 are written.
void XLSSetTableColArea(uint8_t* p, const TXLSFormulaTable& t, int32_t column) {
    XLSWriteI32(p + 6, t.Ref.Row1 + t.HeaderRowCount);
    XLSWriteI32(p + 10, t.Ref.Row2 - t.TotalsRowCount);
    XLSWriteU16(p + 14, uint16_t(t.Ref.Col1 + column));
    XLSWriteU16(p + 16, uint16_t(t.Ref.Col1 + column));
}

void XLSSetTableSpecialArea(uint8_t* p, const TXLSFormulaTable& t) {
    int32_t r1 = t.Ref.Row1, r2 = t.Ref.Row2;
    uint8_t error = 0;
    switch (p[1]) {
    case xtssData:
        r1 = t.Ref.Row1 + t.HeaderRowCount;
        r2 = t.Ref.Row2 - t.TotalsRowCount;
        break;
    case xtssHeaders:
        r2 = r1 + t.HeaderRowCount - 1;
        // With no header rows r2 would be Row1 - 1, so the rows are zeroed and the token is marked
        // #REF!.
        if (t.HeaderRowCount == 0) r1 = r2 = 0, error = errRef;
        break;
    case xtssTotals:
        r1 = r2 - t.TotalsRowCount + 1;
        if (t.TotalsRowCount == 0) r1 = r2 = 0, error = errRef;
        break;
    case xtssThisRow:
        r1 = r2 = 0;
        break;
    default:
        break;
    }
    p[2] = error;
    XLSWriteI32(p + 4, r1);
    XLSWriteI32(p + 8, r2);
    XLSWriteU16(p + 12, uint16_t(t.Ref.Col1));
    XLSWriteU16(p + 14, uint16_t(t.Ref.Col2));
}
