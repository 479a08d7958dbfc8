#pragma once
// The data validations of a worksheet as the API sees them: the model's
// validation list and items, made by the class factory so that validations
// read from a file and ones added by a caller are the same class. Each
// validation takes part in the sheet's move/copy list and carries copies,
// moves and deletes of cells over to the cell areas it covers.
#include <cstdint>

#include "workbook/model/Xc12DataWorksheet5_condfmt.h"

class TXLSDataValidation : public TXc12DataValidation {};

class TXLSDataValidations : public TXc12DataValidations {
public:
    using TXc12DataValidations::TXc12DataValidations;

    // A new validation of the class factory, appended; raises when the
    // factory makes another class.
    TXLSDataValidation* Add() override;
    // The validation at index; raises outside the list.
    TXLSDataValidation* GetItems(int32_t index) const;
};
