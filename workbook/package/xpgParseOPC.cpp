/*
 * Reads and writes the relationships of a package part, either as a Relationships list or as a
 * single Relationship at the root. HandleElement routes each element to its object and stores its
 * text there, and AssignAttributes turns the target mode into an ordinal through the name
 * registry. Before a write, CheckAssigned has to run, because the writing methods test the
 * FAssigneds bits it sets.
 */
#include "workbook/package/xpgParseOPC.h"

#include <unordered_map>

namespace xpgParseOPC {

namespace {

// The keys are in capitals because StrToEnum raises a name to capitals before it looks it up; a
// key with small letters would not be found.
const std::unordered_map<UnicodeString, int>& Registry() {
    static const std::unordered_map<UnicodeString, int> registry = {
        {u"STTMEXTERNAL", sttmExternal}, {u"STTMINTERNAL", sttmInternal}};
    return registry;
}

} // namespace

void AddEnums() {
    // Builds the table ahead of the first lookup; further calls change nothing, as the static is
    // initialized once.
    Registry();
}

int StrToEnum(const UnicodeString& name) {
    UnicodeString upper(name);
    // Only the letters a to z change, whatever the locale: "sttmInternal" becomes "STTMINTERNAL"
    // and gives 1.
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    auto it = Registry().find(upper);
    return it == Registry().end() ? 0 : it->second;
}

namespace {

// Elements are those of the package relationships namespace.
constexpr UnicodeStringView kNamespace =
    u"http://schemas.openxmlformats.org/package/2006/relationships";

constexpr TXpgName kId = "Id";
constexpr TXpgName kType = "Type";
constexpr TXpgName kTarget = "Target";
constexpr TXpgName kTargetMode = "TargetMode";
constexpr TXpgName kRelationship = "Relationship";
constexpr TXpgName kRelationships = "Relationships";

} // namespace

int TCT_Relationship::CheckAssigned() {
    int count = AttributesAssigned((FTargetMode != sttmNotSet) + !FTarget.empty() + !FType.empty() +
                                   !FId.empty());
    // The content bit is added with |= to keep the attribute bits. With Id, Type, Target and a
    // text set, the count is 3 + 1 = 4.
    if (!FContent.empty()) {
        FAssigneds |= xaContent;
        ++count;
    }
    return count;
}

void TCT_Relationship::AssignAttributes(TXpgXMLAttributeList& attributes) {
    UnicodeString targetMode;
    // The result has one bit per pair in list order, so the fourth pair, TargetMode, is 1 << 3 =
    // 8. Without that test a missing attribute would be looked up as bare "sttm", give 0 and turn
    // sttmNotSet into External.
    const unsigned taken = TakeAttributes(
        attributes,
        {{kId, &FId}, {kType, &FType}, {kTarget, &FTarget}, {kTargetMode, &targetMode}});
    // "External" and "Internal" in any case; anything else reads as External.
    if (taken & 8)
        FTargetMode = uint16_t(StrToEnum(u"sttm" + targetMode));
}

void TCT_Relationship::WriteAttributes(TXpgWriteXML& writer) const {
    // An unset mode writes no attribute, so one that was absent on reading stays absent.
    if (FTargetMode != sttmNotSet)
        writer.AddAttribute(u"TargetMode", FTargetMode == sttmInternal ? u"Internal" : u"External");
    writer.AddAttribute(u"Target", FTarget);
    writer.AddAttribute(u"Type", FType);
    writer.AddAttribute(u"Id", FId);
}

void TCT_Relationship::WriteContent(TXpgWriteXML& writer) const {
    // Relies on the bit that CheckAssigned sets for a text that is not empty.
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

TXPGBase* TCT_Relationships::HandleElement(xpgPDoc::TXPGReader& reader) {
    if (!reader.IsElement(kRelationship, kNamespace)) {
        UnknownElement(reader);
        return this;
    }
    TCT_Relationship* r = FRelationshipXpgList.Add();
    // The text is stored here, while the reader stands on the element; AssignAttributes gets the
    // attributes alone.
    if (reader.HasText()) r->FContent = reader.Text();
    return Enter(r);
}

int T__ROOT__::CheckAssigned() {
    return ElementsAssigned(FRelationships.CheckAssigned() + FRelationship.CheckAssigned());
}

TXPGBase* T__ROOT__::HandleElement(xpgPDoc::TXPGReader& reader) {
    switch (reader.LocalNameHash()) {
    case kRelationships.HashA:
        if (!reader.IsElement(kRelationships, kNamespace)) break;
        KeepRootAttributes(reader);
        return Enter(&FRelationships);
    case kRelationship.HashA:
        if (!reader.IsElement(kRelationship, kNamespace)) break;
        KeepRootAttributes(reader, true);
        if (reader.HasText()) FRelationship.FContent = reader.Text();
        return Enter(&FRelationship);
    }
    KeepRootAttributes(reader);
    UnknownElement(reader);
    return this;
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    writer.SetAttributes(FRootAttributes.Text());
    WriteContainer(writer, u"Relationships", FRelationships);
    if (FRelationship.Assigned()) {
        // Without this test, a relationship that holds only text would be written with empty
        // Target, Type and Id attributes.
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
