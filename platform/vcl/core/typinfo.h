#pragma once
// Published properties: what the VCL's run-time type information gives the
// component streaming. Each class describes its published properties once, in
// declaration order, with their kind, accessors and declared default; the
// streaming (component_stream.h) writes and reads them by name. Property and
// member names compare without regard to (ASCII) case, as the VCL's do.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TPersistent;

// Whether two names are equal without regard to ASCII case.
bool SameText(std::string_view a, std::string_view b);

// The kinds of published properties.
enum class TTypeKind : uint8_t {
    tkInteger,     // 32-bit integer, optionally written by name (colours)
    tkEnumeration, // an enumeration (booleans included) written by member name
    tkSet,         // up to 32 members, as a bit mask
    tkFloat,       // double or single
    tkUString,     // wide (UTF-16) string
    tkLString,     // 8-bit string in the system code page (UTF-8 here)
    tkClass,       // an owned object: its properties, a collection or a string list
};

// The members of an enumeration or set: values 0 to count - 1.
struct TEnumInfo {
    const char* type_name;
    std::vector<const char*> names;

    // The value of a member name (ignoring case), or -1.
    int value_of(std::string_view name) const;
    // The name of a value, or null.
    const char* name_of(int64_t value) const;
};

// Boolean is the enumeration False, True.
extern const TEnumInfo BooleanInfo;

// Names for some integer values (the colour and character-set names).
struct TIdentMap {
    struct Entry {
        int32_t value;
        const char* name;
    };
    std::vector<Entry> entries;

    const char* name_of(int32_t value) const;
    // The value of a name (ignoring case); false when it has none.
    bool value_of(std::string_view name, int32_t& value) const;
};

enum class TFloatType : uint8_t { ftSingle, ftDouble };

struct TPropInfo {
    std::string name;
    TTypeKind kind = TTypeKind::tkInteger;
    const TEnumInfo* members = nullptr; // enumerations and sets
    const TIdentMap* idents = nullptr;  // integers written by name where one fits
    TFloatType float_type = TFloatType::ftDouble;
    // The declared default of an ordinal property: equal values are not
    // written. Floats default to 0 and strings to empty; others have none.
    std::optional<int64_t> default_value;
    // Whether the value is written at all (the "stored" specifier).
    std::function<bool(const TPersistent&)> stored;

    std::function<int64_t(const TPersistent&)> get_ordinal;
    std::function<void(TPersistent&, int64_t)> set_ordinal;
    std::function<double(const TPersistent&)> get_float;
    std::function<void(TPersistent&, double)> set_float;
    std::function<std::u16string(const TPersistent&)> get_ustring;
    std::function<void(TPersistent&, const std::u16string&)> set_ustring;
    std::function<std::string(const TPersistent&)> get_lstring;
    std::function<void(TPersistent&, const std::string&)> set_lstring;
    std::function<TPersistent*(TPersistent&)> get_object;
};

// The published properties of one class; a class's ancestors' properties
// come first.
class TClassInfo {
public:
    TClassInfo(const char* name, const TClassInfo* parent) : name(name), parent(parent) {}

    // Every published property, ancestors' first.
    std::vector<const TPropInfo*> properties() const;
    // A property by name (ignoring case), or null.
    const TPropInfo* find(std::string_view property) const;
    bool inherits_from(const TClassInfo& other) const;

    const char* name;
    const TClassInfo* parent;
    std::vector<TPropInfo> own;
};

// A value's getter and setter on an object of class T: from a member
// (field(&T::member)) or from two functions.
template <class T, class V> struct Access {
    std::function<V(const T&)> get;
    std::function<void(T&, const V&)> set;
};
template <class T, class V> Access<T, V> field(V T::*member) {
    return {[member](const T& o) { return o.*member; },
            [member](T& o, const V& v) { o.*member = v; }};
}

