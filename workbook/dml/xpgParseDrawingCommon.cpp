// The DrawingML classes that are more than their tables: the colour
// transforms (an ordered list of name and value pairs), the colour kinds
// that read them, the duotone's two colours and the path with its commands
// in document order.
#include "workbook/dml/xpgParseDrawingCommon.h"

#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/exception.h"
#include "platform/win/code_page.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12Colors5.h"
#include "workbook/model/Xc12Graphics.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"

namespace xpgParseDrawingCommon {

using namespace xpgPElement;

// A class without children or attributes takes what is inside its element
// and on it without a word: "<a:round foo=\"1\"/>" reads as "<a:round/>".
const TXpgUnit kUnit{.name = "xpgParseDrawingCommon",
                     .mainNs = xnsA,
                     .reportsUnknownValues = true,
                     .quietLeaves = true,
                     .mergesOnAssign = true};

// ---- the enumeration name table ------------------------------------------------------

namespace {

std::string LowerAscii(UnicodeStringView text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out += c < 0x80 ? char(c >= u'A' && c <= u'Z' ? c + 32 : c) : '?';
    return out;
}

struct TEnumNames {
    std::unordered_map<std::string, int32_t> Ordinals; // lower-cased name -> ordinal
    size_t Count = 0;

    void Add(const TXpgEnum& e) {
        for (uint16_t i = 0; i < e.count; ++i) {
            UnicodeString name = win::utf8_to_wide(e.prefix);
            UnicodeString text(e.texts[i]);
            if (!text.empty() && !e.rawKeys && text[0] >= u'a' && text[0] <= u'z')
                text[0] = char16_t(text[0] - 32);
            name += text;
            std::string key = LowerAscii(name);
            if (Ordinals.count(key)) key += '1';
            if (Ordinals.emplace(key, int32_t(i)).second) ++Count;
        }
    }
};

// The enumerations other units registered, in their order, and whether the
// table holds them yet: units register theirs as the program starts, and
// the table is made when a name is first looked up, so that a program that
// never looks one up never makes it.
struct TEnumTable {
    std::mutex Lock;
    TEnumNames Names;
    std::vector<std::pair<const TXpgEnum* const*, size_t>> Registered;
    bool Filled = false;
};

TEnumTable& EnumTable() {
    static TEnumTable table;
    return table;
}

// The table filled (this unit's enumerations, then the registered ones);
// the caller holds the table's lock.
TEnumNames& FilledNames(TEnumTable& table) {
    if (!table.Filled) {
        for (const TXpgEnum* e : AllEnums)
            table.Names.Add(*e);
        for (const auto& [enums, count] : table.Registered)
            for (size_t i = 0; i < count; ++i)
                table.Names.Add(*enums[i]);
        table.Registered.clear();
        table.Filled = true;
    }
    return table.Names;
}

} // namespace

void AddEnums() {
    TEnumTable& table = EnumTable();
    std::lock_guard lock(table.Lock);
    FilledNames(table);
}

void RegisterEnums(const TXpgEnum* const* enums, size_t count) {
    TEnumTable& table = EnumTable();
    std::lock_guard lock(table.Lock);
    if (!table.Filled) {
        table.Registered.emplace_back(enums, count);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        table.Names.Add(*enums[i]);
}

size_t EnumNameCount() {
    TEnumTable& table = EnumTable();
    std::lock_guard lock(table.Lock);
    return FilledNames(table).Count;
}

int32_t TXPGBase::StrToEnum(UnicodeStringView name) const {
    TEnumTable& table = EnumTable();
    std::unique_lock lock(table.Lock);
    const auto& ordinals = FilledNames(table).Ordinals;
    auto it = ordinals.find(LowerAscii(name));
    if (it == ordinals.end())
        throw VURORException("Can not find enum \"" + win::wide_to_utf8(UnicodeString(name)) +
                             "\"");
    return it->second;
}

namespace {

// The transforms a colour can carry, each written "a:" + name with "val".
constexpr xpgPElement::TXpgElementName kTransforms[] = {
    XpgN(xnsA, "tint", u"a:tint"),         XpgN(xnsA, "shade", u"a:shade"),
    XpgN(xnsA, "comp", u"a:comp"),         XpgN(xnsA, "inv", u"a:inv"),
    XpgN(xnsA, "gray", u"a:gray"),         XpgN(xnsA, "alpha", u"a:alpha"),
    XpgN(xnsA, "alphaOff", u"a:alphaOff"), XpgN(xnsA, "alphaMod", u"a:alphaMod"),
    XpgN(xnsA, "hue", u"a:hue"),           XpgN(xnsA, "hueOff", u"a:hueOff"),
    XpgN(xnsA, "hueMod", u"a:hueMod"),     XpgN(xnsA, "sat", u"a:sat"),
    XpgN(xnsA, "satOff", u"a:satOff"),     XpgN(xnsA, "satMod", u"a:satMod"),
    XpgN(xnsA, "lum", u"a:lum"),           XpgN(xnsA, "lumOff", u"a:lumOff"),
    XpgN(xnsA, "lumMod", u"a:lumMod"),     XpgN(xnsA, "red", u"a:red"),
    XpgN(xnsA, "redOff", u"a:redOff"),     XpgN(xnsA, "redMod", u"a:redMod"),
    XpgN(xnsA, "green", u"a:green"),       XpgN(xnsA, "greenOff", u"a:greenOff"),
    XpgN(xnsA, "greenMod", u"a:greenMod"), XpgN(xnsA, "blue", u"a:blue"),
    XpgN(xnsA, "blueOff", u"a:blueOff"),   XpgN(xnsA, "blueMod", u"a:blueMod"),
    XpgN(xnsA, "gamma", u"a:gamma"),       XpgN(xnsA, "invGamma", u"a:invGamma"),
};

UnicodeString Decimal(int32_t value) {
    return XmlIntToStr(value);
}

double Clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

} // namespace

// ---- colour transforms ------------------------------------------------------------

bool TEG_ColorTransform::ReadTransform(TXpgElementReader& reader) {
    for (const xpgPElement::TXpgElementName& name : kTransforms) {
        if (!reader.Matches(name)) continue;
        TColorTransformItem item;
        item.Name = UnicodeString(name.qname + 2);
        // The value is the first attribute's, whatever its name.
        if (reader.Attributes().Count() > 0) {
            int32_t v = 0;
            item.Value = XpgTryParseInt(reader.Attributes().Value(0), v) ? v : 0;
            item.HasValue = true;
        }
        FItems.push_back(std::move(item));
        return true;
    }
    return false;
}

int TEG_ColorTransform::CheckAssigned() {
    FAssigneds = FItems.empty() ? 0 : xaElements;
    return int(FItems.size());
}

void TEG_ColorTransform::Clear() {
    FAssigneds = 0;
    FItems.clear();
}

void TEG_ColorTransform::Write(TXpgWriteXML& writer) {
    for (const TColorTransformItem& item : FItems) {
        if (item.HasValue) writer.AddAttribute(u"val", Decimal(item.Value));
        writer.SimpleTag(u"a:" + item.Name);
    }
}

void TEG_ColorTransform::Assign(const TXpgElement& other) {
    TXPGBase::Assign(other);
    FItems = static_cast<const TEG_ColorTransform&>(other).FItems;
}

int TEG_ColorTransform::Find(UnicodeStringView name) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name == name) return int(i);
    return -1;
}

