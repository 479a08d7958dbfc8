/*
 * Builds typed stream values and sorts their type codes into integers, floats and strings. Each
 * factory sets the type code and, where the code alone does not tell the value, the one member
 * that holds it. Integer, String and Ident choose the code from the value itself.
 */
#include "platform/vcl/core/stream_values.h"

TStreamValue TStreamValue::Integer(int64_t value) {
    TStreamValue v;
    v.integer = value;
    // Ranges are tried from the narrowest up, so the first fit wins: 127 is vaInt8, 128 is vaInt16
    // and 40000 is vaInt32.
    if (value >= -128 && value <= 127)
        v.type = TValueType::vaInt8;
    else if (value >= -32768 && value <= 32767)
        v.type = TValueType::vaInt16;
    else if (value >= INT32_MIN && value <= INT32_MAX)
        v.type = TValueType::vaInt32;
    else
        v.type = TValueType::vaInt64;
    return v;
}

TStreamValue TStreamValue::String(const std::u16string& value) {
    TStreamValue v;
    v.text = value;
    // Starting from false for an empty string sends it to vaWString, since the loop can't set the
    // flag back.
    bool ascii = !value.empty();
    for (const char16_t c : value)
        if (c > 0x7F) ascii = false;
    v.type = !ascii               ? TValueType::vaWString
             : value.size() < 256 ? TValueType::vaString
                                  : TValueType::vaLString;
    return v;
}

TStreamValue TStreamValue::Ident(const std::u16string& name) {
    TStreamValue v;
    v.text = name;
    std::string lower;
    // A non-ASCII character becomes '?', so it can't match a reserved word; text keeps the name as
    // given, even for "TRUE".
    for (const char16_t c : name)
        lower += c < 0x80 ? char(c >= 'A' && c <= 'Z' ? c + 32 : c) : '?';
    v.type = lower == "false"  ? TValueType::vaFalse
             : lower == "true" ? TValueType::vaTrue
             : lower == "null" ? TValueType::vaNull
             : lower == "nil"  ? TValueType::vaNil
                               : TValueType::vaIdent;
    return v;
}

// The value is neither rounded nor checked against the type: with vaSingle, real still holds the
// full double.
TStreamValue TStreamValue::Float(double value, TValueType type) {
    TStreamValue v;
    v.type = type;
    v.real = value;
    return v;
}

TStreamValue TStreamValue::Boolean(bool value) {
    TStreamValue v;
    v.type = value ? TValueType::vaTrue : TValueType::vaFalse;
    return v;
}

TStreamValue TStreamValue::Set(std::vector<std::string> members) {
    TStreamValue v;
    v.type = TValueType::vaSet;
    v.names = std::move(members);
    return v;
}

bool TStreamValue::is_integer() const {
    return type == TValueType::vaInt8 || type == TValueType::vaInt16 ||
           type == TValueType::vaInt32 || type == TValueType::vaInt64;
}

bool TStreamValue::is_float() const {
    return type == TValueType::vaExtended || type == TValueType::vaSingle ||
           type == TValueType::vaDouble || type == TValueType::vaCurrency ||
           type == TValueType::vaDate;
}

bool TStreamValue::is_string() const {
    return type == TValueType::vaString || type == TValueType::vaLString ||
           type == TValueType::vaWString || type == TValueType::vaUTF8String;
}
