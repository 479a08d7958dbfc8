// The class factory: the object of every kind, and model lists that take
// their members from the factory they were made with.
#include "workbook/api/XLSClassFactory5.h"
#include "workbook/api/XLSRelCells5.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSCondFormat5.h"
#include "workbook/api/XLSHyperlinks5.h"
#include "workbook/api/XLSMergedCells5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSValidate5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/Xc12DataAutofilter5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12DataWorkbook5_names.h"
#include "workbook/model/Xc12DataWorksheet5.h"

namespace {

// The typeid of a dereferenced polymorphic object is that of its run-time class, so the match is
// exact: an object of a class derived from T gives false. The null test comes first because typeid
// on a null dereference throws std::bad_typeid; a kind without an object therefore gives false.
// The unique_ptr deletes the object on return.
template <class T> bool Makes(TXLSClassFactory& factory, TXLSClassFactoryType kind) {
    std::unique_ptr<TXLSObject> made(factory.CreateAClass(kind, nullptr));
    const TXLSObject* object = made.get();
    return object && typeid(*object) == typeid(T);
}

TEST(ClassFactory, EveryKindGivesItsClass) {
    TXLSClassFactoryImpl factory;
    EXPECT_TRUE(Makes<TXLSNames_Int>(factory, xcftNames));
    EXPECT_TRUE(Makes<TXLSName>(factory, xcftNamesMember));
    EXPECT_TRUE(Makes<TXLSMergedCells>(factory, xcftMergedCells));
    EXPECT_TRUE(Makes<TXLSMergedCell>(factory, xcftMergedCellsMember));
    EXPECT_TRUE(Makes<TXLSHyperlinks>(factory, xcftHyperlinks));
    EXPECT_TRUE(Makes<TXLSHyperlink>(factory, xcftHyperlinksMember));
    EXPECT_TRUE(Makes<TXLSDataValidations>(factory, xcftDataValidations));
    EXPECT_TRUE(Makes<TXLSDataValidation>(factory, xcftDataValidationsMember));
    EXPECT_TRUE(Makes<TXLSConditionalFormat>(factory, xcftConditionalFormat));
    EXPECT_TRUE(Makes<TXLSConditionalFormats>(factory, xcftConditionalFormats));
    EXPECT_TRUE(Makes<TXLSAutofilter>(factory, xcftAutofilter));
    EXPECT_TRUE(Makes<TXLSAutofilterColumn>(factory, xcftAutofilterColumn));
    EXPECT_TRUE(Makes<TXLSRelCellsImpl>(factory, xcftVirtualCells));
    // The sheet's drawing document.
    EXPECT_TRUE(Makes<xpgParseDrawing::TXPGDocXLSXDrawing>(factory, xcftDrawing));
    // Unknown kinds give none.
    for (int kind : {14, -1})
        EXPECT_EQ(factory.CreateAClass(TXLSClassFactoryType(kind), nullptr), nullptr) << kind;
}

// Create asks for the kind and accepts the object only if it is a T. The names list passes as
// TXc12DefinedNames, while the hyperlinks list asked for as the same class raises. Kind 14 raises
// here, although CreateAClass answers the same kind with null.
TEST(ClassFactory, CreateChecksTheClassOfTheKind) {
    TXLSClassFactoryImpl factory;
    EXPECT_NE(factory.Create<TXc12DefinedNames>(xcftNames, nullptr), nullptr);
    EXPECT_THROW(factory.Create<TXc12DefinedNames>(xcftHyperlinks, nullptr), VURORException);
    EXPECT_NE(factory.Create<TXLSObject>(xcftDrawing, nullptr), nullptr);
    EXPECT_NE(factory.Create<TXLSObject>(xcftVirtualCells, nullptr), nullptr);
    // A kind that gives no object.
    EXPECT_THROW(factory.Create<TXLSObject>(TXLSClassFactoryType(14), nullptr), VURORException);
}

// A factory whose validation members and filter columns are of classes of
// its own, as the API's will be.
class MarkedValidation : public TXLSDataValidation {};
class MarkedColumn : public TXc12FilterColumn {};
// Keeps the owner the factory was called with, so a test can compare it with the list that asked
// for the member.
class MarkedLink : public TXc12Hyperlink {
public:
    explicit MarkedLink(TXLSObject* owner) : Owner(owner) {}
    // Sets the type without reading the address, so the result does not depend on what the text
    // looks like.
    void Parse() override { HyperlinkType = xhltURL; }
    TXLSObject* Owner;
};
// Counts each request, then replaces three member kinds and leaves the rest to the base factory.
// The lists themselves stay the base factory's; only the members put into them differ.
class ApiFactory : public TXLSClassFactoryImpl {
public:
    TXLSObject* CreateAClass(TXLSClassFactoryType kind, TXLSObject* owner) override {
        // Counted before any return, so the replaced kinds are counted as well. The kind is used
        // as the index unchecked and must lie in 0 to 15.
        ++asked[kind];
        // Only notes the owner and goes on: the autofilter object itself still comes from the base
        // call below.
        if (kind == xcftAutofilter) autofilterOwner = owner;
        if (kind == xcftDataValidationsMember) return new MarkedValidation();
        if (kind == xcftAutofilterColumn) return new MarkedColumn();
        if (kind == xcftHyperlinksMember) return new MarkedLink(owner);
        return TXLSClassFactoryImpl::CreateAClass(kind, owner);
    }
    int asked[16] = {};
    TXLSObject* autofilterOwner = nullptr;
};

TEST(ClassFactory, ASheetModelsListsHoldTheFactorysClasses) {
    // Declared before the sheets, which are given its address, so it is destroyed after them.
    ApiFactory factory;
    TXc12DataStyleSheet styles;
    TXc12DataSST sst(&styles);
    TXc12DataWorksheets sheets(&factory, &sst, &styles);
    TXc12DataWorksheet* sheet = sheets.Add(-1);
    // The sheet asked once for each of its extendable lists, the autofilter
    // with the sheet as its owner.
    for (auto kind : {xcftHyperlinks, xcftMergedCells, xcftAutofilter, xcftConditionalFormats,
                      xcftDataValidations, xcftDrawing})
        EXPECT_EQ(factory.asked[kind], 1) << kind;
    EXPECT_EQ(factory.autofilterOwner, sheet);
    // AddDV and FilterColumns.Add return model classes; the casts succeed only if the members came
    // from this factory's replacements.
    EXPECT_NE(dynamic_cast<MarkedValidation*>(sheet->DataValidations->AddDV()), nullptr);
    EXPECT_NE(dynamic_cast<MarkedColumn*>(sheet->Autofilter->FilterColumns.Add()), nullptr);
    TXc12Hyperlink* link = sheet->Hyperlinks->Add();
    auto* marked = dynamic_cast<MarkedLink*>(link);
    ASSERT_NE(marked, nullptr);
    // The link's owner is the hyperlink list, not the sheet: the list passes itself when it asks
    // for a member.
    EXPECT_EQ(marked->Owner, sheet->Hyperlinks.get());
    link->SetRawAddress(u"https://example.org/");
    EXPECT_EQ(link->HyperlinkType, xhltURL);
    // Merged cell members are not replaced by ApiFactory, so this one falls through to the base
    // factory and is a plain TXLSMergedCell.
    EXPECT_NE(dynamic_cast<TXLSMergedCell*>(sheet->MergedCells->Add(SetCellArea(0, 0, 1, 1))),
              nullptr);
}

} // namespace