int32_t TEG_ColorTransform::GetAsInteger(UnicodeStringView name) const {
    int i = Find(name);
    return i < 0 ? 0 : FItems[size_t(i)].Value;
}

double TEG_ColorTransform::GetAsDouble(UnicodeStringView name) const {
    int i = Find(name);
    return i < 0 ? std::nan("") : double(FItems[size_t(i)].Value);
}

void TEG_ColorTransform::GetNameValue(int index, UnicodeString& name, int32_t& value) const {
    if (index < 0 || size_t(index) >= FItems.size())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    name = FItems[size_t(index)].Name;
    value = FItems[size_t(index)].Value;
}

void TEG_ColorTransform::SetAsInteger(UnicodeStringView name, int32_t value) {
    int i = Find(name);
    if (i < 0) {
        ReadAddValue(name, value);
        return;
    }
    FItems[size_t(i)].Value = value;
    FItems[size_t(i)].HasValue = true;
}

void TEG_ColorTransform::SetAsDouble(UnicodeStringView name, double value) {
    // The default rounding mode takes halves to the even neighbour.
    SetAsInteger(name, int32_t(std::nearbyint(value)));
}

void TEG_ColorTransform::ReadAddValue(UnicodeStringView name, int32_t value) {
    FItems.push_back({UnicodeString(name), value, true});
}

int32_t TEG_ColorTransform::HashA(UnicodeStringView text) {
    int32_t sum = 0;
    for (char16_t c : text)
        sum += c;
    return sum;
}

