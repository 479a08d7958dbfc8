// The report template: defaults, copying, theme colours, the property list
// and the XML form. Building the report is in exporter_build.cpp.
#include "report/exporter/exporter.h"

#include <exception>
#include <string>

#include "base/color_contrast.h"
#include "platform/win/code_page.h"
#include "report/objects/info.h"
#include "report/utils/text.h"

namespace exporter {

namespace {

// Background colours by theme and level (Windows colour values).
constexpr uint32_t background_colors[5][8] = {
    {0xFFFFFF, 0xDEF1EB, 0xBCE4D8, 0x9BD7C4, 0x75BBA4, 0x3C9376, 0x28624F, 0x0F4433}, // green
    {0xFFFFFF, 0xF1E6DC, 0xE4CCB8, 0xD7B395, 0xB88D6A, 0x926036, 0x624024, 0x0D2542}, // blue
    {0xFFFFFF, 0xDBDCF2, 0xB7B8E6, 0x9496DA, 0x696BBB, 0x343696, 0x232563, 0x0A0C3B}, // red
    {0xFFFFFF, 0xD9E9FD, 0xB4D5FC, 0x8FBFFA, 0x5399EF, 0x0A6BE2, 0x064797, 0x002F68}, // orange
    {0xFFFFFF, 0xF3EEDA, 0xE8DEB7, 0xDCCD92, 0xBEAD66, 0x9B8631, 0x675921, 0x423709}, // teal
};

// Set of both default columns. The leading blank belongs to the text: propertySetOf compares whole
// set texts with ==, so the same words without it would count as another set.
constexpr char16_t element_own_set[] = u" Element Specific";

// std::to_string yields only digits and a minus sign, so widening char by char is enough and no
// code page is involved.
UnicodeString decimal(int32_t value) {
    const std::string digits = std::to_string(value);
    return UnicodeString(digits.begin(), digits.end());
}

} // namespace

uint32_t themeBackgroundColor(Theme theme, int level) {
    const int index = static_cast<int>(theme);
    // read casts whatever number the file holds to Theme, so a theme of 7 can arrive here; without
    // this test it would index past the five rows of the table.
    if (index < 0 || index > 4) return xls::NoColor;
    // Negative levels take level 0 as well. Grouping asks for up to two levels above its depth:
    // with six grouping columns the outermost depth is 6, its heavy border asks for level 8 and
    // gets level 0, white.
    return background_colors[index][level >= 0 && level <= 7 ? level : 0];
}

uint32_t themeTextColor(Theme theme, int level) {
    const uint32_t background = themeBackgroundColor(theme, level);
    // No colour is drawn white.
    return readable_text_color(background == xls::NoColor ? 0xFFFFFF : background);
}

// Gradient cells get their text colour here; theme levels go through readable_text_color instead.
uint32_t contrastTextColor(uint32_t background) {
    // Windows colour values hold red in the lowest byte: 0x3C9376 is red 118, green 147, blue 60.
    const double red = background & 0xFF, green = (background >> 8) & 0xFF,
                 blue = (background >> 16) & 0xFF;
    // For 0x3C9376 the sum is 128.4, or 0.504 of 255, which just gives black; 0x926036 comes to
    // 0.35 and gives white. Exactly 0.5 counts as dark.
    return (0.299 * red + 0.587 * green + 0.114 * blue) / 255 > 0.5 ? 0 : 0xFFFFFF;
}

// The options get their defaults from the member initialisers in the header; only the columns need
// code.
Exporter::Exporter() {
    createDefaultColumns();
}

Exporter::~Exporter() {
    // The rows point into the sheet, and the column lookups into the columns.
    rowMap.clear();
    rows.clear();
}

// A fresh template with default columns, not a copy of this one; copyFrom does the copying.
std::unique_ptr<library::Object> Exporter::create() const {
    return std::make_unique<Exporter>();
}

void Exporter::createDefaultColumns() {
    columns.clear();
    // One grouping column gives the default report a single level of group rows, one for each
    // distinct IfcEntity value.
    columns.add(std::make_unique<Column>(element_own_set, u"IfcEntity", Type::Property))->grouping =
        true;
    columns.add(std::make_unique<Column>(element_own_set, u"Name", Type::Property));
}

// The same defaults stand in the header's member initialisers and in read. Change all three
// together, or a file without the attribute loads differently from a new template.
void Exporter::restoreDefaultSettings() {
    summaryOnTop = true;
    extraSpacing = false;
    useThemeColors = true;
    useUserColors = true;
    addColumnCount = true;
    distinct = false;
    theme = Theme::Green;
    addView = false;
    view = View::Oblique;
    viewsOnSeparateSheet = false;
    needRefresh = true;
}

void Exporter::copyFrom(const Exporter& other) {
    if (&other == this) return;
    name = other.name;
    guid = other.guid;
    selector.copyFrom(other.selector);
    columns.copyFrom(other.columns);
    summaryOnTop = other.summaryOnTop;
    addColumnCount = other.addColumnCount;
    extraSpacing = other.extraSpacing;
    useThemeColors = other.useThemeColors;
    useUserColors = other.useUserColors;
    distinct = other.distinct;
    theme = other.theme;
    addView = other.addView;
    view = other.view;
    numberColumnWidth = 0;
    needRefresh = true;
}

bool Exporter::loadWholeFile(const UnicodeString& path, cpp::PluginBase* plugin) {
    Exporter read;
    bool loaded = false;
    // A std::exception and a plain false end the same way: the message if there is a plug-in, then
    // false, with this template untouched.
    try {
        loaded = read.loadFromFile(path);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        if (plugin) library::showLoadError(*plugin, read, "message.CantReadTemplateFile", path);
        return false;
    }
    copyFrom(read);
    // copyFrom leaves out the items from here on, so they are taken over one by one.
    selector.list.copyFlagsFrom(read.selector.list);
    selector.list.ids = read.selector.list.ids;
    viewsOnSeparateSheet = read.viewsOnSeparateSheet;
    timeStamp = read.timeStamp;
    return true;
}

void Exporter::loadPropertiesIfEmpty() {
    switch (selector.mode) {
    case predicate::Mode::Active:
    case predicate::Mode::Selected:
        break;
    case predicate::Mode::Custom:
        // A filled list is kept even if the selector has changed since; it must be emptied to be
        // listed anew.
        if (!properties.empty()) return;
        break;
    default:
        return;
    }
    // This overwrites objects, the list createRows walks; createSheet loads it again for itself.
    objectsInfo.getObjects(objects, selector);
    objectsInfo.getAllProperties(objects, properties);
}

// Members are assigned as they are read, so a throw part way leaves the earlier ones changed.
// loadWholeFile avoids this by reading into a separate Exporter.
void Exporter::read(TXMLNode* root) {
    // A document of another kind, or an empty "Exporter" element, is no
    // template: it is refused rather than read as one that changes nothing.
    const bool empty = root && root->AttributeCount() == 0 && root->ChildCount() == 0 &&
                       utils::trimText(root->Text()).empty();
    if (!root || root->NodeName() != getClassName() || empty)
        throw EXMLDocError("the document is no report template");
    summaryOnTop = getBoolValue(root, "SummaryOnTop", true);
    extraSpacing = getBoolValue(root, "ExtraSpacing", false);
    useThemeColors = getBoolValue(root, "UseColors", true);
    useUserColors = getBoolValue(root, "UseUserColors", true);
    addColumnCount = getBoolValue(root, "AddColumnCount", true);
    distinct = getBoolValue(root, "Distinct", false);
    const UnicodeString* themeText = root->FindAttribute("Theme");
    theme = themeText ? static_cast<Theme>(XmlToInt32(*themeText)) : Theme::Green;
    addView = getBoolValue(root, "AddView", false);
    const UnicodeString* viewText = root->FindAttribute("View");
    view = viewText ? static_cast<View>(XmlToInt32(*viewText)) : View::Oblique;
    viewsOnSeparateSheet = getBoolValue(root, "ViewsOnSeparateSheet", false);
    if (const UnicodeString* text = root->FindAttribute("Guid")) {
        if (!win::string_to_guid(*text, guid))
            throw EXMLDocError("\"" + win::wide_to_utf8(*text) + "\" is no valid GUID");
    }
    if (const TXMLNode* nameNode = root->FindNode("Name")) name = nameNode->Text();
    selector.readAsChild(root);
    columns.readAsChild(root);
    needRefresh = true;
}

// Attribute names must match those in read, where a missing option silently takes its default.
// They can differ from the member names: useThemeColors is stored as "UseColors".
void Exporter::write(TXMLNode* root) const {
    root->SetAttribute("SummaryOnTop", predicate::boolText(summaryOnTop));
    root->SetAttribute("ExtraSpacing", predicate::boolText(extraSpacing));
    root->SetAttribute("UseColors", predicate::boolText(useThemeColors));
    root->SetAttribute("UseUserColors", predicate::boolText(useUserColors));
    root->SetAttribute("AddColumnCount", predicate::boolText(addColumnCount));
    root->SetAttribute("Distinct", predicate::boolText(distinct));
    // Stored as the enumerator's number, Orange as "3", so renumbering Theme or View would change
    // the meaning of saved templates.
    root->SetAttribute("Theme", decimal(static_cast<int32_t>(theme)));
    root->SetAttribute("Guid", win::guid_to_string(guid));
    root->SetAttribute("AddView", predicate::boolText(addView));
    root->SetAttribute("View", decimal(static_cast<int32_t>(view)));
    root->SetAttribute("ViewsOnSeparateSheet", predicate::boolText(viewsOnSeparateSheet));
    root->AddChild("Name")->SetText(name);
    selector.write(root->AddChild("Selector"));
    columns.write(root->AddChild("Columns"));
}

} // namespace exporter
