/*
 * Turns the unit records of a parsed STEP file into short UTF-8 texts and keeps the ones a project
 * assigns, keyed by unit type. read() walks the assignment's list and gets each text from
 * unit_text_at(), which calls itself for the parts of a derived unit. Lookups by measure type
 * rewrite the measure name into a unit type and then query the same map. They find nothing until
 * read() has run, and the views they return point into that map, so the next read() invalidates
 * them.
 */
#include "host/ifc/units.h"

#include "host/ifc/attributes.h"
#include "platform/win/code_page.h"

namespace orvana::ifc {

namespace {

// Both views refer to string literals in the tables below, so a text found there outlives the call
// that looked it up.
struct Symbol {
    std::string_view name;
    std::string_view text;
};

const Symbol kPrefixes[] = {
    {"EXA", "E"},  {"PETA", "P"},  {"TERA", "T"},  {"GIGA", "G"},
    {"MEGA", "M"}, {"KILO", "k"},  {"HECTO", "h"}, {"DECA", "da"},
    {"DECI", "d"}, {"CENTI", "c"}, {"MILLI", "m"}, {"MICRO", "\xC2\xB5"},
    {"NANO", "n"}, {"PICO", "p"},  {"FEMTO", "f"}, {"ATTO", "a"},
};

// The degree Celsius literal is split in two because C is also a hex digit: written in one piece,
// the escape \xB0 would take it in.
const Symbol kSiNames[] = {
    {"AMPERE", "A"},
    {"BECQUEREL", "Bq"},
    {"CANDELA", "cd"},
    {"COULOMB", "C"},
    {"CUBIC_METRE", "m\xC2\xB3"},
    {"DEGREE_CELSIUS", "\xC2\xB0"
                       "C"},
    {"FARAD", "F"},
    {"GRAM", "g"},
    {"GRAY", "Gy"},
    {"HENRY", "H"},
    {"HERTZ", "Hz"},
    {"JOULE", "J"},
    {"KELVIN", "K"},
    {"LUMEN", "lm"},
    {"LUX", "lx"},
    {"METRE", "m"},
    {"MOLE", "mol"},
    {"NEWTON", "N"},
    {"OHM", "\xCE\xA9"},
    {"PASCAL", "Pa"},
    {"RADIAN", "rad"},
    {"SECOND", "s"},
    {"SIEMENS", "S"},
    {"SIEVERT", "Sv"},
    {"SQUARE_METRE", "m\xC2\xB2"},
    {"STERADIAN", "sr"},
    {"TESLA", "T"},
    {"VOLT", "V"},
    {"WATT", "W"},
    {"WEBER", "Wb"},
};

// Conversion-based units by their usual names.
const Symbol kConversionNames[] = {
    {"DEGREE", "\xC2\xB0"},
    {"INCH", "in"},
    {"FOOT", "ft"},
    {"YARD", "yd"},
    {"MILE", "mi"},
    {"SQUARE INCH", "in\xC2\xB2"},
    {"SQUARE FOOT", "ft\xC2\xB2"},
    {"SQUARE YARD", "yd\xC2\xB2"},
    {"ACRE", "acre"},
    {"SQUARE MILE", "mi\xC2\xB2"},
    {"CUBIC INCH", "in\xC2\xB3"},
    {"CUBIC FOOT", "ft\xC2\xB3"},
    {"CUBIC YARD", "yd\xC2\xB3"},
    {"LITRE", "l"},
    {"GALLON", "gal"},
    {"POUND", "lb"},
    {"OUNCE", "oz"},
    {"TON", "t"},
    {"MINUTE", "min"},
    {"HOUR", "h"},
    {"DAY", "d"},
    {"GRAD", "gon"},
    {"GON", "gon"},
};

// Names must match exactly. An empty result means "not found", so a table entry must not have an
// empty text.
std::string_view lookup(const Symbol* table, std::size_t size, std::string_view name) {
    for (std::size_t i = 0; i < size; ++i) {
        if (table[i].name == name) return table[i].text;
    }
    return {};
}

template <std::size_t N> std::string_view lookup(const Symbol (&table)[N], std::string_view name) {
    return lookup(table, N, name);
}

// Brings a free-form name to the spelling of the conversion table: "square_foot" becomes "SQUARE
// FOOT". Only ASCII letters and underscores change, so multi-byte UTF-8 characters stay intact.
std::string upper_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (c == '_') c = ' ';
    }
    return text;
}

