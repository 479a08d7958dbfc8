/*
 * Carries a workbook's package data through loading and saving. Loading opens the package, then
 * takes the content types, the core properties and the theme, which is both filed as a kept part
 * and read for its colours. Saving starts with BeginSaveToStream and ends with CommitSaveToStream,
 * which adds the kept parts and closes the package; other parts have to be added in between. FOPC
 * serves both directions, so starting a save clears what was open for reading.
 */
#include "workbook/model/Xc12FileData5.h"

#include "platform/win/code_page.h"

using xpgParseContentType::TXPGDocContentType;

TXc12FileData::TXc12FileData()
    : FContentType(std::make_unique<TXPGDocContentType>()),
      FDocPropsCore(std::make_unique<TXpgSimpleDOM>()),
      FDocPropsApp(std::make_unique<xpgParseDocPropsApp::TXPGDocDocPropsApp>()),
      FOPC(std::make_unique<TOPC_XLSX>()) {
    SetDefaultData();
}

TXc12FileData::~TXc12FileData() = default;

UnicodeString TXc12FileData::DefaultDocPropsCoreText() {
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r"
           u"<cp:coreProperties "
           u"xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           u"xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           u"xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           u"xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
           u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r"
           u"  <dc:creator></dc:creator>\r"
           u"  <cp:lastModifiedBy></cp:lastModifiedBy>\r"
           u"  <dcterms:created "
           u"xsi:type=\"dcterms:W3CDTF\">2000-01-01T12:00:00Z</dcterms:created>\r"
           u"  <dcterms:modified "
           u"xsi:type=\"dcterms:W3CDTF\">2000-01-01T12:00:00Z</dcterms:modified>\r"
           u"</cp:coreProperties>";
}

void TXc12FileData::SetDefaultData() {
    FDocPropsCore->LoadFromString(DefaultDocPropsCoreText());
}

// The core properties are emptied in place, so SetDefaultData comes last to refill them.
void TXc12FileData::Clear() {
    FContentType = std::make_unique<TXPGDocContentType>();
    FDocPropsCore->Clear();
    FDocPropsApp = std::make_unique<xpgParseDocPropsApp::TXPGDocDocPropsApp>();
    ClearSaved();
    FOPC->Clear();
    SetDefaultData();
}

void TXc12FileData::LoadFromStream(TStream& stream) {
    FOPC->OpenRead(stream, FUseAlternateZip);
    ReadContentTypes();
    ReadDocPropsCore();
    ReadTheme();
}

void TXc12FileData::ReadContentTypes() {
    // When the package gives no such stream, the content types held before stay.
    if (std::unique_ptr<TStream> types = FOPC->ReadContentType()) {
        FContentType = std::make_unique<TXPGDocContentType>();
        FContentType->LoadFromStream(*types);
    }
}

void TXc12FileData::ReadDocPropsCore() {
    if (std::unique_ptr<TStream> core = FOPC->ReadDocPropsCore())
        FDocPropsCore->LoadFromStream(*core);
}

void TXc12FileData::ReadTheme() {
    TOPCItem* item =
        FOPC->FWorkbook ? FOPC->FWorkbook->FindByType(opc_types::OfficeRel(u"theme")) : nullptr;
    std::unique_ptr<TStream> theme = FOPC->ReadTheme();
    if (!item || !theme) return;
    // The theme is the workbook's own (its fonts and colours beyond the ones
    // read here): it is kept and written back instead of the default theme.
    auto bytes = std::make_unique<TMemoryStream>();
    bytes->CopyFrom(*theme, theme->GetSize());
    bytes->SetPosition(0);
    // Overrides are looked up by absolute part name with a leading "/"; a negative position means
    // none, and the content type stays empty.
    int override = FOPC->ContentTypes().FindOverride(u"/" + item->AbsoluteTarget());
    UnicodeString content =
        override >= 0 ? FOPC->ContentTypes().GetItems(override)->FContentType : UnicodeString();
    TStream* data =
        FSavedWorkbook
            .Add(item->FType, item->GetTarget(), content, std::move(bytes), item->GetId())
            ->FData.get();
    // The theme is already kept at this point, so it is written back even without a colour table.
    if (!FColors) return;
    TXpgSimpleDOM dom;
    dom.LoadFromStream(*data);
    // Parsing moved the kept stream's position; it goes back to the start for the later write.
    data->SetPosition(0);
    for (int32_t i = 0; i < XC12_SCHEME_SIZE; ++i) {
        auto entry = TXc12ClrSchemeColor(i);
        UnicodeString path =
            u"a:theme/a:themeElements/a:clrScheme/a:" + UnicodeString(TXc12ClrSchemeColorName[i]);
        TXpgDOMNode* node = dom.Root()->Find(path, false);
        TXpgDOMNode* rgb = node ? node->Find(u"a:srgbClr", false) : nullptr;
        if (!rgb) continue; // system colours keep the table's value
        // The present colour is the fallback for val, so it has to be in the same RGB order:
        // "1F497D" is read as 0x1F497D and only then turned into a TColor.
        int32_t current = int32_t(FColors->SchemeColorRGB(entry) & 0xFFFFFF);
        uint32_t value = uint32_t(rgb->FAttributes.FindValueHexDef(u"val", current)) & 0xFFFFFF;
        FColors->SetSchemeColor(entry, RGBToTColor(value));
    }
}

// The lists of the previous save are emptied here, so LeaveOutSaved has an effect only when called
// after this. Ids are reserved before WriteDocPropsCore adds a part.
void TXc12FileData::BeginSaveToStream(TStream& stream) {
    FOPC->Clear();
    FWrittenParts.clear();
    FRenamedParts.clear();
    FLeftOut.clear();
    ReserveSavedIds();
    FOPC->OpenWrite(stream, FUseAlternateZip);
    FOPC->Zip()->SetCompressionLevel(FCompressionLevel);
    WriteDocPropsCore();
}

void TXc12FileData::WriteDocPropsCore() {
    TMemoryStream stream;
    FDocPropsCore->SaveToStream(stream);
    FOPC->AddDocPropsCore(stream);
}

void TXc12FileData::CommitSaveToStream() {
    // A kept theme goes out with WriteUnusedData; writing the default too would give the workbook
    // two.
    if (!FSavedWorkbook.FindByType(opc_types::OfficeRel(u"theme"))) WriteTheme();
    WriteUnusedData();
    FOPC->Close();
}

void TXc12FileData::WriteTheme() {
    TMemoryStream stream(win::wide_to_utf8(DefaultThemeText()));
    FOPC->AddTheme(stream, 1);
}
