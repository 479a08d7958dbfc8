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
    explicit TXPGDocXLSXDrawing(TXc12GraphicManager* grManager);
    ~TXPGDocXLSXDrawing() override;

    TCT_Drawing& GetWsDr() { return FRoot.FWsDr; }
    TXpgPErrors& GetErrors() { return FErrors; }

    // Reads the whole part into the tree, after what it holds already: a
    // sheet's drawing, or with userShapes the user shapes of a chart (the
    // drawing prefix becomes "cdr" instead of "xdr"). Broken XML, nesting
    // beyond the reader's limit and an extra end tag raise; unknown names are
    // reported to the error list and skipped.
    void _LoadFromStream(TStream& stream, bool userShapes);
    // The kind of the last load or save (a sheet's drawing before any).
    void LoadFromStream(TStream& stream) { _LoadFromStream(stream, FNS == u"cdr"); }
    // The XML declaration and the "xdr:wsDr" root with its anchors in
    // document order; with userShapes the root "c:userShapes" with the
    // anchors of a chart's user shapes.
    void SaveToStream(TStream& stream, bool userShapes);
    void SaveToStream(TStream& stream) { SaveToStream(stream, FNS == u"cdr"); }
    // The same with a file, read whole or written through a temporary
    // beside it; the drawing prefix stays the one of the last load or save.
    // The class the file is written with is kept with the root.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName, const xpgPElement::TXpgClass& writeClass);

    T__ROOT__ FRoot;
    TXPGReader FReader;
    // The writer every save of the document goes through.
    TXpgWriteXML FWriter;
};

// The user shapes of a chart kept from a read package, as the model its part
// is written from (the kept chart names the part, TXLSSavedFileData::FModel).
// Pictures in it keep the relationship ids they were read with.
class TXLSUserShapesPart : public TXLSSavedPartModel {
public:
    TXLSUserShapesPart() : FDoc(nullptr) { FDoc.FNS = u"cdr"; }
    void SaveToStream(TStream& stream) override {
        FDoc.SaveToStream(stream, true);
        ++XpgUserShapesCounter;
    }
    TXPGDocXLSXDrawing FDoc;
};

} // namespace xpgParseDrawing