uint32_t TEG_ColorTransform::Apply(uint32_t color) const {
    double h = 0, l = 0, s = 0;
    RGBToHLS(color, h, l, s);
    for (const TColorTransformItem& item : FItems) {
        if (!item.HasValue) continue;
        double x = item.Value / 100000.0;
        const UnicodeString& n = item.Name;
        if (n == u"hue")
            h = x;
        else if (n == u"hueOff")
            h += x;
        else if (n == u"hueMod")
            h *= x;
        else if (n == u"sat")
            s = x;
        else if (n == u"satOff")
            s += x;
        else if (n == u"satMod")
            s *= x;
        else if (n == u"lum")
            l = x;
        else if (n == u"lumOff")
            l += x;
        else if (n == u"lumMod")
            l *= x;
    }
    // Hue goes round the circle; lightness and saturation stop at their ends.
    h -= std::floor(h);
    return HLSToRGB(h, Clamp01(l), Clamp01(s));
}

// ---- colour kinds --------------------------------------------------------------------

#define XPG_COLOR_READS_TRANSFORMS(Class)                                                          \
    TXpgElement* Class::HandleElement(TXpgElementReader& reader) {                                 \
        if (FA_EG_ColorTransform.ReadTransform(reader)) return nullptr;                            \
        return TXPGBase::HandleElement(reader);                                                    \
    }
XPG_COLOR_READS_TRANSFORMS(TCT_ScRgbColor)
XPG_COLOR_READS_TRANSFORMS(TCT_SRgbColor)
XPG_COLOR_READS_TRANSFORMS(TCT_HslColor)
XPG_COLOR_READS_TRANSFORMS(TCT_SystemColor)
XPG_COLOR_READS_TRANSFORMS(TCT_SchemeColor)
XPG_COLOR_READS_TRANSFORMS(TCT_PresetColor)
#undef XPG_COLOR_READS_TRANSFORMS

int TCT_SRgbColor::CheckAssigned() {
    const int count = TXPGBase::CheckAssigned();
    if (FVal != -16) return count;
    // Without its value the colour is not written, transforms or not.
    FAssigneds = 0;
    return 0;
}

void TCT_ScRgbColor::SetRGB(uint32_t color) {
    auto channel = [](uint32_t c) { return int32_t(std::lround((c & 0xFF) * 100000.0 / 255.0)); };
    FR = channel(color >> 16);
    FG = channel(color >> 8);
    FB = channel(color);
}

uint32_t TCT_ScRgbColor::GetRGB() const {
    auto byte = [](int32_t v) { return uint32_t(std::lround(v / 100000.0 * 255.0)); };
    return byte(FR) * 65536 + byte(FG) * 256 + byte(FB);
}

void TCT_HslColor::SetHSL(uint32_t hsl) {
    FHue = int32_t((hsl >> 16) & 0xFF);
    FSat = int32_t((hsl >> 8) & 0xFF);
    FLum = int32_t(hsl & 0xFF);
}

uint32_t TCT_HslColor::GetHSL() const {
    return uint32_t(FHue) * 65536 + uint32_t(FSat) * 256 + uint32_t(FLum);
}

TXpgElement* TCT_DuotoneEffect::HandleElement(TXpgElementReader& reader) {
    // The first colour goes into the first choice, the second into the second.
    if (!FA_EG_ColorChoice.Empty()) return FA_EG_ColorChoice2.HandleElement(reader);
    return TXPGBase::HandleElement(reader);
}

// ---- paths ---------------------------------------------------------------------------

namespace {

struct PathCommand {
    xpgPElement::TXpgElementName name;
    const TXpgClass& (*cls)();
    TXpgElement* (*make)(TXPGDocBase* doc);
};

template <class T> TXpgElement* Make(TXPGDocBase* doc) {
    return new T(doc);
}

const PathCommand kCommands[] = {
    {XpgN(xnsA, "close", u"a:close"), &TCT_Path2DClose::StaticClass, &Make<TCT_Path2DClose>},
    {XpgN(xnsA, "moveTo", u"a:moveTo"), &TCT_Path2DMoveTo::StaticClass, &Make<TCT_Path2DMoveTo>},
    {XpgN(xnsA, "lnTo", u"a:lnTo"), &TCT_Path2DLineTo::StaticClass, &Make<TCT_Path2DLineTo>},
    {XpgN(xnsA, "arcTo", u"a:arcTo"), &TCT_Path2DArcTo::StaticClass, &Make<TCT_Path2DArcTo>},
    {XpgN(xnsA, "quadBezTo", u"a:quadBezTo"), &TCT_Path2DQuadBezierTo::StaticClass,
     &Make<TCT_Path2DQuadBezierTo>},
    {XpgN(xnsA, "cubicBezTo", u"a:cubicBezTo"), &TCT_Path2DCubicBezierTo::StaticClass,
     &Make<TCT_Path2DCubicBezierTo>},
};

} // namespace

