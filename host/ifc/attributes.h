#pragma once
// The positions of the attributes the model builder reads, per entity: the
// index of each attribute in a record's argument list, counted from 0 in the
// order the IFC schema declares them (inherited attributes first). One
// namespace per entity, named after it without "Ifc"; where IFC2X3 and IFC4
// name an attribute differently, the comment gives both. Every position is the
// same in both schemas unless a comment says that IFC2X3 has no such attribute.
#include <cstddef>

namespace orvana::ifc {

// ---- objects and types -----------------------------------------------------------

namespace root { // IfcRoot: every object, type object, group and relationship
inline constexpr std::size_t kGlobalId = 0;
inline constexpr std::size_t kName = 2;
inline constexpr std::size_t kDescription = 3;
} // namespace root

namespace object { // IfcObject
inline constexpr std::size_t kObjectType = 4;
} // namespace object

namespace product { // IfcProduct
inline constexpr std::size_t kRepresentation = 6;
} // namespace product

namespace element { // IfcElement (spatial elements have their LongName here)
inline constexpr std::size_t kTag = 7;
} // namespace element

namespace project { // IfcProject
inline constexpr std::size_t kUnitsInContext = 8;
} // namespace project

namespace type_object { // IfcTypeObject
inline constexpr std::size_t kHasPropertySets = 5;
} // namespace type_object

// ---- relationships ---------------------------------------------------------------

namespace rel_aggregates { // IfcRelAggregates, IfcRelNests
inline constexpr std::size_t kRelatingObject = 4;
inline constexpr std::size_t kRelatedObjects = 5;
} // namespace rel_aggregates

namespace rel_contained { // IfcRelContainedInSpatialStructure
inline constexpr std::size_t kRelatedElements = 4;
inline constexpr std::size_t kRelatingStructure = 5;
} // namespace rel_contained

namespace rel_voids { // IfcRelVoidsElement
inline constexpr std::size_t kRelatingBuildingElement = 4;
inline constexpr std::size_t kRelatedOpeningElement = 5;
} // namespace rel_voids

namespace rel_fills { // IfcRelFillsElement
inline constexpr std::size_t kRelatingOpeningElement = 4;
inline constexpr std::size_t kRelatedBuildingElement = 5;
} // namespace rel_fills

namespace rel_port { // IfcRelConnectsPortToElement
inline constexpr std::size_t kRelatingPort = 4;
inline constexpr std::size_t kRelatedElement = 5;
} // namespace rel_port

namespace rel_associates { // IfcRelAssociatesMaterial, IfcRelAssociatesClassification
inline constexpr std::size_t kRelatedObjects = 4;
inline constexpr std::size_t kRelatingMaterial = 5;       // ...Material
inline constexpr std::size_t kRelatingClassification = 5; // ...Classification
} // namespace rel_associates

namespace rel_defines { // IfcRelDefinesByProperties, IfcRelDefinesByType
inline constexpr std::size_t kRelatedObjects = 4;
inline constexpr std::size_t kRelatingPropertyDefinition = 5; // ...ByProperties: one or a list
inline constexpr std::size_t kRelatingType = 5;               // ...ByType
} // namespace rel_defines

namespace rel_assigns_to_group { // IfcRelAssignsToGroup
inline constexpr std::size_t kRelatedObjects = 4;
inline constexpr std::size_t kRelatingGroup = 6;
} // namespace rel_assigns_to_group

// ---- property sets, properties and quantities ------------------------------------

namespace property_set { // IfcPropertySet
inline constexpr std::size_t kHasProperties = 4;
} // namespace property_set

namespace element_quantity { // IfcElementQuantity
inline constexpr std::size_t kQuantities = 5;
} // namespace element_quantity

namespace property { // IfcProperty: every property
inline constexpr std::size_t kName = 0;
} // namespace property

namespace property_single_value { // IfcPropertySingleValue
inline constexpr std::size_t kNominalValue = 2;
inline constexpr std::size_t kUnit = 3;
} // namespace property_single_value

namespace property_enumerated_value { // IfcPropertyEnumeratedValue
inline constexpr std::size_t kEnumerationValues = 2;
inline constexpr std::size_t kEnumerationReference = 3;
} // namespace property_enumerated_value

namespace property_enumeration { // IfcPropertyEnumeration
inline constexpr std::size_t kUnit = 2;
} // namespace property_enumeration

namespace property_list_value { // IfcPropertyListValue
inline constexpr std::size_t kListValues = 2;
inline constexpr std::size_t kUnit = 3;
} // namespace property_list_value

namespace property_bounded_value { // IfcPropertyBoundedValue
inline constexpr std::size_t kUpperBoundValue = 2;
inline constexpr std::size_t kLowerBoundValue = 3;
inline constexpr std::size_t kUnit = 4;
inline constexpr std::size_t kSetPointValue = 5; // not in IFC2X3
} // namespace property_bounded_value

namespace physical_quantity { // IfcQuantityLength, ...Area, ...Volume, ...Count, ...
inline constexpr std::size_t kUnit = 2;
inline constexpr std::size_t kValue = 3; // LengthValue, AreaValue, ...
} // namespace physical_quantity

// ---- presentation layers and shapes ----------------------------------------------

namespace presentation_layer_assignment { // IfcPresentationLayerAssignment (and ...WithStyle)
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kDescription = 1;
inline constexpr std::size_t kAssignedItems = 2;
} // namespace presentation_layer_assignment

namespace product_definition_shape { // IfcProductDefinitionShape
inline constexpr std::size_t kRepresentations = 2;
} // namespace product_definition_shape

namespace shape_representation { // IfcShapeRepresentation
inline constexpr std::size_t kItems = 3;
} // namespace shape_representation

namespace mapped_item { // IfcMappedItem
inline constexpr std::size_t kMappingSource = 0;
} // namespace mapped_item

namespace representation_map { // IfcRepresentationMap
inline constexpr std::size_t kMappedRepresentation = 1;
} // namespace representation_map

// ---- classifications -------------------------------------------------------------

namespace classification { // IfcClassification
inline constexpr std::size_t kSource = 0;
inline constexpr std::size_t kEdition = 1;
inline constexpr std::size_t kEditionDate = 2; // IFC2X3: an IfcCalendarDate
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kDescription = 4; // not in IFC2X3
inline constexpr std::size_t kLocation = 5;    // not in IFC2X3
} // namespace classification

namespace calendar_date { // IfcCalendarDate (IFC2X3)
inline constexpr std::size_t kDayComponent = 0;
inline constexpr std::size_t kMonthComponent = 1;
inline constexpr std::size_t kYearComponent = 2;
} // namespace calendar_date

namespace classification_reference { // IfcClassificationReference
inline constexpr std::size_t kLocation = 0;
inline constexpr std::size_t kIdentification = 1; // IFC2X3: ItemReference
inline constexpr std::size_t kName = 2;
inline constexpr std::size_t kReferencedSource = 3;
inline constexpr std::size_t kDescription = 4; // not in IFC2X3
} // namespace classification_reference

namespace classification_notation { // IfcClassificationNotation (IFC2X3)
inline constexpr std::size_t kNotationFacets = 0;
} // namespace classification_notation

namespace classification_notation_facet { // IfcClassificationNotationFacet (IFC2X3)
inline constexpr std::size_t kNotationValue = 0;
} // namespace classification_notation_facet

// ---- materials -------------------------------------------------------------------

namespace material { // IfcMaterial
inline constexpr std::size_t kName = 0;
} // namespace material

namespace material_layer { // IfcMaterialLayer, IfcMaterialLayerWithOffsets
inline constexpr std::size_t kMaterial = 0;
inline constexpr std::size_t kLayerThickness = 1;
inline constexpr std::size_t kName = 3; // not in IFC2X3
} // namespace material_layer

namespace material_set_usage { // IfcMaterialLayerSetUsage, IfcMaterialProfileSetUsage(Tapering)
inline constexpr std::size_t kForSet = 0; // ForLayerSet, ForProfileSet
} // namespace material_set_usage

namespace material_layer_set {                    // IfcMaterialLayerSet, and IfcMaterialList
inline constexpr std::size_t kMaterialLayers = 0; // IfcMaterialList: Materials
} // namespace material_layer_set

namespace material_constituent_set { // IfcMaterialConstituentSet, IfcMaterialProfileSet
inline constexpr std::size_t kMaterialConstituents = 2; // ...ProfileSet: MaterialProfiles
} // namespace material_constituent_set

namespace material_constituent { // IfcMaterialConstituent, IfcMaterialProfile(WithOffsets)
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kMaterial = 2;
} // namespace material_constituent

// ---- units -----------------------------------------------------------------------

namespace unit_assignment { // IfcUnitAssignment
inline constexpr std::size_t kUnits = 0;
} // namespace unit_assignment

namespace named_unit { // IfcSIUnit, IfcConversionBasedUnit, IfcContextDependentUnit
inline constexpr std::size_t kUnitType = 1;
} // namespace named_unit

namespace si_unit { // IfcSIUnit
inline constexpr std::size_t kPrefix = 2;
inline constexpr std::size_t kName = 3;
} // namespace si_unit

namespace conversion_based_unit { // IfcConversionBasedUnit(WithOffset), IfcContextDependentUnit
inline constexpr std::size_t kName = 2;
} // namespace conversion_based_unit

namespace derived_unit { // IfcDerivedUnit
inline constexpr std::size_t kElements = 0;
inline constexpr std::size_t kUnitType = 1;
inline constexpr std::size_t kUserDefinedType = 2;
} // namespace derived_unit

namespace derived_unit_element { // IfcDerivedUnitElement
inline constexpr std::size_t kUnit = 0;
inline constexpr std::size_t kExponent = 1;
} // namespace derived_unit_element

namespace monetary_unit { // IfcMonetaryUnit
inline constexpr std::size_t kCurrency = 0;
} // namespace monetary_unit

// ---- the file header -------------------------------------------------------------

namespace file_name { // FILE_NAME of the header
inline constexpr std::size_t kTimeStamp = 1;
inline constexpr std::size_t kOriginatingSystem = 5;
} // namespace file_name

} // namespace orvana::ifc
