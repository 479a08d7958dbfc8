#pragma once
// The base types of the element classes of the application properties part
// ("docProps/app.xml"), generated from xpgParseDocPropsApp.def.
#include "workbook/package/xpgPElements.h"

namespace xpgParseDocPropsApp {

// Names without a prefix are in the extended-properties namespace; "vt:"
// names in the variant-types namespace.
extern const xpgPElement::TXpgUnit kUnit;

class TXPGDocBase : public xpgPElement::TXpgDocBase {
public:
    TXPGDocBase() : xpgPElement::TXpgDocBase(kUnit) {}
};

class TXPGBase : public xpgPElement::TXpgElement {
public:
    using TDoc = TXPGDocBase;
    explicit TXPGBase(TXPGDocBase* owner) : TXpgElement(owner) {}
};

using TXPGReader = xpgPElement::TXpgElementReader;

} // namespace xpgParseDocPropsApp
