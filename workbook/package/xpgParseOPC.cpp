#include "workbook/package/xpgParseOPC.h"

namespace xpgParseOPC {

int TCT_Relationship::CheckAssigned() {
    FAssigneds = 0;
    int count = (FTargetMode != sttmNotSet) + !FTarget.empty() + !FType.empty() + !FId.empty();
    if (count > 0) FAssigneds |= xaAttributes;
    if (!FContent.empty()) {
        FAssigneds |= xaContent;
        ++count;
    }
    return count;
}

void TCT_Relationship::AssignAttributes(TXpgXMLAttributeList& attributes) {
    for (int i = 0; i < attributes.Count(); ++i) {
        switch (attributes.GetHashA(i)) {
        case 173:
            FId = attributes.GetValues(i);
            break;
        case 418:
            FType = attributes.GetValues(i);
            break;
        case 615:
            FTarget = attributes.GetValues(i);
            break;
        case 1004:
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

void TCT_Relationship::Clear() {
    FAssigneds = 0;
    FTargetMode = sttmNotSet;
    FTarget.clear();
    FType.clear();
    FId.clear();
}

void TCT_RelationshipXpgList::Write(TXpgWriteXML& writer, UnicodeStringView name) const {
    for (int i = 0; i < Count(); ++i) {
        TCT_Relationship* r = GetItems(i);
        r->WriteAttributes(writer); // Target, Type and Id are always written
        if (r->FAssigneds & xaContent) writer.FText = r->FContent;
        writer.SimpleTag(name);
    }
}

int TCT_Relationships::CheckAssigned() {
    FAssigneds = 0;
    int sum = FRelationshipXpgList.CheckAssigned();
    if (sum > 0) FAssigneds |= xaElements;
    return sum;
}

TXPGBase* TCT_Relationships::HandleElement(TXpgReadXML& reader) {
    if (reader.QName() != u"Relationship") {
        UnknownElement(reader);
        return this;
    }
    TCT_Relationship* r = FRelationshipXpgList.Add();
    if (reader.HasText()) r->FContent = reader.Text();
    r->FAssigneds = xaRead;
    return r;
}

int T__ROOT__::CheckAssigned() {
    FAssigneds = 0;
    int sum = FRelationships.CheckAssigned() + FRelationship.CheckAssigned();
    if (sum > 0) FAssigneds |= xaElements;
    return sum;
}

TXPGBase* T__ROOT__::HandleElement(TXpgReadXML& reader) {
    TXpgXMLAttributeList& attributes = reader.AttrList();
    for (int i = 0; i < attributes.Count(); ++i)
        FRootAttributes.Add(attributes.AsXmlText2(i));
    switch (reader.QNameHashA()) {
    case 1381:
        FRelationships.FAssigneds = xaRead;
        return &FRelationships;
    case 1266:
        if (reader.HasText()) FRelationship.FContent = reader.Text();
        FRelationship.FAssigneds = xaRead;
        return &FRelationship;
    default:
        UnknownElement(reader);
        return this;
    }
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    writer.SetAttributes(FRootAttributes.Text());
    if (FRelationships.Assigned()) {
        if (FRelationships.FAssigneds & xaElements) {
            writer.BeginTag(u"Relationships");
            FRelationships.Write(writer);
            writer.EndTag();
        } else {
            writer.SimpleTag(u"Relationships");
        }
    }
    if (FRelationship.Assigned()) {
        if (FRelationship.FAssigneds & xaAttributes) FRelationship.WriteAttributes(writer);
        if (FRelationship.FAssigneds & xaContent) writer.FText = FRelationship.FContent;
        writer.SimpleTag(u"Relationship");
    }
}

void T__ROOT__::Clear() {
    FAssigneds = 0;
    FRootAttributes.Clear();
    FRelationships.Clear();
    FRelationship.Clear();
}

TXPGDocOPC::TXPGDocOPC() : FRoot(this), FReader(&FErrors, &FRoot) {}

void TXPGDocOPC::LoadFromStream(TStream& stream) {
    FReader.Reset(&FRoot);
    FReader.LoadFromStream(stream);
}

void TXPGDocOPC::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    LoadFromStream(file);
}

void TXPGDocOPC::SaveToStream(TStream& stream) {
    TXpgWriteXML writer;
    writer.SaveToStream(stream);
    FRoot.CheckAssigned();
    FRoot.Write(writer);
}

void TXPGDocOPC::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmCreate);
    SaveToStream(file);
    file.Commit();
}

} // namespace xpgParseOPC