// An exponent as superscript digits.
std::string superscript(std::int64_t exponent) {
    // The superscripts 1, 2 and 3 lie apart from the others in Unicode and differ in byte length,
    // so they come from a table and not from arithmetic on a code.
    static const char* const digits[10] = {
        "\xE2\x81\xB0", "\xC2\xB9",     "\xC2\xB2",     "\xC2\xB3",     "\xE2\x81\xB4",
        "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9"};
    std::string out;
    if (exponent < 0) out = "\xE2\x81\xBB";
    std::string number = std::to_string(exponent < 0 ? -exponent : exponent);
    for (char c : number)
        out += digits[c - '0'];
    return out;
}

std::string unit_text_at(const StepFile& file, std::uint64_t unit, Diagnostics& diagnostics,
                         int depth) {
    // Ends the recursion when derived units refer to each other in a circle. Depths 0 to 8 are
    // resolved, and anything deeper counts as a unit without text.
    if (depth > 8) return {};
    std::size_t index = file.find(unit);
    if (index == StepFile::npos) return {};
    const StepRecord& record = file.record(index);
    std::string_view type = file.type_name(record.type);
    StepArgs args;
    if (!file.parse(record, args, diagnostics)) return {};
    if (type == "IFCSIUNIT") {
        std::string_view name = args[si_unit::kName].text();
        StepValue prefix_value = args[si_unit::kPrefix];
        // The prefix is optional and counts only when it is an enumeration value. MILLI with METRE
        // gives "mm", KILO with GRAM gives "kg".
        std::string_view prefix =
            prefix_value.kind() == StepKind::Enum ? lookup(kPrefixes, prefix_value.text()) : "";
        std::string_view symbol = lookup(kSiNames, name);
        if (symbol.empty()) return std::string(name);
        return std::string(prefix) + std::string(symbol);
    }
    if (type == "IFCCONVERSIONBASEDUNIT" || type == "IFCCONVERSIONBASEDUNITWITHOFFSET" ||
        type == "IFCCONTEXTDEPENDENTUNIT") {
        std::string name =
            win::wide_to_utf8(file.decode(args[conversion_based_unit::kName], diagnostics));
        // Only the lookup uses the upper-case copy; a name that is not in the table is returned in
        // its own spelling.
        std::string_view known = lookup(kConversionNames, upper_ascii(name));
        return known.empty() ? name : std::string(known);
    }
    if (type == "IFCDERIVEDUNIT") {
        StepValue user_defined = args[derived_unit::kUserDefinedType];
        // A text the file supplies for the unit wins over one composed from the elements, unless
        // it decodes to nothing.
        if (user_defined.is_string()) {
            std::string user = win::wide_to_utf8(file.decode(user_defined, diagnostics));
            if (!user.empty()) return user;
        }
        std::string out;
        StepArgs element;
        for (StepValue ref : args[derived_unit::kElements]) {
            std::size_t at = file.find(ref.ref());
            if (at == StepFile::npos || !file.parse(file.record(at), element, diagnostics))
                continue;
            // The nested call parses into its own arguments, so `element` still holds this element
            // when its exponent is read below.
            std::string base = unit_text_at(file, element[derived_unit_element::kUnit].ref(),
                                            diagnostics, depth + 1);
            // An element without text is left out together with its exponent. Metre with exponent
            // 1 and second with exponent -2 give "m·s⁻²": an exponent of 1 is not written.
            if (base.empty()) continue;
            if (!out.empty()) out += "\xC2\xB7";
            out += base;
            std::int64_t exponent = element[derived_unit_element::kExponent].integer();
            if (exponent != 1) out += superscript(exponent);
        }
        return out;
    }
    if (type == "IFCMONETARYUNIT") {
        StepValue currency = args[monetary_unit::kCurrency];
        // The currency may be an enumeration value or a string, and only the string needs
        // decoding.
        if (currency.kind() == StepKind::Enum) return std::string(currency.text());
        return win::wide_to_utf8(file.decode(currency, diagnostics));
    }
    return {};
}

} // namespace

