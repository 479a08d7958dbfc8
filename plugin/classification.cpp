#include "plugin/classification.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/win/logical_compare.h"
#include "plugin/values_cache.h"
#include "plugin_sdk/membership.h"
#include "plugin_sdk/viewer.h"
#include "report/utils/text.h"
#include "workbook/api/XLSWorksheet5.h"

const char16_t* const ClassificationHeaders[9] = {u"IfcEntity", u"IfcName",  u"IfcDescription",
                                                  u"IfcStorey", u"IfcLayer", u"IfcSystem",
                                                  u"IfcGroup",  u"IfcZone",  u"GUID"};

namespace {

constexpr uint32_t TagFontColor = 0x7F7F7F;
constexpr uint32_t HeaderFill = 0xDEDEDE;
constexpr int32_t HeaderColumnPixels = 250;

// The key by which merge joins references: the trimmed identification, or,
// for a reference without one, its trimmed name. The first character keeps
// the two kinds apart, so a reference named "B10" does not join the one
// whose code is "B10".
UnicodeString mergeKey(const ClassificationReferenceNode& node) {
    UnicodeString identification = get_str(node.reference.identification);
    if (!identification.empty()) return u'I' + identification;
    return u'N' + get_str(node.reference.name);
}

} // namespace

UnicodeString numberText(int64_t number) {
    std::string digits = std::to_string(number);
    return UnicodeString(digits.begin(), digits.end());
}

void FillSheet::fill_objects(const std::vector<uint64_t>& ids, TXLSWorksheet* sheet,
                             membership::Storeys* storeys, membership::Membership* membership) {
    sheet->SetAsString(0, 0, ClassificationTagV2);
    sheet->GetCell(0, 0)->SetFontColor(TagFontColor);
    for (int32_t col = 0; col < 9; ++col) {
        sheet->SetAsString(col, 1, ClassificationHeaders[col]);
        TXLSCell* cell = sheet->GetCell(col, 1);
        cell->SetFontStyle(Xc12FontStyleBit(xfsBold));
        cell->SetCellColorRGB(HeaderFill);
        sheet->GetColumns()->GetItems(col)->SetPixelWidth(HeaderColumnPixels);
    }
    sheet->SetAsString(9, 0, u"PropertySet");
    sheet->SetAsString(9, 1, u"Property");

    infos.assign(ids.size(), viewer::ObjectInfo{});
    infos2.assign(ids.size(), viewer::ObjectInfo2{});
    if (!ids.empty()) {
        get_object_info(pluginId, ids.data(), infos.data(), uint32_t(ids.size()));
        get_object_info2(pluginId, ids.data(), infos2.data(), uint32_t(ids.size()));
    }
    int32_t row = 2;
    for (size_t i = 0; i < ids.size(); ++i) {
        UnicodeString guid = get_str(infos2[i].guid);
        if (guid.empty()) continue;
        put(sheet, 0, row, get_str(infos[i].entity_type));
        put(sheet, 1, row, get_str(infos[i].name));
        put(sheet, 2, row, get_str(infos[i].description));
        put(sheet, 3, row, storeys ? storeys->GetStoreyName(infos2[i].storey) : u"");
        if (membership) {
            put(sheet, 4, row, membership->GetLayerNamesForObject(ids[i]));
            put(sheet, 5, row, membership->GetSystemNamesForObject(ids[i]));
            put(sheet, 6, row, membership->GetGroupNamesForObject(ids[i]));
            put(sheet, 7, row, membership->GetZoneNamesForObject(ids[i]));
        } else {
            for (int32_t col = 4; col < 8; ++col)
                sheet->SetAsString(col, row, u"");
        }
        put(sheet, 8, row, guid);
        ++row;
    }
}

void FillSheet::put(TXLSWorksheet* sheet, int32_t col, int32_t row, const UnicodeString& text) {
    if (text.size() <= utils::MaxCellText) {
        sheet->SetAsString(col, row, text);
        return;
    }
    // One long text must not stop the whole export: it is cut to fit, and
    // the cell named to the user.
    UnicodeString cut = text;
    utils::fitCellText(cut);
    sheet->SetAsString(col, row, cut);
    if (cut_cells) cut_cells->push_back(sheet->GetName() + u"!" + ColRowToRefStr(col, row));
}

bool compare_classification_reference(const ClassificationReferenceNode* a,
                                      const ClassificationReferenceNode* b) {
    const char16_t* left = a->reference.identification;
    const char16_t* right = b->reference.identification;
    if (!left) return right != nullptr;
    if (!right) return false;
    return win::StrCmpLogicalW(left, right) < 0;
}

