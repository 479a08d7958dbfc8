#pragma once
// The content-types document of a package ("[Content_Types].xml"): a Types
// element with Default elements (a content type per extension) and Override
// elements (a content type per part name).
#include "workbook/package/xpgPDocBase.h"

namespace xpgParseContentType {

using xpgPDoc::TXPGBase;
using xpgPDoc::TXPGDocBase;

class TCT_Default : public TXPGBase {
public:
    explicit TCT_Default(TXPGDocBase* owner) : TXPGBase(owner) {}
    int CheckAssigned() override;
    void AssignAttributes(TXpgXMLAttributeList& attributes) override;
    // Extension, then ContentType; both always.
    void WriteAttributes(TXpgWriteXML& writer) const;
    void Clear();

    UnicodeString FExtension;
    UnicodeString FContentType;
};

class TCT_Override : public TXPGBase {
public:
    explicit TCT_Override(TXPGDocBase* owner) : TXPGBase(owner) {}
    int CheckAssigned() override;
    void AssignAttributes(TXpgXMLAttributeList& attributes) override;
    // ContentType, then PartName; both always.
    void WriteAttributes(TXpgWriteXML& writer) const;
    void Clear();

    UnicodeString FContentType;
    UnicodeString FPartName;
};

using TCT_DefaultXpgList = xpgPDoc::TXPGBaseObjectList<TCT_Default>;
using TCT_OverrideXpgList = xpgPDoc::TXPGBaseObjectList<TCT_Override>;

class TCT_Types : public TXPGBase {
public:
    explicit TCT_Types(TXPGDocBase* owner)
        : TXPGBase(owner), FDefaultXpgList(owner), FOverrideXpgList(owner) {}
    int CheckAssigned() override;
    TXPGBase* HandleElement(xpgPDoc::TXPGReader& reader) override;
    // Every Default, then every Override.
    void Write(TXpgWriteXML& writer) const;
    void Clear();

    TCT_DefaultXpgList FDefaultXpgList;
    TCT_OverrideXpgList FOverrideXpgList;
};

class T__ROOT__ : public xpgPDoc::TXPGRootBase {
public:
    explicit T__ROOT__(TXPGDocBase* owner)
        : TXPGRootBase(owner), FDefault(owner), FOverride(owner), FTypes(owner) {}
    int CheckAssigned() override;
    TXPGBase* HandleElement(xpgPDoc::TXPGReader& reader) override;
    void Write(TXpgWriteXML& writer);
    void Clear();

    TCT_Default FDefault;
    TCT_Override FOverride;
    TCT_Types FTypes;
};

class TXPGDocContentType : public xpgPDoc::TXPGDocument<T__ROOT__> {
public:
    TCT_Types& GetTypes() { return FRoot.FTypes; }
    TCT_Default& GetDefault() { return FRoot.FDefault; }
    TCT_Override& GetOverride() { return FRoot.FOverride; }
};

} // namespace xpgParseContentType
