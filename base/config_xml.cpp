/*
 * Writes a tree of stream objects as indented XML and rebuilds such a tree from parsed XML.
 * Constructing an ObjectBinaryToXml does the whole writing: ConvertObject, ConvertProperty and
 * ConvertValue call one another down the tree and send text to the xml_ output functions, sharing
 * only the indent level, which each of them restores. Reading mirrors this with convert_object and
 * convert_property over the element nodes. The two directions meet in the numeric Type attribute,
 * which tells the reader how to take a property's text or children.
 */
#include "base/config_xml.h"

#include <charconv>
#include <cstring>
#include <string>

#include "base/csv_buffer.h"
#include "base/number_parse.h"
#include "base/xml_encoding.h"
#include "base/xml_values.h"
#include "base/xml_writer.h"
#include "platform/win/code_page.h"

const char* xml_conf_name[10] = {"Aktywny", "encoding", "Name", "Item",    "Items",
                                 "Object",  "Property", "Type", "version", "xml"};

namespace {

// The shortest of 15, 16, 17 significant digits (6 to 9 for a single) that
// reads back to the same value.
std::string float_text(double value, bool single) {
    char text[40];
    // Trying the short forms first makes 0.1 come out as "0.1" and not as 0.10000000000000001. If
    // no attempt compares equal, as with a NaN, the text of the last one is kept.
    for (int digits = single ? 6 : 15; digits <= (single ? 9 : 17); ++digits) {
        const auto end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
        *end = 0;
        double back = 0;
        scan_double(text, back);
        // A single is compared after rounding to float: 0.1f held as a double is not 0.1, but
        // "0.1" rounds back to the same float, so six digits are enough for it.
        if (single ? float(back) == float(value) : back == value) break;
    }
    return text;
}

// The encoding type is asked for at every call, so it must still be that of the document when the
// tree is converted, not just while it is parsed.
std::u16string text_of(const char* text) {
    if (!text) return {};
    return get_encoding_type() == ENCD_NONE ? win::utf8_to_wide(text) : win::cp1250_to_wide(text);
}

bool is_tag(Xml_Tree_Node* node, int id) {
    return node->get_tag_id() == id;
}

TStreamValue null_value() {
    return TStreamValue();
}

std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Numbers may stand between white space; anything else makes them no number.
TStreamValue read_integer(const char* text) {
    const std::string number = trimmed(text);
    if (number.empty()) return TStreamValue::Integer(0);
    // from_chars takes a leading minus but no plus, so a plus is stepped over here.
    const char* first = number.c_str() + (number[0] == '+' ? 1 : 0);
    const char* end = number.c_str() + number.size();
    int64_t value = 0;
    const auto [stop, error] = std::from_chars(first, end, value);
    // Both tests are needed: "12a" parses without error but stops early, while a number too large
    // for 64 bits is read to its end and reports an error. Either gives the null value, unlike
    // empty text, which counts as 0.
    if (stop != end || error != std::errc()) return null_value();
    return TStreamValue::Integer(value);
}

TStreamValue read_float(const char* text, TValueType type) {
    const std::string number = trimmed(text);
    double value = 0;
    if (!number.empty()) {
        const char* end = scan_double(number.c_str(), value);
        if (!end || *end) return null_value();
    }
    return TStreamValue::Float(value, type);
}

TStreamValue read_set(const char* text) {
    TStreamValue value = TStreamValue::Set({});
    if (!text || !*text) return value;
    // The field buffer works on a writable copy, so the element's own text stays as it is. The
    // copy is declared before the buffer and so outlives it.
    std::string copy = text;
    Csv_Buffer fields(',', false);
    fields.set_buffer(copy.data());
    for (uint64_t i = 0; i < fields.field_count(); ++i) {
        const std::string name = trimmed(fields.Col(i));
        if (name.empty()) break; // an empty name ends a set
        value.names.push_back(name);
    }
    return value;
}

} // namespace

// Writing.

ObjectBinaryToXml::ObjectBinaryToXml(const TStreamObject& object, int start_level)
    : level(start_level) {
    ConvertObject(object);
}

void ObjectBinaryToXml::WriteIndent() {
    for (int i = 0; i < level; ++i)
        xml_txt_raw("   ");
}

