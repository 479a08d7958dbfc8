#pragma once
// The drawing part of a sheet (unit xpgParseDrawing): the document that reads
// and writes "xdr:wsDr" with its anchors in document order, each anchor
// holding a shape, a picture, a group, a graphic frame or a connector. The
// element classes are generated from xpgParseDrawing.def;
// xpgParseDrawing.cpp holds the parts that are more than their tables.
#include <string>

#include "base/wide_string.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/dml/xpgParseDrawing_elements.h"
#include "workbook/model/Xc12FileData5.h"
#include "workbook/package/Streams.h"

class TXc12GraphicManager;

namespace xpgParseDrawing {

// The sheet's drawing document ("xdr:wsDr"), or with userShapes the user
// shapes of a chart ("c:userShapes", its anchors and shapes under the prefix
// "cdr"). It is a model object too, so a worksheet model can own it without
// knowing the drawing markup.
class TXPGDocXLSXDrawing : public TXPGDocBase, public TXLSObject {
public:
    explicit TXPGDocXLSXDrawing(TXc12GraphicManager* grManager, bool userShapes = false);
    ~TXPGDocXLSXDrawing() override;

    TCT_Drawing& GetWsDr() { return FRoot.FWsDr; }
    TXpgPErrors& GetErrors() { return FErrors; }

    // Reads the whole part into the tree, after what it holds already.
    // Broken XML, nesting beyond the reader's limit and an extra end tag
    // raise; unknown names are reported to the error list and skipped.
    void LoadFromStream(TStream& stream);
    // The XML declaration and the "xdr:wsDr" root with its anchors in
    // document order.
    void SaveToStream(TStream& stream);
    // The same with a file, read whole or written through a temporary
    // beside it; the drawing prefix stays the one of the last load or save.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

    T__ROOT__ FRoot;
    TXPGReader FReader;
    const bool FUserShapes;
};

// The user shapes of a chart kept from a read package, as the model its part
// is written from (the kept chart names the part, TXLSSavedFileData::FModel).
// Pictures in it keep the relationship ids they were read with.
class TXLSUserShapesPart : public TXLSSavedPartModel {
public:
    TXLSUserShapesPart() : FDoc(nullptr, true) {}
    void SaveToStream(TStream& stream) override {
        FDoc.SaveToStream(stream);
        ++XpgUserShapesCounter;
    }
    TXPGDocXLSXDrawing FDoc;
};

} // namespace xpgParseDrawing
