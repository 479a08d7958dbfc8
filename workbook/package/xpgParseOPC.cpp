#include "workbook/package/xpgParseOPC.h"

namespace xpgParseOPC {

// Byte sums of the names.
enum : uint32_t {
    kId = 173,
    kType = 418,
    kTarget = 615,
    kTargetMode = 1004,
    kRelationship = 1266,
    kRelationships = 1381,
};

int TCT_Relationship::CheckAssigned() {
    int count = AttributesAssigned((FTargetMode != sttmNotSet) + !FTarget.empty() + !FType.empty() +
                                   !FId.empty());
    if (!FContent.empty()) {
        FAssigneds |= xaContent;
        ++count;
    }
    return count;
}

void TCT_Relationship::AssignAttributes(TXpgXMLAttributeList& attributes) {
    for (int i = 0; i < attributes.Count(); ++i) {
        switch (attributes.GetHashA(i)) {
        case kId:
            FId = attributes.GetValues(i);
            break;
        case kType:
            FType = attributes.GetValues(i);
            break;
        case kTarget:
            FTarget = attributes.GetValues(i);
            break;
        case kTargetMode:
            // "External" and "Internal" in any case; anything else reads as External.
            FTargetMode =
                SameTextAscii(attributes.GetValues(i), u"Internal") ? sttmInternal : sttmExternal;
            break;
        default:
            UnknownAttribute(attributes.GetAttributes(i));
        }
    }
}

void TCT_Relationship::WriteAttributes(TXpgWriteXML& writer) const {
    if (FTargetMode != sttmNotSet)
        writer.AddAttribute(u"TargetMode", FTargetMode == sttmInternal ? u"Internal" : u"External");
    writer.AddAttribute(u"Target", FTarget);
    writer.AddAttribute(u"Type", FType);
    writer.AddAttribute(u"Id", FId);
}

void TCT_Relationship::WriteContent(TXpgWriteXML& writer) const {
    if (FAssigneds & xaContent) writer.FText = FContent;
}

void TCT_Relationship::Clear() {
    FAssigneds = 0;
    FTargetMode = sttmNotSet;
    FTarget.clear();
    FType.clear();
    FId.clear();
}

int TCT_Relationships::CheckAssigned() {
    return ElementsAssigned(FRelationshipXpgList.CheckAssigned());
}

TXPGBase* TCT_Relationships::HandleElement(TXpgReadXML& reader) {
    if (reader.QName() != u"Relationship") {
        UnknownElement(reader);
        return this;
    }
    TCT_Relationship* r = FRelationshipXpgList.Add();
    if (reader.HasText()) r->FContent = reader.Text();
    return Enter(r);
}

int T__ROOT__::CheckAssigned() {
    return ElementsAssigned(FRelationships.CheckAssigned() + FRelationship.CheckAssigned());
}

TXPGBase* T__ROOT__::HandleElement(TXpgReadXML& reader) {
    KeepRootAttributes(reader);
    switch (reader.QNameHashA()) {
    case kRelationships:
        return Enter(&FRelationships);
    case kRelationship:
        if (reader.HasText()) FRelationship.FContent = reader.Text();
        return Enter(&FRelationship);
    default:
        UnknownElement(reader);
        return this;
    }
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    writer.SetAttributes(FRootAttributes.Text());
    WriteContainer(writer, u"Relationships", FRelationships);
    if (FRelationship.Assigned()) {
        if (FRelationship.FAssigneds & xaAttributes) FRelationship.WriteAttributes(writer);
        FRelationship.WriteContent(writer);
        writer.SimpleTag(u"Relationship");
    }
}

void T__ROOT__::Clear() {
    FAssigneds = 0;
    FRootAttributes.Clear();
    FRelationships.Clear();
    FRelationship.Clear();
}

} // namespace xpgParseOPC