const xpgPElement::TXpgElementName& TCT_Path2D::CommandName(const TXpgElement& command) {
    for (const PathCommand& c : kCommands)
        if (&c.cls() == &command.Class()) return c.name;
    throw Exception(std::string("Not a path command: ") + command.Class().name);
}

TXpgElement* TCT_Path2D::AddCommand(UnicodeStringView qname) {
    for (const PathCommand& c : kCommands) {
        if (qname != c.name.qname) continue;
        FObjects.emplace_back(c.make(static_cast<TXPGDocBase*>(FOwner)));
        return FObjects.back().get();
    }
    throw Exception("Not a path command: " + win::wide_to_utf8(UnicodeString(qname)));
}

TXpgElement* TCT_Path2D::HandleElement(TXpgElementReader& reader) {
    for (const PathCommand& c : kCommands) {
        if (!reader.Matches(c.name)) continue;
        FObjects.emplace_back(c.make(static_cast<TXPGDocBase*>(FOwner)));
        FObjects.back()->FAssigneds = xaRead;
        return FObjects.back().get();
    }
    return TXPGBase::HandleElement(reader);
}

int TCT_Path2D::CheckAssigned() {
    int sum = TXPGBase::CheckAssigned();
    int commands = 0;
    // Every command is content, also one without points ("a:close").
    for (auto& command : FObjects)
        commands += std::max(1, command->CheckAssigned());
    if (commands > 0) FAssigneds |= xaElements;
    return sum + commands;
}

void TCT_Path2D::Clear() {
    TXPGBase::Clear();
    FObjects.clear();
}

void TCT_Path2D::Write(TXpgWriteXML& writer) {
    // Every command with start and end tag: a move or line without its
    // point still writes an empty point.
    for (auto& command : FObjects)
        WriteChild(writer, CommandName(*command).qname, *command, true);
}

void TCT_Path2D::Assign(const TXpgElement& other) {
    TXPGBase::Assign(other);
    FObjects.clear();
    for (const auto& command : static_cast<const TCT_Path2D&>(other).FObjects)
        AddCommand(CommandName(*command).qname)->Assign(*command);
}

// ---- relationships of the drawing read or written ---------------------------------

namespace {

// Whether the document is read from or written into a package: relationship
// ids then name relationships of the part being read, or the ones this save
// makes.
bool WritesPackage(const TXPGDocBase& doc) {
    return doc.FGrManager && doc.FGrManager->FXLSOPC;
}

// The drawing (or chart) being read from or written into the package, which
// owns the relationships of what it shows.
TOPCItem* PackageOwner(const TXPGDocBase& doc) {
    TOPC_XLSX& opc = *doc.FGrManager->FXLSOPC;
    return opc.FCurrChart ? opc.FCurrChart : opc.FCurrDrawing;
}

} // namespace

TOPCItem* XpgReadRelationship(const TXPGDocBase& doc, const UnicodeString& id) {
    if (id.empty() || !WritesPackage(doc)) return nullptr;
    TOPCItem* owner = PackageOwner(doc);
    return owner ? owner->Find(id) : nullptr;
}

TOPCItem* XpgWriteOwner(const TXPGDocBase& doc) {
    return WritesPackage(doc) ? PackageOwner(doc) : nullptr;
}

UnicodeString XpgWriteLink(const TXPGDocBase& doc, const UnicodeString& type,
                           const UnicodeString& target) {
    TOPCItem* owner = XpgWriteOwner(doc);
    if (!owner || target.empty()) return UnicodeString();
    // A place in the workbook ("#Sheet!A1") is named as the producers do: a
    // relationship without a part of its own.
    if (target[0] == u'#') return owner->AddNew(type, target)->GetId();
    return doc.FGrManager->FXLSOPC->ItemCreateExternal(owner, type, target)->GetId();
}

// ---- blip -----------------------------------------------------------------------------

void TCT_Blip::AssignAttributes(const TXpgTagAttributes& attributes) {
    TXPGBase::AssignAttributes(attributes);
    const auto& doc = *static_cast<TXPGDocBase*>(FOwner);
    // A linked picture: the address its relationship names.
    if (TOPCItem* link = XpgReadRelationship(doc, FR_Link))
        if (link->FTargetMode == otmExternal) FLinkTarget = link->GetTarget();
    // The image read with the drawing under this relationship id.
    TXc12GraphicManager* manager = doc.FGrManager;
    if (FR_Embed.empty() || !manager || !manager->FImages) return;
    UnicodeString sheetId;
    if (manager->FXLSOPC && manager->FXLSOPC->FCurrSheet)
        sheetId = manager->FXLSOPC->FCurrSheet->GetId();
    FImage = manager->FImages->FindByRId(sheetId, FR_Embed);
}

