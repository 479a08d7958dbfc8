#include "workbook/package/xpgParseOPC.h"

namespace xpgParseOPC {

namespace {

constexpr TXpgName kId = "Id", kType = "Type", kTarget = "Target", kTargetMode = "TargetMode",
                   kRelationship = "Relationship", kRelationships = "Relationships";

} // namespace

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
        const std::string_view name = attributes.GetNameView(i);
        switch (attributes.GetHashA(i)) {
        case kId.HashA:
            if (!kId.Is(name)) break;
            FId = attributes.GetValues(i);
            continue;
        case kType.HashA:
            if (!kType.Is(name)) break;
            FType = attributes.GetValues(i);
            continue;
        case kTarget.HashA:
            if (!kTarget.Is(name)) break;
            FTarget = attributes.GetValues(i);
            continue;
        case kTargetMode.HashA:
            if (!kTargetMode.Is(name)) break;
            // "External" and "Internal" in any case; anything else reads as External.
            FTargetMode =
                SameTextAscii(attributes.GetValues(i), u"Internal") ? sttmInternal : sttmExternal;
            continue;
        }
        UnknownAttribute(attributes.GetAttributes(i));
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
    if (!kRelationship.Is(reader.QNameView())) {
        UnknownElement(reader);
        return this;
    }
    TCT_Relationship* r = FRelationshipXpgList.Add();
    if (reader.HasText()) r->FContent = reader.Text();
    return Enter(r);
}

int T_ROOT_::CheckAssigned() {
    return ElementsAssigned(FRelationships.CheckAssigned() + FRelationship.CheckAssigned());
}

TXPGBase* T_ROOT_::HandleElement(TXpgReadXML& reader) {
    KeepRootAttributes(reader);
    const std::string_view name = reader.QNameView();
    switch (reader.QNameHashA()) {
    case kRelationships.HashA:
        if (kRelationships.Is(name)) return Enter(&FRelationships);
        break;
    case kRelationship.HashA:
        if (!kRelationship.Is(name)) break;
        if (reader.HasText()) FRelationship.FContent = reader.Text();
        return Enter(&FRelationship);
    }
    UnknownElement(reader);
    return this;
}

void T_ROOT_::Write(TXpgWriteXML& writer) {
    writer.SetAttributes(FRootAttributes.Text());
    WriteContainer(writer, u"Relationships", FRelationships);
    if (FRelationship.Assigned()) {
        if (FRelationship.FAssigneds & xaAttributes) FRelationship.WriteAttributes(writer);
        FRelationship.WriteContent(writer);
        writer.SimpleTag(u"Relationship");
    }
}

void T_ROOT_::Clear() {
    FAssigneds = 0;
    FRootAttributes.Clear();
    FRelationships.Clear();
    FRelationship.Clear();
}

} // namespace xpgParseOPC
