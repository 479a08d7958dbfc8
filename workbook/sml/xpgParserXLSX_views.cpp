// The operations of the sheet view and page layout elements that their
// tables alone do not give: a page-break list writes the number of its breaks.
#include "workbook/sml/xpgParserXLSX.h"

namespace xpgParserXLSX {

int TCT_PageBreak::CheckAssigned() {
    // The count read from a file is not trusted: it is the number of breaks.
    FCount = FBrkXpgList.Count();
    return TXPGBase::CheckAssigned();
}

} // namespace xpgParserXLSX
