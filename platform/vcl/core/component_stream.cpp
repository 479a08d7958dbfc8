/*
 * Turns a tree of components into stream values and fills an existing tree from them, both guided
 * by the published property tables. Writing goes from write_object through WriteProperties to
 * write_property, which comes back to WriteProperties for nested objects and collection items.
 * Reading takes each property through ReadProperty, which resolves the dotted name, to read_value,
 * which checks and converts the value. Names outside the tables go through DefineProperties, with
 * one filer for each direction. Errors go to the caller's handler, which may have them skipped.
 */
#include "platform/vcl/core/component_stream.h"

#include "platform/win/code_page.h"

namespace {

std::u16string ascii_wide(const char* text) {
    std::u16string out;
    // The cast through unsigned char keeps a byte above 0x7F from turning negative where char is
    // signed. A null text gives an empty string.
    for (; text && *text; ++text)
        out += char16_t(static_cast<unsigned char>(*text));
    return out;
}

// Writes the values an object defines under the prefix.
class Writer_Filer : public TFiler {
public:
    Writer_Filer(const std::string& prefix, std::vector<TStreamProperty>& out)
        : prefix(prefix), out(out) {}
    void DefineProperty(const char* name, const std::function<bool(const TStreamValue&)>&,
                        const std::function<TStreamValue()>& write, bool has_data) override {
        if (has_data) out.push_back({prefix + name, write()});
    }

private:
    const std::string& prefix;
    std::vector<TStreamProperty>& out;
};

// Finds the defined value of one name and reads it.
class Reader_Filer : public TFiler {
public:
    Reader_Filer(const std::string& name, const TStreamValue& value) : name(name), value(value) {}
    void DefineProperty(const char* defined, const std::function<bool(const TStreamValue&)>& read,
                        const std::function<TStreamValue()>&, bool) override {
        // The first match wins. Keeping found apart from fitted lets ReadProperty tell an unknown
        // name from a value that doesn't fit.
        if (found || !SameText(defined, name)) return;
        found = true;
        fitted = read(value);
    }
    bool found = false;
    bool fitted = false;

private:
    const std::string& name;
    const TStreamValue& value;
};

void write_property(TPersistent& instance, const TPropInfo& p, const std::string& prefix,
                    std::vector<TStreamProperty>& out) {
    if (p.stored && !p.stored(instance)) return;
    const std::string path = prefix + p.name;
    switch (p.kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: {
        const int64_t v = p.get_ordinal(instance);
        // A value equal to the default is left out; a property without a default gets no such test
        // and is written.
        if (p.default_value && *p.default_value == v) return;
        if (p.kind == TTypeKind::tkInteger) {
            const char* name = p.idents ? p.idents->name_of(int32_t(v)) : nullptr;
            out.push_back(
                {path, name ? TStreamValue::Ident(ascii_wide(name)) : TStreamValue::Integer(v)});
        } else if (p.members == &BooleanInfo) {
            // Booleans are recognised by the address of their type info and get a value type of
            // their own, which ident_text turns back into a name for reading.
            out.push_back({path, TStreamValue::Boolean(v != 0)});
        } else if (p.kind == TTypeKind::tkEnumeration) {
            TStreamValue value;
            value.type = TValueType::vaIdent;
            value.text = ascii_wide(p.members->name_of(v));
            out.push_back({path, value});
        } else {
            std::vector<std::string> members;
            // Bit n belongs to the name at index n: the value 5 gives the names at 0 and 2.
            for (size_t bit = 0; bit < p.members->names.size() && bit < 32; ++bit)
                if (uint64_t(v) & (uint64_t(1) << bit)) members.push_back(p.members->names[bit]);
            out.push_back({path, TStreamValue::Set(std::move(members))});
        }
        return;
    }
    case TTypeKind::tkFloat: {
        const double v = p.get_float(instance);
        // Zero is not written, nor is an empty string below, so reading the stream leaves such a
        // property as it is.
        if (v == 0) return;
        out.push_back({path, TStreamValue::Float(v, p.float_type == TFloatType::ftSingle
                                                        ? TValueType::vaSingle
                                                        : TValueType::vaExtended)});
        return;
    }
    case TTypeKind::tkUString: {
        const std::u16string v = p.get_ustring(instance);
        if (!v.empty()) out.push_back({path, TStreamValue::String(v)});
        return;
    }
    case TTypeKind::tkLString: {
        const std::string v = p.get_lstring(instance);
        if (!v.empty()) out.push_back({path, TStreamValue::String(win::utf8_to_wide(v))});
        return;
    }
    case TTypeKind::tkClass: {
        TPersistent* object = p.get_object(instance);
        if (!object) return;
        if (auto* collection = dynamic_cast<TCollection*>(object)) {
            TStreamValue value;
            value.type = TValueType::vaCollection;
            for (int i = 0; i < collection->Count(); ++i) {
                TStreamItem& item = value.items.emplace_back();
                // Each item starts with an empty prefix, as its properties go into its own list
                // and not into the owner's.
                WriteProperties(*collection->Items(i), std::string(), item.properties);
            }
            out.push_back({path, std::move(value)});
        } else {
            // A plain object's properties join the same flat list under dotted names, such as
            // Font.Size, which ReadProperty takes apart again.
            WriteProperties(*object, path + ".", out);
        }
        return;
    }
    }
}

TStreamObject write_object(TComponent& component) {
    TStreamObject object;
    object.class_name = ascii_wide(component.ClassInfo().name);
    object.name = component.Name;
    WriteProperties(component, std::string(), object.properties);
    std::vector<TComponent*> children;
    // The class itself names the children to write, which need not be all the components it owns.
    component.GetChildren(children);
    for (TComponent* child : children)
        object.children.push_back(write_object(*child));
    return object;
}

// Reports an error; true when the handler took it (skip and go on).
bool report(const TReaderError& on_error, const std::string& message) {
    // Without a handler, or with one that leaves handled false, the error is thrown and ends the
    // reading; otherwise the caller skips the part concerned.
    bool handled = false;
    if (on_error) on_error(message, handled);
    if (!handled) throw EReadError(message);
    return true;
}

// The text of an identifier-like value.
bool ident_text(const TStreamValue& v, std::u16string& text) {
    // These words have value types of their own and carry no text here, yet may name an
    // enumeration member, as False and True do for a Boolean.
    switch (v.type) {
    case TValueType::vaIdent:
        text = v.text;
        return true;
    case TValueType::vaFalse:
        text = u"False";
        return true;
    case TValueType::vaTrue:
        text = u"True";
        return true;
    case TValueType::vaNull:
        text = u"Null";
        return true;
    case TValueType::vaNil:
        text = u"Nil";
        return true;
    default:
        return false;
    }
}

std::string narrow(const std::u16string& text) {
    return win::wide_to_utf8(text);
}

// Reads a value into a property; false when it doesn't fit.
bool read_value(TPersistent& instance, const TPropInfo& p, const TStreamValue& v,
                const TReaderError& on_error) {
    switch (p.kind) {
    case TTypeKind::tkInteger: {
        int32_t value;
        // A number outside 32 bits is refused and not cut: 3000000000 is above INT32_MAX, so the
        // property keeps its value.
        if (v.is_integer() && v.integer >= INT32_MIN && v.integer <= INT32_MAX)
            value = int32_t(v.integer);
        else if (!(v.type == TValueType::vaIdent && p.idents &&
                   p.idents->value_of(narrow(v.text), value)))
            return false;
        p.set_ordinal(instance, value);
        return true;
    }
    case TTypeKind::tkEnumeration: {
        std::u16string name;
        if (!ident_text(v, name)) return false;
        const int value = p.members->value_of(narrow(name));
        if (value < 0) return false;
        p.set_ordinal(instance, value);
        return true;
    }
    case TTypeKind::tkSet: {
        if (v.type != TValueType::vaSet) return false;
        // The bits are collected first and stored once at the end, so an unknown member leaves the
        // property untouched. Members 0 and 3 give 1 + 8 = 9.
        uint32_t bits = 0;
        for (const std::string& member : v.names) {
            const int bit = p.members->value_of(member);
            if (bit < 0 || bit >= 32) return false;
            bits |= uint32_t(1) << bit;
        }
        p.set_ordinal(instance, bits);
        return true;
    }
    case TTypeKind::tkFloat:
        if (v.is_float())
            p.set_float(instance, v.real);
        else if (v.is_integer())
            p.set_float(instance, double(v.integer));
        else
            return false;
        return true;
    case TTypeKind::tkUString:
        if (!v.is_string()) return false;
        p.set_ustring(instance, v.text);
        return true;
    case TTypeKind::tkLString:
        if (!v.is_string()) return false;
        p.set_lstring(instance, narrow(v.text));
        return true;
    case TTypeKind::tkClass: {
        // Only a collection is read as one value; other objects have their properties listed under
        // dotted names.
        auto* collection = dynamic_cast<TCollection*>(p.get_object(instance));
        if (!collection || v.type != TValueType::vaCollection) return false;
        // The streamed items replace those present. ReadProperty reports errors inside an item
        // itself, so the collection still counts as read when the handler takes them.
        collection->Clear();
        for (const TStreamItem& item : v.items) {
            TCollectionItem* added = collection->Add();
            for (const TStreamProperty& property : item.properties)
                ReadProperty(*added, property, on_error);
        }
        return true;
    }
    }
    return false;
}

// Runs the component's Loaded once its loading state is over.
void loaded(TComponent& component) {
    // Cleared first, so that Loaded and what it calls no longer see csLoading.
    component.ComponentState &= ~csLoading;
    component.Loaded();
}

void read_object(TComponent& component, const TStreamObject& stream, const TReaderError& on_error) {
    // csReading covers only the component's own properties, while csLoading stays on through its
    // children until loaded clears it.
    component.ComponentState |= csLoading | csReading;
    for (const TStreamProperty& property : stream.properties)
        ReadProperty(component, property, on_error);
    component.ComponentState &= ~csReading;
    for (const TStreamObject& child : stream.children) {
        // Children are looked up among the components this one owns, not created. When the handler
        // takes the error, the child's whole subtree is skipped.
        TComponent* found = component.FindComponent(child.name);
        if (!found) {
            report(on_error, "Component " + narrow(child.name) + " not found");
            continue;
        }
        read_object(*found, child, on_error);
        // A child is finished, Loaded included, before its next sibling is read, and the parent's
        // Loaded runs after those of its children.
        loaded(*found);
    }
}

} // namespace

