// Building a report from a template and the loaded model: rows of objects
// with their values, grouping, distinct rows, counts, sums, colours and
// numbers.
#include <bit>
#include <cmath>
#include <map>
#include <unordered_map>

#include "base/number_format.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/classification_iterator.h"
#include "plugin_sdk/property_iterator.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "report/utils/text.h"

namespace exporter {

namespace {

// The colour of the row that holds the report's totals.
constexpr uint32_t total_color = 0xF1D9C5; // RGB 0xC5D9F1
constexpr uint32_t white = 0xFFFFFF;

// The rows that fall into one group of a level.
struct Group {
    std::unique_ptr<xls::Row> row;
    std::vector<xls::Row*> rows;
};

void addSpacingRow(xls::Row& parent) {
    parent.spacingRow =
        static_cast<xls::Row*>(parent.add_last_child(new xls::Row(parent.cells.size(), 0)));
}

// The totals' colours: background, no borders.
void paintTotals(xls::Row& row, uint32_t background) {
    row.numberCell.backgroundColor = background;
    for (xls::Border& border : row.numberCell.borders)
        border = xls::Border();
    row.countCell.textColor = row.numberCell.textColor;
    row.countCell.backgroundColor = background;
    for (xls::Border& border : row.countCell.borders)
        border = xls::Border();
    for (xls::Cell& cell : row.cells) {
        cell.backgroundColor = background;
        for (xls::Border& border : cell.borders)
            border = xls::Border();
    }
}

// The bits of a number rounded as the cells compare it (one zero, one
// not-a-number), so that rows whose numbers differ seldom share a key.
uint64_t numberBits(double value) {
    const double x = round_double(value, 6);
    if (x == 0) return 0;
    if (std::isnan(x)) return 1;
    return std::bit_cast<uint64_t>(x);
}

// A value as it compares, for finding equal values by hash: texts as they
// are, numbers rounded as the cells compare them.
struct ExactValue {
    explicit ExactValue(const xls::Value& value)
        : type(value.type),
          bits(value.type == xls::Value::Number ? numberBits(value.number)
                                                : std::bit_cast<uint64_t>(value.number)),
          text(value.text) {}
    bool operator==(const ExactValue&) const = default;

    struct Hash {
        size_t operator()(const ExactValue& v) const {
            const uint64_t h = std::hash<UnicodeStringView>()(v.text) ^
                               ((v.bits + uint64_t(v.type)) * 0x9E3779B97F4A7C15ull);
            return size_t(h ^ (h >> 29));
        }
    };

    int32_t type;
    uint64_t bits;
    UnicodeStringView text;
};

// A bit for each of the value types; 0 for an unknown type.
unsigned typeBit(const xls::Value& value) {
    return value.type >= 0 && value.type <= 3 ? 1u << value.type : 0;
}

// Whether the text says the name: the same code units up to its end.
bool spellsName(const UnicodeString& name, const char16_t* text) {
    for (char16_t unit : name)
        if (*text++ != unit) return false;
    return *text == 0;
}

} // namespace

void Exporter::createSheet() {
    rowMap.clear();
    rows.clear();
    sheet.deleteRows();
    sheet.root.clear();
    sheet.columns.clear();
    sheet.rowCount = 0;
    try {
        columns.createSheetColumns(sheet);
        loadObjectsToExport();
        createRowColorMap();
        createColumnNoMap();
        createRows();
        groupingColumns.clear();
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].grouping) groupingColumns.push_back(i);
        groupRowsByColumnNo(sheet.root, rows, 0);
        // Every data row now belongs to the tree.
        for (std::unique_ptr<xls::Row>& row : detachedRows)
            row.release();
        detachedRows.clear();
        // Counting, the sums and the numbers in one walk; the totals' colours
        // touch none of what the walk does.
        std::vector<int> sums;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].aggregation) sums.push_back(int(i));
        sheet.root.completeBranch(sums, summaryOnTop, &sheet.texts);
        setTotalSummaryColor();
        mapDataRows();
    } catch (...) {
        // Nothing may point into a half-built tree; the rows that the tree
        // does not hold yet are deleted here.
        rowMap.clear();
        rows.clear();
        for (std::unique_ptr<xls::Row>& row : detachedRows)
            if (row && row->parent) row.release();
        detachedRows.clear();
        sheet.deleteRows();
        throw;
    }
    needRefresh = false;
}