// Describes the published properties of class T, in declaration order:
//   static TClassInfo info("Settings", &QV_config::StaticClassInfo());
//   TClassRegistrar<Settings> r(info);
//   r.Boolean("singleLine", field(&Settings::singleLine), true);
template <class T> class TClassRegistrar {
public:
    explicit TClassRegistrar(TClassInfo& info) : info(info) {}

    TPropInfo& Integer(const char* name, Access<T, int32_t> a,
                       std::optional<int32_t> default_value = {},
                       const TIdentMap* idents = nullptr) {
        TPropInfo& p = add(name, TTypeKind::tkInteger);
        p.idents = idents;
        if (default_value) p.default_value = *default_value;
        ordinal<int32_t>(p, a);
        return p;
    }
    TPropInfo& Boolean(const char* name, Access<T, bool> a,
                       std::optional<bool> default_value = {}) {
        TPropInfo& p = add(name, TTypeKind::tkEnumeration);
        p.members = &BooleanInfo;
        if (default_value) p.default_value = *default_value ? 1 : 0;
        ordinal<bool>(p, a);
        return p;
    }
    template <class E>
    TPropInfo& Enumeration(const char* name, Access<T, E> a, const TEnumInfo& members,
                           std::optional<std::type_identity_t<E>> default_value = {}) {
        TPropInfo& p = add(name, TTypeKind::tkEnumeration);
        p.members = &members;
        if (default_value) p.default_value = int64_t(*default_value);
        ordinal<E>(p, a);
        return p;
    }
    TPropInfo& Set(const char* name, Access<T, uint32_t> a, const TEnumInfo& members,
                   std::optional<uint32_t> default_value = {}) {
        TPropInfo& p = add(name, TTypeKind::tkSet);
        p.members = &members;
        if (default_value) p.default_value = *default_value;
        ordinal<uint32_t>(p, a);
        return p;
    }
    TPropInfo& Float(const char* name, Access<T, double> a) {
        TPropInfo& p = add(name, TTypeKind::tkFloat);
        p.get_float = [a](const TPersistent& o) { return a.get(static_cast<const T&>(o)); };
        p.set_float = [a](TPersistent& o, double v) { a.set(static_cast<T&>(o), v); };
        return p;
    }
    TPropInfo& Single(const char* name, Access<T, float> a) {
        TPropInfo& p = add(name, TTypeKind::tkFloat);
        p.float_type = TFloatType::ftSingle;
        p.get_float = [a](const TPersistent& o) { return double(a.get(static_cast<const T&>(o))); };
        p.set_float = [a](TPersistent& o, double v) { a.set(static_cast<T&>(o), float(v)); };
        return p;
    }
    TPropInfo& String(const char* name, Access<T, std::u16string> a) {
        TPropInfo& p = add(name, TTypeKind::tkUString);
        p.get_ustring = [a](const TPersistent& o) { return a.get(static_cast<const T&>(o)); };
        p.set_ustring = [a](TPersistent& o, const std::u16string& v) {
            a.set(static_cast<T&>(o), v);
        };
        return p;
    }
    TPropInfo& AnsiString(const char* name, Access<T, std::string> a) {
        TPropInfo& p = add(name, TTypeKind::tkLString);
        p.get_lstring = [a](const TPersistent& o) { return a.get(static_cast<const T&>(o)); };
        p.set_lstring = [a](TPersistent& o, const std::string& v) { a.set(static_cast<T&>(o), v); };
        return p;
    }
    // An object the class owns; the streaming reads into it (no setter).
    TPropInfo& Class(const char* name, std::function<TPersistent*(T&)> get) {
        TPropInfo& p = add(name, TTypeKind::tkClass);
        p.get_object = [get](TPersistent& o) { return get(static_cast<T&>(o)); };
        return p;
    }

private:
    TPropInfo& add(const char* name, TTypeKind kind) {
        TPropInfo& p = info.own.emplace_back();
        p.name = name;
        p.kind = kind;
        return p;
    }
    template <class V> void ordinal(TPropInfo& p, const Access<T, V>& a) {
        p.get_ordinal = [a](const TPersistent& o) {
            return int64_t(a.get(static_cast<const T&>(o)));
        };
        p.set_ordinal = [a](TPersistent& o, int64_t v) { a.set(static_cast<T&>(o), V(v)); };
    }

    TClassInfo& info;
};