// ---- hyperlink ------------------------------------------------------------------------

void TCT_Hyperlink::AssignAttributes(const TXpgTagAttributes& attributes) {
    // Attributes a link does not know are passed over without a report.
    TXpgPErrors& errors = FOwner->FErrors;
    TXpgPErrors::TErrorEvent event = std::move(errors.FErrorEvent);
    const UnicodeString text = errors.FErrorText;
    errors.FErrorEvent = nullptr;
    try {
        TXPGBase::AssignAttributes(attributes);
    } catch (...) {
        errors.FErrorEvent = std::move(event);
        throw;
    }
    errors.FErrorEvent = std::move(event);
    errors.FErrorText = text;
    // Read with a drawing of a package: the address the relationship names.
    if (TOPCItem* link = XpgReadRelationship(*static_cast<TXPGDocBase*>(FOwner), FR_Id))
        FTarget = link->GetTarget();
}

void TCT_Hyperlink::WriteAttributes(TXpgWriteXML& writer) {
    const auto& doc = *static_cast<TXPGDocBase*>(FOwner);
    // An id read with a drawing names a relationship of that file: in a new
    // package the link's address gets a relationship of its own.
    if (WritesPackage(doc)) FR_Id = XpgWriteLink(doc, opc_types::OfficeRel(u"hyperlink"), FTarget);
    TXPGBase::WriteAttributes(writer);
}

int TCT_Blip::CheckAssigned() {
    int sum = TXPGBase::CheckAssigned();
    const auto& doc = *static_cast<TXPGDocBase*>(FOwner);
    // The image or the link is the blip; ids read without either are kept
    // only where the relationships they name are kept too.
    bool package = WritesPackage(doc);
    int own = FImage ? 1 : 0;
    if (package ? !FLinkTarget.empty() : !FR_Link.empty()) ++own;
    if (!FImage && !package && !FR_Embed.empty()) ++own;
    if (own > 0) FAssigneds |= xaAttributes;
    return sum + own;
}

void TCT_Blip::AfterTag() {
    TXPGBase::AfterTag();
    const auto& doc = *static_cast<TXPGDocBase*>(FOwner);
    TXc12GraphicManager* manager = doc.FGrManager;
    if (!FA_ExtLst || !WritesPackage(doc) || !manager->FImages) return;
    // The images the extensions name, read with the drawing.
    UnicodeString sheetId;
    if (manager->FXLSOPC->FCurrSheet) sheetId = manager->FXLSOPC->FCurrSheet->GetId();
    const auto& extensions = FA_ExtLst->FA_EG_OfficeArtExtensionList.FA_ExtXpgList;
    for (int i = 0; i < extensions.Count(); ++i)
        XpgMapRelationshipIds(extensions.GetItems(i)->FAnyElements,
                              [&](const std::string& text) -> std::optional<std::string> {
                                  const UnicodeString id = win::utf8_to_wide(text);
                                  for (const auto& named : FExtImages)
                                      if (named.first == id) return text;
                                  if (TXc12GraphicImage* image =
                                          manager->FImages->FindByRId(sheetId, id))
                                      FExtImages.emplace_back(id, image);
                                  return text;
                              });
}

