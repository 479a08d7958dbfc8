#include "workbook/package/xpgParseContentType.h"

namespace xpgParseContentType {

namespace {

// Elements are those of the package content-types namespace.
constexpr UnicodeStringView kNamespace =
    u"http://schemas.openxmlformats.org/package/2006/content-types";

constexpr TXpgName kTypes = "Types";
constexpr TXpgName kDefault = "Default";
constexpr TXpgName kOverride = "Override";
constexpr TXpgName kPartName = "PartName";
constexpr TXpgName kExtension = "Extension";
constexpr TXpgName kContentType = "ContentType";

} // namespace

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

TXPGBase* TCT_Types::HandleElement(xpgPDoc::TXPGReader& reader) {
    switch (reader.LocalNameHash()) {
    case kDefault.HashA:
        if (reader.IsElement(kDefault, kNamespace)) return Enter(FDefaultXpgList.Add());
        break;
    case kOverride.HashA:
        if (reader.IsElement(kOverride, kNamespace)) return Enter(FOverrideXpgList.Add());
        break;
    }
    UnknownElement(reader);
    return this;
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

int T_ROOT_::CheckAssigned() {
    return ElementsAssigned(FDefault.CheckAssigned() + FOverride.CheckAssigned() +
                            FTypes.CheckAssigned());
}

TXPGBase* T_ROOT_::HandleElement(xpgPDoc::TXPGReader& reader) {
    KeepRootAttributes(reader);
    switch (reader.LocalNameHash()) {
    case kTypes.HashA:
        if (reader.IsElement(kTypes, kNamespace)) return Enter(&FTypes);
        break;
    case kDefault.HashA:
        if (reader.IsElement(kDefault, kNamespace)) return Enter(&FDefault);
        break;
    case kOverride.HashA:
        if (reader.IsElement(kOverride, kNamespace)) return Enter(&FOverride);
        break;
    }
    UnknownElement(reader);
    return this;
}

void T_ROOT_::Write(TXpgWriteXML& writer) {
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

void T_ROOT_::Clear() {
    FAssigneds = 0;
    FRootAttributes.Clear();
    FDefault.Clear();
    FOverride.Clear();
    FTypes.Clear();
}

} // namespace xpgParseContentType
