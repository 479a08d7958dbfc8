/*
 * Compares one attribute of an object with a value held as text. Setting the value derives a
 * number, a truth value and a regex from it once, so testing many objects does not parse it again.
 * The kinds fetch their attribute through objectsInfo or from the host and pass plain texts to
 * matchTextValue; property values go to matchValue, which first chooses between comparing numbers,
 * truth values and texts. Property and Classification join two such comparisons, and the active
 * ones have to hold for the same row or reference.
 */
#include "report/predicate/predicate_with_value.h"

#include <cmath>
#include <string>

#include "base/qv_interpret.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/classification_iterator.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "report/objects/info.h"
#include "report/utils/regex.h"
#include "report/utils/text.h"

namespace predicate {

namespace {

// A narrow host text (UTF-8; entity types are ASCII) as a wide text, in a
// buffer reused from call to call.
UnicodeStringView widen(const char* text) {
    // The view returned points into this buffer and holds only until the next call on the same
    // thread, so it has to be used at once.
    thread_local UnicodeString buffer;
    buffer.clear();
    if (!text) return buffer;
    const char* p = text;
    for (; *p && static_cast<unsigned char>(*p) < 0x80; ++p)
        buffer += char16_t(*p);
    if (*p) buffer = win::utf8_to_wide(text);
    return buffer;
}

UnicodeStringView view_of(const char16_t* text) {
    return text ? UnicodeStringView(text) : UnicodeStringView();
}

// The value of a property row as the object cache gives it.
objects::Value value_of(const viewer::PropertySetData& row) {
    objects::Value value;
    value.internalSetValue(int32_t(row.value_type), row.number, row.text);
    return value;
}

} // namespace

bool isStringOperation(Operation operation) {
    // Goes by the numbers of the enum, so a change in the order of Operation changes the answer.
    return static_cast<int32_t>(operation) < 5;
}

UnicodeString getTextWithStars(UnicodeStringView text) {
    if (text.empty()) return {};
    // "wall" becomes "*wall*", while "wall*" already has a star and stays as it is.
    if (text.find(u'*') != UnicodeStringView::npos) return UnicodeString(text);
    return u"*" + UnicodeString(text) + u"*";
}

double tryParseNumber(const char* text) {
    // The interpreter reads an empty or blank text as 0.
    double result = 0;
    if (!expression_silent(text, &result)) return PredicateWithValue::NoNumber;
    return result;
}

bool tryParseTextNumber(UnicodeStringView text, double& value) {
    const size_t first = text.find_first_not_of(u" \t\r\n");
    // A blank text counts as 0, as it does for the predicate's value in tryParseNumber, so both
    // sides treat it alike.
    if (first == UnicodeStringView::npos) {
        value = 0;
        return true;
    }
    // One decimal comma in a text without a full stop is a decimal point.
    const size_t comma = text.find(u',');
    // "2,5" is read as 2.5 and "1,234" as 1.234; "1,234,567" and "1,234.5" are passed on
    // unchanged.
    if (comma != UnicodeStringView::npos && text.find(u',', comma + 1) == UnicodeStringView::npos &&
        text.find(u'.') == UnicodeStringView::npos) {
        UnicodeString pointed(text);
        pointed[comma] = u'.';
        return utils::tryParsePlainNumber(pointed, value);
    }
    return utils::tryParsePlainNumber(text, value);
}

// --- PredicateWithValue -------------------------------------------------------------

PredicateWithValue::PredicateWithValue(Operation operation) : operation(operation) {
    recreateRegex();
}

PredicateWithValue::~PredicateWithValue() = default;

void PredicateWithValue::read(TXMLNode* node) {
    Predicate::read(node);
    // The operation can be set without recreateRegex, since the regex depends on the value alone.
    if (const UnicodeString* text = node->FindAttribute("Operation"))
        operation = conversion::stringToOperation(*text);
    // The value may be the element's own text or a child "Value"; write() uses the child, which
    // can stand beside a "Color" child.
    if (node->IsTextElement())
        setValue(node->Text());
    else if (const TXMLNode* child = node->FindNode("Value"))
        setValue(child->Text());
}

void PredicateWithValue::write(TXMLNode* node) const {
    Predicate::write(node);
    node->SetAttribute("Operation", asciiText(conversion::operationToString(operation)));
    node->AddChild("Value")->SetText(value);
}

// number, boolValue and regex follow from value, so a new value has to come through here or
// copyValueFrom; a direct assignment would leave them at the old text. "1" gives both the number 1
// and boolValue 1.
void PredicateWithValue::setValue(const UnicodeString& text) {
    if (text == value) return;
    value = text;
    number = tryParseNumber(win::wide_to_utf8(text).c_str());
    boolValue = tryParseBool(text);
    recreateRegex();
}

void PredicateWithValue::setOperation(Operation newOperation) {
    if (newOperation == operation) return;
    operation = newOperation;
    recreateRegex();
}

void PredicateWithValue::recreateRegex() {
    regex = utils::createRegex(getTextWithStars(value), false, false);
}

void PredicateWithValue::copyValueFrom(const PredicateWithValue& other) {
    copyFlagsFrom(other);
    operation = other.operation;
    value = other.value;
    number = other.number;
    boolValue = other.boolValue;
    recreateRegex();
}

int32_t PredicateWithValue::tryParseBool(UnicodeStringView text) {
    if (text == u"1" || utils::sameText(text, u"true") || utils::sameText(text, u"yes")) return 1;
    if (text == u"0" || utils::sameText(text, u"false") || utils::sameText(text, u"no")) return 0;
    return 2;
}

bool PredicateWithValue::compareNumber(double x) const {
    switch (operation) {
    case Operation::Equal:
        // Only Equal and NotEqual allow for Tolerance; the others are exact, so an x below number
        // by less than Tolerance is both Equal and Lower.
        return std::fabs(x - number) < Tolerance;
    case Operation::NotEqual:
        return std::fabs(x - number) > Tolerance;
    case Operation::Greater:
        return x > number;
    case Operation::GreaterEqual:
        return x >= number;
    case Operation::Lower:
        return x < number;
    case Operation::LowerEqual:
        return x <= number;
    default:
        return false;
    }
}

// The rules of one value:
// 1. Any matches every value; an object without the value matches nothing
//    else.
// 2. Unless the operation is Match or NotMatch, a predicate value that is a
//    number compares numbers: a real, integer or truth value by its number, a
//    text by the number it holds when it is a plain number ("12", "-1.5e3",
//    "2,5"; an empty text reads as 0; not an expression such as "10-20"),
//    else as a text.
// 3. Otherwise a predicate value that is a truth value ("yes", "false", ...)
//    compares with a truth value by Equal and NotEqual only; numbers compare
//    as their decimal texts, texts as texts.
bool PredicateWithValue::matchValue(const objects::Value& object) const {
    if (operation == Operation::Any) return true;
    if (object.type == objects::Value::NoValue) return false;
    const bool pattern = operation == Operation::Match || operation == Operation::NotMatch;
    const bool numeric = object.type == objects::Value::Real ||
                         object.type == objects::Value::Integer ||
                         object.type == objects::Value::Bool;
    if (!pattern && number != NoNumber) {
        if (numeric) return compareNumber(object.number);
        if (object.type == objects::Value::Text) {
            double x = 0;
            // With the value "2.5" an object text "2,5" is read as 2.5 and is Equal. With the
            // value "10" the text "10-20" is no plain number and goes to the text comparison,
            // where Equal fails, NotEqual holds, and Greater and the like never match.
            if (tryParseTextNumber(view_of(object.text), x) && x != NoNumber)
                return compareNumber(x);
            return matchTextValue(view_of(object.text));
        }
        return false;
    }
    if (boolValue != 2 && object.type == objects::Value::Bool) {
        // Reached with a value such as "yes", and also with Match and NotMatch, which both end in
        // the false below: "1" with Match does not match a truth value.
        const bool same = (object.number != 0) == (boolValue == 1);
        if (operation == Operation::Equal) return same;
        if (operation == Operation::NotEqual) return !same;
        return false;
    }
    if (numeric) return matchTextValue(utils::floatToStr(object.number));
    if (object.type == objects::Value::Text) return matchTextValue(view_of(object.text));
    return false;
}

bool PredicateWithValue::matchTextValue(UnicodeStringView text) const {
    switch (operation) {
    case Operation::Any:
        return true;
    case Operation::Equal:
        return utils::sameText(text, value);
    case Operation::NotEqual:
        return !utils::sameText(text, value);
    // Without a regex Match fails and NotMatch holds, so the two stay opposites.
    case Operation::Match:
        return regex && regex->search(text);
    case Operation::NotMatch:
        return !regex || !regex->search(text);
    default:
        return false;
    }
}

bool PredicateWithValue::matchNumberValue(double x) const {
    objects::Value bare;
    bare.type = objects::Value::Real;
    bare.number = x;
    return matchValue(bare);
}

bool PredicateWithValue::matchBoolValue(bool x) const {
    objects::Value bare;
    bare.type = objects::Value::Bool;
    // For true, the value "1" with Equal compares 1 with 1 as numbers, while "yes" is settled by
    // boolValue.
    bare.number = x ? 1 : 0;
    return matchValue(bare);
}

bool PredicateWithValue::matchRegex(UnicodeStringView text) const {
    return regex && regex->search(text);
}

// --- The kinds ---------------------------------------------------------------------

bool Entity::matchObject(uint64_t id) const {
    // Without object information the test runs on an empty text, here as in Name and Description,
    // so NotEqual to a non-empty value holds. As matchTextValue is used, Greater, Lower and the
    // like give false.
    const viewer::ObjectInfo* info = objectsInfo.getObjectInfo(id);
    return matchTextValue(info ? widen(info->entity_type) : UnicodeStringView());
}

bool Name::matchObject(uint64_t id) const {
    const viewer::ObjectInfo* info = objectsInfo.getObjectInfo(id);
    return matchTextValue(info ? view_of(info->name) : UnicodeStringView());
}

bool Description::matchObject(uint64_t id) const {
    const viewer::ObjectInfo* info = objectsInfo.getObjectInfo(id);
    return matchTextValue(info ? view_of(info->description) : UnicodeStringView());
}

bool Material::matchObject(uint64_t id) const {
    const viewer::PluginId plugin = objectsInfo.getPluginId();
    const std::vector<viewer::Material> materials =
        viewer::read_list<viewer::Material>([&](viewer::Material* buffer, uint32_t capacity) {
            return get_object_materials(plugin, id, buffer, capacity);
        });
    // One fitting name is enough, also for NotEqual: an object with the materials "Steel" and
    // "Glass" matches NotEqual "Steel" through "Glass". An object without materials matches
    // nothing, even with Any.
    for (const viewer::Material& material : materials)
        if (matchTextValue(view_of(material.name))) return true;
    return false;
}

void SimpleProperty::read(TXMLNode* node) {
    PredicateWithValue::read(node);
    readText(node, "Name", propertyName);
}

void SimpleProperty::write(TXMLNode* node) const {
    PredicateWithValue::write(node);
    node->SetAttribute("Name", propertyName);
}

// The properties are walked row by row: a value is made only for a row
// whose name qualifies.
bool SimpleProperty::matchObject(uint64_t id) const {
    // objectsInfo holds the position of the walk, as getNextPropertyRow takes no argument, so
    // nothing in the loop may start another one. When several rows have the name, one matching
    // value is enough; an object without the property matches nothing.
    for (const viewer::PropertySetData* row = objectsInfo.getFirstPropertyRow(id); row;
         row = objectsInfo.getNextPropertyRow()) {
        if (utils::sameText(view_of(row->name), propertyName) && matchValue(value_of(*row)))
            return true;
    }
    return false;
}

// --- Property ----------------------------------------------------------------------

void Property::read(TXMLNode* node) {
    Predicate::read(node);
    name.readAsChild(node);
    value.readAsChild(node);
}

void Property::write(TXMLNode* node) const {
    Predicate::write(node);
    name.writeAsChild(node);
    value.writeAsChild(node);
}

bool Property::isActive(bool selfOnly) const {
    if (selfOnly) return active;
    // One inactive part is ignored; with both inactive the condition drops out of its group.
    return active && (name.isActive(false) || value.isActive(false));
}

bool Property::matchObject(uint64_t id) const {
    const bool nameActive = name.isActive(false);
    const bool valueActive = value.isActive(false);
    // Without this, an object with any property would match, as no row would be turned away.
    if (!nameActive && !valueActive) return false;
    for (const viewer::PropertySetData* row = objectsInfo.getFirstPropertyRow(id); row;
         row = objectsInfo.getNextPropertyRow()) {
        // Both tests apply to one row: with name "Width" and value "200", the rows Width = 100 and
        // Height = 200 give no match. The name goes first, so a value is made only for rows that
        // pass it.
        if (nameActive && !name.matchTextValue(view_of(row->name))) continue;
        if (valueActive && !value.matchValue(value_of(*row))) continue;
        return true;
    }
    return false;
}

// --- Classification ------------------------------------------------------------------

void Classification::read(TXMLNode* node) {
    Predicate::read(node);
    name.readAsChild(node);
    reference.readAsChild(node);
}

void Classification::write(TXMLNode* node) const {
    Predicate::write(node);
    name.writeAsChild(node);
    reference.writeAsChild(node);
}

bool Classification::isActive(bool selfOnly) const {
    if (selfOnly) return active;
    return active && (name.isActive(false) || reference.isActive(false));
}

bool Classification::matchObject(uint64_t id) const {
    const bool nameActive = name.isActive(false);
    const bool referenceActive = reference.isActive(false);
    if (!nameActive && !referenceActive) return false;
    classification::Iterator walk(objectsInfo.getPluginId());
    for (walk.begin(id); !walk.end(); walk.next()) {
        const viewer::ClassificationReference* found = walk.AsReference();
        // The walk can also stop at entries that are not references; these are passed over.
        if (!found) continue;
        if (nameActive) {
            // A reference with no current classification is tested with an empty name.
            const char16_t* classification =
                walk.current_classification
                    ? walk.current_classification->value.data.classification.name
                    : nullptr;
            if (!name.matchTextValue(view_of(classification))) continue;
        }
        if (referenceActive) {
            // Identification "A1" and name "Wall" are tested as "A1 Wall", so Equal to "A1" alone
            // fails.
            const UnicodeString text = UnicodeString(view_of(found->identification)) + u" " +
                                       UnicodeString(view_of(found->name));
            if (!reference.matchTextValue(text)) continue;
        }
        return true;
    }
    return false;
}

} // namespace predicate