void TCT_Blip::WriteAttributes(TXpgWriteXML& writer) {
    const auto& doc = *static_cast<TXPGDocBase*>(FOwner);
    bool package = WritesPackage(doc);
    if (package && FA_ExtLst && !FExtImages.empty()) {
        // The ids of the extensions name the images this save writes.
        std::vector<std::pair<UnicodeString, TXc12GraphicImage*>> made;
        for (const auto& [id, image] : FExtImages)
            made.emplace_back(doc.FGrManager->SaveImageToOPC(image), image);
        auto& extensions = FA_ExtLst->FA_EG_OfficeArtExtensionList.FA_ExtXpgList;
        for (int i = 0; i < extensions.Count(); ++i) {
            TXpgKeptXml& kept = extensions.GetItems(i)->FAnyElements;
            kept.FXml = XpgMapRelationshipIds(
                kept, [&](const std::string& text) -> std::optional<std::string> {
                    const UnicodeString id = win::utf8_to_wide(text);
                    for (size_t k = 0; k < FExtImages.size(); ++k)
                        if (FExtImages[k].first == id && !made[k].first.empty())
                            return win::wide_to_utf8(made[k].first);
                    return text;
                });
        }
        for (size_t k = 0; k < made.size(); ++k)
            if (!made[k].first.empty()) FExtImages[k].first = made[k].first;
    }
    // The compression state describes the embedded image: a blip that
    // embeds none (only linked, or its image not found) is written without it.
    bool embeds = false;
    if (FImage && doc.FGrManager) {
        UnicodeString id =
            doc.FGrManager->FXLSOPC ? doc.FGrManager->SaveImageToOPC(FImage) : FR_Embed;
        if (!id.empty()) writer.AddAttribute(u"r:embed", id);
        embeds = !id.empty();
    } else if (!package && !FR_Embed.empty()) {
        writer.AddAttribute(u"r:embed", FR_Embed);
        embeds = true;
    }
    if (package && !FLinkTarget.empty()) {
        // A linked picture: an external relationship of the drawing.
        const UnicodeString id = XpgWriteLink(doc, opc_types::OfficeRel(u"image"), FLinkTarget);
        if (!id.empty()) writer.AddAttribute(u"r:link", id);
    } else if (!FR_Link.empty() && !package) {
        writer.AddAttribute(u"r:link", FR_Link);
    }
    if (embeds && FCstate != stbcNone)
        writer.AddAttribute(u"cstate", StrTST_BlipCompression[FCstate]);
}

void TCT_Blip::Clear() {
    // The image stays: a cleared blip still shows it.
    TXPGBase::Clear();
    FLinkTarget.clear();
    FExtImages.clear();
}

void TCT_Blip::Assign(const TXpgElement& other) {
    TXPGBase::Assign(other);
    const auto& blip = static_cast<const TCT_Blip&>(other);
    // The copy holds a reference of its own on the image.
    FImage = blip.FImage;
    if (FImage) FImage->IncRefCount();
    FLinkTarget = blip.FLinkTarget;
    FExtImages = blip.FExtImages;
}

// ---- effects, lines and shape properties -----------------------------------------------

void TCT_EffectReference::CopyTo(const TXPGBase& item) {
    FRef = static_cast<const TCT_EffectReference&>(item).FRef;
}

TCT_OfficeArtExtensionList* TCT_LineProperties::Create_ExtLst() {
    FA_ExtLst = std::make_unique<TCT_OfficeArtExtensionList>(static_cast<TXPGDocBase*>(FOwner));
    return FA_ExtLst.get();
}

void TEG_OfficeArtExtensionList::Assign(const TXpgElement& other) {
    // The source's extensions replace the list's own rather than join them:
    // two lists merged would hold the same extension twice. A source without
    // extensions leaves the list as it is.
    const auto& list = static_cast<const TEG_OfficeArtExtensionList&>(other);
    if (&list == this || list.FA_ExtXpgList.Count() == 0) return;
    FA_ExtXpgList.Clear();
    TXPGBase::Assign(other);
}

void TCT_LineProperties::Assign(const TXpgElement& other) {
    TXPGBase::Assign(other);
    // The source's extensions replace the line's own rather than join them:
    // two lists merged would hold the same extension twice.
    const auto& line = static_cast<const TCT_LineProperties&>(other);
    if (line.FA_ExtLst && &line != this) Create_ExtLst()->Assign(*line.FA_ExtLst);
}

int TCT_ShapeProperties::CheckAssigned() {
    // The mark of having been read lasts beyond the counting.
    const bool read = Available();
    int count = TXPGBase::CheckAssigned();
    if (read) FAssigneds |= xaRead;
    // The transform is written in every case: it counts 1 beside what it
    // holds (the counting gave it 1 only when it holds nothing).
    if (FA_Xfrm && FA_Xfrm->Assigned()) ++count;
    return count;
}

void TCT_ShapeProperties::Assign(const TXpgElement& other) {
    // The extension list is not copied.
    std::unique_ptr<TCT_OfficeArtExtensionList> extensions = std::move(FA_ExtLst);
    TXPGBase::Assign(other);
    FA_ExtLst = std::move(extensions);
}

// ---- text -----------------------------------------------------------------------------

namespace {

const xpgPElement::TXpgElementName kRun = XpgN(xnsA, "r", u"a:r");
const xpgPElement::TXpgElementName kBreak = XpgN(xnsA, "br", u"a:br");
const xpgPElement::TXpgElementName kField = XpgN(xnsA, "fld", u"a:fld");

// The member an item holds, with its element name.
TXpgElement* RunMember(const TEG_TextRun& item, const char16_t*& name) {
    if (item.FA_R) {
        name = kRun.qname;
        return item.FA_R.get();
    }
    if (item.FA_Br) {
        name = kBreak.qname;
        return item.FA_Br.get();
    }
    name = kField.qname;
    return item.FA_Fld.get();
}

} // namespace