xls::Row* Exporter::getRowByObjectId(const uint64_t& id) const {
    return rowMap.find(id);
}

void Exporter::loadObjectsToExport() {
    objectsInfo.getObjects(objects, selector);
}

void Exporter::createRowColorMap() {
    rowColorMap.clear();
    objectsInfo.setObjectsColorWithFunction(
        selector.include,
        [this](const uint64_t& id, const predicate::Color& color) { addColorToMap(id, color); });
}

void Exporter::addColorToMap(const uint64_t& id, const predicate::Color& color) {
    rowColorMap[id] = RowColor{predicate::colorValue(color.color), color.withChildren};
}

void Exporter::createColumnNoMap() {
    propertyColumnsByText.assign(name_entries, NameColumns());
    propertyColumns.clear();
    propertySets.clear();
    materialColumns.clear();
    classificationColumns.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        switch (column.type) {
        case Type::Property:
            propertyColumns.emplace(column.name.c_str(), i);
            if (!column.set.empty() && propertySetOf(column.set) == propertySets.size())
                propertySets.push_back(column.set);
            break;
        case Type::Classification:
            classificationColumns.emplace(column.name.c_str(), i);
            break;
        case Type::Material:
            materialColumns.push_back(i);
            break;
        }
    }
}

void Exporter::createRows() {
    rows.assign(objects.size(), nullptr);
    detachedRows.clear();
    detachedRows.reserve(objects.size());
    property::FastIterator properties(objectsInfo.getPluginId());
    classification::Iterator references(objectsInfo.getPluginId());
    const size_t n = columns.size();
    for (size_t i = 0; i < objects.size(); ++i) {
        const uint64_t id = objects[i];
        // Held here until the rows are grouped into the tree, so that nothing
        // is lost when a step fails.
        detachedRows.emplace_back(sheet.newStoredRow(n, id));
        xls::Row& row = *detachedRows.back();
        setRowColor(row, id);
        exportObjectProperties(properties, row, id);
        if (!materialColumns.empty()) exportObjectMaterials(row, id);
        if (!classificationColumns.empty()) exportObjectClassifications(references, row, id);
        rows[i] = &row;
    }
}

void Exporter::setRowColor(xls::Row& row, uint64_t id) const {
    const auto found = rowColorMap.find(id);
    if (found != rowColorMap.end()) row.color = found->second.color & 0xFFFFFF;
}

void Exporter::exportObjectProperties(property::FastIterator& iterator, xls::Row& row,
                                      uint64_t id) {
    if (propertyColumns.empty()) return;
    iterator.begin(id, 0);
    const char16_t* setText = nullptr;
    size_t set = 0;
    bool setKnown = false;
    for (const viewer::PropertySetData* record = iterator.first(); record;
         record = iterator.next()) {
        if (!record->name) continue;
        const NameColumns& found = propertyColumnsOf(record->name);
        for (const NameColumn& entry : found.columns) {
            if (!entry.anySet) {
                // The set's text, matched once for each set text met.
                if (setText != iterator.set_name || !setKnown) {
                    setText = iterator.set_name;
                    set = propertySetOf(setText ? setText : u"");
                    setKnown = true;
                }
                if (entry.set != set) continue;
            }
            addCell(row, entry.index, *record);
            if (entry.gradient) setGradientColor(row, entry.index, columns[entry.index].gradient);
        }
    }
}

const Exporter::NameColumns& Exporter::propertyColumnsOf(const char16_t* name) {
    if (propertyColumnsByText.size() != name_entries) propertyColumnsByText.resize(name_entries);
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(name));
    NameColumns& entry =
        propertyColumnsByText[size_t((address * 0x9E3779B97F4A7C15ull) >> 56) % name_entries];
    if (entry.text != name || !spellsName(entry.name, name)) {
        entry.text = name;
        entry.name = name;
        entry.columns.clear();
        const auto [first, last] = propertyColumns.equal_range(name);
        for (auto found = first; found != last; ++found) {
            const Column& column = columns[found->second];
            entry.columns.push_back({found->second, column.set.empty(), column.gradientInUse(),
                                     propertySetOf(column.set)});
        }
    }
    return entry;
}

