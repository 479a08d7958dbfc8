#pragma once
// The component stream: what the VCL's component streaming writes for an
// object (TWriter) and reads back into one (TReader), held as values instead
// of bytes. An object is its class name, its name, its properties (a dotted
// path and a typed value each) and its child objects; every value carries the
// stream's value-type code.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The value-type codes of the component stream.
enum class TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

struct TStreamItem;

struct TStreamValue {
    TValueType type = TValueType::vaNull;
    int64_t integer = 0;            // vaInt8, vaInt16, vaInt32, vaInt64
    double real = 0;                // vaExtended, vaSingle, vaDouble, vaDate, vaCurrency
    std::u16string text;            // strings and identifiers
    std::vector<std::string> names; // vaSet: the member names
    std::vector<TStreamValue> list; // vaList
    std::vector<TStreamItem> items; // vaCollection
    std::string bytes;              // vaBinary

    // The stream's forms of the values a writer writes:
    // an integer in the smallest of vaInt8, vaInt16, vaInt32 (vaInt64 beyond);
    static TStreamValue Integer(int64_t value);
    // a string: vaString for fewer than 256 plain ASCII characters, vaLString
    // for more of them, vaWString for any other (an empty one included);
    static TStreamValue String(const std::u16string& value);
    // an identifier; "False", "True", "Null" and "Nil" (any case) become
    // vaFalse, vaTrue, vaNull and vaNil;
    static TStreamValue Ident(const std::u16string& name);
    static TStreamValue Float(double value, TValueType type = TValueType::vaExtended);
    static TStreamValue Boolean(bool value);
    static TStreamValue Set(std::vector<std::string> members);

    bool is_integer() const;
    bool is_float() const;
    bool is_string() const;
};

struct TStreamProperty {
    std::string name; // a dotted path for properties of owned objects
    TStreamValue value;
};

// One collection item: its optional order number and its properties.
struct TStreamItem {
    std::optional<int32_t> order;
    std::vector<TStreamProperty> properties;
};

struct TStreamObject {
    std::u16string class_name;
    std::u16string name;
    std::vector<TStreamProperty> properties;
    std::vector<TStreamObject> children;
};

// Lets an object stream values that are not published properties (a string
// list's strings) under a name of its own.
class TFiler {
public:
    virtual ~TFiler() = default;
    // `read` takes a value read from the stream and says whether it fitted;
    // `write` gives the value to write, which is written only when `has_data`.
    virtual void DefineProperty(const char* name,
                                const std::function<bool(const TStreamValue&)>& read,
                                const std::function<TStreamValue()>& write, bool has_data) = 0;
};