TXpgElement* TCT_TextParagraph::HandleElement(TXpgElementReader& reader) {
    const bool run = reader.Matches(kRun), line = reader.Matches(kBreak),
               field = reader.Matches(kField);
    if (!run && !line && !field) return TXPGBase::HandleElement(reader);
    TEG_TextRun* item = FA_EG_TextRuns.Add();
    TXpgElement* member = run    ? static_cast<TXpgElement*>(item->Create_R())
                          : line ? static_cast<TXpgElement*>(item->Create_Br())
                                 : static_cast<TXpgElement*>(item->Create_Fldt());
    member->FAssigneds = xaRead;
    return member;
}

int TCT_TextParagraph::CheckAssigned() {
    int sum = TXPGBase::CheckAssigned();
    int runs = 0;
    const char16_t* name = nullptr;
    // Every item is content, also a break without properties.
    for (int i = 0; i < FA_EG_TextRuns.Count(); ++i)
        if (TXpgElement* member = RunMember(*FA_EG_TextRuns.GetItems(i), name))
            runs += std::max(1, member->CheckAssigned());
    if (runs > 0) FAssigneds |= xaElements;
    return sum + runs;
}

void TCT_TextParagraph::Clear() {
    TXPGBase::Clear();
    FA_EG_TextRuns.Clear();
}

void TCT_TextParagraph::Write(TXpgWriteXML& writer) {
    if (FA_PPr && FA_PPr->Assigned()) WriteChild(writer, u"a:pPr", *FA_PPr, false);
    const char16_t* name = nullptr;
    for (int i = 0; i < FA_EG_TextRuns.Count(); ++i)
        if (TXpgElement* member = RunMember(*FA_EG_TextRuns.GetItems(i), name))
            // A run always holds its text element.
            WriteChild(writer, name, *member, name == kRun.qname);
    if (FA_EndParaRPr && FA_EndParaRPr->Assigned())
        WriteChild(writer, u"a:endParaRPr", *FA_EndParaRPr, false);
}

TCT_RegularTextRun* TCT_TextParagraph::AppendText(const UnicodeString& text) {
    TCT_RegularTextRun* run = FA_EG_TextRuns.Add()->Create_R();
    run->FA_T = text;
    return run;
}

TCT_RegularTextRun* TCT_TextParagraph::AppendText(const UnicodeString& text, double size, bool bold,
                                                  bool italic, bool underline) {
    TCT_RegularTextRun* run = AppendText(text);
    TCT_TextCharacterProperties* props = run->Create_RPr();
    // The default rounding mode takes halves to the even neighbour.
    props->FSz = int32_t(std::nearbyint(size * 100));
    props->FB = bold;
    props->FBSet = true;
    props->FI = italic;
    props->FISet = true;
    if (underline) props->FU = sttutSng;
    return run;
}

void TCT_TextCharacterProperties::AssignFont(const TCT_TextCharacterProperties& source) {
    FSz = source.FSz;
    FB = source.FB;
    FBSet = source.FBSet;
    FI = source.FI;
    FISet = source.FISet;
    FU = source.FU;
    FStrike = source.FStrike;
    FKern = source.FKern;
    FCap = source.FCap;
    FSpc = source.FSpc;
    FNormalizeH = source.FNormalizeH;
    FNormalizeHSet = source.FNormalizeHSet;
    FBaseline = source.FBaseline;
    if (source.FA_Latin && !source.FA_Latin->FTypeface.empty())
        Create_Latin()->FTypeface = source.FA_Latin->FTypeface;
}

void TEG_TextRun::ConvertToRun() {
    if (FA_R) return;
    std::unique_ptr<TCT_TextCharacterProperties> props;
    if (FA_Br) props = std::move(FA_Br->FA_RPr);
    Create_R()->FA_RPr = std::move(props); // frees the break or field
}

void TEG_TextRun::ConvertToBreak() {
    if (FA_Br) return;
    std::unique_ptr<TCT_TextCharacterProperties> props;
    if (FA_R) props = std::move(FA_R->FA_RPr);
    Create_Br()->FA_RPr = std::move(props);
}