size_t Exporter::propertySetOf(UnicodeStringView set) const {
    for (size_t i = 0; i < propertySets.size(); ++i)
        if (propertySets[i] == set) return i;
    return propertySets.size();
}

void Exporter::addCell(xls::Row& row, size_t column, const viewer::PropertySetData& record) {
    xls::Cell& cell = row.cells[column];
    switch (record.value_type) {
    case viewer::RealValue:
    case viewer::IntegerValue:
        cell.value.add(record.number);
        break;
    case viewer::BooleanValue:
        cell.value.add(record.number != 0);
        break;
    case viewer::TextValue:
        cell.value.add(record.text ? UnicodeStringView(record.text) : UnicodeStringView(),
                       sheet.texts);
        break;
    default:
        break;
    }
    // The host gives an empty unit text for a value without a unit: that is
    // no unit either, and must not turn the value into a text.
    const char* unitText = record.unit;
    if (!unitText || !*unitText) return;
    Unit& unit = columns[column].unit;
    if (unit.last && unit.last != unitText && unit.text != unitText) {
        // Another unit than the column's: the value carries it in its text.
        cell.value.setText(cell.value.toString() + u" " + win::utf8_to_wide(unitText), sheet.texts);
        return;
    }
    unit.setNewUnit(unitText);
}

void Exporter::setGradientColor(xls::Row& row, size_t column, const predicate::Gradient& gradient) {
    xls::Cell& cell = row.cells[column];
    viewer::Color color = predicate::NoColor;
    switch (cell.value.type) {
    case xls::Value::Bool:
        color = gradient.getListColorForBool(cell.value.number != 0);
        break;
    case xls::Value::Number:
        switch (gradient.type) {
        case predicate::GradientType::List:
            color = gradient.getListColorForValue(cell.value.number);
            break;
        case predicate::GradientType::Discreet:
            color = gradient.getDiscreetColorForValue(cell.value.number);
            break;
        case predicate::GradientType::Continuous:
            color = gradient.getContinuousColorForValue(cell.value.number);
            break;
        }
        break;
    case xls::Value::Text:
        color = gradient.getListColorForText(cell.value.text);
        break;
    default:
        break;
    }
    if (!predicate::isNoColor(color))
        cell.gradientBackgroundColor = predicate::colorValue(color) & 0xFFFFFF;
    if (cell.gradientBackgroundColor != xls::NoColor)
        cell.gradientTextColor = contrastTextColor(cell.gradientBackgroundColor);
}

void Exporter::exportObjectMaterials(xls::Row& row, uint64_t id) {
    const UnicodeString materials = objectsInfo.getMaterialString(id);
    for (size_t column : materialColumns)
        row.cells[column].value.setText(materials, sheet.texts);
}

void Exporter::exportObjectClassifications(classification::Iterator& iterator, xls::Row& row,
                                           uint64_t id) {
    for (iterator.begin(id); !iterator.end(); iterator.next()) {
        const viewer::ClassificationReference* reference = iterator.AsReference();
        if (!reference || !iterator.current_classification) continue;
        const char16_t* classification =
            iterator.current_classification->value.data.classification.name;
        if (!classification) classification = u"";
        const auto [first, last] = classificationColumns.equal_range(classification);
        if (first == last) continue;
        // Identification and name, as the classification workbooks name their
        // sheets: a reference with neither gives the empty text, which groups
        // with the objects that have no reference there.
        const UnicodeString text = utils::trimText(
            utils::trimText(reference->identification ? reference->identification : u"") + u' ' +
            utils::trimText(reference->name ? reference->name : u""));
        for (auto entry = first; entry != last; ++entry)
            row.cells[entry->second].value.setText(text, sheet.texts);
    }
}

