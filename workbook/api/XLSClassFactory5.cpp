#include "workbook/api/XLSClassFactory5.h"

#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSCondFormat5.h"
#include "workbook/api/XLSHyperlinks5.h"
#include "workbook/api/XLSMergedCells5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSRelCells5.h"
#include "workbook/api/XLSValidate5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/Xc12DataWorkbook5_names.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12DataWorksheet5_cols.h"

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
        // Bound to its model root by the worksheet.
        return new TXLSHyperlinks(this);
    case xcftHyperlinksMember:
        return new TXLSHyperlink(dynamic_cast<TXLSHyperlinks*>(owner));
    case xcftDataValidations:
        return new TXLSDataValidations(this);
    case xcftDataValidationsMember:
        return new TXLSDataValidation();
    case xcftConditionalFormat:
        // Given its list and sheet by the list that makes it.
        return new TXLSConditionalFormat();
    case xcftConditionalFormats:
        // Bound to its model root and formula handler by the worksheet.
        return new TXLSConditionalFormats(this);
    case xcftAutofilter:
        // Its names are bound by the worksheet.
        return new TXLSAutofilter(this, dynamic_cast<TXc12DataWorksheet*>(owner));
    case xcftAutofilterColumn:
        return new TXLSAutofilterColumn();
    case xcftDrawing:
        // The sheet's drawing document; its graphics manager is bound by
        // the sheet's drawing object and by the package reader and writer.
        return new xpgParseDrawing::TXPGDocXLSXDrawing(nullptr);
    case xcftVirtualCells:
        return new TXLSRelCellsImpl();
    }
    return nullptr;
}