UnicodeString TCT_TextBody::GetPlainText() const {
    UnicodeString text;
    for (int p = 0; p < FA_PXpgList.Count(); ++p) {
        const TEG_TextRunXpgList& runs = FA_PXpgList.GetItems(p)->FA_EG_TextRuns;
        for (int i = 0; i < runs.Count(); ++i)
            if (const TEG_TextRun* item = runs.GetItems(i); item->FA_R) text += item->FA_R->FA_T;
    }
    return text;
}

void TCT_TextBody::SetPlainText(const UnicodeString& text) {
    FA_PXpgList.Clear();
    FA_PXpgList.Add()->AppendText(text);
}

double TCT_TextBody::MaxFontHeight() const {
    int32_t largest = 0;
    for (int p = 0; p < FA_PXpgList.Count(); ++p) {
        const TEG_TextRunXpgList& runs = FA_PXpgList.GetItems(p)->FA_EG_TextRuns;
        for (int i = 0; i < runs.Count(); ++i) {
            const TEG_TextRun* item = runs.GetItems(i);
            // A size of 1000 points or more is no size (the mark of "not set" among them).
            if (item->FA_R && item->FA_R->FA_RPr && item->FA_R->FA_RPr->FSz < 100000)
                largest = std::max(largest, item->FA_R->FA_RPr->FSz);
        }
    }
    return largest / 100.0;
}

// ---- shapes in either drawing namespace ---------------------------------------------------

namespace {

// A part of a shape met under the chart drawing's namespace: the child of
// the same local name that the tables know under the sheet drawing's.
TXpgElement* DrawingChild(TXpgElement& element, TXpgElementReader& reader) {
    if (reader.ElementNs() != xnsCdr) return nullptr;
    const TXpgClass& c = element.Class();
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        if (d.name.ns != xnsXdr || d.kind != xckLazy || reader.LocalName() != d.name.local)
            continue;
        TXpgElement* child = d.element(element, true);
        child->FAssigneds = xaRead;
        return child;
    }
    return nullptr;
}

// The children as the shared writer writes them (all are on-demand ones),
// with their names in the document's drawing prefix.
struct TDrawingChild {
    UnicodeString Name;
    TXpgElement* Child; // none: an empty element without attributes
    bool Always;
};
std::vector<TDrawingChild> DrawingChildren(TXpgElement& element, const UnicodeString& ns) {
    std::vector<TDrawingChild> out;
    const TXpgClass& c = element.Class();
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        TXpgElement* child = d.element(element, false);
        const bool always = (d.flags & xcfWriteAlways) != 0;
        const bool empty = (d.flags & xcfWriteEmptyAbsent) != 0;
        if (!child && always) child = d.element(element, true);
        if (empty && child && !child->Assigned()) child = nullptr;
        if (!empty && (!child || !(child->Assigned() || always))) continue;
        UnicodeString name(d.name.qname);
        if (d.name.ns == xnsXdr && !ns.empty()) name = ns + name.substr(name.find(u':'));
        out.push_back({name, child, always || empty});
    }
    return out;
}

} // namespace

TXpgElement* TCT_ShapeNonVisual::HandleElement(TXpgElementReader& reader) {
    // Only the names of the document's own drawing namespace are its parts,
    // or those of the chart drawing's when the part was read under them.
    const bool chartDrawing =
        FChartDrawingNames || static_cast<TXPGDocBase*>(FOwner)->FNS == u"cdr";
    if (chartDrawing) {
        if (TXpgElement* child = DrawingChild(*this, reader)) return child;
        ReportUnknownElement(reader);
        return nullptr;
    }
    return TXPGBase::HandleElement(reader);
}

namespace {

void WriteDrawingChildren(TXpgElement& element, TXpgWriteXML& writer, const UnicodeString& ns) {
    for (const TDrawingChild& c : DrawingChildren(element, ns)) {
        if (c.Child)
            TXPGBase::WriteChildOf(writer, c.Name, *c.Child, c.Always);
        else
            writer.SimpleTag(c.Name);
    }
}

} // namespace

void TCT_ShapeNonVisual::Write(TXpgWriteXML& writer) {
    WriteDrawingChildren(*this, writer, static_cast<TXPGDocBase*>(FOwner)->FNS);
}

TXpgElement* TCT_Shape::HandleElement(TXpgElementReader& reader) {
    if (TXpgElement* child = DrawingChild(*this, reader)) {
        if (child == FNvSpPr.get()) FNvSpPr->FChartDrawingNames = true;
        return child;
    }
    return TXPGBase::HandleElement(reader);
}

void TCT_Shape::Write(TXpgWriteXML& writer) {
    WriteDrawingChildren(*this, writer, static_cast<TXPGDocBase*>(FOwner)->FNS);
}

} // namespace xpgParseDrawingCommon