void Exporter::groupRowsByColumnNo(xls::Row& parent, const std::vector<xls::Row*>& list,
                                   size_t level) {
    const size_t levels = groupingColumns.size();
    if (level >= levels) {
        for (xls::Row* row : list) {
            if (row->parent) row->remove_prev_next_links();
            parent.add_last_child(row);
        }
        if (distinct) distinctRows(parent);
        if (extraSpacing && !parent.spacingRow) addSpacingRow(parent);
        return;
    }
    const size_t column = groupingColumns[level];
    // The innermost level has depth 1, the outermost the number of levels.
    const int depth = int(levels - level);
    const uint32_t background = themeBackgroundColor(theme, depth);
    const uint32_t text = themeTextColor(depth);
    const uint32_t thin = themeBackgroundColor(theme, depth + 1);
    const uint32_t heavy = themeBackgroundColor(theme, depth + 2);

    std::map<xls::Value, Group> groups;
    // The values of one type are in a strict order, in which only identical
    // texts, and numbers that round to the same, are equal. So while every
    // group's value has the type of the row's, a group found by the row's
    // value as it compares is the one the ordered map gives; hashing finds
    // it without comparing texts as people read them.
    std::unordered_map<ExactValue, Group*, ExactValue::Hash> byExactValue;
    unsigned typesInMap = 0;
    for (xls::Row* row : list) {
        const xls::Value& value = row->cells[column].value;
        const unsigned type = typeBit(value);
        const bool exact = type != 0 && (typesInMap == 0 || typesInMap == type);
        if (exact) {
            const auto found = byExactValue.find(ExactValue(value));
            if (found != byExactValue.end()) {
                found->second->rows.push_back(row);
                continue;
            }
        }
        const auto [entry, added] = groups.try_emplace(value);
        Group& group = entry->second;
        typesInMap |= type == 0 ? ~0u : type;
        if (exact && typesInMap == type) byExactValue.emplace(ExactValue(value), &group);
        if (added) {
            group.row = std::make_unique<xls::Row>(columns.size(), 0);
            xls::Row& groupRow = *group.row;
            const auto paint = [&](xls::Cell& cell) {
                cell.textColor = text;
                cell.backgroundColor = background;
                cell.borders[xls::Cell::Left] = {1, thin};
                cell.borders[xls::Cell::Top] = {2, heavy};
                cell.borders[xls::Cell::Right] = {1, thin};
                cell.borders[xls::Cell::Bottom] = {1, thin};
            };
            paint(groupRow.numberCell);
            paint(groupRow.countCell);
            for (xls::Cell& cell : groupRow.cells)
                paint(cell);
            for (size_t j = 0; j <= level; ++j) {
                xls::Cell& cell = groupRow.cells[groupingColumns[j]];
                cell.value = row->cells[groupingColumns[j]].value;
                cell.bold = true;
            }
        }
        group.rows.push_back(row);
    }
    // Each group row joins the tree before its rows do, so that every row
    // takes its level once.
    for (auto& [value, group] : groups) {
        auto* groupRow = static_cast<xls::Row*>(parent.add_last_child(group.row.release()));
        groupRowsByColumnNo(*groupRow, group.rows, level + 1);
    }
    if (extraSpacing && !summaryOnTop && !parent.spacingRow) addSpacingRow(parent);
}

bool Exporter::decidesDistinctness(size_t column) const {
    const Column& c = columns[column];
    return !c.grouping && !(c.aggregation && c.dontDistinct);
}

uint64_t Exporter::createHashForRow(const xls::Row& row) const {
    uint64_t h = 1;
    for (size_t i = 0; i < row.cells.size() && i < columns.size(); ++i)
        if (decidesDistinctness(i)) h = row.cells[i].value.calcAddHash(h);
    return h;
}

bool Exporter::sameRowValues(const xls::Row& a, const xls::Row& b) const {
    for (size_t i = 0; i < a.cells.size() && i < b.cells.size() && i < columns.size(); ++i)
        if (decidesDistinctness(i) && !xls::sameValue(a.cells[i].value, b.cells[i].value))
            return false;
    return true;
}

