#include "workbook/model/XLSFormulaModel5.h"

TXLSFormulaLocale XLSMakeFormulaLocale(char16_t decimalSep, char16_t listSep) {
    TXLSFormulaLocale locale;
    locale.DecimalSep = decimalSep;
    locale.ListSep = listSep;
    locale.ArrayColSep = decimalSep == u',' ? u'\\' : u',';
    locale.ArrayRowSep = u';';
    return locale;
}

TXLSFormulaLocale& G_XLSFormulaLocale() {
    static TXLSFormulaLocale locale;
    return locale;
}