void ObjectBinaryToXml::WriteElem(const char* text) {
    xml_txt_raw(text);
}

void ObjectBinaryToXml::NewLine(bool indent) {
    xml_put('\n');
    if (indent) WriteIndent();
}

void ObjectBinaryToXml::WriteStr(const char* text) {
    // The reader drops the white space a text starts with (blank, tab, line
    // feed, vertical tab, form feed, carriage return), so it goes out as
    // character references; a carriage return is dropped, as everywhere.
    const char* rest = text ? text : "";
    // Runs only over the leading characters and stops at the first ordinary one: a blank, a tab
    // and then "A b" go out as "&#32;&#9;A b". The references are written raw, and the remainder
    // goes through xml_txt.
    for (; *rest; ++rest) {
        const char c = *rest;
        if (c == ' ' || (c >= '\t' && c <= '\f')) {
            const std::string reference = "&#" + std::to_string(int(c)) + ";";
            WriteElem(reference.c_str());
        } else if (c != '\r') {
            break;
        }
    }
    xml_txt(rest);
}

void ObjectBinaryToXml::WriteWStr(const std::u16string& text) {
    // At most four bytes of UTF-8 per character, and the terminator.
    std::string utf8;
    utf8.reserve(text.size() * 4 + 4);
    win::append_utf8(utf8, text);
    WriteStr(utf8.c_str());
}

void ObjectBinaryToXml::ConvertObject(const TStreamObject& object) {
    // The element starts on a line of its own but ends without a line feed; whatever follows has
    // to supply one. Properties come before child objects.
    NewLine(true);
    WriteElem("<Object");
    if (!object.name.empty()) {
        WriteElem(" Name=\"");
        xml_txt(win::wide_to_utf8(object.name).c_str());
        WriteElem("\"");
    }
    WriteElem(">\n");
    ++level;
    for (const TStreamProperty& property : object.properties)
        ConvertProperty(property);
    for (const TStreamObject& child : object.children)
        ConvertObject(child);
    --level;
    WriteIndent();
    WriteElem("</Object>");
}

namespace {

// A UTF-8 string goes out under the wide string code. Both kinds are written through WriteWStr, so
// the text is the same, but it reads back as a vaWString.
int code_of(const TStreamValue& value) {
    return value.type == TValueType::vaUTF8String ? int(TValueType::vaWString) : int(value.type);
}

} // namespace

void ObjectBinaryToXml::ConvertProperty(const TStreamProperty& property) {
    WriteIndent();
    xml_print("<Property Name=\"%s\" Type=\"%d\">", property.name.c_str(), code_of(property.value));
    ConvertValue(property.value);
    WriteElem("</Property>\n");
}

void ObjectBinaryToXml::ConvertValue(const TStreamValue& value) {
    switch (value.type) {
    case TValueType::vaList:
        // List items are Property elements with a Type but no Name, since only their place in the
        // list counts.
        for (const TStreamValue& item : value.list) {
            ++level;
            NewLine(true);
            xml_print("<Property Type=\"%d\">", code_of(item));
            ConvertValue(item);
            WriteElem("</Property>");
            --level;
        }
        // With the level back at its old value, this puts the closing Property tag on its own
        // line, under the opening one.
        NewLine(true);
        break;
    case TValueType::vaCollection:
        ++level;
        NewLine(true);
        WriteElem("<Items>");
        for (const TStreamItem& item : value.items) {
            ++level;
            NewLine(true);
            WriteElem("<Item>");
            // The order, if the item has one, is the item's own text, ahead of its Property
            // elements.
            if (item.order) xml_print("%d", int(*item.order));
            NewLine(false);
            ++level;
            for (const TStreamProperty& property : item.properties)
                ConvertProperty(property);
            --level;
            WriteIndent();
            WriteElem("</Item>");
            --level;
        }
        NewLine(true);
        WriteElem("</Items>");
        --level;
        NewLine(true);
        break;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64:
        // int64_t is not long long on every platform, so the cast makes the argument fit %lld.
        xml_print("%lld", static_cast<long long>(value.integer));
        break;
    case TValueType::vaExtended:
    case TValueType::vaDouble:
    case TValueType::vaDate:
    case TValueType::vaCurrency:
        xml_txt_raw(float_text(value.real, false).c_str());
        break;
    case TValueType::vaSingle:
        xml_txt_raw(float_text(value.real, true).c_str());
        break;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
    case TValueType::vaIdent:
        WriteWStr(value.text);
        break;
    case TValueType::vaTrue:
        WriteElem("1");
        break;
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaNil:
        WriteElem("0");
        break;
    case TValueType::vaSet:
        for (size_t i = 0; i < value.names.size(); ++i) {
            // The blank after the comma is for the eye; read_set trims it off again.
            if (i) WriteElem(", ");
            xml_txt(value.names[i].c_str());
        }
        break;
    case TValueType::vaBinary:
        break; // not carried by the format
    }
}