void Exporter::distinctRows(xls::Row& parent) {
    // The row hash finds the rows that may be equal; their values decide. The
    // hash takes numbers by their whole part, so the exact bits of the
    // rounded numbers join the key and keep the candidate lists short.
    struct Candidates {
        xls::Row* first = nullptr;
        std::vector<xls::Row*> more; // rows of the same key with other values
    };
    struct KeyHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& key) const {
            const uint64_t h = (key.first ^ (key.second * 0x9E3779B97F4A7C15ull));
            return size_t(h ^ (h >> 31));
        }
    };
    std::unordered_map<std::pair<uint64_t, uint64_t>, Candidates, KeyHash> candidates;
    for (xls::Row* row = parent.firstChild(); row;) {
        xls::Row* next = row->nextRow();
        if (row == parent.summaryRow || row == parent.spacingRow) {
            row = next;
            continue;
        }
        uint64_t bits = 0;
        for (size_t i = 0; i < row->cells.size() && i < columns.size(); ++i)
            if (row->cells[i].value.type == xls::Value::Number && decidesDistinctness(i))
                bits = (bits ^ numberBits(row->cells[i].value.number)) * 0x100000001B3ull;
        Candidates& equalKey = candidates[{createHashForRow(*row), bits}];
        xls::Row* into = nullptr;
        if (equalKey.first && sameRowValues(*equalKey.first, *row)) {
            into = equalKey.first;
        } else {
            for (xls::Row* candidate : equalKey.more) {
                if (sameRowValues(*candidate, *row)) {
                    into = candidate;
                    break;
                }
            }
        }
        if (into) {
            row->remove_prev_next_links();
            into->add_last_child(row);
        } else {
            if (equalKey.first)
                equalKey.more.push_back(row);
            else
                equalKey.first = row;
            row->set_childless(true);
        }
        row = next;
    }
}

void Exporter::setTotalSummaryColor() {
    paintTotals(sheet.root, summaryOnTop ? total_color : white);
    if (sheet.root.summaryRow)
        paintTotals(*sheet.root.summaryRow, summaryOnTop ? white : total_color);
}

void Exporter::createRowMap() {
    rowMap.reset(rows.size());
    for (Smp_Node* node = sheet.root.first_child; node; node = node->get_next())
        mapRow(*static_cast<xls::Row*>(node));
}

bool Exporter::mapRow(xls::Row& row) {
    if (row.objectId == 0) return true;
    // A row folded into a distinct row is shown by that row.
    xls::Row* parent = row.parentRow();
    return rowMap.set(row.objectId, parent && parent->is_childless() ? parent : &row);
}

void Exporter::mapDataRows() {
    // The rows with an object id are the data rows: in object order they
    // fill the map front to back. Only when an object has several rows does
    // the order of the tree decide which one the map keeps.
    rowMap.reset(rows.size());
    for (xls::Row* row : rows) {
        if (!mapRow(*row)) {
            createRowMap();
            return;
        }
    }
}

const ProjectInfo* Exporter::getFirstProjectInfo() {
    projectObjects = objectsInfo.projectInformationObjects;
    projectCursor = 0;
    return getNextProjectInfo();
}

const ProjectInfo* Exporter::getNextProjectInfo() {
    if (projectCursor >= projectObjects.size()) return nullptr;
    // Each project file starts empty: a text that its object lacks must not
    // come from the one before.
    projectInformation = ProjectInfo();
    property::FastIterator walk(objectsInfo.getPluginId());
    walk.begin(projectObjects[projectCursor], 0);
    for (const viewer::PropertySetData* record = walk.first(); record; record = walk.next()) {
        if (!record->name) continue;
        const UnicodeStringView name = record->name;
        if (name != u"FileName" && name != u"Time Stamp") continue;
        objects::Value value;
        value.internalSetValue(int32_t(record->value_type), record->number, record->text);
        if (name == u"FileName") {
            projectInformation.fileName = value.text;
        } else {
            projectInformation.timeStamp = value.text;
            break;
        }
    }
    ++projectCursor;
    return &projectInformation;
}

} // namespace exporter
