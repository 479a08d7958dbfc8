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