// Reading.

TStreamProperty convert_property(Xml_Tree_Node* element) {
    TStreamProperty property;
    const char* name = element->get_attrib_value(XML_CONF_NAME);
    if (name) property.name = name;
    const int code = get_int(element, XML_CONF_TYPE, 0);
    const char* text = element->get_value();
    TStreamValue& value = property.value;
    // For null, nil and the two booleans the code alone decides, and the "0" or "1" written as
    // their text is not looked at.
    switch (TValueType(code)) {
    case TValueType::vaNull:
        value = TStreamValue::Ident(u"Null");
        break;
    case TValueType::vaIdent:
        value = TStreamValue::Ident(text_of(text));
        break;
    case TValueType::vaFalse:
        value = TStreamValue::Boolean(false);
        break;
    case TValueType::vaTrue:
        value = TStreamValue::Boolean(true);
        break;
    case TValueType::vaNil:
        value = TStreamValue::Ident(u"Nil");
        break;
    case TValueType::vaList:
        value.type = TValueType::vaList;
        // The children are taken as properties whatever their tag, and only their values are kept.
        // Nested lists come in through the recursion.
        for (Smp_Node* child = element->first_child; child; child = child->next)
            value.list.push_back(convert_property(static_cast<Xml_Tree_Node*>(child)).value);
        break;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64:
        value = read_integer(text);
        break;
    case TValueType::vaExtended:
    case TValueType::vaDouble:
        // Extended and double both become vaExtended, so a double written, read and written again
        // carries the extended code.
        value = read_float(text, TValueType::vaExtended);
        break;
    case TValueType::vaSingle:
        value = read_float(text, TValueType::vaSingle);
        break;
    case TValueType::vaDate:
        value = read_float(text, TValueType::vaDate);
        break;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
        value.type = TValueType(code);
        value.text = text_of(text);
        break;
    case TValueType::vaSet:
        value = read_set(text);
        break;
    case TValueType::vaCollection: {
        value.type = TValueType::vaCollection;
        // The items lie two levels down, as Property, Items, Item. Only the first child is looked
        // into, and a collection without children gives an empty list.
        Smp_Node* items = element->first_child;
        for (Smp_Node* item = items ? items->first_child : nullptr; item; item = item->next) {
            TStreamItem& added = value.items.emplace_back();
            // Takes the item's child elements only; a number written as its text is not read here.
            for (Smp_Node* child = item->first_child; child; child = child->next)
                added.properties.push_back(convert_property(static_cast<Xml_Tree_Node*>(child)));
        }
        break;
    }
    default:
        value = null_value();
        break; // binary, currency and unknown codes
    }
    return property;
}

TStreamObject convert_object(Xml_Tree_Node* element) {
    TStreamObject object;
    // ConvertObject writes the object's name but not its class, so each object read gets this
    // fixed class name.
    object.class_name = u"Name";
    object.name = text_of(element->get_attrib_value(XML_CONF_NAME));
    for (Smp_Node* node = element->first_child; node; node = node->next) {
        auto* child = static_cast<Xml_Tree_Node*>(node);
        // Properties and child objects may come in any mix; each kind keeps its own order.
        // Elements with another tag are passed over.
        if (is_tag(child, XML_CONF_PROPERTY))
            object.properties.push_back(convert_property(child));
        else if (is_tag(child, XML_CONF_OBJECT))
            object.children.push_back(convert_object(child));
    }
    return object;
}
