#include "workbook/api/XLSClassFactory5.h"

#include "workbook/api/XLSMergedCells5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSValidate5.h"
#include "workbook/model/Xc12DataAutofilter5.h"
#include "workbook/model/Xc12DataWorkbook5_names.h"
#include "workbook/model/Xc12DataWorksheet5_cols.h"
#include "workbook/model/Xc12DataWorksheet5_condfmt.h"

TXLSObject* TXLSClassFactoryImpl::CreateAClass(TXLSClassFactoryType kind, TXLSObject* owner) {
    switch (kind) {
    case xcftNames:
        // Bound to its model root and formula handler by the workbook.
        return new TXLSNames_Int(this, nullptr, nullptr);
    case xcftNamesMember:
        return new TXLSName(dynamic_cast<TXLSNames*>(owner));
    case xcftMergedCells:
        return new TXLSMergedCells(this);
    case xcftMergedCellsMember:
        return new TXLSMergedCell();
    case xcftHyperlinks:
        return new TXc12Hyperlinks(this);
    case xcftHyperlinksMember:
        return new TXc12Hyperlink();
    case xcftDataValidations:
        return new TXLSDataValidations(this);
    case xcftDataValidationsMember:
        return new TXLSDataValidation();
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
