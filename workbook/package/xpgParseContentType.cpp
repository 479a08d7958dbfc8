/*
 * Reads and writes the content types of a package as a small object tree. On reading, the root's
 * HandleElement picks the object for the root element, and a Types element then adds one list item
 * per Default or Override child, whose attributes land in its fields through AssignAttributes. On
 * writing, CheckAssigned counts what is set from the items up to the root, and Write passes
 * attributes to the writer before the tag that carries them.
 */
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

// Each test gives 0 or 1, so the sum is the number of attributes with text: an extension of "xml"
// with an empty content type gives 1.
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
    // The plus sign calls CheckAssigned on both lists in every case; a short-circuiting || would
    // leave the second unchecked once the first had items.
    return ElementsAssigned(FDefaultXpgList.CheckAssigned() + FOverrideXpgList.CheckAssigned());
}

TXPGBase* TCT_Types::HandleElement(xpgPDoc::TXPGReader& reader) {
    switch (reader.LocalNameHash()) {
    // The hash only selects a candidate. IsElement then confirms name and namespace, so a foreign
    // element with the same local name falls through to UnknownElement.
    case kDefault.HashA:
        // Add is given no key, so a repeated extension is not merged here but gets an item of its
        // own.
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

int T__ROOT__::CheckAssigned() {
    return ElementsAssigned(FDefault.CheckAssigned() + FOverride.CheckAssigned() +
                            FTypes.CheckAssigned());
}

TXPGBase* T__ROOT__::HandleElement(xpgPDoc::TXPGReader& reader) {
    // Set when a Default or Override stands as the root itself, without a Types around it; such an
    // element goes to the root's own member, not to a list.
    TXPGBase* lone = nullptr;
    switch (reader.LocalNameHash()) {
    case kTypes.HashA:
        if (!reader.IsElement(kTypes, kNamespace)) break;
        KeepRootAttributes(reader);
        return Enter(&FTypes);
    case kDefault.HashA:
        if (reader.IsElement(kDefault, kNamespace)) lone = &FDefault;
        break;
    case kOverride.HashA:
        if (reader.IsElement(kOverride, kNamespace)) lone = &FOverride;
        break;
    }
    if (lone) {
        KeepRootAttributes(reader, true);
        return Enter(lone);
    }
    KeepRootAttributes(reader);
    UnknownElement(reader);
    return this;
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    writer.SetAttributes(FRootAttributes.Text());
    if (FDefault.Assigned()) {
        // The attributes wait in the writer for the next tag, so they must be added before
        // SimpleTag.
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
