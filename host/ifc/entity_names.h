#pragma once
// The entity types of IFC2X3, IFC4 and IFC4X3 that become objects of the
// host's model (the project and every kind of product), with their readable
// names, and the readable names of type objects.
#include <cstdint>
#include <string_view>

namespace orvana::ifc {

enum class EntityRole : std::uint8_t {
    Element, // any other product
    Project,
    Site,
    Building,
    Storey,
    Space,
    Spatial, // other spatial elements (zones, facilities, ...)
    Opening,
};

struct EntityInfo {
    std::string_view name; // "IfcWallStandardCase"
    EntityRole role;
};

// The entity of an upper-case type name when it is the project or a product;
// null for every other type.
const EntityInfo* object_entity(std::string_view upper_name);

// The readable name of a type object's entity ("IFCWALLTYPE" gives
// "IfcWallType"); empty when it is not known.
std::string_view type_object_name(std::string_view upper_name);

} // namespace orvana::ifc
