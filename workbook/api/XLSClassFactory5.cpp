#include "workbook/api/XLSClassFactory5.h"

#include "workbook/api/XLSMergedCells5.h"
#include "workbook/model/Xc12DataAutofilter5.h"
#include "workbook/model/Xc12DataWorkbook5_names.h"
#include "workbook/model/Xc12DataWorksheet5_cols.h"
#include "workbook/model/Xc12DataWorksheet5_condfmt.h"

TXLSObject* TXLSClassFactoryImpl::CreateAClass(TXLSClassFactoryType kind, TXLSObject* owner) {
    (void)owner;
    switch (kind) {
    case xcftNames:
        return new TXc12DefinedNames(this);
    case xcftNamesMember:
        return new TXc12DefinedName();
    case xcftMergedCells:
        return new TXLSMergedCells(this);
    case xcftMergedCellsMember:
        return new TXLSMergedCell();
    case xcftHyperlinks:
        return new TXc12Hyperlinks(this);
    case xcftHyperlinksMember:
        return new TXc12Hyperlink();
    case xcftDataValidations:
        return new TXc12DataValidations(this);
    case xcftDataValidationsMember:
        return new TXc12DataValidation();
    case xcftConditionalFormat:
        return new TXc12ConditionalFormatting();
    case xcftConditionalFormats:
        return new TXc12ConditionalFormattings(this);
    case xcftAutofilter:
        return new TXc12AutoFilter(this);
    case xcftAutofilterColumn:
        return new TXc12FilterColumn();
    case xcftDrawing:
    case xcftVirtualCells:
        break;
    }
    return nullptr;
}
