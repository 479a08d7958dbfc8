#pragma once
// The base types of the drawing part's element classes (unit
// xpgParseDrawing): they share the element base and the document of the
// DrawingML vocabulary, whose classes (shapes, shape properties, fills,
// non-visual properties, sizes and points) the anchors and pictures hold.
// The classes themselves are generated from xpgParseDrawing.def
// (xpgParseDrawing_elements.h).
#include "workbook/dml/xpgParseDrawingCommon.h"

class TXc12GraphicImage;

namespace xpgParseDrawing {

// What the relationship ids inside content kept as written (group shapes,
// graphic frames, connectors) name, found when the drawing is read from a
// package: an image of the image store, an address (a hyperlink, a linked
// picture) or a part kept under the drawing with its id (a chart). Written
// into a package, every id is replaced by the one this save makes for the
// same image or address, and an id that names nothing is left out.
struct TKeptRelationships {
    enum TKind : uint8_t { krKept, krImage, krLink };
    struct TEntry {
        UnicodeString Id; // as the kept content names it now
        TKind Kind = krKept;
        TXc12GraphicImage* Image = nullptr; // krImage; not owned
        UnicodeString Type, Target;         // krLink
    };
    std::vector<TEntry> FEntries;
    // Read from a package: the entries cover every id of the content.
    bool FRead = false;
};

using xpgParseDrawingCommon::TXPGBase;
using xpgParseDrawingCommon::TXPGDocBase;
using xpgParseDrawingCommon::TXPGReader;

using xpgParseDrawingCommon::TCT_BlipFillProperties;
using xpgParseDrawingCommon::TCT_NonVisualDrawingProps;
using xpgParseDrawingCommon::TCT_OfficeArtExtensionList;
using xpgParseDrawingCommon::TCT_Point2D;
using xpgParseDrawingCommon::TCT_PositiveSize2D;
using xpgParseDrawingCommon::TCT_Shape;
using xpgParseDrawingCommon::TCT_ShapeProperties;
using xpgParseDrawingCommon::TCT_ShapeStyle;

} // namespace xpgParseDrawing
