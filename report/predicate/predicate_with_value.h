#pragma once
// The comparisons of one attribute of an object with a value
// (predicate::PredicateWithValue and its kinds), and the property and
// classification conditions made of two such parts.
//
// A comparison keeps what it derives from its value text: the number (the
// text read as an arithmetic expression, or NoNumber), the truth value (1,
// 0, or 2 for none) and the compiled wildcard pattern, so evaluating over
// many objects compiles nothing. Texts compare without regard to case;
// numbers by order, and as equal within 0.00001.
#include <cstdint>
#include <memory>

#include "base/wide_string.h"
#include "report/predicate/predicate.h"

namespace objects {
struct Value;
}
namespace utils {
class Regex;
}

namespace predicate {

// True for the operations that make sense for texts (Any to NotMatch).
bool isStringOperation(Operation operation);
// The text as the selector panels show a pattern: empty stays empty, a text
// with "*" stays as it is, anything else becomes "*" + text + "*".
UnicodeString getTextWithStars(UnicodeStringView text);
// The text read as an arithmetic expression (an empty or blank text is 0);
// NoNumber when it is none.
double tryParseNumber(const char* text);
// An object's text as the number it holds: a plain number with a decimal
// point or one decimal comma ("2.5", "2,5", "-1e3"), 0 for an empty or blank
// text; false for anything else, expressions such as "10-20" included, which
// compare as texts.
bool tryParseTextNumber(UnicodeStringView text, double& value);

class PredicateWithValue : public Predicate {
public:
    // The number of a value text that is no number.
    static constexpr double NoNumber = 1.7976931348623157e308;
    // Tolerance of Equal and NotEqual on numbers.
    static constexpr double Tolerance = 1e-5;

    // An empty value with the operation; its pattern is compiled at once, so
    // a new comparison behaves as it will after a save and a load.
    explicit PredicateWithValue(Operation operation);
    ~PredicateWithValue() override;

    // The predicate's attributes, attribute "Operation" and a child element
    // "Value" holding the value text (also when empty). Reading takes the
    // element's own text when it holds only text, else the child "Value".
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    // True when only Any, Equal, NotEqual, Match and NotMatch make sense.
    virtual bool onlyStringOperations() const { return true; }

    // A new text derives number, truth value and pattern again; the same
    // text changes nothing.
    void setValue(const UnicodeString& text);
    // A new operation compiles the pattern again; the same one changes nothing.
    void setOperation(Operation operation);
    void recreateRegex();
    const UnicodeString& getValue() const { return value; }
    Operation getOperation() const { return operation; }
    double getNumber() const { return number; }
    int32_t getBoolValue() const { return boolValue; }
    bool hasRegex() const { return regex != nullptr; }

    // An object's value against the predicate's (see the evaluation rules
    // in predicate_with_value.cpp).
    bool matchValue(const objects::Value& value) const;
    bool matchTextValue(UnicodeStringView text) const;
    bool matchNumberValue(double value) const;
    bool matchBoolValue(bool value) const;
    // Whether the pattern is found in the text (false without one).
    bool matchRegex(UnicodeStringView text) const;

    // 1 for "1", "true", "yes", 0 for "0", "false", "no" (any case), else 2.
    static int32_t tryParseBool(UnicodeStringView text);

    // Copies flags, colour, operation, value text, number and truth value,
    // and compiles the pattern from the copied text.
    void copyValueFrom(const PredicateWithValue& other);

private:
    bool compareNumber(double x) const;

    std::unique_ptr<utils::Regex> regex;
    Operation operation;
    UnicodeString value;
    double number = 0; // the empty value text, read as the interpreter reads it
    int32_t boolValue = 2;
};

// The object's entity type (IfcWall, ...).
class Entity : public PredicateWithValue {
public:
    Entity() : PredicateWithValue(Operation::Equal) {}
    Type getType() const override { return Type::Entity; }
    bool matchObject(uint64_t id) const override;
};

// Any property of the object with that name (without regard to case) and a
// matching value; attribute "Name" holds the property name.
class SimpleProperty : public PredicateWithValue {
public:
    SimpleProperty() : PredicateWithValue(Operation::Equal) {}
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    Type getType() const override { return Type::SimpleProperty; }
    bool matchObject(uint64_t id) const override;
    bool onlyStringOperations() const override { return false; }

    UnicodeString propertyName;
};

// The object's name.
class Name : public PredicateWithValue {
public:
    Name() : PredicateWithValue(Operation::Match) {}
    Type getType() const override { return Type::Name; }
    bool matchObject(uint64_t id) const override;
};

// The object's description.
class Description : public PredicateWithValue {
public:
    Description() : PredicateWithValue(Operation::Match) {}
    Type getType() const override { return Type::Description; }
    bool matchObject(uint64_t id) const override;
};

// The name part of a Property.
class PropertyName : public PredicateWithValue {
public:
    PropertyName() : PredicateWithValue(Operation::Equal) {}
    Type getType() const override { return Type::PropertyName; }
};

// The value part of a Property.
class PropertyValue : public PredicateWithValue {
public:
    PropertyValue() : PredicateWithValue(Operation::Any) {}
    Type getType() const override { return Type::PropertyValue; }
    bool onlyStringOperations() const override { return false; }
};

// The names of the object's materials, as the host lists them.
class Material : public PredicateWithValue {
public:
    Material() : PredicateWithValue(Operation::Equal) {}
    Type getType() const override { return Type::Material; }
    bool matchObject(uint64_t id) const override;
};

// The name part of a Classification.
class ClassificationName : public PredicateWithValue {
public:
    ClassificationName() : PredicateWithValue(Operation::Equal) {}
    Type getType() const override { return Type::ClassificationName; }
};

// The reference part of a Classification: identification, a blank, name.
class ClassificationReference : public PredicateWithValue {
public:
    ClassificationReference() : PredicateWithValue(Operation::Match) {}
    Type getType() const override { return Type::ClassificationReference; }
};

// A property of the object whose name and value match the two parts (only
// the active parts count; the parts' negations play no part). Child
// elements "Name" and "Value".
class Property : public Predicate {
public:
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    Type getType() const override { return Type::Property; }
    bool isActive(bool selfOnly) const override;
    bool matchObject(uint64_t id) const override;

    PropertyName name;
    PropertyValue value;
};

// A classification reference of the object whose classification name and
// reference text match the two parts, as for Property. Child elements
// "ClassificationName" and "ClassificationReference".
class Classification : public Predicate {
public:
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    Type getType() const override { return Type::Classification; }
    bool isActive(bool selfOnly) const override;
    bool matchObject(uint64_t id) const override;

    ClassificationName name;
    ClassificationReference reference;
};

} // namespace predicate
