#pragma once
// The XML form of a component stream (platform/vcl/core/component_stream.h),
// as the settings files hold it. One element per object ("Object", with its
// name in "Name"), one per property ("Property", with its path in "Name" and
// the stream's value-type code in "Type"), one per list item and collection
// item; three spaces of indentation per level:
//
//   <Object Name="...">
//      <Property Name="path" Type="code">content</Property>
//      <Property Name="list" Type="1">
//         <Property Type="6">item</Property>
//      </Property>
//      <Property Name="collection" Type="14">
//         <Items>
//            <Item>
//               <Property Name="path" Type="code">content</Property>
//            </Item>
//         </Items>
//      </Property>
//   </Object>
//
// Contents: integers in decimal; floats in the general form of up to 15
// significant digits (more when needed to read back the same value) with
// "."; strings and identifiers as UTF-8, escaped; booleans, null and nil as
// "1" or "0"; sets as the member names joined by ", ". Leading white space of
// a string is written as character references, so that it survives reading.
#include "base/xml_tree.h"
#include "platform/vcl/core/stream_values.h"

// Writes the object at the level into the XML writer (base/xml_writer.h),
// starting with a line feed and ending with the object's end tag.
class ObjectBinaryToXml {
public:
    ObjectBinaryToXml(const TStreamObject& object, int level);

private:
    void ConvertObject(const TStreamObject& object);
    void ConvertProperty(const TStreamProperty& property);
    void ConvertValue(const TStreamValue& value);
    void WriteIndent();
    void WriteElem(const char* text);
    // Escaped 8-bit text; white space it starts with as character
    // references.
    void WriteStr(const char* text);
    // A wide text as UTF-8, then WriteStr.
    void WriteWStr(const std::u16string& text);
    void NewLine(bool indent);

    int level;
};

// The tag names of a settings file, in number order.
extern const char* xml_conf_name[10];
enum : int {
    XML_CONF_AKTYWNY,
    XML_CONF_ENCODING,
    XML_CONF_NAME,
    XML_CONF_ITEM,
    XML_CONF_ITEMS,
    XML_CONF_OBJECT,
    XML_CONF_PROPERTY,
    XML_CONF_TYPE,
    XML_CONF_VERSION,
    XML_CONF_XML,
};

// An element tree read with the names xml_conf_name, back into a component
// stream: the object's "Property" and "Object" children in document order
// (tags compare without regard to case; other elements are ignored). Texts
// are taken as UTF-8 when the encoding in force is "none", else as
// Windows-1250 (the reader has converted them). A value that can't be read
// (a number that isn't one, a type the format doesn't carry) becomes a null
// value, which no property takes.
TStreamObject convert_object(Xml_Tree_Node* element);
TStreamProperty convert_property(Xml_Tree_Node* element);
