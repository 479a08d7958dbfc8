// The factories of predicates: by type, and the deep copy.
#include "report/predicate/predicate.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"

namespace predicate {

namespace {

// The cast is unchecked: the caller has to choose Kind by the source's getType(). copyValueFrom
// brings the flags, operation and value and builds a regex for the copy; a field that Kind adds,
// such as SimpleProperty's propertyName, has to be copied by the caller.
template <class Kind> std::unique_ptr<Predicate> copy_comparison(const Predicate& source) {
    auto copy = std::make_unique<Kind>();
    copy->copyValueFrom(static_cast<const Kind&>(source));
    return copy;
}

template <class Group> std::unique_ptr<Predicate> copy_group(const Predicate& source) {
    auto copy = std::make_unique<Group>();
    const auto& group = static_cast<const Group&>(source);
    // Clears the children first, so the condition that Include's constructor adds does not end up
    // beside the copied ones.
    copy->copyFrom(group);
    // copyFrom leaves the mode out. A Bool starts as AND, so without this line the copy of an Or
    // group would be an And group and would also be saved as one.
    copy->mode = group.mode;
    return copy;
}

} // namespace

// Each case returns an object, so null comes only from a number outside the listed types. Groups
// are as their constructors leave them: Include with one condition, Exclude, And and Or empty.
std::unique_ptr<Predicate> create(Type type) {
    switch (type) {
    case Type::None:
        return std::make_unique<Predicate>();
    case Type::Entity:
        return std::make_unique<Entity>();
    case Type::SimpleProperty:
        return std::make_unique<SimpleProperty>();
    case Type::Property:
        return std::make_unique<Property>();
    case Type::Name:
        return std::make_unique<Name>();
    case Type::Description:
        return std::make_unique<Description>();
    case Type::PropertyName:
        return std::make_unique<PropertyName>();
    case Type::PropertyValue:
        return std::make_unique<PropertyValue>();
    case Type::Material:
        return std::make_unique<Material>();
    case Type::Selector:
        return std::make_unique<Selector>();
    case Type::Include:
        return std::make_unique<Include>();
    case Type::Exclude:
        return std::make_unique<Exclude>();
    case Type::And:
        return std::make_unique<Bool>(Bool::AndMode);
    case Type::Or:
        return std::make_unique<Bool>(Bool::OrMode);
    case Type::List:
        return std::make_unique<List>();
    case Type::Classification:
        return std::make_unique<Classification>();
    case Type::ClassificationName:
        return std::make_unique<ClassificationName>();
    case Type::ClassificationReference:
        return std::make_unique<ClassificationReference>();
    }
    return nullptr;
}

// getType() decides the class that the source is cast to, so a new type needs a case here as well
// as in create(Type); without one the copy is null and Multi::copyFrom drops the child silently.
std::unique_ptr<Predicate> create(const Predicate& source) {
    switch (source.getType()) {
    case Type::Entity:
        return copy_comparison<Entity>(source);
    case Type::SimpleProperty: {
        auto copy = copy_comparison<SimpleProperty>(source);
        static_cast<SimpleProperty&>(*copy).propertyName =
            static_cast<const SimpleProperty&>(source).propertyName;
        return copy;
    }
    case Type::Name:
        return copy_comparison<Name>(source);
    case Type::Description:
        return copy_comparison<Description>(source);
    case Type::PropertyName:
        return copy_comparison<PropertyName>(source);
    case Type::PropertyValue:
        return copy_comparison<PropertyValue>(source);
    case Type::Material:
        return copy_comparison<Material>(source);
    case Type::ClassificationName:
        return copy_comparison<ClassificationName>(source);
    case Type::ClassificationReference:
        return copy_comparison<ClassificationReference>(source);
    case Type::Property: {
        // The outer flags and the two inner comparisons are copied separately: name and value each
        // carry their own operation, value and active flag, and Property::matchObject asks the
        // inner ones to decide what to test.
        auto copy = std::make_unique<Property>();
        const auto& property = static_cast<const Property&>(source);
        copy->copyFlagsFrom(property);
        copy->name.copyValueFrom(property.name);
        copy->value.copyValueFrom(property.value);
        return copy;
    }
    case Type::Classification: {
        auto copy = std::make_unique<Classification>();
        const auto& classification = static_cast<const Classification&>(source);
        copy->copyFlagsFrom(classification);
        copy->name.copyValueFrom(classification.name);
        copy->reference.copyValueFrom(classification.reference);
        return copy;
    }
    case Type::Include:
        return copy_group<Include>(source);
    case Type::Exclude:
        return copy_group<Exclude>(source);
    // Both types are one class; the mode that copy_group carries over makes getType() of the copy
    // give the right one.
    case Type::And:
    case Type::Or:
        return copy_group<Bool>(source);
    case Type::Selector: {
        auto copy = std::make_unique<Selector>();
        copy->copyFrom(static_cast<const Selector&>(source));
        return copy;
    }
    case Type::List: {
        // A list inside a group keeps its ids (only a selector's own object
        // list is left out of its copies).
        auto copy = std::make_unique<List>();
        copy->copyFlagsFrom(source);
        copy->ids = static_cast<const List&>(source).ids;
        return copy;
    }
    case Type::None:
        break;
    }
    return nullptr;
}

} // namespace predicate
