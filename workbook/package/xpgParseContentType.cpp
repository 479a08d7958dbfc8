#include "workbook/package/xpgParseContentType.h"

namespace xpgParseContentType {

// Byte sums of the names.
enum : uint32_t {
    kTypes = 533,
    kDefault = 709,
    kOverride = 832,
    kPartName = 792,
    kExtension = 957,
    kContentType = 1149,
};

int TCT_Default::CheckAssigned() {
    return AttributesAssigned(!FExtension.empty() + !FContentType.empty());
}

void TCT_Default::AssignAttributes(TXpgXMLAttributeList& attributes) {
    TakeAttributes(attributes, {{kExtension, &FExtension}, {kContentType, &FContentType}});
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
    return AttributesAssigned(!FContentType.empty() + !FPartName.empty());
}

void TCT_Override::AssignAttributes(TXpgXMLAttributeList& attributes) {
    TakeAttributes(attributes, {{kPartName, &FPartName}, {kContentType, &FContentType}});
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
    return ElementsAssigned(FDefaultXpgList.CheckAssigned() + FOverrideXpgList.CheckAssigned());
}

TXPGBase* TCT_Types::HandleElement(TXpgReadXML& reader) {
    switch (reader.QNameHashA()) {
    case kDefault:
        return Enter(FDefaultXpgList.Add());
    case kOverride:
        return Enter(FOverrideXpgList.Add());
    default:
        UnknownElement(reader);
        return this;
    }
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
    return ElementsAssigned(FDefault.CheckAssigned() + FOverride.CheckAssigned() +
                            FTypes.CheckAssigned());
}

TXPGBase* T__ROOT__::HandleElement(TXpgReadXML& reader) {
    KeepRootAttributes(reader);
    switch (reader.QNameHashA()) {
    case kTypes:
        return Enter(&FTypes);
    case kDefault:
        return Enter(&FDefault);
    case kOverride:
        return Enter(&FOverride);
    default:
        UnknownElement(reader);
        return this;
    }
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
    WriteContainer(writer, u"Types", FTypes);
}

void T__ROOT__::Clear() {
    FAssigneds = 0;
    FRootAttributes.Clear();
    FDefault.Clear();
    FOverride.Clear();
    FTypes.Clear();
}

} // namespace xpgParseContentType
