#include "workbook/package/xpgParseContentType.h"

namespace xpgParseContentType {

int TCT_Default::CheckAssigned() {
    FAssigneds = 0;
    int count = !FExtension.empty() + !FContentType.empty();
    if (count > 0) FAssigneds |= xaAttributes;
    return count;
}

void TCT_Default::AssignAttributes(TXpgXMLAttributeList& attributes) {
    for (int i = 0; i < attributes.Count(); ++i) {
        switch (attributes.GetHashA(i)) {
        case 957:
            FExtension = attributes.GetValues(i);
            break;
        case 1149:
            FContentType = attributes.GetValues(i);
            break;
        default:
            UnknownAttribute(attributes.GetAttributes(i));
        }
    }
}

void TCT_Default::WriteAttributes(TXpgWriteXML& writer) const {
    writer.AddAttribute(u"Extension", FExtension);
    writer.AddAttribute(u"ContentType", FContentType);
}

void TCT_Default::Clear() {
    FAssigneds = 0;
    FExtension.clear();
    FContentType.clear();
}

int TCT_Override::CheckAssigned() {
    FAssigneds = 0;
    int count = !FContentType.empty() + !FPartName.empty();
    if (count > 0) FAssigneds |= xaAttributes;
    return count;
}

void TCT_Override::AssignAttributes(TXpgXMLAttributeList& attributes) {
    for (int i = 0; i < attributes.Count(); ++i) {
        switch (attributes.GetHashA(i)) {
        case 792:
            FPartName = attributes.GetValues(i);
            break;
        case 1149:
            FContentType = attributes.GetValues(i);
            break;
        default:
            UnknownAttribute(attributes.GetAttributes(i));
        }
    }
}

void TCT_Override::WriteAttributes(TXpgWriteXML& writer) const {
    writer.AddAttribute(u"ContentType", FContentType);
    writer.AddAttribute(u"PartName", FPartName);
}

void TCT_Override::Clear() {
    FAssigneds = 0;
    FContentType.clear();
    FPartName.clear();
}

int TCT_Types::CheckAssigned() {
    FAssigneds = 0;
    int sum = FDefaultXpgList.CheckAssigned() + FOverrideXpgList.CheckAssigned();
    if (sum > 0) FAssigneds |= xaElements;
    return sum;
}

TXPGBase* TCT_Types::HandleElement(TXpgReadXML& reader) {
    TXPGBase* item = nullptr;
    switch (reader.QNameHashA()) {
    case 709:
        item = FDefaultXpgList.Add();
        break;
    case 832:
        item = FOverrideXpgList.Add();
        break;
    default:
        UnknownElement(reader);
        return this;
    }
    item->FAssigneds = xaRead;
    return item;
}

void TCT_Types::Write(TXpgWriteXML& writer) const {
    FDefaultXpgList.Write(writer, u"Default");
    FOverrideXpgList.Write(writer, u"Override");
}

void TCT_Types::Clear() {
    FAssigneds = 0;
    FDefaultXpgList.Clear();
    FOverrideXpgList.Clear();
}

int T__ROOT__::CheckAssigned() {
    FAssigneds = 0;
    int sum = FDefault.CheckAssigned() + FOverride.CheckAssigned() + FTypes.CheckAssigned();
    if (sum > 0) FAssigneds |= xaElements;
    return sum;
}

TXPGBase* T__ROOT__::HandleElement(TXpgReadXML& reader) {
    TXpgXMLAttributeList& attributes = reader.AttrList();
    for (int i = 0; i < attributes.Count(); ++i)
        FRootAttributes.Add(attributes.AsXmlText2(i));
    TXPGBase* child = nullptr;
    switch (reader.QNameHashA()) {
    case 533:
        child = &FTypes;
        break;
    case 709:
        child = &FDefault;
        break;
    case 832:
        child = &FOverride;
        break;
    default:
        UnknownElement(reader);
        return this;
    }
    child->FAssigneds = xaRead;
    return child;
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    writer.SetAttributes(FRootAttributes.Text());
    if (FDefault.Assigned()) {
        FDefault.WriteAttributes(writer);
        writer.SimpleTag(u"Default");
    }
    if (FOverride.Assigned()) {
        FOverride.WriteAttributes(writer);
        writer.SimpleTag(u"Override");
    }
    if (FTypes.Assigned()) {
        if (FTypes.FAssigneds & xaElements) {
            writer.BeginTag(u"Types");
            FTypes.Write(writer);
            writer.EndTag();
        } else {
            writer.SimpleTag(u"Types");
        }
    }
}

void T__ROOT__::Clear() {
    FAssigneds = 0;
    FRootAttributes.Clear();
    FDefault.Clear();
    FOverride.Clear();
    FTypes.Clear();
}

TXPGDocContentType::TXPGDocContentType() : FRoot(this), FReader(&FErrors, &FRoot) {}

void TXPGDocContentType::LoadFromStream(TStream& stream) {
    FReader.Reset(&FRoot);
    FReader.LoadFromStream(stream);
}

void TXPGDocContentType::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    LoadFromStream(file);
}

void TXPGDocContentType::SaveToStream(TStream& stream) {
    TXpgWriteXML writer;
    writer.SaveToStream(stream);
    FRoot.CheckAssigned();
    FRoot.Write(writer);
}

void TXPGDocContentType::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmCreate);
    SaveToStream(file);
    file.Commit();
}

} // namespace xpgParseContentType