void WriteProperties(TPersistent& instance, const std::string& prefix,
                     std::vector<TStreamProperty>& out) {
    for (const TPropInfo* p : instance.ClassInfo().properties())
        write_property(instance, *p, prefix, out);
    Writer_Filer filer(prefix, out);
    instance.DefineProperties(filer);
}

void ReadProperty(TPersistent& instance, const TStreamProperty& property,
                  const TReaderError& on_error) {
    TPersistent* target = &instance;
    std::string path = property.name;
    // Each turn resolves one part: for Font.Size the dot is at 4, target moves to the object
    // behind Font, and erasing 5 characters leaves Size. A part that is unknown, not an object or
    // null is an error, reported with the full name.
    for (size_t dot; (dot = path.find('.')) != std::string::npos; path.erase(0, dot + 1)) {
        const TPropInfo* p = target->ClassInfo().find(path.substr(0, dot));
        TPersistent* object = p && p->kind == TTypeKind::tkClass ? p->get_object(*target) : nullptr;
        if (!object) {
            report(on_error, "Property " + property.name + " does not exist");
            return;
        }
        target = object;
    }
    // Published properties come first; only a name not among them is offered to DefineProperties.
    // For Lines.Strings, target is by now the object behind Lines and is asked for Strings.
    if (const TPropInfo* p = target->ClassInfo().find(path)) {
        if (!read_value(*target, *p, property.value, on_error))
            report(on_error, "Invalid property value of " + property.name);
        return;
    }
    Reader_Filer filer(path, property.value);
    target->DefineProperties(filer);
    if (!filer.found)
        report(on_error, "Property " + property.name + " does not exist");
    else if (!filer.fitted)
        report(on_error, "Invalid property value of " + property.name);
}

TStreamObject WriteComponent(TComponent& root) {
    return write_object(root);
}

void ReadRootComponent(TComponent& root, const TStreamObject& stream,
                       const TReaderError& on_error) {
    // The root takes its name from the stream, while the children are found by theirs.
    root.Name = stream.name;
    read_object(root, stream, on_error);
    loaded(root);
}