std::string ProjectUnits::unit_text(const StepFile& file, std::uint64_t unit,
                                    Diagnostics& diagnostics) {
    return unit_text_at(file, unit, diagnostics, 0);
}

void ProjectUnits::read(const StepFile& file, std::uint64_t assignment, Diagnostics& diagnostics) {
    // Cleared before anything can fail, so an assignment that is not found or not parsed leaves no
    // units of an earlier one behind.
    by_type_.clear();
    std::size_t index = file.find(assignment);
    if (index == StepFile::npos) return;
    StepArgs args;
    if (!file.parse(file.record(index), args, diagnostics)) return;
    StepArgs unit;
    for (StepValue ref : args[unit_assignment::kUnits]) {
        std::size_t at = file.find(ref.ref());
        // A unit that cannot be resolved is skipped and the rest of the list is still read.
        if (at == StepFile::npos || !file.parse(file.record(at), unit, diagnostics)) continue;
        std::string_view type = file.type_name(file.record(at).type);
        // Named and derived units give their unit type at the same position.
        static_assert(named_unit::kUnitType == derived_unit::kUnitType);
        std::string unit_type;
        if (type == "IFCMONETARYUNIT") {
            // A monetary unit has no unit type of its own to read. This key is the one
            // for_measure() builds from IFCMONETARYMEASURE.
            unit_type = "MONETARYUNIT";
        } else if (unit[named_unit::kUnitType].kind() == StepKind::Enum) {
            unit_type = std::string(unit[named_unit::kUnitType].text());
            // Unrelated units can all be marked USERDEFINED, so the word is no use as a key.
            if (unit_type == "USERDEFINED") continue;
        } else {
            continue;
        }
        std::string text = unit_text(file, ref.ref(), diagnostics);
        // emplace keeps the first text of a unit type and ignores later ones. A unit without text
        // is not stored, so a later unit of the same type can still fill the place.
        if (!text.empty()) by_type_.emplace(unit_type, text);
    }
}

std::string_view ProjectUnits::for_unit_type(std::string_view unit_type) const {
    // The map is keyed by std::string, so the lookup needs a copy of the view.
    auto found = by_type_.find(std::string(unit_type));
    return found == by_type_.end() ? std::string_view() : std::string_view(found->second);
}

std::string_view ProjectUnits::for_measure(std::string_view measure_type) const {
    // IFCPOSITIVELENGTHMEASURE -> LENGTHUNIT
    std::string_view name = measure_type;
    if (name.substr(0, 3) == "IFC") name.remove_prefix(3);
    // At least one character must remain before MEASURE; other type names, such as IFCLABEL, have
    // no unit here.
    if (name.size() <= 7 || name.substr(name.size() - 7) != "MEASURE") return {};
    name.remove_suffix(7);
    // Qualified measures share the unit of the plain one: POSITIVEPLANEANGLE becomes PLANEANGLE
    // and leads to PLANEANGLEUNIT. A measure the project assigns no unit for, often a ratio,
    // simply finds nothing in the map.
    for (std::string_view prefix : {"POSITIVE", "NONNEGATIVE"}) {
        if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
    }
    std::string unit_type(name);
    unit_type += "UNIT";
    return for_unit_type(unit_type);
}

} // namespace orvana::ifc
