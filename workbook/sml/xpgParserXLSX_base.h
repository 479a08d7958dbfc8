#pragma once
// The base types of the SpreadsheetML element classes: the element base, the
// document base with the worksheet column events, the event types of the
// streamed items, and the enumeration registry. The classes themselves are
// generated from xpgParserXLSX.def (xpgParserXLSX_elements.h).
#include "workbook/package/xpgPElements.h"

namespace xpgParserXLSX {

// The read event of a streamed item: the item just read.
using TNotifyEvent = xpgPElement::TXpgNotifyEvent;
// The write event of a streamed item: the handler fills the item and sets
// writeElement to true, or leaves it false when nothing is left. Asked
// without an item (nullptr) it only tells whether there is anything to write.
using TWriteElementEvent = xpgPElement::TXpgWriteEvent;

// SpreadsheetML names without a prefix are in the SpreadsheetML namespace;
// elements read without any namespace are taken as in it.
extern const xpgPElement::TXpgUnit kUnit;

class TXPGDocBase : public xpgPElement::TXpgDocBase {
public:
    TXPGDocBase() : xpgPElement::TXpgDocBase(kUnit) {}

    // The column events of every "cols" element of the document.
    TNotifyEvent FOnReadWorksheetColsCol;
    TWriteElementEvent FOnWriteWorksheetColsCol;
};

class TXPGBase : public xpgPElement::TXpgElement {
public:
    using TDoc = TXPGDocBase;
    explicit TXPGBase(TXPGDocBase* owner) : TXpgElement(owner) {}

    // The registry of every enumeration value by its prefixed name
    // ("stcmAutoNoTable"), compared without regard to case. Reading looks a
    // value up in its own type; the registry answers names across types.
    static void AddEnums();
    // The ordinal of a prefixed value name, or 0 when no type has it.
    static int StrToEnum(const UnicodeString& text);
};

using TXPGBaseObjectList = xpgPElement::TXpgObjectListBase;
using TXPGReader = xpgPElement::TXpgElementReader;

} // namespace xpgParserXLSX