void ReferenceSorter::add_children(std::stack<ClassificationReferenceNode*>& stack,
                                   const std::unordered_set<ClassificationReferenceNode*>& set) {
    references.assign(set.begin(), set.end());
    // A stable order among references that compare equal: their handles.
    std::sort(references.begin(), references.end(),
              [](const ClassificationReferenceNode* a, const ClassificationReferenceNode* b) {
                  if (compare_classification_reference(a, b)) return true;
                  if (compare_classification_reference(b, a)) return false;
                  return a->reference.handle < b->reference.handle;
              });
    for (auto it = references.rbegin(); it != references.rend(); ++it)
        stack.push(*it);
}

void merge(std::unordered_set<ClassificationReferenceNode*>& set) {
    // Walk in handle order so that which reference stays does not depend on
    // the set's hashing.
    std::vector<ClassificationReferenceNode*> nodes(set.begin(), set.end());
    std::sort(nodes.begin(), nodes.end(),
              [](const ClassificationReferenceNode* a, const ClassificationReferenceNode* b) {
                  return a->reference.handle < b->reference.handle;
              });
    std::unordered_map<UnicodeString, ClassificationReferenceNode*> first;
    std::unordered_set<ClassificationReferenceNode*> kept;
    // The objects each kept reference lists, once it takes others'.
    std::unordered_map<ClassificationReferenceNode*, std::unordered_set<uint64_t>> listed;
    for (ClassificationReferenceNode* node : nodes) {
        auto [found, inserted] = first.emplace(mergeKey(*node), node);
        if (inserted) {
            kept.insert(node);
            continue;
        }
        ClassificationReferenceNode* target = found->second;
        auto [objects, fresh] = listed.try_emplace(target);
        if (fresh) objects->second.insert(target->objects.begin(), target->objects.end());
        for (uint64_t id : node->objects)
            if (objects->second.insert(id).second) target->objects.push_back(id);
        node->objects.clear();
        for (ClassificationReferenceNode* child : node->children)
            if (child != target) target->children.insert(child);
        node->children.clear();
    }
    set = std::move(kept);
}

UnicodeString filter_name(const UnicodeString& text) {
    UnicodeString result;
    for (char16_t c : text)
        if (UnicodeStringView(u"\"*/:<>?\\|").find(c) == UnicodeStringView::npos) result += c;
    return result;
}

UnicodeString replaceInvalidSheetNameChars(const UnicodeString& text) {
    UnicodeString result = text;
    for (char16_t& c : result)
        if (UnicodeStringView(u"*/:?[\\]").find(c) != UnicodeStringView::npos) c = u'_';
    return result;
}

namespace {

// The text cut to at most length code units, never through a character
// outside the basic plane (half of it would go into the file escaped, as
// "_xD83D_", a name longer than a sheet's).
UnicodeString cutWhole(const UnicodeString& text, size_t length) {
    if (text.size() <= length) return text;
    UnicodeString cut = text.substr(0, length);
    if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.pop_back();
    return cut;
}

} // namespace

UnicodeString validSheetName(const UnicodeString& text) {
    UnicodeString name = cutWhole(replaceInvalidSheetNameChars(text), MaxSheetNameLength);
    if (!name.empty() && name.front() == u'\'') name.front() = u'_';
    if (!name.empty() && name.back() == u'\'') name.back() = u'_';
    return name;
}

UnicodeString UsedNames::key(const UnicodeString& name) const {
    if (!ignoreCase) return name;
    // Folded as the workbook compares sheet names (its list refuses a name
    // that differs from another only in case, any letter's case).
    UnicodeString folded = name;
    for (char16_t& c : folded)
        c = win::to_upper(c);
    return folded;
}

void UsedNames::reserve(const UnicodeString& name) {
    used.insert(key(name));
}

UnicodeString UsedNames::unique(const UnicodeString& name) {
    UnicodeString base = maxLength ? cutWhole(name, maxLength) : name;
    UnicodeString candidate = base;
    for (int number = 2; used.count(key(candidate)); ++number) {
        UnicodeString suffix = u" (" + numberText(number) + u")";
        UnicodeString stem = base;
        if (maxLength && stem.size() + suffix.size() > maxLength)
            stem = cutWhole(base, maxLength > suffix.size() ? maxLength - suffix.size() : 0);
        candidate = stem + suffix;
    }
    used.insert(key(candidate));
    return candidate;
}
