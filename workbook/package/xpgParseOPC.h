#pragma once
// The relationships document of a package part ("_rels/....rels"): a
// Relationships element with one Relationship per relationship.
#include <cstdint>

#include "workbook/package/xpgPDocBase.h"

namespace xpgParseOPC {

using xpgPDoc::TXPGBase;
using xpgPDoc::TXPGDocBase;

// Ordinals of the target mode; 255 means not set.
enum TST_TargetMode : uint16_t { sttmExternal = 0, sttmInternal = 1, sttmNotSet = 255 };

// The unit's enumeration registry: "sttmExternal" and "sttmInternal", made
// once; a lookup ignores letter case and gives 0 for a name it lacks.
void AddEnums();
int StrToEnum(const UnicodeString& name);

class TCT_Relationship : public TXPGBase {
public:
    explicit TCT_Relationship(TXPGDocBase* owner) : TXPGBase(owner) {}
    int CheckAssigned() override;
    // Attributes Id, Type, Target, TargetMode.
    void AssignAttributes(TXpgXMLAttributeList& attributes) override;
    void WriteAttributes(TXpgWriteXML& writer) const;
    // FContent as the writer's pending text, when the element has content.
    void WriteContent(TXpgWriteXML& writer) const;
    // Keeps FContent.
    void Clear();

    uint16_t FTargetMode = sttmNotSet;
    UnicodeString FTarget;
    UnicodeString FType;
    UnicodeString FId;
    UnicodeString FContent;
};

using TCT_RelationshipXpgList = xpgPDoc::TXPGBaseObjectList<TCT_Relationship>;

class TCT_Relationships : public TXPGBase {
public:
    explicit TCT_Relationships(TXPGDocBase* owner) : TXPGBase(owner), FRelationshipXpgList(owner) {}
    int CheckAssigned() override;
    TXPGBase* HandleElement(xpgPDoc::TXPGReader& reader) override;
    void Write(TXpgWriteXML& writer) const { FRelationshipXpgList.Write(writer, u"Relationship"); }
    void Clear() {
        FAssigneds = 0;
        FRelationshipXpgList.Clear();
    }

    TCT_RelationshipXpgList FRelationshipXpgList;
};

class T__ROOT__ : public xpgPDoc::TXPGRootBase {
public:
    explicit T__ROOT__(TXPGDocBase* owner)
        : TXPGRootBase(owner), FRelationships(owner), FRelationship(owner) {}
    int CheckAssigned() override;
    TXPGBase* HandleElement(xpgPDoc::TXPGReader& reader) override;
    void Write(TXpgWriteXML& writer);
    void Clear();

    TCT_Relationships FRelationships;
    TCT_Relationship FRelationship;
};

class TXPGDocOPC : public xpgPDoc::TXPGDocument<T__ROOT__> {
public:
    TCT_Relationships& GetRelationships() { return FRoot.FRelationships; }
    TCT_Relationship& GetRelationship() { return FRoot.FRelationship; }
};

} // namespace xpgParseOPC
