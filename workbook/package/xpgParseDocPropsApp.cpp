// The application properties part: its document and root.
#include "workbook/package/xpgParseDocPropsApp.h"

namespace xpgParseDocPropsApp {

using namespace xpgPElement;

const TXpgUnit kUnit{"xpgParseDocPropsApp", xnsEp};

TCT_VariantXpgList& TCT_Vector::CreateTCT_VariantXpgList() {
    // Hands out the member list itself, emptied first: a second call drops the items added after
    // the first one.
    FVt_VariantXpgList.Clear();
    return FVt_VariantXpgList;
}

TCT_VariantXpgList& TCT_Array::CreateTCT_VariantXpgList() {
    FVt_VariantXpgList.Clear();
    return FVt_VariantXpgList;
}

std::unique_ptr<TCT_Variant> TCT_Variant::CreateTCT_Variant() const {
    // The cast undoes the widening of the owner pointer and is not checked at run time; it holds
    // because the TXPGBase constructor accepts only a TXPGDocBase. The new object has the same
    // document as owner but is not attached to this variant: it belongs to the caller.
    return std::make_unique<TCT_Variant>(static_cast<TXPGDocBase*>(FOwner));
}

std::unique_ptr<TCT_Vector> TCT_Variant::CreateTCT_Vector() const {
    return std::make_unique<TCT_Vector>(static_cast<TXPGDocBase*>(FOwner));
}

std::unique_ptr<TCT_Array> TCT_Variant::CreateTCT_Array() const {
    return std::make_unique<TCT_Array>(static_cast<TXPGDocBase*>(FOwner));
}

namespace {

// A base type given with a text that is no value of its type is a variant.
template <class E> void BaseTypeOrVariant(const TXpgTagAttributes& attributes, E& baseType) {
    // A value still unset means either that the attribute is missing or that its text did not
    // convert. The loop tells the two apart: baseType="foo" becomes 0, while a missing attribute
    // stays kEnumNotSet.
    if (baseType != kEnumNotSet) return;
    for (int i = 0; i < attributes.Count(); ++i)
        if (attributes.Local(i) == "baseType") baseType = 0;
}

} // namespace

void TCT_Vector::AssignAttributes(const TXpgTagAttributes& attributes) {
    // The base class has to convert the attributes first, since the check below looks at the
    // FBaseType it leaves.
    TXPGBase::AssignAttributes(attributes);
    BaseTypeOrVariant(attributes, FBaseType);
}

void TCT_Array::AssignAttributes(const TXpgTagAttributes& attributes) {
    TXPGBase::AssignAttributes(attributes);
    BaseTypeOrVariant(attributes, FBaseType);
}

TXpgElement* T__ROOT__::HandleElement(TXpgElementReader& reader) {
    XpgKeepRootAttributes(reader, FRootAttributes);
    return TXPGBase::HandleElement(reader);
}

int T__ROOT__::CheckAssigned() {
    // Starts from zero so that a mark from an earlier save does not outlast properties that have
    // since been emptied.
    FAssigneds = 0;
    int sum = FProperties.CheckAssigned();
    if (sum > 0) FAssigneds = xaElements;
    return sum;
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    XpgWriteRootAttributes(writer, FRootAttributes, FProperties.Class(), kUnit.mainNs);
    WriteChild(writer, u"Properties", FProperties, false);
}

void T__ROOT__::Clear() {
    FRootAttributes.Clear();
    TXPGBase::Clear();
}

void TCT_Vstream::Clear() {
    // The text is moved aside and put back, so it survives whatever the base Clear empties.
    UnicodeString content = std::move(FContent);
    TXPGBase::Clear();
    FContent = std::move(content);
}

void TCT_Cf::Clear() {
    UnicodeString content = std::move(FContent);
    TXPGBase::Clear();
    FContent = std::move(content);
}

// The reader keeps the addresses of FErrors and FRoot. FRoot is declared before FReader, so it is
// built first and destroyed last.
TXPGDocDocPropsApp::TXPGDocDocPropsApp() : FRoot(this), FReader(&FErrors, &FRoot, kUnit.mainNs) {}

TXPGDocDocPropsApp::~TXPGDocDocPropsApp() = default;

void TXPGDocDocPropsApp::SaveToStream(TStream& stream) {
    // The order matters: the writer gets its stream, CheckAssigned marks what is set, and only
    // then does Write rely on those marks.
    FWriter.SaveToStream(stream);
    FRoot.CheckAssigned();
    FRoot.Write(FWriter);
}

void TXPGDocDocPropsApp::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmCreate);
    SaveToStream(file);
    // Reached only when the whole document was written; an exception in SaveToStream skips it.
    file.Commit();
}

void TXPGDocDocPropsApp::LoadFromStream(TStream& stream) {
    // Puts the reader back at the root, so that a load which stopped inside a nested element does
    // not decide where this one begins.
    FReader.Reset(&FRoot);
    FReader.LoadFromStream(stream);
}

void TXPGDocDocPropsApp::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    LoadFromStream(file);
}

} // namespace xpgParseDocPropsApp
