#pragma once
// The class factory: the workbook model asks it, by kind, for the objects of
// the lists that the API extends (names, merged cells, hyperlinks,
// validations, conditional formats, autofilters, drawings), so that the
// model's own lists hold the API's classes, also after a file is read. The
// model never names an API class.
#include <cstdint>
#include <memory>
#include <string>

#include "workbook/api/XLSUtils5.h"

enum TXLSClassFactoryType : int32_t {
    xcftNames,
    xcftNamesMember,
    xcftMergedCells,
    xcftMergedCellsMember,
    xcftHyperlinks,
    xcftHyperlinksMember,
    xcftDataValidations,
    xcftDataValidationsMember,
    xcftConditionalFormat,
    xcftConditionalFormats,
    xcftAutofilter,
    xcftAutofilterColumn,
    xcftDrawing,
    xcftVirtualCells,
};

class TXLSClassFactory {
public:
    virtual ~TXLSClassFactory() = default;

    // A new object of the kind, owned by the caller; nullptr for a kind the
    // factory does not make.
    virtual TXLSObject* CreateAClass(TXLSClassFactoryType kind, TXLSObject* owner) = 0;

    // CreateAClass as the model's class T. A kind that gives no object, or
    // an object of another class, raises "Class factory: no object of kind %d".
    template <class T> std::unique_ptr<T> Create(TXLSClassFactoryType kind, TXLSObject* owner) {
        std::unique_ptr<TXLSObject> made(CreateAClass(kind, owner));
        T* typed = dynamic_cast<T*>(made.get());
        if (!typed)
            throw VURORException("Class factory: no object of kind " + std::to_string(kind));
        made.release();
        return std::unique_ptr<T>(typed);
    }
};

class DARAViroZuzudER5;

// What the model knows of a relative-cells object (kind xcftVirtualCells):
// the reference text it stands for; the workbook binds it to its sheet and
// area after a read (XLSRelCells5.h).
class TXLSRelCells : public TXLSObject {
public:
    UnicodeString FRef;
};

// The factory of a workbook component: the API's names, data validations,
// merged cells, hyperlinks, conditional formats, autofilters, the sheet's
// drawing document and relative cells.
class TXLSClassFactoryImpl : public TXLSClassFactory {
public:
    explicit TXLSClassFactoryImpl(DARAViroZuzudER5* owner = nullptr) : FOwner(owner) {}
    TXLSObject* CreateAClass(TXLSClassFactoryType kind, TXLSObject* owner) override;

    DARAViroZuzudER5* FOwner; // the workbook component (borrowed)
};
