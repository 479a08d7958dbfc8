// Data validations as API objects: their cell areas follow moves, copies and
// deletes, the same for validations made by the class factory for a read
// sheet and for ones a caller adds.
#include "workbook/api/XLSValidate5.h"

#include <gtest/gtest.h>

#include "workbook/api/XLSClassFactory5.h"

namespace {

TEST(DataValidations, AreasFollowMovesCopiesAndDeletes) {
    TXLSClassFactoryImpl factory;
    // One list as the model makes it (for a read sheet), one added to by a caller.
    auto read = factory.Create<TXc12DataValidations>(xcftDataValidations, nullptr);
    TXLSDataValidations added(&factory);
    for (TXc12DataValidations* list : {read.get(), static_cast<TXc12DataValidations*>(&added)}) {
        TXc12DataValidation* dv = list->AddDV();
        ASSERT_NE(dynamic_cast<TXLSDataValidation*>(dv), nullptr);
        dv->Sqref.Add(1, 1, 1, 9); // B2:B10
        EXPECT_FALSE(dv->Intersect(0, 0, 0, 0));
        EXPECT_TRUE(dv->Intersect(1, 9, 5, 20));
        dv->Move(0, 3);
        EXPECT_EQ(dv->Sqref.GetItems(0)->GetAsString(), u"B5:B13");
        dv->Copy(1, 4, 1, 5, 2, 0); // B5:B6 to D5:D6
        EXPECT_EQ(dv->Sqref.GetDelimitedText(), u"B5:B13 D5:D6");
        dv->Delete(0, 6, 10, 12); // rows 7..13
        EXPECT_EQ(dv->Sqref.GetDelimitedText(), u"D5:D6 B5:B6");
        dv->Move(1, 0, 1, 20, 5, 0); // column B only
        EXPECT_EQ(dv->Sqref.GetDelimitedText(), u"D5:D6 G5:G6");
    }
    EXPECT_EQ(added.GetItems(0), added.Items(0));
    EXPECT_THROW(added.GetItems(1), VURORException);
}

} // namespace
