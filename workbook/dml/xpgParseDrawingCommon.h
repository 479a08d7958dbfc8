#pragma once
// The DrawingML vocabulary shared by the drawing parts of sheets and the
// user shapes of charts (unit xpgParseDrawingCommon): enumerations,
// extension lists and hyperlinks, colours with their transforms, image
// effects, effects and effect containers, preset and custom geometry,
// transforms, and the 3-D scene and shape. The classes are generated from
// xpgParseDrawingCommon.def; xpgParseDrawingCommon.cpp holds the parts that
// are more than their tables.
#include "workbook/dml/xpgParseDrawingCommon_elements.h"
