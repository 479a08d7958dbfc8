// The data validations of a worksheet as API objects.
#include "workbook/api/XLSValidate5.h"

namespace {
TXLSDataValidation* AsApi(TXLSMoveCopyItem* item) {
    auto* validation = dynamic_cast<TXLSDataValidation*>(item);
    if (!validation) throw VURORException("Data validation of another class");
    return validation;
}
} // namespace

TXLSDataValidation* TXLSDataValidations::Add() {
    return AsApi(TXc12DataValidations::Add());
}

TXLSDataValidation* TXLSDataValidations::GetItems(int32_t index) const {
    return AsApi(Items(index));
}
